/*
 * Lists the machine's cameras and PulseAudio sources as CaptureDevice values, opens a capture
 * session for one, and reports device changes. Audio listing goes through audioSnapshot(), which
 * logs an AudioException and turns it into no devices. openSession() queries the sources itself
 * and lets that exception through. Each session type wraps one platform stream behind
 * CaptureSession, with a mutex and a stopped flag, so a stop is final and a later startRunning()
 * starts nothing. Video and audio watcher events both restart one 300 ms single-shot timer, so a
 * burst of changes calls the handler once, after the last event.
 */
#include "capture/system_capture_device_provider.h"

#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_error.h"
#include "platform/audio/audio_source_watcher.h"
#include "platform/audio/audio_sources.h"
#include "platform/camera/camera_enumerator.h"
#include "platform/camera/camera_stream.h"
#include "platform/camera/video_device_watcher.h"
#include "platform/core/log.h"

#include <algorithm>
#include <mutex>

namespace kestrova {

namespace {

CaptureDevice microphoneDevice(const platform::AudioSourceInfo& source) {
    CaptureDevice device;
    // The PulseAudio source name serves as both the identity and the locator that openSession()
    // looks for among the current sources.
    device.uniqueId = source.name;
    device.localizedName = source.description;
    device.manufacturer = source.vendor;
    device.modelId = source.product;
    // Only sources marked external become externalUnknown; every other source is reported as a
    // built-in microphone.
    device.deviceType = source.isExternal ? CaptureDeviceType::externalUnknown : CaptureDeviceType::builtInMicrophone;
    device.mediaType = CaptureMediaType::audio;
    device.locator = source.name;
    return device;
}

CaptureDevice cameraDevice(const platform::CameraInfo& camera) {
    CaptureDevice device;
    device.uniqueId = camera.uniqueId;
    device.localizedName = camera.name;
    device.manufacturer = camera.manufacturer;
    device.modelId = camera.modelId;
    // Only a USB connection counts as external; any other connection is reported as a built-in
    // wide-angle camera.
    device.deviceType = camera.connection == platform::CameraConnection::usb
                            ? CaptureDeviceType::externalUnknown
                            : CaptureDeviceType::builtInWideAngleCamera;
    device.mediaType = CaptureMediaType::video;
    device.activeWidth = camera.width;
    device.activeHeight = camera.height;
    // The device node path becomes the locator that openSession() hands to CameraSession.
    device.locator = QString::fromStdString(camera.devicePath.string());
    return device;
}

std::optional<platform::AudioSourceSnapshot> audioSnapshot() {
    try {
        // Only AudioException is caught; callers then see no devices, while any other exception
        // still propagates.
        return platform::queryAudioSources();
    } catch (const platform::AudioException& error) {
        platform::logLine(QStringLiteral("Warning: cannot list audio devices: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// A V4L2 camera as a capture session.
class CameraSession : public CaptureSession {
public:
    explicit CameraSession(const QString& node) : stream_(node.toStdString()) {}
    // Goes through stopRunning(), so the stopped flag is set and the stream stopped under the
    // mutex before members are destroyed.
    ~CameraSession() override { stopRunning(); }

    bool canAddInput() override { return stream_.canStream(); }
    bool addVideoOutput(VideoHandler handler, const QString& queueLabel) override {
        // When configure() fails, no handler is stored, so startRunning() will never start this
        // session.
        if (!stream_.configure()) return false;
        handler_ = std::move(handler);
        label_ = queueLabel;
        return true;
    }
    // A camera session takes no audio output.
    bool addAudioOutput(AudioHandler, const QString&) override { return false; }
    bool startRunning() override {
        std::lock_guard guard(mutex_);
        // Starts only when not stopped, a handler is set and the stream is idle. The return
        // reports the actual state, so calling again on a running stream returns true without
        // restarting it.
        if (!stopped_ && handler_ && !stream_.isRunning()) stream_.start(handler_, label_.toStdString());
        return stream_.isRunning();
    }
    void stopRunning() override {
        std::lock_guard guard(mutex_);
        // Set under the same mutex as startRunning(): a concurrent start either completes first
        // and is stopped here, or sees stopped_ and does nothing.
        stopped_ = true;
        stream_.stop();
    }
    bool isRunning() const override { return stream_.isRunning(); }

private:
    platform::CameraStream stream_;
    VideoHandler handler_;
    QString label_;
    std::mutex mutex_;
    bool stopped_ = false;
};

// A PulseAudio source as a capture session.
class MicrophoneSession : public CaptureSession {
public:
    explicit MicrophoneSession(const QString& source) : capture_(source) {}
    ~MicrophoneSession() override { stopRunning(); }

    bool canAddInput() override { return true; }
    bool addVideoOutput(VideoHandler, const QString&) override { return false; }
    bool addAudioOutput(AudioHandler handler, const QString&) override {
        handler_ = std::move(handler);
        return true;
    }
    bool startRunning() override {
        std::lock_guard guard(mutex_);
        // A stopped session, or one with no audio handler added, reports failure without touching
        // the capture.
        if (stopped_ || !handler_) return false;
        try {
            capture_.start(handler_);
        } catch (const platform::AudioException& error) {
            // A start failure is logged rather than thrown; the caller learns of it only from the
            // false return.
            platform::logLine(QStringLiteral("Warning: audio capture of ") + capture_.sourceName() +
                              QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
        }
        return capture_.isRunning();
    }
    void stopRunning() override {
        std::lock_guard guard(mutex_);
        stopped_ = true;
        capture_.stop();
    }
    bool isRunning() const override { return capture_.isRunning(); }
    void handOnHeldSound() override { capture_.handOnHeldSound(); }

private:
    platform::AudioCapture capture_;
    AudioHandler handler_;
    std::mutex mutex_;
    bool stopped_ = false;
};

}  // namespace

SystemCaptureDeviceProvider::SystemCaptureDeviceProvider() {
    // Each watcher event restarts this single-shot countdown, so events less than 300 ms apart
    // merge into one handler call.
    settle_.setSingleShot(true);
    settle_.setInterval(300);
    QObject::connect(&settle_, &QTimer::timeout, [this] {
        // If the handler was set to an empty function, the timeout does nothing.
        if (handler_) handler_();
    });
}

SystemCaptureDeviceProvider::~SystemCaptureDeviceProvider() = default;

std::vector<CaptureDevice> SystemCaptureDeviceProvider::devices(CaptureMediaType mediaType) {
    std::vector<CaptureDevice> devices;
    switch (mediaType) {
    case CaptureMediaType::audio:
        if (const auto snapshot = audioSnapshot()) {
            for (const auto& source : snapshot->sources) {
                // Monitor sources are left out, so only real inputs are listed.
                if (!source.isMonitor) devices.push_back(microphoneDevice(source));
            }
        }
        break;
    case CaptureMediaType::video:
        // Every enumerated camera is listed, with no filtering.
        for (const auto& camera : platform::enumerateCameras()) devices.push_back(cameraDevice(camera));
        break;
    case CaptureMediaType::muxed:
        // Muxed devices are not offered; the list stays empty.
        break;
    }
    return devices;
}

std::optional<CaptureDevice> SystemCaptureDeviceProvider::defaultAudioDevice() {
    const auto snapshot = audioSnapshot();
    // A failed source query means no default device.
    if (!snapshot) return std::nullopt;
    for (const auto& source : snapshot->sources) {
        // A server whose default source is a monitor has no microphone to offer.
        if (source.name == snapshot->defaultSource && !source.isMonitor) return microphoneDevice(source);
    }
    return std::nullopt;
}

std::shared_ptr<CaptureSession> SystemCaptureDeviceProvider::openSession(const CaptureDevice& device) {
    if (device.mediaType == CaptureMediaType::audio) {
        // Unlike devices(), an AudioException from this query reaches the caller.
        const auto snapshot = platform::queryAudioSources();
        const bool present = std::any_of(snapshot.sources.begin(), snapshot.sources.end(),
                                         [&](const platform::AudioSourceInfo& s) { return s.name == device.locator; });
        // A source that has disappeared since it was listed becomes an AudioException with
        // sourceNotFound, instead of a session.
        if (!present) throw platform::AudioException(platform::AudioError::sourceNotFound);
        return std::make_shared<MicrophoneSession>(device.locator);
    }
    // Any non-audio device, muxed included, is opened as a camera by its locator.
    return std::make_shared<CameraSession>(device.locator);
}

void SystemCaptureDeviceProvider::setDevicesChangedHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
    // Watchers are created once; later calls only replace the handler, so the timer connections
    // are never duplicated.
    if (!videoWatcher_) {
        videoWatcher_ = std::make_unique<platform::VideoDeviceWatcher>();
        // Both watchers' signals restart the same timer.
        QObject::connect(videoWatcher_.get(), &platform::VideoDeviceWatcher::videoDevicesChanged, &settle_,
                         qOverload<>(&QTimer::start));
    }
    if (!audioWatcher_) {
        audioWatcher_ = std::make_unique<platform::AudioSourceWatcher>();
        QObject::connect(audioWatcher_.get(), &platform::AudioSourceWatcher::sourcesChanged, &settle_,
                         qOverload<>(&QTimer::start));
    }
}

}  // namespace kestrova
