/*
 * Opens a camera session through the provider. Each frame is stored for the recording engine on
 * the capture thread, then republished on the main thread. A generation counter, bumped whenever a
 * session is dropped or started, tags every queued frame, so deliver discards frames from a
 * session that was replaced or stopped. start throws, keeping no session, unless camera access is
 * authorized and both input and output can be added.
 */
#include "capture/camera_capture.h"

#include "capture/camera_buffer_storage.h"
#include "capture/device_error.h"
#include "platform/core/log.h"

#include <QMetaObject>

namespace kestrova {

using platform::logLine;

CameraCapture::CameraCapture(CaptureDeviceProvider& provider, std::function<bool()> cameraAuthorized,
                             QObject* parent)
    : QObject(parent), provider_(provider), cameraAuthorized_(std::move(cameraAuthorized)) {}

CameraCapture::~CameraCapture() { dropSession(); }

void CameraCapture::dropSession() {
    if (session_) session_->stopRunning();
    session_.reset();
    // Bumping the counter here invalidates frames already queued from the dropped session, because
    // their generation no longer matches.
    ++generation_;
}

void CameraCapture::start(const CaptureDevice& device) {
    if (!cameraAuthorized_()) throw DeviceException(DeviceError::cameraPermissionDenied);
    logLine(QStringLiteral("Starting camera capture for device: ") + device.localizedName);
    if (session_) {
        dropSession();
        logLine(QStringLiteral("Stopped existing camera session"));
    }

    std::shared_ptr<CaptureSession> session = provider_.openSession(device);
    if (!session->canAddInput()) {
        logLine(QStringLiteral("ERROR: Cannot add camera input"));
        throw DeviceException(DeviceError::cannotAddInput);
    }
    logLine(QStringLiteral("Camera input added successfully"));

    // Suppose a stop leaves generation_ at 3. This session's frames then carry 4 and are
    // published, and a later stop bumps the counter to 5 and drops any still queued.
    const uint64_t generation = ++generation_;
    auto handler = [this, generation](platform::VideoFrame frame) {
        // Capture thread: store the picture for the recording engine, then
        // hand the frame to the main thread.
        if (frame.isValid()) CameraBufferStorage::shared().setBuffer(frame);
        // The call is queued on this object, so deliver runs on its thread, and Qt discards the
        // call if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, generation, frame = std::move(frame)]() mutable { deliver(std::move(frame), generation); },
            Qt::QueuedConnection);
    };
    // On failure session_ stays null after the drop above, and the opened session is released when
    // the exception leaves this scope.
    if (!session->addVideoOutput(std::move(handler), QStringLiteral("com.tavimar.camera"))) {
        logLine(QStringLiteral("ERROR: Cannot add camera output"));
        throw DeviceException(DeviceError::cannotAddOutput);
    }
    logLine(QStringLiteral("Camera output added successfully"));

    session_ = session;
    setSelectedDevice(device);
    startRunningInBackground(session, QStringLiteral("Camera session started running: "));
    logLine(QStringLiteral("Camera capture setup complete"));
}

void CameraCapture::deliver(platform::VideoFrame frame, uint64_t generation) {
    if (generation != generation_) return;
    latestFrame_ = frame;
    emit latestFrameChanged();
    if (onFrame) onFrame(frame);
}

void CameraCapture::stop() {
    dropSession();
    setSelectedDevice(std::nullopt);
    // latestFrameChanged fires only when there was a frame to clear.
    if (latestFrame_) {
        latestFrame_.reset();
        emit latestFrameChanged();
    }
    // Clearing the shared buffer makes the recording engine get an invalid frame instead of the
    // last picture.
    CameraBufferStorage::shared().setBuffer({});
    logLine(QStringLiteral("Camera capture stopped"));
}

void CameraCapture::setSelectedDevice(std::optional<CaptureDevice> device) {
    selectedDevice_ = std::move(device);
    emit selectedDeviceChanged();
}

}  // namespace kestrova
