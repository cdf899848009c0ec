/*
 * Answers where a capture source lies on the screens, and what pixel size it will deliver, from a
 * CaptureGeometry snapshot. current() fills that snapshot from the display list, the application
 * state and two look-ups; every other method only reads it. Display frames are turned into the
 * pointer-location space through PointerSpace before they are stored or compared. Recorded
 * rectangles are cropped to the snapshot's aspect ratio. Sizes are points times backingScale, and
 * requiredFreeSpaceBytes turns the size estimate into disk space through the recommended bitrate.
 */
#include "recording/capture_geometry.h"

#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "records/app_state.h"
#include "records/recording_settings.h"

#include <cmath>

namespace kestrova {

namespace {
constexpr double kFallbackScale = 2.0;
constexpr QSize kDefaultFrameSize(1920, 1080);
constexpr QSize kNoScreenFrameSize(3840, 2160);

// Rounds down to an even integer: 1081.6 becomes floor(540.8) * 2 = 1080, and -1 becomes -2.
int evenFloor(double value) { return 2 * int(std::floor(value / 2)); }
}  // namespace

bool screenMatchesDisplay(const CaptureScreen& screen, uint32_t displayID) { return screen.displayID == displayID; }

QRectF aspectCroppedRect(const QRectF& rect, CaptureAspectRatio ratio) {
    const std::optional<double> target = aspectRatioValue(ratio);
    const double w = rect.width();
    const double h = rect.height();
    // Without a target ratio (original), or for a zero or negative side, the rectangle comes back
    // as given.
    if (!target || w <= 0 || h <= 0) return rect;
    const double t = *target;
    const double q = w / h;
    if (std::abs(q - t) < 0.0001) return rect;
    // A rectangle wider than the target keeps its height and loses width equally on both sides.
    // For 1920x1080 at ratio 1, the width becomes 1080 and x moves right by 420.
    if (q > t) return QRectF(rect.x() + (w - t * h) / 2, rect.y(), t * h, h);
    // A rectangle taller than the target keeps its width and becomes w / t high, centred
    // vertically.
    return QRectF(rect.x(), rect.y() + (h - w / t) / 2, w, w / t);
}

CaptureGeometry CaptureGeometry::current(CaptureAspectRatio aspectRatio) {
    CaptureGeometry geometry;
    const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
    // The space is anchored at the bottom edge of the first listed display, or at 0 when no
    // display is listed.
    geometry.space = platform::PointerSpace(displays.empty() ? 0 : QRectF(displays.front().frame).bottom());
    for (const platform::DisplayInfo& display : displays) {
        // Takes the index before push_back, so it is that display's own index; only the first
        // primary display counts.
        if (display.primary && !geometry.mainScreen) geometry.mainScreen = geometry.screens.size();
        // Every screen gets a backing scale of 1.0 here.
        geometry.screens.push_back({display.id, geometry.space.rectFromDisplaySpace(QRectF(display.frame)), 1.0});
    }
    geometry.availableScreens = AppState::shared().availableScreens();
    geometry.aspectRatio = aspectRatio;
    // The look-up asks the capture manager at each call, so its answer is live rather than part of
    // the snapshot.
    geometry.appWindowFrame = [](int32_t processID, uint32_t displayID) -> std::optional<QRectF> {
        const auto window = ScreenCaptureManager::shared().findAppWindowOnDisplay(processID, displayID);
        if (!window) return std::nullopt;
        return window->frame;
    };
    geometry.iosDeviceSize = [](const QString& uniqueID) -> std::optional<QSize> {
        const auto device = DeviceManager::shared().findIOSDevice(uniqueID);
        if (!device) return std::nullopt;
        return QSize(device->activeWidth, device->activeHeight);
    };
    return geometry;
}

const CaptureScreen* CaptureGeometry::screenShowing(uint32_t displayID) const {
    for (const CaptureScreen& screen : screens) {
        if (screenMatchesDisplay(screen, displayID)) return &screen;
    }
    return nullptr;
}

const CaptureScreen* CaptureGeometry::mainOrFirstScreen() const {
    // The index is checked against the size because both are public fields that can be set apart
    // from each other.
    if (mainScreen && *mainScreen < screens.size()) return &screens[*mainScreen];
    return screens.empty() ? nullptr : &screens.front();
}

const platform::DisplayInfo* CaptureGeometry::availableDisplay(uint32_t displayID) const {
    for (const platform::DisplayInfo& display : availableScreens) {
        if (display.id == displayID) return &display;
    }
    return nullptr;
}

std::optional<CaptureScreen> CaptureGeometry::screenForRect(const QRectF& rect) const {
    if (screens.empty()) return std::nullopt;
    const CaptureScreen* best = &screens.front();
    // Starting at 0 with a strict comparison means only a positive overlap can replace the first
    // screen, and equal overlaps keep the earlier screen.
    double bestArea = 0;
    for (const CaptureScreen& screen : screens) {
        const QRectF overlap = rect.intersected(screen.frame);
        if (overlap.isEmpty()) continue;
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = &screen;
        }
    }
    if (bestArea > 0) return *best;
    // Cannot be null here, because screens is not empty.
    return *mainOrFirstScreen();
}

