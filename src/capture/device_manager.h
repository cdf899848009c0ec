#pragma once

#include "capture/camera_capture.h"
#include "capture/capture_device.h"
#include "capture/capture_device_provider.h"
#include "capture/ios_device_capture.h"
#include "capture/microphone_capture.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova {

// What the sessions consult before capturing: the camera's authorization
// (checked, never asked) and the microphone's request.
struct DeviceAccess {
    std::function<bool()> cameraAuthorized;
    MicrophoneAccess microphone;

    // The system's own checks (CameraPermission, MicrophonePermission).
    static DeviceAccess system();
};

// True when an external device is the screen of an iPhone or iPad rather
// than a camera: by its name or model, unless it names itself a camera, and
// then by its size or its maker. Prints why a device was excluded or taken.
bool isIOSScreenDevice(const CaptureDevice& device);

// Every capture device that is not a display: microphones, cameras, external
// capture devices and the iPhones and iPads among them, with the user's
// selections kept up to date while devices come and go; and the three capture
// sessions (camera, microphone, iOS device). Main thread only.
class DeviceManager : public QObject {
    Q_OBJECT
public:
    // Lives for the whole process, on the system's devices.
    static DeviceManager& shared();

    DeviceManager(std::unique_ptr<CaptureDeviceProvider> provider, DeviceAccess access, QObject* parent = nullptr);
    ~DeviceManager() override;

    // Ascending by localizedName.
    const std::vector<CaptureDevice>& availableAudioDevices() const { return availableAudioDevices_; }
    const std::vector<CaptureDevice>& availableVideoDevices() const { return availableVideoDevices_; }
    const std::vector<CaptureDevice>& availableIOSDevices() const { return availableIOSDevices_; }
    const std::vector<CaptureDevice>& availableExternalCaptureDevices() const {
        return availableExternalCaptureDevices_;
    }
    bool iosDevicesAreFallback() const { return iosDevicesAreFallback_; }

    const std::optional<CaptureDevice>& selectedAudioDevice() const { return selectedAudioDevice_; }
    const std::optional<CaptureDevice>& selectedVideoDevice() const { return camera_.selectedDevice(); }
    const std::optional<CaptureDevice>& selectedIOSDevice() const { return iosDevice_.selectedDevice(); }

    const std::optional<platform::VideoFrame>& latestCameraFrame() const { return camera_.latestFrame(); }
    const std::optional<platform::AudioBuffer>& latestMicrophoneSampleBuffer() const {
        return microphone_.latestSampleBuffer();
    }
    const std::optional<platform::VideoFrame>& latestIOSVideoSampleBuffer() const {
        return iosDevice_.latestVideoFrame();
    }

    // The sessions, with their callbacks (onFrame, onSampleBuffer,
    // onVideoFrame, onAudioSampleBuffer) and change signals.
    CameraCapture& camera() { return camera_; }
    MicrophoneCapture& microphone() { return microphone_; }
    IOSDeviceCapture& iosDevice() { return iosDevice_; }

    void refreshDevices();
    void startCameraCapture(const CaptureDevice& device) { camera_.start(device); }
    void stopCameraCapture() { camera_.stop(); }
    std::optional<CaptureDevice> findIOSDevice(const QString& uniqueId) const;
    void startIOSDeviceCapture(const CaptureDevice& device, bool captureAudio) {
        iosDevice_.start(device, captureAudio);
    }
    void stopIOSDeviceCapture() { iosDevice_.stop(); }
    QFuture<void> startMicrophoneCapture(std::optional<CaptureDevice> device) {
        return microphone_.start(std::move(device));
    }
    void stopMicrophoneCapture() { microphone_.stop(); }
    // Only records the choice; the microphone session takes its device at start.
    void selectAudioDevice(std::optional<CaptureDevice> device);

signals:
    void devicesChanged();
    void selectedAudioDeviceChanged();

private:
    std::unique_ptr<CaptureDeviceProvider> provider_;
    std::vector<CaptureDevice> availableAudioDevices_;
    std::vector<CaptureDevice> availableVideoDevices_;
    std::vector<CaptureDevice> availableIOSDevices_;
    bool iosDevicesAreFallback_ = false;
    std::vector<CaptureDevice> availableExternalCaptureDevices_;
    std::optional<CaptureDevice> selectedAudioDevice_;
    CameraCapture camera_;
    MicrophoneCapture microphone_;
    IOSDeviceCapture iosDevice_;
};

}  // namespace kestrova
