#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kestrova {

// A short text the preview canvas lays over its picture (the focus-point
// hint, the zoom badge): white caption text on a rounded plate of black at
// 60 %, padded 8 across and 4 up and down.
class CanvasCaption {
public:
    // Captions keep this far from the canvas's edges.
    static constexpr double inset = 8;

    explicit CanvasCaption(QString text);

    const QString& text() const { return text_; }
    QSizeF size() const;
    void paint(QPainter& painter, QPointF topLeft) const;

private:
    QString text_;
};

// The zoom badge's text for the zoom of the moment, "1.5x" (one decimal);
// none at a zoom of 1.01 or less.
std::optional<QString> zoomBadgeText(double currentZoom);

}  // namespace kestrova