double CaptureGeometry::backingScaleForDisplay(uint32_t displayID) const {
    if (const CaptureScreen* screen = screenShowing(displayID)) return screen->backingScale;
    if (mainScreen && *mainScreen < screens.size()) return screens[*mainScreen].backingScale;
    // Without a matching screen or a valid main screen, assumes 2 pixels per point.
    return kFallbackScale;
}

std::optional<QRectF> CaptureGeometry::displayRecordedRect(uint32_t displayID) const {
    if (const CaptureScreen* screen = screenShowing(displayID)) return aspectCroppedRect(screen->frame);
    if (mainScreen && *mainScreen < screens.size()) return screens[*mainScreen].frame;
    return std::nullopt;
}

std::optional<QRectF> CaptureGeometry::recordedScreenRect(const std::optional<CaptureSource>& source) const {
    if (!source) return std::nullopt;
    if (const auto* screen = source->as<CaptureSource::Screen>()) return displayRecordedRect(screen->display.id);
    if (const auto* window = source->as<CaptureSource::Window>()) {
        return aspectCroppedRect(space.rectFromDisplaySpace(QRectF(window->window.frame)));
    }
    if (const auto* app = source->as<CaptureSource::Application>()) {
        if (const CaptureScreen* screen = screenShowing(app->displayID)) {
            const auto window = appWindowFrame ? appWindowFrame(app->target.processID, app->displayID) : std::nullopt;
            // Uses the application's window on that display when the look-up finds one, otherwise
            // the whole screen. Both are cropped to the aspect ratio.
            return aspectCroppedRect(window ? space.rectFromDisplaySpace(*window) : screen->frame);
        }
        return displayRecordedRect(app->displayID);
    }
    if (const auto* region = source->as<CaptureSource::Region>()) {
        const CaptureScreen* screen = screenShowing(region->displayID);
        if (!screen) return displayRecordedRect(region->displayID);
        const QRectF& f = screen->frame;
        const QRectF& n = region->normalizedRect;
        // The code treats n.y as measured from the top of the display, so the bottom edge in this
        // y-up space sits at 1 - n.y - n.height. For a frame of (0,0,1000,800) and n =
        // (0.1,0.1,0.8,0.8), the result is (100,80,800,640) before cropping.
        return aspectCroppedRect(QRectF(f.x() + n.x() * f.width(), f.y() + (1 - n.y() - n.height()) * f.height(),
                                        n.width() * f.width(), n.height() * f.height()));
    }
    return std::nullopt;  // an iOS device is not on the screens
}

std::optional<QRectF> CaptureGeometry::macDisplayRecordedRect(std::optional<uint32_t> displayID) const {
    if (!displayID) return std::nullopt;
    return displayRecordedRect(*displayID);
}

