#pragma once

#include "capture/keyboard_event_tracker.h"
#include "capture/mouse_event_tracker.h"
#include "platform/core/dispatch.h"
#include "platform/media/frame.h"
#include "platform/screen/shareable_content.h"
#include "recording/capture_geometry.h"
#include "recording/latest_frame_mailbox.h"
#include "recording/mirroring_crop.h"
#include "recording/recording_highlight.h"
#include "recording/recording_session.h"
#include "records/capture_source.h"
#include "records/recording_recovery_store.h"
#include "records/recording_settings.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QRectF>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kestrova {

class DeviceManager;
namespace platform {
class PointerTicker;
}
class ScreenCaptureManager;

// Runs the recorder: the live preview of a capture source, and a recording
// from its start to its writers and trackers. A main-thread object; captured
// buffers reach its handlers on capture threads (or on the main thread for
// the device sessions that deliver there).
class RecordingCoordinator : public QObject {
    Q_OBJECT
public:
    enum class RecordingLifecycleState { idle, previewing, preparing, recording, paused, stopping };
    enum class IOSDeviceCaptureRoute { directDevice, mirroringWindow };
    struct IOSMirroringWindowCandidate {
        platform::ShareableWindow window;
        QRectF cropRect;  // the phone's screen in window points, from the window's top left
    };

    // What the coordinator works with; shared() uses the system's.
    struct Services {
        ScreenCaptureManager* screenCapture = nullptr;
        DeviceManager* deviceManager = nullptr;
        RecordingRecoveryStore* recoveryStore = nullptr;
        // The folder that receives recordings ("Kestrova" in Documents); none when there is no Documents folder.
        std::function<std::optional<std::filesystem::path>()> outputFolder;
        // Free bytes of the volume of a folder; throws std::filesystem::filesystem_error.
        std::function<int64_t(const std::filesystem::path&)> availableDiskSpace;
        std::function<CaptureGeometry(CaptureAspectRatio)> geometry;
        static Services system();
    };

    // What a finished session leaves for the stop: the writers to finish and
    // the trackers to stop, once no captured buffer can reach them any more.
    struct ReleasedRecording {
        std::shared_ptr<VideoEncoder> videoEncoder;
        std::shared_ptr<VideoEncoder> cameraEncoder;
        std::shared_ptr<VideoEncoder> macScreenEncoder;
        std::unique_ptr<MouseEventTracking> mouseEventTracker;
        std::unique_ptr<KeyboardEventTracker> keyboardEventTracker;
        std::unique_ptr<MouseEventTracker> macMouseEventTracker;
        std::unique_ptr<KeyboardEventTracker> macKeyboardEventTracker;
        int64_t frameCount = 0;
    };

    static constexpr int64_t manifestRefreshInterval = 60;
    static constexpr double macScreenWriterRetryInterval = 1.0;

    static RecordingCoordinator& shared();
    explicit RecordingCoordinator(Services services, QObject* parent = nullptr);
    ~RecordingCoordinator() override;

