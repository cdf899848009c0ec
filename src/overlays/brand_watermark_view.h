#pragma once

#include "project/annotation_enums.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <limits>

class QPainter;
class QPaintDevice;

namespace kestrova {

// The branding badge that credits the recording tool: a small caption, the
// brand name and a red status dot, in one of three layouts. Every length is a
// multiple of the font size; hairlines, shadows and the smallest caption
// follow the content scale, so the export shows the preview's badge scaled.
struct BrandWatermarkView {
    BrandingWatermarkStyle style = BrandingWatermarkStyle::badge;
    QString caption;
    QString brandName;
    double fontSize = 24;     // F: points of the drawing
    double contentScale = 1;  // used as at least 0.5
    QColor backgroundColor{};
    QColor textColor{};
    // The width the badge is offered: in the badge layout a longer brand name
    // first shrinks, to 0.58 of its size at the least, and only then widens
    // the badge. The other layouts keep their text size and widen.
    double availableWidth = std::numeric_limits<double>::infinity();

    // The caption as shown: trimmed, "RECORDED WITH" when blank.
    QString resolvedCaption() const;
    // The brand name as shown: trimmed, "Kestrova" when blank, a leading
    // "Recorded with " (in any letter case) left out.
    QString resolvedBrandName() const;
    QString accessibilityLabel() const;

    // The badge's size (its background or row) on `device`.
    QSizeF size(const QPaintDevice& device) const;
    // Draws the badge centred on `centre`, with its shadows.
    void paint(QPainter& painter, QPointF centre) const;

private:
    struct Layout;
    Layout layout(const QPaintDevice& device) const;
};

}  // namespace kestrova
