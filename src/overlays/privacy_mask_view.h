#pragma once

#include "project/annotation_enums.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace kestrova {

// How one tile of the soft and mosaic patterns is filled.
enum class PrivacyMaskTile { untouched, dark, light };

// One privacy mask: a patch with continuous rounded corners that covers what
// lies beneath it, in its colour at its opacity, with a faint (soft) or strong
// (mosaic) pattern of square tiles, or with a picture (image). It fills the
// rectangle it is given and knows nothing of time or of the video.
struct PrivacyMaskView {
    PrivacyMaskStyle style = PrivacyMaskStyle::soft;
    QColor color = Qt::black;
    double maskOpacity = 1;  // of the colour and of the picture
    double cornerRadius = 0;
    const QImage* image = nullptr;  // shown by the image style; may be null
    double blockSize = 6;           // the tiles' side; at least 6

    void paint(QPainter& painter, const QRectF& frame) const;

    // The colour and the tile pattern of an area of `size` whose top-left
    // corner is at the painter's origin. Only the tiles that meet the painter's
    // clip are visited; an area whose size is not finite draws nothing.
    void drawMask(QPainter& painter, QSizeF size) const;

    // The side of a tile: blockSize, at least 6 (6 when it is not a number).
    double tileSize() const;
    // The shade of the tile at `row` and `column`: 0...99, fixed by its place.
    static int tileShade(qint64 row, qint64 column);
    // How this style fills a tile of `shade`.
    PrivacyMaskTile tileFill(int shade) const;
};

}  // namespace kestrova
