/*
 * Reads the on-screen window list and answers three questions: which window is under a point,
 * which window best matches a mirrored device, and where a numbered window is. Window-list
 * rectangles are converted into the pointer-location space through currentScreenGeometry and
 * screenRectFromWindowListRect before any test runs. passesOrdinaryWindowTests keeps windows in
 * layers 0 to 2 that are visible, belong to another process and reach a minimum size.
 * topWindowAtPoint returns the first match in list order, and bestDeviceWindowCandidate the
 * highest-scoring window that clears a threshold.
 */
#include "capture/on_screen_window_lookup.h"

#include "platform/input/pointer_space.h"
#include "platform/screen/display_list.h"
#include "platform/screen/window_list.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace kestrova {

namespace {

bool passesOrdinaryWindowTests(const OnScreenWindowInfo& window, int32_t ownPID, double minimumSize) {
    // The minimum size is 80 for hit testing and 120 for device candidates, so a 100 x 300 window
    // passes the first and fails the second.
    return window.layer >= 0 && window.layer <= 2 && window.alpha > 0.01 && window.ownerPID != ownPID &&
           window.bounds.width() >= minimumSize && window.bounds.height() >= minimumSize;
}

}  // namespace

int32_t currentProcessIdentifier() {
    // The process id is read once and then reused.
    static const int32_t pid = int32_t(::getpid());
    return pid;
}

std::vector<ScreenGeometry> currentScreenGeometry() {
    const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
    if (displays.empty()) return {};
    // Every display is converted with one pointer space, built from the bottom edge of the first
    // listed display's frame.
    const platform::PointerSpace space(QRectF(displays.front().frame).bottom());
    std::vector<ScreenGeometry> screens;
    for (const platform::DisplayInfo& display : displays) {
        const QRectF bounds(display.frame);
        screens.push_back({space.rectFromDisplaySpace(bounds), bounds});
    }
    return screens;
}

std::optional<double> displayOverlapForScreen(const ScreenGeometry& screen, const QRectF& rect) {
    if (!screen.displayBounds) return std::nullopt;
    const QRectF& d = *screen.displayBounds;
    const double left = std::max(d.left(), rect.left());
    const double right = std::min(d.right(), rect.right());
    const double top = std::max(d.top(), rect.top());
    const double bottom = std::min(d.bottom(), rect.bottom());
    // Rectangles that only touch give an area of 0 rather than nothing; only disjoint ones give
    // nothing.
    if (left > right || top > bottom) return std::nullopt;
    return (right - left) * (bottom - top);
}

QRectF screenRectFromWindowListRect(const QRectF& rect, const std::vector<ScreenGeometry>& screens) {
    const ScreenGeometry* best = nullptr;
    double bestArea = 0;
    for (const ScreenGeometry& screen : screens) {
        const std::optional<double> area = displayOverlapForScreen(screen, rect);
        // The first screen with any overlap is taken, even at zero area; a later screen wins only
        // with strictly more area.
        if (area && (!best || *area > bestArea)) {
            best = &screen;
            bestArea = *area;
        }
    }
    if (best) {
        const QRectF& frame = best->frame;
        const QRectF& display = *best->displayBounds;
        // Example: with display bounds and frame both (0, 0, 1440, 900), the window (100, 50, 400,
        // 300) becomes (100, 900 - 350, 400, 300) = (100, 550, 400, 300).
        return {frame.left() + (rect.left() - display.left()), frame.bottom() - (rect.bottom() - display.top()),
                rect.width(), rect.height()};
    }
    // Without overlap, y is flipped against the bottom of the union of all screen frames; with no
    // screens, the rectangle is returned unchanged.
    if (screens.empty()) return rect;
    QRectF united = screens.front().frame;
    for (const ScreenGeometry& screen : screens) united = united.united(screen.frame);
    return {rect.left(), united.bottom() - rect.bottom(), rect.width(), rect.height()};
}

std::optional<std::vector<OnScreenWindowInfo>> onScreenWindowList() {
    const std::optional<std::vector<platform::WindowListEntry>> entries = platform::listOnScreenWindows();
    if (!entries) return std::nullopt;
    const std::vector<ScreenGeometry> screens = currentScreenGeometry();
    std::vector<OnScreenWindowInfo> windows;
    windows.reserve(entries->size());
    for (const platform::WindowListEntry& entry : *entries) {
        windows.push_back({entry.windowNumber, entry.ownerPID, entry.ownerName, entry.windowName,
                           screenRectFromWindowListRect(entry.bounds, screens), entry.layer, entry.alpha});
    }
    return windows;
}

