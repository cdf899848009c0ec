/*
 * Chooses and starts the capture route for an iOS device. The first choice is an iPhone Mirroring
 * window, when one is found and looks connected; otherwise frames come directly from the device.
 * The mirroring route captures the window through the screen capture manager with a crop
 * rectangle. The direct route installs frame and audio callbacks on the device manager's iOS
 * device. Each route first tears down the other route's callbacks and capture, then records its
 * choice in iosDeviceCaptureRoute_ and mirroringRouteActive_. The crop state is only touched under
 * mirroringCropMutex_.
 */
#include "recording/recording_coordinator.h"

#include "capture/device_error.h"
#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/log.h"
#include "recording/recording_coordinator_internal.h"

namespace kestrova {

using namespace coordinator_internal;

void RecordingCoordinator::startIOSCapture(const CaptureSource::IosDevice& device, const RecordingSettings& settings,
                                           bool captureAudio) {
    // A mirroring failure is only logged, then direct capture runs; it also runs when no candidate
    // exists. Passing true stops any screen capture the failed attempt left running.
    if (auto candidate = findMirroringWindowCandidate(device.uniqueID, device.name)) {
        try {
            startMirroringWindowCapture(*candidate, settings, captureAudio);
            return;
        } catch (const std::exception& error) {
            platform::logLine(
                QStringLiteral(
                    "⚠️ Failed to capture iPhone Mirroring window; falling back to direct iOS device capture: ") +
                errorDescription(error));
        }
    }
    startDirectIOSDeviceCapture(device.uniqueID, captureAudio, true);
}

std::optional<double> RecordingCoordinator::expectedIOSAspectRatio(const QString& uniqueID) const {
    auto device = services_.deviceManager->findIOSDevice(uniqueID);
    // A missing device or a non-positive dimension gives no ratio, and the window search then runs
    // without one. For example, 1170x2532 gives about 0.462.
    if (!device || device->activeWidth <= 0 || device->activeHeight <= 0) return std::nullopt;
    return double(device->activeWidth) / double(device->activeHeight);
}

std::optional<RecordingCoordinator::IOSMirroringWindowCandidate> RecordingCoordinator::findMirroringWindowCandidate(
    const QString& uniqueID, const QString& name) {
    ScreenCaptureManager& capture = *services_.screenCapture;
    // Available content is refreshed first, so the search sees the windows that are open now.
    capture.refreshAvailableContent();
    const std::optional<double> expectedRatio = expectedIOSAspectRatio(uniqueID);
    auto window = capture.findIPhoneMirroringWindow(name, expectedRatio);
    if (!window) return std::nullopt;
    const MirroringInspection inspection = capture.inspectMirroringWindow(*window, expectedRatio);
    // A visible but disconnected window is rejected, which sends the caller to direct capture.
    if (inspection.looksNotConnected) {
        platform::logLine(QStringLiteral("iPhone Mirroring window is visible but not connected; using direct iOS device capture."));
        return std::nullopt;
    }
    // The rectangle found by the inspection wins; the crop is detected separately only when the
    // inspection found none.
    const QRectF cropRect = inspection.screenRect ? *inspection.screenRect
                                                  : capture.detectMirroringScreenCrop(*window, expectedRatio);
    const QString application =
        window->owningApplication ? window->owningApplication->applicationName : QStringLiteral("Unknown");
    platform::logLine(QStringLiteral("Using iPhone Mirroring window for device recording: ") + application +
                      QStringLiteral(" / ") + window->title.value_or(QStringLiteral("Untitled")));
    return IOSMirroringWindowCandidate{*window, cropRect};
}

void RecordingCoordinator::startMirroringWindowCapture(const IOSMirroringWindowCandidate& candidate,
                                                       const RecordingSettings& settings, bool captureAudio) {
    DeviceManager& devices = *services_.deviceManager;
    // Direct capture and its callbacks end before window capture starts, so the device no longer
    // delivers frames into the shared handlers.
    devices.stopIOSDeviceCapture();
    devices.iosDevice().onVideoFrame = nullptr;
    devices.iosDevice().onAudioSampleBuffer = nullptr;
    installFrameReceiver(&RecordingCoordinator::handleVideoSampleBuffer);
    if (captureAudio) {
        installAudioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer);
    } else {
        services_.screenCapture->setOnAudioFrame(nullptr);
    }
    (void)services_.screenCapture->stopCapture();
    // The route's state is in place before the first frame arrives.
    {
        std::lock_guard lock(mirroringCropMutex_);
        // The crop is set up under the lock before the flag is raised and capture starts.
        mirroringCrop_.beginRoute(candidate.cropRect);
    }
    mirroringRouteActive_ = true;
    try {
        services_.screenCapture->startWindowCapture(candidate.window, settings, candidate.cropRect);
    } catch (...) {
        // On failure the flag falls back to the last committed route: it stays true only if a
        // mirroring route was already active.
        mirroringRouteActive_ = iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow;
        throw;
    }
    // The route is committed only once window capture has started without throwing.
    iosDeviceCaptureRoute_ = IOSDeviceCaptureRoute::mirroringWindow;
}

void RecordingCoordinator::startDirectIOSDeviceCapture(const QString& uniqueID, bool captureAudio,
                                                       bool stopScreenCapture) {
    DeviceManager& devices = *services_.deviceManager;
    if (stopScreenCapture) {
        services_.screenCapture->setOnFrame(nullptr);
        services_.screenCapture->setOnAudioFrame(nullptr);
        (void)services_.screenCapture->stopCapture();
    }
    // The QPointer makes frames that arrive after the coordinator is gone do nothing.
    QPointer<RecordingCoordinator> weak(this);
    devices.iosDevice().onVideoFrame = [weak](const platform::VideoFrame& frame) {
        if (auto* coordinator = weak.data()) coordinator->handleVideoSampleBuffer(frame);
    };
    devices.iosDevice().onAudioSampleBuffer =
        captureAudio ? audioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer) : nullptr;
    auto device = devices.findIOSDevice(uniqueID);
    // The callbacks are already installed when this throws deviceNotFound, and the route fields
    // keep their old values.
    if (!device) throw DeviceException(DeviceError::deviceNotFound);
    devices.startIOSDeviceCapture(*device, captureAudio);
    iosDeviceCaptureRoute_ = IOSDeviceCaptureRoute::directDevice;
    mirroringRouteActive_ = false;
    std::lock_guard lock(mirroringCropMutex_);
    // The reset happens under the same mutex that guards beginRoute.
    mirroringCrop_ = MirroringCropState();  // the window rectangles too, not only the frame cache
}

}  // namespace kestrova
