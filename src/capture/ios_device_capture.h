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

// The iOS-device session: captures a phone or tablet whose screen is a capture
// device, its video and, when wanted, its sound. Every buffer is handed to the
// main thread, where video becomes the latest frame and both reach their
// callbacks. Main thread only.
class IOSDeviceCapture : public QObject {
    Q_OBJECT
public:
    explicit IOSDeviceCapture(CaptureDeviceProvider& provider, QObject* parent = nullptr);
    ~IOSDeviceCapture() override;

    // Throws DeviceException, or the platform's exception when the device
    // cannot be opened; the installed callbacks stay installed either way.
    void start(const CaptureDevice& device, bool captureAudio);
    // Never fails; clears the callbacks and prints "iOS device capture stopped".
    void stop();

    bool hasSession() const { return session_ != nullptr; }
    bool includesAudio() const { return includesAudio_; }
    const std::optional<CaptureDevice>& selectedDevice() const { return selectedDevice_; }
    void setSelectedDevice(std::optional<CaptureDevice> device);
    const std::optional<platform::VideoFrame>& latestVideoFrame() const { return latestVideoFrame_; }

    std::function<void(const platform::VideoFrame&)> onVideoFrame;
    std::function<void(const platform::AudioBuffer&)> onAudioSampleBuffer;

signals:
    void selectedDeviceChanged();
    void latestVideoFrameChanged();

private:
    void deliverVideo(platform::VideoFrame frame, uint64_t generation);
    void deliverAudio(const platform::AudioBuffer& buffer, uint64_t generation);
    void dropSession();
    void clearLatestFrame();

    CaptureDeviceProvider& provider_;
    std::shared_ptr<CaptureSession> session_;
    uint64_t generation_ = 0;
    bool includesAudio_ = false;
    std::optional<CaptureDevice> selectedDevice_;
    std::optional<platform::VideoFrame> latestVideoFrame_;
};

}  // namespace kestrova
