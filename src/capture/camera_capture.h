#pragma once

#include "capture/capture_device.h"
#include "capture/capture_device_provider.h"
#include "platform/media/frame.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

// The camera session: captures the chosen camera for the camera preview and
// the camera overlay. Each frame goes at once, on the capture thread, into
// CameraBufferStorage, and is handed to the main thread where it becomes the
// latest frame and reaches `onFrame`. Main thread only.
class CameraCapture : public QObject {
    Q_OBJECT
public:
    CameraCapture(CaptureDeviceProvider& provider, std::function<bool()> cameraAuthorized,
                  QObject* parent = nullptr);
    ~CameraCapture() override;

    // Throws DeviceException, or the platform's exception when the camera
    // cannot be opened. On return the session's start has been dispatched.
    void start(const CaptureDevice& device);
    // Never fails; prints "Camera capture stopped" even without a session.
    void stop();

    bool hasSession() const { return session_ != nullptr; }
    // The camera whose session runs; cleared when a refresh no longer lists it.
    const std::optional<CaptureDevice>& selectedDevice() const { return selectedDevice_; }
    void setSelectedDevice(std::optional<CaptureDevice> device);
    const std::optional<platform::VideoFrame>& latestFrame() const { return latestFrame_; }

    // Called on the main thread for each frame while installed; stop leaves it installed.
    std::function<void(const platform::VideoFrame&)> onFrame;

signals:
    void selectedDeviceChanged();
    void latestFrameChanged();

private:
    void deliver(platform::VideoFrame frame, uint64_t generation);
    void dropSession();

    CaptureDeviceProvider& provider_;
    std::function<bool()> cameraAuthorized_;
    std::shared_ptr<CaptureSession> session_;
    uint64_t generation_ = 0;  // frames of an earlier session are not published
    std::optional<CaptureDevice> selectedDevice_;
    std::optional<platform::VideoFrame> latestFrame_;
};

}  // namespace kestrova
