#pragma once

#include "capture/capture_device.h"
#include "platform/media/frame.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova {

// One opened capture device: the device input with the outputs added to it.
// Handlers run on the session's own capture thread, named after the label.
// startRunning may run on a worker thread while stopRunning is called on the
// main thread; implementations make the two safe against each other, and a
// stopped session never starts again. After stopRunning returns no handler runs.
class CaptureSession {
public:
    using VideoHandler = std::function<void(platform::VideoFrame)>;
    using AudioHandler = std::function<void(platform::AudioBuffer)>;

    virtual ~CaptureSession() = default;

    // The device can stream (it is a capture device with a usable format).
    virtual bool canAddInput() = 0;
    // BGRA frames; false when the device gives no video the session can deliver.
    virtual bool addVideoOutput(VideoHandler handler, const QString& queueLabel) = 0;
    // 48 kHz, 2-channel buffers; false when the device has no audio for us.
    virtual bool addAudioOutput(AudioHandler handler, const QString& queueLabel) = 0;
    // Starts the hardware and blocks until it runs or fails; returns isRunning().
    virtual bool startRunning() = 0;
    virtual void stopRunning() = 0;
    virtual bool isRunning() const = 0;
    // Hands on at once the sound an audio session holds back while it tells
    // a gap from a late thread; nothing for a session that holds none back.
    virtual void handOnHeldSound() {}
};

// Where capture devices come from: V4L2 and PulseAudio on a real system, a
// fake in the tests (a USB phone or a camera cannot be plugged in there).
class CaptureDeviceProvider {
public:
    virtual ~CaptureDeviceProvider() = default;

    // Every device that delivers `mediaType`; empty when there is none.
    virtual std::vector<CaptureDevice> devices(CaptureMediaType mediaType) = 0;
    // The system's default microphone, if any.
    virtual std::optional<CaptureDevice> defaultAudioDevice() = 0;
    // Opens the device for capture. Throws the platform's exception (with its
    // own message) when the device input cannot be created.
    virtual std::shared_ptr<CaptureSession> openSession(const CaptureDevice& device) = 0;
    // `handler` runs on the main thread each time a device is connected or
    // disconnected.
    virtual void setDevicesChangedHandler(std::function<void()> handler) = 0;
};

}  // namespace kestrova

namespace kestrova {

// Starts `session` on a worker thread so the main thread never waits for the
// hardware, then prints `logPrefix` followed by "true" or "false".
void startRunningInBackground(std::shared_ptr<CaptureSession> session, const QString& logPrefix);

}  // namespace kestrova
