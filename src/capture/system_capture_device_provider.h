#pragma once

#include "capture/capture_device_provider.h"

#include <QTimer>

#include <memory>

namespace kestrova::platform {
class AudioSourceWatcher;
class VideoDeviceWatcher;
}  // namespace kestrova::platform

namespace kestrova {

// The capture devices of this computer: V4L2 cameras and PulseAudio
// microphones (monitor sources are system audio and never listed here).
// Linux offers no muxed device, so a USB phone never shows up.
class SystemCaptureDeviceProvider : public CaptureDeviceProvider {
public:
    SystemCaptureDeviceProvider();
    ~SystemCaptureDeviceProvider() override;

    std::vector<CaptureDevice> devices(CaptureMediaType mediaType) override;
    std::optional<CaptureDevice> defaultAudioDevice() override;
    std::shared_ptr<CaptureSession> openSession(const CaptureDevice& device) override;
    void setDevicesChangedHandler(std::function<void()> handler) override;

private:
    std::function<void()> handler_;
    std::unique_ptr<platform::VideoDeviceWatcher> videoWatcher_;
    std::unique_ptr<platform::AudioSourceWatcher> audioWatcher_;
    QTimer settle_;  // merges bursts of events; lets udev finish a new node's permissions
};

}  // namespace kestrova
