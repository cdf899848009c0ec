/*
 * Classifies presses on an editable box and computes what a resize drag makes of it. resizeZoneAt
 * picks the zone, and so the mode, from the press point. resizedBox then applies the drag's whole
 * translation to the edges that mode moves, always starting from the box the drag began with
 * rather than adding step by step, and enforces the minimum size.
 */
#include "editor/window/box_resize.h"

namespace kestrova {

bool movesLeftEdge(ResizeMode mode) {
    return mode == ResizeMode::left || mode == ResizeMode::topLeft || mode == ResizeMode::bottomLeft;
}

bool movesRightEdge(ResizeMode mode) {
    return mode == ResizeMode::right || mode == ResizeMode::topRight || mode == ResizeMode::bottomRight;
}

bool movesTopEdge(ResizeMode mode) {
    return mode == ResizeMode::top || mode == ResizeMode::topLeft || mode == ResizeMode::topRight;
}

bool movesBottomEdge(ResizeMode mode) {
    return mode == ResizeMode::bottom || mode == ResizeMode::bottomLeft || mode == ResizeMode::bottomRight;
}

std::optional<ResizeMode> resizeZoneAt(QPointF local, QSizeF size, double depth) {
    const double lx = local.x(), ly = local.y(), w = size.width(), h = size.height(), z = depth;
    // The bands include their inner boundary. A box narrower than twice the depth can be left and
    // right at once, and left is tested first.
    const bool left = lx <= z, right = lx >= w - z, top = ly <= z, bottom = ly >= h - z;
    if (left && top) return ResizeMode::topLeft;
    if (right && top) return ResizeMode::topRight;
    if (left && bottom) return ResizeMode::bottomLeft;
    if (left) return ResizeMode::left;
    // Example: size 100×100, depth 8: (95, 3) gives topRight, (95, 97) gives bottomRight, and (50,
    // 50) gives none.
    if (right) return bottom ? ResizeMode::bottomRight : ResizeMode::right;
    if (top) return ResizeMode::top;
    if (bottom) return ResizeMode::bottom;
    return std::nullopt;
}

QRectF resizedBox(ResizeMode mode, QPointF startCenter, QSizeF startSize, QPointF translation, QSizeF minSize) {
    double left = startCenter.x() - startSize.width() / 2, right = startCenter.x() + startSize.width() / 2;
    double top = startCenter.y() - startSize.height() / 2, bottom = startCenter.y() + startSize.height() / 2;
    if (movesLeftEdge(mode)) left += translation.x();
    if (movesRightEdge(mode)) right += translation.x();
    if (movesTopEdge(mode)) top += translation.y();
    if (movesBottomEdge(mode)) bottom += translation.y();
    // Example: mode left, start spanning 0 to 100, translation.x 90: left becomes 90, the width 10
    // is under 32, so left = 100 − 32 = 68.
    if (right - left < minSize.width()) {
        if (movesLeftEdge(mode)) {
            left = right - minSize.width();
        } else {
            right = left + minSize.width();
        }
    }
    if (bottom - top < minSize.height()) {
        if (movesTopEdge(mode)) {
            top = bottom - minSize.height();
        } else {
            bottom = top + minSize.height();
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace kestrova
