/*
 * Runs one capture session at a time for a connected device. start opens the session, attaches a
 * video output and, when wanted, an audio output, then starts it running. Buffers arrive on other
 * threads and are queued onto this object's thread. Each start and each drop bumps generation_,
 * and a queued buffer that carries an older generation is discarded. Buffers from a replaced or
 * stopped session therefore never reach the latest frame or the callbacks.
 */
#include "capture/ios_device_capture.h"

#include "capture/device_error.h"
#include "platform/core/log.h"

#include <QMetaObject>

namespace kestrova {

using platform::logLine;

IOSDeviceCapture::IOSDeviceCapture(CaptureDeviceProvider& provider, QObject* parent)
    : QObject(parent), provider_(provider) {}

IOSDeviceCapture::~IOSDeviceCapture() { dropSession(); }

void IOSDeviceCapture::start(const CaptureDevice& device, bool captureAudio) {
    logLine(QStringLiteral("Starting iOS device capture for device: ") + device.localizedName +
            QStringLiteral(", captureAudio: ") + (captureAudio ? QStringLiteral("true") : QStringLiteral("false")));
    // A running session is dropped before the new one is opened; the buffers it still has queued
    // now carry a stale generation.
    if (session_) {
        dropSession();
        logLine(QStringLiteral("Stopped existing iOS device session"));
        clearLatestFrame();
    }

    std::shared_ptr<CaptureSession> session = provider_.openSession(device);
    // If this throws, session_ is still empty, because it is only set after every output has been
    // added.
    if (!session->canAddInput()) throw DeviceException(DeviceError::cannotAddInput);

    // The generation is taken before any output is attached, so both handlers capture the number
    // this session's buffers will be compared against.
    const uint64_t generation = ++generation_;
    auto videoHandler = [this, generation](platform::VideoFrame frame) {
        QMetaObject::invokeMethod(
            this, [this, generation, frame = std::move(frame)]() mutable { deliverVideo(std::move(frame), generation); },
            Qt::QueuedConnection);
    };
    if (!session->addVideoOutput(std::move(videoHandler), QStringLiteral("com.tavimar.ios.video"))) {
        throw DeviceException(DeviceError::cannotAddOutput);
    }
    bool audioAdded = false;
    if (captureAudio) {
        auto audioHandler = [this, generation](platform::AudioBuffer buffer) {
            QMetaObject::invokeMethod(
                this, [this, generation, buffer = std::move(buffer)] { deliverAudio(buffer, generation); },
                Qt::QueuedConnection);
        };
        audioAdded = session->addAudioOutput(std::move(audioHandler), QStringLiteral("com.tavimar.ios.audio"));
        // Failing to add audio is not fatal; includesAudio_ then reports false.
        if (!audioAdded) logLine(QStringLiteral("⚠️ Cannot add iOS audio output; continue without device audio."));
    }
    includesAudio_ = audioAdded;
    // The session is stored only after all outputs succeeded, so a throw above leaves hasSession()
    // false.
    session_ = session;
    setSelectedDevice(device);
    startRunningInBackground(session, QStringLiteral("iOS device session started running: "));
}

void IOSDeviceCapture::deliverVideo(platform::VideoFrame frame, uint64_t generation) {
    // Video from an earlier session is ignored here, before it can replace the latest frame.
    if (generation != generation_) return;
    latestVideoFrame_ = frame;
    emit latestVideoFrameChanged();
    if (onVideoFrame) onVideoFrame(frame);
}

void IOSDeviceCapture::deliverAudio(const platform::AudioBuffer& buffer, uint64_t generation) {
    if (generation != generation_) return;
    if (onAudioSampleBuffer) onAudioSampleBuffer(buffer);
}

void IOSDeviceCapture::dropSession() {
    if (session_) session_->stopRunning();
    session_.reset();
    includesAudio_ = false;
    // Incrementing here invalidates every buffer still queued from the dropped session.
    ++generation_;
}

void IOSDeviceCapture::clearLatestFrame() {
    // Emits only when a frame was actually held, so repeated stops raise no signal.
    if (!latestVideoFrame_) return;
    latestVideoFrame_.reset();
    emit latestVideoFrameChanged();
}

void IOSDeviceCapture::stop() {
    dropSession();
    onVideoFrame = nullptr;
    onAudioSampleBuffer = nullptr;
    setSelectedDevice(std::nullopt);
    clearLatestFrame();
    logLine(QStringLiteral("iOS device capture stopped"));
}

void IOSDeviceCapture::setSelectedDevice(std::optional<CaptureDevice> device) {
    selectedDevice_ = std::move(device);
    emit selectedDeviceChanged();
}

}  // namespace kestrova
