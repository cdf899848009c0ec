/*
 * Finds and cuts away the uniform border around the phone's screen in mirroring-window frames.
 * detectMirroringContentRect samples the corner bands of the top and bottom rows, and whole
 * columns at the sides, for border-like colours. mirroringCropInsetRect caps how far each edge may
 * move. evenAlignedRect snaps the rectangle to even pixel edges, and cropPixelBuffer copies it
 * into a new BGRA frame. mirroringInnerFrameCropRect chains these steps and caches the crop in
 * MirroringCropState, so detection runs once per frame size, not once per frame.
 */
#include "recording/mirroring_crop.h"

#include "capture/mouse_event_tracker.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrova {

namespace {

// Share of sampled pixels that must be border-like for a row's corner bands or a column to count
// as border; rowBorderDepth and columnIsBorder both use it.
constexpr double kBorderShare = 0.68;

bool isBorderLikeAt(const PixelBytesView& pixels, int x, int y) {
    double red = 0, green = 0, blue = 0;
    // A pixel the view cannot read counts as border, so a sample past the data does not end an
    // edge scan.
    if (!pixels.channels(x, y, red, green, blue)) return true;  // beyond the bytes
    return isBorderLikeColour(red, green, blue);
}

struct ColumnSample {
    double fraction = 0;
    int tested = 0;
};

ColumnSample columnBorderFraction(const PixelBytesView& pixels, int x, int y0, int y1) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, pixels.height);
    ColumnSample sample;
    if (y1 <= y0) return sample;
    // At most about 180 samples per column. A 900-row span steps by 5 and tests 180 rows; any span
    // under 360 rows tests every row.
    const int step = std::max((y1 - y0) / 180, 1);
    int border = 0;
    for (int y = y0; y < y1; y += step) {
        ++sample.tested;
        if (isBorderLikeAt(pixels, x, y)) ++border;
    }
    // tested is at least 1 here, because y1 > y0 guarantees one pass of the loop.
    sample.fraction = double(border) / sample.tested;
    return sample;
}

bool columnIsBorder(const PixelBytesView& pixels, int x, int y0, int y1) {
    const ColumnSample sample = columnBorderFraction(pixels, x, y0, y1);
    // An empty span (tested 0) never counts as border, which ends the side scan that asked.
    return sample.tested > 0 && sample.fraction >= kBorderShare;
}

// Rows 0, 2, 4, ... (counted from the top, or from the bottom) below `limit`
// whose two corner bands are border; the first row that is not, else the
// first even number not below the limit.
int rowBorderDepth(const PixelBytesView& pixels, int limit, int cornerBand, bool fromBottom) {
    const int w = pixels.width;
    int k = 0;
    for (; k < limit; k += 2) {
        const int y = fromBottom ? pixels.height - 1 - k : k;
        const double left = rowBorderFraction(pixels, y, 0, cornerBand);
        const double right = rowBorderFraction(pixels, y, w - cornerBand, w);
        // Only the two corner bands are sampled, never the middle of the row, and both must reach
        // the border share for the row to count.
        if (std::min(left, right) < kBorderShare) return k;
    }
    return k;
}

}  // namespace

bool isBorderLikeColour(double red, double green, double blue) {
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    // Near black: every channel is below 0.035.
    if (high < 0.035) return true;
    // Bright and nearly grey: the highest channel is above 0.8 and the spread is under 18 % of it.
    // For example, (0.9, 0.85, 0.8) gives 0.1 / 0.9 ≈ 0.11 and counts as border.
    return high > 0.8 && (high - low) / high < 0.18;
}

double rowBorderFraction(const PixelBytesView& pixels, int y, int x0, int x1) {
    // Rows outside the frame and empty spans give 0, meaning no border.
    if (y < 0 || y >= pixels.height || x0 == x1) return 0;
    int end = std::min(x1, pixels.width);
    // A negative start is clamped to column 0. A span ending before column 1, or a reversed span,
    // gives 0.
    if (x0 < 0) {
        x0 = 0;
        if (end < 1) return 0;
    } else if (end <= x0) {
        return 0;
    }
    // About 120 samples per row: a 1200-column span steps by 10.
    const int step = std::max((end - x0) / 120, 1);
    int tested = 0;
    int border = 0;
    for (int x = x0; x < end; x += step) {
        ++tested;
        if (isBorderLikeAt(pixels, x, y)) ++border;
    }
    return double(border) / tested;
}

