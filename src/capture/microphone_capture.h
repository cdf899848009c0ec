#pragma once

#include "capture/capture_device.h"
#include "capture/capture_device_provider.h"
#include "platform/media/frame.h"

#include <QFuture>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

// How the microphone session asks for access: the request (its future
// finishes on the main thread) and the settings page opened on refusal.
struct MicrophoneAccess {
    std::function<QFuture<bool>()> request;
    std::function<void()> openSettings;
};

// The microphone session: records the user's voice as 48 kHz stereo buffers,
// each handed from the audio thread to the main thread, where it becomes the
// latest buffer and reaches `onSampleBuffer`. Main thread only.
class MicrophoneCapture : public QObject {
    Q_OBJECT
public:
    MicrophoneCapture(CaptureDeviceProvider& provider, MicrophoneAccess access, QObject* parent = nullptr);
    ~MicrophoneCapture() override;

    // Asks for access first; the future fails with DeviceException or the
    // platform's exception, or finishes once the session's start has been
    // dispatched. Without a device it records the system's default microphone.
    QFuture<void> start(std::optional<CaptureDevice> device);
    // Never fails and prints nothing.
    void stop();
    // Delivers now the sound the session still holds back and the buffers on
    // their way to the main thread, so that a recording that ends keeps them.
    void handOnHeldSound();

    bool hasSession() const { return session_ != nullptr; }
    const std::optional<platform::AudioBuffer>& latestSampleBuffer() const { return latestBuffer_; }

    // Called on the main thread for each buffer; stop leaves it installed.
    std::function<void(const platform::AudioBuffer&)> onSampleBuffer;

signals:
    void latestSampleBufferChanged();

private:
    void startGranted(const std::optional<CaptureDevice>& device);
    void deliver(platform::AudioBuffer buffer, uint64_t generation);
    void dropSession();

    CaptureDeviceProvider& provider_;
    MicrophoneAccess access_;
    std::shared_ptr<CaptureSession> session_;
    uint64_t generation_ = 0;
    std::optional<platform::AudioBuffer> latestBuffer_;
};

}  // namespace kestrova
