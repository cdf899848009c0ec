/*
 * Reads a screenshot of the mirroring window as BGRA bytes and judges it by colour alone. Sampled
 * rows and columns find where the phone's picture starts and ends, and tallies over the whole area
 * tell the not-connected notice apart from live content. PixelBytesView bounds-checks every read,
 * shadeAt reduces a pixel to its brightest channel and its saturation, and isContent classifies
 * that shade. The row and column fractions feed detectPhoneScreenRect, while
 * estimatedMirroringScreenRect needs no pixels and works from the window size alone.
 */
#include "capture/iphone_mirroring_detection.h"

#include "capture/capture_stream_config.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Channels run from 0 to 1; saturation is (max − min)/max, and 0 for black.
struct Shade {
    double red = 0, green = 0, blue = 0, max = 0, saturation = 0;
};

std::optional<Shade> shadeAt(const PixelBytesView& pixels, int x, int y) {
    Shade shade;
    if (!pixels.channels(x, y, shade.red, shade.green, shade.blue)) return std::nullopt;
    shade.max = std::max({shade.red, shade.green, shade.blue});
    const double min = std::min({shade.red, shade.green, shade.blue});
    // Example: red 0.6, green 0.3 and blue 0.3 give max 0.6 and saturation (0.6 − 0.3)/0.6 = 0.5.
    shade.saturation = shade.max > 0 ? (shade.max - min) / shade.max : 0;
    return shade;
}

bool isContent(const std::optional<Shade>& shade) {
    if (!shade) return false;
    // Content is a mid-bright pixel (max 0.12 to 0.78) or a bright pixel that is colourful.
    // Near-black pixels, bright near-grey pixels and unreadable pixels count as background.
    return (shade->max >= 0.12 && shade->max <= 0.78) || (shade->max > 0.78 && shade->saturation >= 0.22);
}

// Samples along a line; `at(i)` gives the pixel of index i.
template <typename PixelOfIndex>
double contentFraction(int first, int end, int limit, int divisor, PixelOfIndex at) {
    if (first == end) return 0;
    // The step comes from the requested span, not the clipped one, so about divisor samples are
    // taken: columns 100 to 1000 with divisor 180 step by 5.
    const int step = std::max(1, (end - first) / divisor);
    // The range is clipped to [0, limit) after the step is fixed; a range wholly outside gives 0.
    const int from = std::max(0, first);
    const int to = std::min(limit, end);
    if (from >= to) return 0;
    int samples = 0;
    int content = 0;
    for (int i = from; i < to; i += step) {
        ++samples;
        content += isContent(at(i));
    }
    return samples > 0 ? double(content) / samples : 0;
}

}  // namespace

PixelBytesView PixelBytesView::of(const platform::VideoFrame& frame) {
    PixelBytesView view;
    if (!frame.isValid() || frame.format() != platform::PixelFormat::bgra) return view;
    view.data = frame.data();
    view.byteCount = frame.byteCount();
    view.width = frame.width();
    view.height = frame.height();
    view.bytesPerRow = frame.stride();
    return view;
}

bool PixelBytesView::channels(int x, int y, double& red, double& green, double& blue) const {
    // Rows are bytesPerRow bytes apart, each pixel is 4 bytes wide, and blue comes first.
    if (!data || x < 0 || y < 0 || x >= width || y >= height || bytesPerRow < 0) return false;
    const size_t offset = size_t(y) * size_t(bytesPerRow) + size_t(x) * 4;
    // This keeps the red byte at offset + 2 inside the buffer.
    if (offset + 3 > byteCount) return false;
    blue = data[offset] / 255.0;
    green = data[offset + 1] / 255.0;
    red = data[offset + 2] / 255.0;
    return true;
}

double rowContentFraction(const PixelBytesView& pixels, int row, int firstColumn, int endColumn) {
    if (row < 0 || row >= pixels.height) return 0;
    return contentFraction(firstColumn, endColumn, pixels.width, 180,
                           [&](int x) { return shadeAt(pixels, x, row); });
}

double columnContentFraction(const PixelBytesView& pixels, int column, int firstRow, int endRow) {
    if (column < 0 || column >= pixels.width) return 0;
    return contentFraction(firstRow, endRow, pixels.height, 240,
                           [&](int y) { return shadeAt(pixels, column, y); });
}

