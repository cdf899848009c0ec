/*
 * Runs one microphone capture session obtained from a CaptureDeviceProvider. start asks for access
 * first; startGranted then stops any old session, opens a new one for the requested or default
 * device, and installs an audio output whose buffers are posted to this object's thread. Each
 * session gets a new generation number, and deliver drops any buffer tagged with an older one, so
 * buffers still queued from a stopped or replaced session never become the latest buffer. stop and
 * the destructor both go through dropSession, which stops the session and retires its generation.
 */
#include "capture/microphone_capture.h"

#include "capture/device_error.h"
#include "platform/core/log.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kestrova {

using platform::logLine;

MicrophoneCapture::MicrophoneCapture(CaptureDeviceProvider& provider, MicrophoneAccess access, QObject* parent)
    : QObject(parent), provider_(provider), access_(std::move(access)) {}

MicrophoneCapture::~MicrophoneCapture() { dropSession(); }

QFuture<void> MicrophoneCapture::start(std::optional<CaptureDevice> device) {
    // The continuation is bound to this object, so it runs on its thread; an exception thrown
    // inside it fails the returned future.
    return access_.request().then(this, [this, device = std::move(device)](bool granted) {
        if (!granted) {
            // A running session stays as it is.
            access_.openSettings();
            throw DeviceException(DeviceError::microphonePermissionDenied);
        }
        startGranted(device);
    });
}

void MicrophoneCapture::startGranted(const std::optional<CaptureDevice>& requested) {
    // The old session is stopped and its generation retired before any step that can throw, so a
    // failed start leaves no session running.
    dropSession();
    if (latestBuffer_) {
        latestBuffer_.reset();
        emit latestSampleBufferChanged();
    }

    const std::optional<CaptureDevice> device = requested ? requested : provider_.defaultAudioDevice();
    if (!device) throw DeviceException(DeviceError::deviceNotFound);
    logLine(QStringLiteral("Starting microphone capture for device: ") + device->localizedName);

    std::shared_ptr<CaptureSession> session = provider_.openSession(*device);
    if (!session->canAddInput()) throw DeviceException(DeviceError::cannotAddInput);
    // The counter is incremented before use: if a stop left generation_ at 3, the new session tags
    // its buffers 4, and deliver drops any buffer tagged 3 that is still queued.
    const uint64_t generation = ++generation_;
    // The handler runs on the audio thread and only posts the buffer as a queued call on this
    // object, which Qt discards if the object is destroyed first.
    auto handler = [this, generation](platform::AudioBuffer buffer) {
        QMetaObject::invokeMethod(
            this, [this, generation, buffer = std::move(buffer)]() mutable { deliver(std::move(buffer), generation); },
            Qt::QueuedConnection);
    };
    if (!session->addAudioOutput(std::move(handler), QStringLiteral("com.tavimar.microphone"))) {
        throw DeviceException(DeviceError::cannotAddOutput);
    }
    // session_ is set only after the output has been added, so an exception before this point
    // leaves it empty.
    session_ = session;
    startRunningInBackground(session, QStringLiteral("Microphone session started running: "));
}

void MicrophoneCapture::deliver(platform::AudioBuffer buffer, uint64_t generation) {
    if (generation != generation_) return;
    latestBuffer_ = std::move(buffer);
    emit latestSampleBufferChanged();
    if (onSampleBuffer && latestBuffer_) {
        const platform::AudioBuffer delivered = *latestBuffer_;  // the callback may stop the session
        onSampleBuffer(delivered);
    }
}

void MicrophoneCapture::handOnHeldSound() {
    if (!session_) return;
    session_->handOnHeldSound();
    // Running this object's posted meta-call events now delivers, before returning, the buffers
    // already queued from the audio thread.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MicrophoneCapture::dropSession() {
    if (session_) session_->stopRunning();
    session_.reset();
    ++generation_;
}

void MicrophoneCapture::stop() {
    dropSession();
    if (latestBuffer_) {
        latestBuffer_.reset();
        emit latestSampleBufferChanged();
    }
}

}  // namespace kestrova