std::optional<QRectF> detectMirroringContentRect(const PixelBytesView& pixels) {
    const int w = pixels.width;
    const int h = pixels.height;
    // Frames without readable bytes, or of 120 x 180 or less, are never cropped.
    if (!pixels.hasBytes() || w <= 120 || h <= 180) return std::nullopt;
    // For 1000 x 2000 pixels: cornerBand is 120, topLimit 50, bottomLimit 70 and sideLimit 45. The
    // floors 8, 4 and 6 only matter for small frames.
    const int cornerBand = std::max(int(w * 0.12), 8);
    const int topLimit = std::max(int(h * 0.025), 4);
    const int bottomLimit = std::max(int(h * 0.035), 4);
    const int sideLimit = std::max(int(w * 0.045), 6);

    const int top = rowBorderDepth(pixels, topLimit, cornerBand, false);
    const int bottom = rowBorderDepth(pixels, bottomLimit, cornerBand, true);

    // Columns are tested only between y0 and y1. That span starts 8 rows inside the top and bottom
    // borders and stays at least 8 % of the height away from either frame edge.
    const int y0 = std::max(top + 8, int(h * 0.08));
    const int y1 = std::min(h - bottom - 8, int(h * 0.92));
    if (y0 >= y1) return std::nullopt;

    int left = 0;
    // Both side scans step by 2 columns and stop at the first even count not below sideLimit; with
    // sideLimit 45 either can reach 46.
    while (columnIsBorder(pixels, left, y0, y1)) {
        left += 2;
        if (left >= sideLimit || left >= w) break;
    }
    int right = 0;
    while (right < sideLimit && w - 1 - right >= 0 && columnIsBorder(pixels, w - 1 - right, y0, y1)) right += 2;

    // Each border found moves the edge one more pixel inward; for example, a top depth of 4 starts
    // the content at row 5. A depth of 0 keeps the frame edge.
    const int leftEdge = left == 0 ? 0 : left + 1;
    const int topEdge = top == 0 ? 0 : top + 1;
    const int rightTrim = right == 0 ? 0 : right + 1;
    const int bottomEnd = bottom == 0 ? h : h - bottom - 1;
    const int contentWidth = w - rightTrim - leftEdge;
    const int contentHeight = bottomEnd - topEdge;
    // The result is refused unless it is wider than 65 % and taller than 75 % of the frame, so a
    // misread border cannot shrink the picture much.
    if (contentWidth > int(w * 0.65) && contentHeight > int(h * 0.75)) {
        return QRectF(leftEdge, topEdge, contentWidth, contentHeight);
    }
    return std::nullopt;
}

QRectF mirroringCropInsetRect(int width, int height, const QRectF& content) {
    // For 1000 x 2000: sideCap is 28, topCap 28 and bottomCap 40. Each edge moves inward by at
    // most its cap and never outward; content reaching past the frame gives 0 on that side.
    const double sideCap = std::max(width * 0.028, 4.0);
    const double topCap = std::max(height * 0.014, 3.0);
    const double bottomCap = std::max(height * 0.02, 4.0);
    const double left = std::min(sideCap, std::max(content.left(), 0.0));
    const double top = std::min(topCap, std::max(content.top(), 0.0));
    const double right = std::min(sideCap, std::max(width - (content.x() + content.width()), 0.0));
    const double bottom = std::min(bottomCap, std::max(height - (content.y() + content.height()), 0.0));
    // The result stays at least 2 x 2 even when the caps use up the frame.
    return QRectF(left, top, std::max(width - left - right, 2.0), std::max(height - top - bottom, 2.0));
}

QRectF evenAlignedRect(const QRectF& rect, int width, int height) {
    // Rounds down to an even value: 5.9 becomes 4, and -1 becomes -2 before the clamp to 0.
    const auto evenDown = [](double v) { return 2 * std::floor(v / 2); };
    const double minX = std::max(evenDown(rect.x()), 0.0);
    const double minY = std::max(evenDown(rect.y()), 0.0);
    // The far edges also round down, so the rectangle can shrink but never grow; an x span from 3
    // to 101 becomes 2 to 100.
    const double maxX = std::min(evenDown(rect.x() + rect.width()), double(width));
    const double maxY = std::min(evenDown(rect.y() + rect.height()), double(height));
    return QRectF(minX, minY, std::max(maxX - minX, 2.0), std::max(maxY - minY, 2.0));
}

