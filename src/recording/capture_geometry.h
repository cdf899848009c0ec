#pragma once

#include "platform/input/pointer_space.h"
#include "platform/screen/display_list.h"
#include "records/capture_aspect_ratio.h"
#include "records/capture_source.h"

#include <QRectF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kestrova {

// The free space a recording needs at least, whatever its estimate.
inline constexpr int64_t minimumFreeSpaceBytes = 1'000'000'000;

// One screen as the recording geometry sees it.
struct CaptureScreen {
    uint32_t displayID = 0;
    QRectF frame;               // in the pointer-location space (y up from the primary display's bottom)
    double backingScale = 1.0;  // pixels per point; X11 screens are 1
};

bool screenMatchesDisplay(const CaptureScreen& screen, uint32_t displayID);

// A rectangle cropped, centred, to an aspect ratio (unchanged for `original`,
// for an empty rectangle, or when it is within 0.0001 of the ratio already).
QRectF aspectCroppedRect(const QRectF& rect, CaptureAspectRatio ratio);

// Where a capture source lies on the screens and how large its frames will
// be. It holds what it reads of the system (the screens, the shareable
// displays, the aspect ratio of the recording settings and two look-ups), so
// one value answers for one moment and any arrangement can be checked.
struct CaptureGeometry {
    std::vector<CaptureScreen> screens;               // in the system's order
    std::optional<size_t> mainScreen;                  // index into screens
    std::vector<platform::DisplayInfo> availableScreens;  // the displays of the shareable content
    CaptureAspectRatio aspectRatio = CaptureAspectRatio::original;
    platform::PointerSpace space;                      // turns root-window frames into screen frames
    // The frame (root-window coordinates) of an application's window on a display.
    std::function<std::optional<QRectF>(int32_t processID, uint32_t displayID)> appWindowFrame;
    // The active format's dimensions of an iOS capture device.
    std::function<std::optional<QSize>(const QString& uniqueID)> iosDeviceSize;

    // The system now: X displays, the application state's displays, the
    // capture manager's windows and the device manager's iOS devices.
    static CaptureGeometry current(CaptureAspectRatio aspectRatio);

    // The screen that shows the largest part of a rectangle (ties keep the
    // earlier screen); the main screen, else the first, when none shows any.
    std::optional<CaptureScreen> screenForRect(const QRectF& rect) const;
    double backingScaleForDisplay(uint32_t displayID) const;
    QRectF aspectCroppedRect(const QRectF& rect) const { return kestrova::aspectCroppedRect(rect, aspectRatio); }

    // The part of the screens a source records, in the pointer-location
    // space; nothing for an iOS device, no source, or no screen at all.
    std::optional<QRectF> recordedScreenRect(const std::optional<CaptureSource>& source) const;
    // The recorded part of the Mac display of a dual recording.
    std::optional<QRectF> macDisplayRecordedRect(std::optional<uint32_t> displayID) const;
    // The pixel size the capture of a source is expected to deliver.
    QSize estimatedCaptureSize(const CaptureSource& source) const;
    // One minute of video at the recommended bitrate, at least minimumFreeSpaceBytes.
    int64_t requiredFreeSpaceBytes(const std::optional<CaptureSource>& source, int64_t settingsFrameRate) const;

private:
    const CaptureScreen* screenShowing(uint32_t displayID) const;
    const CaptureScreen* mainOrFirstScreen() const;
    const platform::DisplayInfo* availableDisplay(uint32_t displayID) const;
    // The frame of the first screen showing a display, aspect-cropped; the
    // main screen's frame uncropped when no screen shows it.
    std::optional<QRectF> displayRecordedRect(uint32_t displayID) const;
    QSize windowCaptureSize(const QRectF& frame) const;
    QSize displayCaptureSize(const platform::DisplayInfo& display) const;
};

}  // namespace kestrova