QSize CaptureGeometry::windowCaptureSize(const QRectF& frame) const {
    const std::optional<CaptureScreen> screen = screenForRect(frame);
    double scale = kFallbackScale;
    if (screen) {
        scale = screen->backingScale;
    } else if (mainScreen && *mainScreen < screens.size()) {
        scale = screens[*mainScreen].backingScale;
    }
    // Truncates toward zero, so a width of 800.7 points at scale 1 gives 800 pixels.
    return QSize(int(scale * frame.width()), int(scale * frame.height()));
}

QSize CaptureGeometry::displayCaptureSize(const platform::DisplayInfo& display) const {
    const double scale = backingScaleForDisplay(display.id);
    return QSize(int(scale * display.frame.width()), int(scale * display.frame.height()));
}

QSize CaptureGeometry::estimatedCaptureSize(const CaptureSource& source) const {
    if (const auto* screen = source.as<CaptureSource::Screen>()) return displayCaptureSize(screen->display);
    if (const auto* window = source.as<CaptureSource::Window>()) {
        return windowCaptureSize(space.rectFromDisplaySpace(QRectF(window->window.frame)));
    }
    if (const auto* app = source.as<CaptureSource::Application>()) {
        if (appWindowFrame) {
            if (const auto window = appWindowFrame(app->target.processID, app->displayID)) {
                return windowCaptureSize(space.rectFromDisplaySpace(*window));
            }
        }
        // Falls back in this order: the application's window, then its shareable display, then the
        // main or first screen, then a fixed 3840x2160.
        if (const platform::DisplayInfo* display = availableDisplay(app->displayID)) return displayCaptureSize(*display);
        if (const CaptureScreen* screen = mainOrFirstScreen()) {
            return QSize(int(screen->backingScale * screen->frame.width()),
                         int(screen->backingScale * screen->frame.height()));
        }
        return kNoScreenFrameSize;
    }
    if (const auto* region = source.as<CaptureSource::Region>()) {
        const platform::DisplayInfo* display = availableDisplay(region->displayID);
        // A region on a display missing from the shareable content is estimated as 0x0.
        if (!display) return QSize(0, 0);
        const double scale = backingScaleForDisplay(region->displayID);
        // Keeps both dimensions even. At scale 1, a region 0.5 wide on a 1365-point display gives
        // 682.5, which becomes 682.
        return QSize(evenFloor(scale * region->normalizedRect.width() * display->frame.width()),
                     evenFloor(scale * region->normalizedRect.height() * display->frame.height()));
    }
    // Every other alternative has returned above, so this reads the iOS device.
    const auto& device = std::get<CaptureSource::IosDevice>(source.value());
    if (iosDeviceSize) {
        const std::optional<QSize> size = iosDeviceSize(device.uniqueID);
        // A device size under 1 in either dimension is ignored in favour of 1920x1080.
        if (size && size->width() >= 1 && size->height() >= 1) return *size;
    }
    return kDefaultFrameSize;
}

int64_t CaptureGeometry::requiredFreeSpaceBytes(const std::optional<CaptureSource>& source,
                                                int64_t settingsFrameRate) const {
    const QSize size = source ? estimatedCaptureSize(*source) : kDefaultFrameSize;
    // Any frame rate other than 24 or 60 is estimated as 30.
    const int64_t frameRate = settingsFrameRate == 24 ? 24 : settingsFrameRate == 60 ? 60 : 30;
    const int64_t bitrate = recommendedBitrate(size.width(), size.height(), frameRate);
    // Converts bits to bytes. A bitrate under 8 counts as 1 byte per second, so the estimate stays
    // positive.
    const int64_t bytesPerSecond = bitrate < 8 ? 1 : bitrate / 8;
    // For example, 16,000,000 bit/s gives 2,000,000 bytes/s, or 120,000,000 bytes for 60 seconds,
    // so the 1,000,000,000 minimum applies.
    return std::max<int64_t>(60 * bytesPerSecond, minimumFreeSpaceBytes);
}

}  // namespace kestrova