std::optional<platform::VideoFrame> cropPixelBuffer(const platform::VideoFrame& frame, const QRectF& r) {
    if (!frame.isValid() || frame.format() != platform::PixelFormat::bgra) return std::nullopt;
    // Width and height are truncated and kept at least 2. The origin is floored, so a rectangle at
    // x 10.5 starts at column 10.
    const int outWidth = std::max(int(r.width()), 2);
    const int outHeight = std::max(int(r.height()), 2);
    platform::VideoFrame out = platform::VideoFrame::allocate(outWidth, outHeight);
    const int originX = int(std::floor(r.x()));
    const int originY = int(std::floor(r.y()));
    // Parts of the rectangle outside the frame stay transparent black.
    const int firstX = std::clamp(originX, 0, frame.width());
    const int endX = std::clamp(originX + outWidth, 0, frame.width());
    for (int row = 0; row < outHeight; ++row) {
        // Each frame's rows are addressed by its own stride, and only outWidth * 4 bytes are
        // written per row.
        uint8_t* target = out.data() + size_t(row) * size_t(out.stride());
        std::memset(target, 0, size_t(outWidth) * 4);
        const int sourceY = originY + row;
        if (sourceY < 0 || sourceY >= frame.height() || endX <= firstX) continue;
        const uint8_t* source = frame.data() + size_t(sourceY) * size_t(frame.stride()) + size_t(firstX) * 4;
        // Only columns inside the source are copied. With an origin at x -4, firstX is 0 and the
        // bytes land 16 bytes (4 pixels) into the target row.
        std::memcpy(target + size_t(firstX - originX) * 4, source, size_t(endX - firstX) * 4);
    }
    out.setTime(frame.time());
    return out;
}

void MirroringCropState::beginRoute(const QRectF& candidateRect) {
    // The cached crop belongs to the previous route's frames, so the next frame detects again.
    frameCropRectPixels.reset();
    frameRawPixelSize.reset();
    windowCaptureRect = candidateRect;
    windowCropRect = candidateRect;
}

// Unlike beginRoute, this keeps both window rectangles and empties only the frame cache.
void MirroringCropState::clear() {
    frameCropRectPixels.reset();
    frameRawPixelSize.reset();
}

std::optional<QRectF> mirroringInnerFrameCropRect(const platform::VideoFrame& frame, MirroringCropState& state) {
    const int w = frame.width();
    const int h = frame.height();
    if (w <= 120 || h <= 180) return std::nullopt;
    // A cached crop is reused only while frames keep the exact size it was detected for; any other
    // size runs a fresh detection.
    if (state.frameCropRectPixels && state.frameRawPixelSize == QSize(w, h)) return state.frameCropRectPixels;

    const std::optional<QRectF> content = detectMirroringContentRect(PixelBytesView::of(frame));
    if (!content) return std::nullopt;
    const QRectF inset = mirroringCropInsetRect(w, h, *content);
    // The smallest whole-pixel rectangle holding the inset, then even edges.
    const QRectF integral(QPointF(std::floor(inset.left()), std::floor(inset.top())),
                          QPointF(std::ceil(inset.x() + inset.width()), std::ceil(inset.y() + inset.height())));
    const QRectF crop = evenAlignedRect(integral, w, h);
    if (crop.x() <= 0 && crop.y() <= 0 && crop.x() + crop.width() >= w && crop.y() + crop.height() >= h) {
        return std::nullopt;  // the whole frame: nothing to cut, nothing cached
    }
    // Only a crop that cuts something is cached, so a frame with no border found is checked again
    // on the next call.
    state.frameCropRectPixels = crop;
    state.frameRawPixelSize = QSize(w, h);
    if (const auto& c = state.windowCaptureRect) {
        // Converts frame pixels to window points. A 400-point-wide capture of an 800-pixel frame
        // gives sx 0.5, so a crop at x 20 starts 10 points past the capture rectangle's x.
        const double sx = c->width() / w;
        const double sy = c->height() / h;
        state.windowCropRect = QRectF(c->x() + sx * crop.x(), c->y() + sy * crop.y(), sx * crop.width(), sy * crop.height());
    }
    platform::logLine(QStringLiteral("iPhone Mirroring inner frame crop: ") + describeRect(crop));
    return crop;
}

}  // namespace kestrova