std::optional<QRectF> detectPhoneScreenRect(const PixelBytesView& pixels, double expectedRatio) {
    const int w = pixels.width;
    const int h = pixels.height;
    // Nothing is detected when the image is at most 120 by 180 pixels, when the ratio is not
    // positive or is NaN, or when there are no bytes.
    if (w <= 120 || h <= 180 || !(expectedRatio > 0) || !pixels.hasBytes()) return std::nullopt;

    // Rows above topMargin are skipped; the margin is 3 % of the height, held between 18 and 72,
    // so 1000 rows give 30.
    const int topMargin = std::clamp(int(h * 0.03), 18, 72);
    // Only the middle three quarters of each row is sampled for the vertical scan.
    const int firstColumn = w / 8;
    const int endColumn = w - w / 8;
    if (firstColumn >= endColumn) return std::nullopt;

    // top defaults to the last row, so finding no content row leaves a height of 0, which is
    // rejected below.
    int top = h - 1;
    for (int y = topMargin; y < h - 1; ++y) {
        // A row counts as picture when more than 16 % of its samples are content.
        if (rowContentFraction(pixels, y, firstColumn, endColumn) > 0.16) {
            top = y;
            break;
        }
    }
    int bottom = top;
    for (int y = h - 1; y > top; --y) {
        if (rowContentFraction(pixels, y, firstColumn, endColumn) > 0.16) {
            bottom = y;
            break;
        }
    }
    const int contentHeight = bottom - top;
    // The picture must span more than half the image height.
    if (contentHeight <= h / 2) return std::nullopt;

    // Columns are sampled only inside the found rows, inset at each end by a tenth of the height,
    // or by 8 when the height is under 80. Example: top 40 and bottom 940 give height 900, inset
    // 90, so rows 130 to 850 are sampled.
    const int inset = contentHeight < 80 ? 8 : contentHeight / 10;
    const int firstRow = top + inset;
    // endRow stays at least one past firstRow, so even a short span samples a row.
    const int endRow = std::max(bottom - inset, firstRow + 1);
    int left = w - 1;
    for (int x = 0; x < w - 1; ++x) {
        if (columnContentFraction(pixels, x, firstRow, endRow) > 0.18) {
            left = x;
            break;
        }
    }
    int right = left;
    for (int x = w - 1; x > left; --x) {
        if (columnContentFraction(pixels, x, firstRow, endRow) > 0.18) {
            right = x;
            break;
        }
    }
    const int contentWidth = right - left;
    if (contentWidth <= w / 2) return std::nullopt;
    // The found edges are inclusive, hence the +1; the box then goes to aspectCropRect with the
    // expected ratio.
    return aspectCropRect(QRectF(left, top, contentWidth + 1, contentHeight + 1), expectedRatio);
}

// Lines are joined with spaces and lowercased. The spaceless copy also matches phrases that were
// recognized with their spaces missing.
bool mirroringTextSaysNotConnected(const std::vector<QString>& recognizedLines) {
    QString text;
    for (const QString& line : recognizedLines) {
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += line;
    }
    text = text.toLower();
    if (text.isEmpty()) return false;
    QString spaceless = text;
    spaceless.remove(QLatin1Char(' '));
    const bool inUse = text.contains(QLatin1String("iphone in use")) || spaceless.contains(QLatin1String("iphoneinuse"));
    const bool asksToConnect = text.contains(QLatin1String("connect")) || text.contains(QLatin1String("lock your iphone")) ||
                               spaceless.contains(QLatin1String("lockyouriphone"));
    // Both parts must appear; empty input gives false.
    return inUse && asksToConnect;
}

bool mirroringColoursLookNotConnected(const PixelBytesView& pixels) {
    const int w = pixels.width;
    const int h = pixels.height;
    // Needs more than 160 by 240 pixels. The outer sixth of each side and the top and bottom
    // eighths are left out.
    if (w <= 160 || h <= 240 || !pixels.hasBytes()) return false;
    const int firstColumn = w / 6;
    const int endColumn = w - w / 6;
    const int firstRow = h / 8;
    const int endRow = h - h / 8;
    if (firstColumn >= endColumn || firstRow >= endRow) return false;
    // About 180 columns by 260 rows are sampled, whatever the image size.
    const int columnStep = std::max(1, (endColumn - firstColumn) / 180);
    const int rowStep = std::max(1, (endRow - firstRow) / 260);

    int total = 0, bright = 0, colourful = 0, dark = 0, blue = 0;
    for (int y = firstRow; y < endRow; y += rowStep) {
        for (int x = firstColumn; x < endColumn; x += columnStep) {
            ++total;
            // A pixel beyond the bytes is counted but falls in no tally.
            const std::optional<Shade> shade = shadeAt(pixels, x, y);
            if (!shade) continue;
            bright += shade->max > 0.68 && shade->saturation < 0.3;
            colourful += shade->max > 0.3 && shade->saturation > 0.28;
            dark += shade->max < 0.22;
            blue += shade->blue > 0.55 && shade->green > 0.25 && shade->green < 0.72 && shade->red < 0.28;
        }
    }
    if (total < 1) return false;
    const double n = total;
    // The notice look: over 74 % bright near-grey, under 9 % colourful, under 11 % dark, and a
    // blue share above 0.15 %.
    return bright / n > 0.74 && colourful / n < 0.09 && dark / n < 0.11 && blue / n > 0.0015;
}

QRectF estimatedMirroringScreenRect(double width, double height, std::optional<double> expectedRatio) {
    // A window no wider than 80 points, or no taller than 120, is returned whole.
    if (!(width > 80 && height > 120)) return QRectF(0, 0, width, height);
    const bool landscape = width > height;
    // The top inset is 4.8 % of the height held between 20 and 38 in landscape, and 3.4 % held
    // between 28 and 48 in portrait; a 1000-point portrait window loses 34.
    const double inset = landscape ? std::clamp(height * 0.048, 20.0, 38.0) : std::clamp(height * 0.034, 28.0, 48.0);
    QRectF rect(0, inset, width, std::max(height - inset, 2.0));
    if (expectedRatio && *expectedRatio > 0) {
        const std::optional<double> q = orientedAspectRatio(expectedRatio, !landscape);
        // Only a box wider than the oriented ratio is narrowed, and it stays centred. Example:
        // width 600, height 966 after the inset and ratio 0.46 give width 444.36 and a cut of
        // 77.82 on each side.
        if (q && *q < rect.width() / rect.height()) {
            const double cut = (rect.width() - *q * rect.height()) / 2;
            if (cut > 1) rect = QRectF(cut, inset, *q * rect.height(), rect.height());
        }
    }
    // Rounds outward to whole points: left and top are floored, right and bottom are ceiled.
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

}  // namespace kestrova