// The right and bottom edges are excluded, so adjacent windows never both contain the same point.
bool rectContainsPoint(const QRectF& rect, QPointF point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

std::optional<OnScreenWindowInfo> topWindowAtPoint(const std::vector<OnScreenWindowInfo>& windows, QPointF point,
                                                   int32_t ownPID) {
    for (const OnScreenWindowInfo& window : windows) {
        if (passesOrdinaryWindowTests(window, ownPID, 80) && rectContainsPoint(window.bounds, point)) return window;
    }
    return std::nullopt;
}

std::optional<OnScreenWindowInfo> topWindowAtPoint(QPointF point) {
    const auto windows = onScreenWindowList();
    if (!windows) return std::nullopt;
    return topWindowAtPoint(*windows, point, currentProcessIdentifier());
}

double deviceWindowScore(const OnScreenWindowInfo& window, const std::optional<QString>& deviceName,
                         double aspectRatio) {
    // target is the longer side over the shorter: 0.5 and 2 both give 2, and any ratio at or below
    // 0.0001, zero included, gives 10000.
    const double target = std::max(aspectRatio, aspectRatio <= 0.0001 ? 10000.0 : 1.0 / aspectRatio);
    const QString owner = window.ownerName.toLower();
    const QString title = window.windowName.toLower();
    double score = 0;

    // Example: for device "My Phone" and a window titled "my phone", the whole name adds 4 and
    // each of "my" and "phone" adds 1, giving 6 before the other bonuses.
    const QString key = deviceName ? deviceName->toLower().trimmed() : QString();
    if (!key.isEmpty()) {
        if (owner.contains(key)) score += 3;
        if (title.contains(key)) score += 4;
        for (const QString& word : key.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word.size() < 2) continue;
            if (title.contains(word)) score += 1;
            if (owner.contains(word)) score += 0.5;
        }
    }
    if (owner.contains(QStringLiteral("iphone mirroring")) || owner.contains(QStringLiteral("ipad mirroring"))) {
        score += 3;
    }
    if (owner.contains(QStringLiteral("quicktime"))) score += 2;
    if (title.contains(QStringLiteral("iphone")) || title.contains(QStringLiteral("ipad")) ||
        owner.contains(QStringLiteral("iphone")) || owner.contains(QStringLiteral("ipad"))) {
        score += 2;
    }
    if (title.contains(QStringLiteral("镜像")) || title.contains(QStringLiteral("投屏")) ||
        owner.contains(QStringLiteral("镜像"))) {
        score += 1.5;
    }
    const double width = window.bounds.width();
    const double height = window.bounds.height();
    // The window's ratio is likewise the longer side over the shorter; height is floored at 1 and
    // a width of 1 or less yields the height itself.
    const double ratio = std::max(width / std::max(height, 1.0), width <= 1 ? height : height / width);
    // The shape bonus is at most 2 and falls by 3 for each unit of distance from the target: ratio
    // 2.1 against 2 adds 1.7, and a distance of 2/3 or more adds 0.
    score += std::max(0.0, 2 - 3 * std::abs(ratio - target));
    // The size bonus is area over 400000, capped at 2: a 400 x 800 window adds 0.8.
    score += std::min(width * height / 400000, 2.0);
    return score;
}

std::optional<OnScreenWindowInfo> bestDeviceWindowCandidate(const std::vector<OnScreenWindowInfo>& windows,
                                                            const std::optional<QString>& deviceName,
                                                            double aspectRatio, int32_t ownPID) {
    const OnScreenWindowInfo* best = nullptr;
    double bestScore = 0;
    for (const OnScreenWindowInfo& window : windows) {
        if (!passesOrdinaryWindowTests(window, ownPID, 120)) continue;
        const double score = deviceWindowScore(window, deviceName, aspectRatio);
        // On a tie the earlier window stays.
        if (!best || score > bestScore) {
            best = &window;
            bestScore = score;
        }
    }
    // A best score under 3 counts as no match.
    if (!best || bestScore < 3.0) return std::nullopt;
    return *best;
}

std::optional<OnScreenWindowInfo> bestDeviceWindowCandidate(const std::optional<QString>& deviceName,
                                                            double aspectRatio) {
    const auto windows = onScreenWindowList();
    if (!windows) return std::nullopt;
    return bestDeviceWindowCandidate(*windows, deviceName, aspectRatio, currentProcessIdentifier());
}

std::optional<QRectF> boundsOfWindowNumber(int64_t windowNumber) {
    const auto windows = onScreenWindowList();
    if (!windows) return std::nullopt;
    for (const OnScreenWindowInfo& window : *windows) {
        // The bounds returned are already in the pointer-location space, converted by
        // onScreenWindowList.
        if (window.windowNumber == windowNumber) return window.bounds;
    }
    return std::nullopt;
}

}  // namespace kestrova