    // Published state (main thread).
    bool isRecording() const { return isRecording_; }
    bool isPaused() const { return isPaused_; }
    bool isPreviewing() const { return isPreviewing_; }
    double recordingDuration() const { return recordingDuration_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<platform::VideoFrame>& latestSampleBuffer() const { return latestSampleBuffer_; }
    // "mm:ss.t" of recordingDuration; minutes are not wrapped into hours.
    QString durationText() const;
    static QString durationText(double seconds);

    RecordingLifecycleState lifecycleState() const { return lifecycleState_; }
    void setLifecycleState(RecordingLifecycleState state);
    const RecordingSettings& currentSettings() const { return currentSettings_; }
    const std::optional<CaptureSource>& activeSource() const { return activeSource_; }
    const std::optional<std::filesystem::path>& outputURL() const { return outputURL_; }
    const std::optional<std::filesystem::path>& cameraOutputURL() const { return cameraOutputURL_; }
    const std::optional<std::filesystem::path>& macScreenOutputURL() const { return macScreenOutputURL_; }
    bool isDualRecording() const { return isDualRecording_; }
    std::optional<IOSDeviceCaptureRoute> iosDeviceCaptureRoute() const { return iosDeviceCaptureRoute_; }
    MirroringCropState mirroringCropState() const;
    std::optional<QDateTime> recordingStartTime() const { return recordingStartTime_; }
    // Frames handed to the main writer so far (any thread).
    int64_t frameCount() const;
    MouseEventTracking* mouseEventTracker() const { return mouseEventTracker_.get(); }
    KeyboardEventTracker* keyboardEventTracker() const { return keyboardEventTracker_.get(); }
    QTimer* durationTimer() const { return durationTimer_.get(); }
    // The main writer, once the first recorded frame has made it (any thread).
    std::shared_ptr<VideoEncoder> videoEncoder() const;
    std::shared_ptr<VideoEncoder> cameraEncoder() const;
    std::shared_ptr<VideoEncoder> macScreenEncoder() const;

    // The user-visible failure text; the recorder interface writes its own
    // failures here and clears the text when the user has seen it.
    void setError(std::optional<QString> message);

    // The frame drawn around the recorded area; none draws nothing.
    void setHighlight(RecordingHighlight* highlight) { highlight_ = highlight; }

    // Preview. startPreview fails with RecordingException, CaptureErrorException,
    // DeviceException or the capture's own exceptions; stopPreview never fails.
    QFuture<void> startPreview(const CaptureSource& source, const RecordingSettings& settings);
    void stopPreview();

    // Takes the coordinator from idle or previewing to recording. The future
    // fails with the error that stopped the start, after everything the start
    // had begun was undone.
    QFuture<void> startRecording(std::optional<CaptureSource> source, const RecordingSettings& settings);
    void pauseRecording();
    void resumeRecording();

    // For the stop: detaches the running recording from the capture paths. The
    // future gives its writers and trackers on the main thread once the last
    // buffer being handled has let go of them; nothing when no recording ran.
    QFuture<std::shared_ptr<ReleasedRecording>> releaseRecording();

    // Buffer handlers, called by the receivers on any thread
    // (recording_coordinator_frame_path.cpp).
    void handleVideoSampleBuffer(const platform::VideoFrame& frame);
    void handleSystemAudioSampleBuffer(const platform::AudioBuffer& buffer);
    void handleMacScreenSampleBuffer(const platform::VideoFrame& frame);
    void handleMacScreenAudioSampleBuffer(const platform::AudioBuffer& buffer);
    void handleMicrophoneSampleBuffer(const platform::AudioBuffer& buffer);

    // iOS device routes (main thread; recording_coordinator_ios_routes.cpp).
    std::optional<double> expectedIOSAspectRatio(const QString& uniqueID) const;
    std::optional<IOSMirroringWindowCandidate> findMirroringWindowCandidate(const QString& uniqueID,
                                                                           const QString& name);
    void startMirroringWindowCapture(const IOSMirroringWindowCandidate& candidate, const RecordingSettings& settings,
                                     bool captureAudio);
    void startDirectIOSDeviceCapture(const QString& uniqueID, bool captureAudio, bool stopScreenCapture);

    // Asks once per installed copy for accessibility trust and input monitoring.
    void ensureInputMonitoringPermissions();

    // The recovery manifest, written on the manifest queue in call order
    // (recording_coordinator_manifest.cpp).
    QFuture<void> createRecoveryManifest(const std::optional<CaptureSource>& source,
                                         const std::filesystem::path& outputURL);
    QFuture<void> updateRecoveryManifest(std::function<void(RecordingRecoveryManifest&)> change);
    QFuture<void> clearRecoveryManifest();

    // Writer frame rate for a settings frame rate: 24, 60, else 30.
    static int writerFrameRate(int64_t settingsFrameRate);

signals:
    void changed();
    void isRecordingChanged();
    void isPausedChanged();
    void isPreviewingChanged();
    void recordingDurationChanged();
    void errorChanged();
    void latestSampleBufferChanged();

private:
    struct StartAttempt;

    // Published state, receivers and the preview (recording_coordinator.cpp).
    void publishPreviewFrame(const platform::VideoFrame& frame);
    void startMousePositionTimer();
    void startDurationTimer();
    void stopDurationTimer();
    bool isBusy() const;
    std::shared_ptr<RecordingSession> currentSession() const;
    void installFrameReceiver(void (RecordingCoordinator::*handler)(const platform::VideoFrame&));
    void installAudioReceiver(void (RecordingCoordinator::*handler)(const platform::AudioBuffer&));
    std::function<void(const platform::AudioBuffer&)> audioReceiver(
        void (RecordingCoordinator::*handler)(const platform::AudioBuffer&));
    void clearIOSRoute();
    void startPreviewCapture(const CaptureSource& source, const RecordingSettings& settings);
    void startMacSourceCapture(const CaptureSource& source, const RecordingSettings& settings);
    const platform::DisplayInfo& availableScreen(uint32_t displayID) const;
    platform::ShareableWindow shareableWindow(const CaptureWindow& window) const;
    // A window source with the window's frame as it is now (read afresh from
    // the screen); any other source unchanged.
    CaptureSource withCurrentWindowFrame(const CaptureSource& source);
    // Whether the running capture records a window at another size than its source's.
    bool captureSizeDiffers(const CaptureSource& source) const;

    // The iOS device routes (recording_coordinator_ios_routes.cpp): through
    // the device's mirroring window when one is found and can be captured,
    // else from the device directly.
    void startIOSCapture(const CaptureSource::IosDevice& device, const RecordingSettings& settings, bool captureAudio);

    // The steps of a start (recording_coordinator_start.cpp).
    QFuture<void> prepareOutput(StartAttempt& attempt);
    QFuture<void> startMicrophoneIfAsked(StartAttempt& attempt);
    void startCameraWriter(StartAttempt& attempt);
    void startCaptureForRecording(StartAttempt& attempt);
    void startIOSCaptureForRecording(StartAttempt& attempt, const CaptureSource::IosDevice& device);
    QFuture<void> prepareMainWriter();
    void enterRecordingState(StartAttempt& attempt);
    void undoFailedStart(StartAttempt& attempt);

    // The frame path (recording_coordinator_frame_path.cpp).
    platform::VideoFrame mirroringCroppedFrame(const platform::VideoFrame& frame);
    void initializeDelayedEncoder(RecordingSession& session, int width, int height);
    void startMacScreenWriter(RecordingSession& session, int width, int height);
    // Starts the trackers on the main thread without waiting for it; their
    // times are measured from `timeOrigin`, the first frame's capture time.
    void startTrackers(const std::shared_ptr<RecordingSession>& session, int width, int height, bool macScreen,
                       double timeOrigin);
    void publishWriterStartFailure(const QString& description);

    // The recovery manifest's upkeep (recording_coordinator_manifest.cpp).
    void refreshManifestFrameCount(int64_t frameCount);

    Services services_;
    RecordingHighlight* highlight_ = nullptr;

    bool isRecording_ = false;
    bool isPaused_ = false;
    bool isPreviewing_ = false;
    double recordingDuration_ = 0;
    std::optional<QString> error_;
    std::optional<platform::VideoFrame> latestSampleBuffer_;

    RecordingLifecycleState lifecycleState_ = RecordingLifecycleState::idle;
    // Whether buffers are appended now (recording and not paused); read by capture threads.
    std::atomic<bool> appending_{false};
    // Whether frames are to be cut to the phone's screen; read by capture threads.
    std::atomic<bool> mirroringRouteActive_{false};

    RecordingSettings currentSettings_;
    std::optional<CaptureSource> activeSource_;
    std::optional<std::filesystem::path> outputURL_;
    std::optional<std::filesystem::path> cameraOutputURL_;
    std::optional<std::filesystem::path> macScreenOutputURL_;
    bool isDualRecording_ = false;
    std::optional<uint32_t> dualRecordingMacDisplayID_;
    std::optional<IOSDeviceCaptureRoute> iosDeviceCaptureRoute_;
    std::optional<QDateTime> recordingStartTime_;

    mutable std::mutex mirroringCropMutex_;
    MirroringCropState mirroringCrop_;

    mutable std::mutex sessionMutex_;
    std::shared_ptr<RecordingSession> session_;
    std::shared_ptr<RecordingWriters> writers_;

    // Trackers: made on the main thread at the first recorded frame, used there only.
    std::unique_ptr<MouseEventTracking> mouseEventTracker_;
    std::unique_ptr<KeyboardEventTracker> keyboardEventTracker_;
    std::unique_ptr<MouseEventTracker> macMouseEventTracker_;
    std::unique_ptr<KeyboardEventTracker> macKeyboardEventTracker_;

    std::unique_ptr<QTimer> durationTimer_;
    std::unique_ptr<platform::PointerTicker> mouseTrackingTimer_;
    std::unique_ptr<LatestFrameMailbox> previewMailbox_;
    platform::SerialQueue manifestQueue_{QStringLiteral("com.tavimar.recording.manifest")};

    // ---- Stop, completion and the interrupted-recording report --------------
    // (recording_coordinator_stop.cpp, recording_completion.cpp,
    // recording_recovery_report.cpp)
public:
    // Ends a running or paused recording (main thread). The future gives the
    // finished movie (the Mac-screen movie of a dual recording, else the main
    // movie), nothing when no recording ran, or fails with RecordingException
    // or the writer's EncoderException when no movie came out.
    QFuture<std::optional<std::filesystem::path>> stopRecording();
    // Stops the running recording and deletes every file it wrote (movies,
    // side files), also those of writers that finish after their time-out.
    QFuture<void> cancelRecording();
    // Finishes a writer, giving up waiting after encoderStopTimeoutSeconds:
    // the future then fails with RecordingError::stopTimedOut(label) while the
    // finish goes on in the background. Nothing without a writer.
    QFuture<std::optional<std::filesystem::path>> runWithStopTimeout(std::shared_ptr<VideoEncoder> writer,
                                                                     const QString& label);
    double encoderStopTimeoutSeconds() const { return encoderStopTimeoutSeconds_; }
    void setEncoderStopTimeoutSeconds(double seconds) { encoderStopTimeoutSeconds_ = seconds; }
    // How the stop finishes a writer; VideoEncoder::finish unless replaced.
    using WriterFinish = std::function<QFuture<std::filesystem::path>(VideoEncoder&)>;
    void setWriterFinish(WriterFinish finish) { writerFinish_ = std::move(finish); }
    // At launch: reports a recording that a crash left behind (through error())
    // and points AppState at its surviving movies; then forgets it.
    void recoverInterruptedRecordingIfNeeded();

private:
    struct StopRun;

    double encoderStopTimeoutSeconds_ = 30.0;
    WriterFinish writerFinish_;
    // Finishes that outlasted their time-out and still run, with their movie.
    std::vector<std::pair<QFuture<void>, std::filesystem::path>> lateWriterFinishes_;
};

}  // namespace kestrova
