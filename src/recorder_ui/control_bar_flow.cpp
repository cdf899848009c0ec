// The recording flows behind the control bar's controls and commands.
#include "recorder_ui/control_bar_view.h"

#include "capture/audio_server_status.h"
#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_capture_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/audio/audio_error.h"
#include "platform/core/log.h"
#include "platform/core/notification_center.h"
#include "recorder_ui/camera_preview_window_manager.h"
#include "recorder_ui/countdown_window_manager.h"
#include "recorder_ui/recording_highlight_window_manager.h"
#include "recorder_ui/screen_preview_window.h"
#include "recorder_ui/source_picker_sheet.h"
#include "recording/recording_coordinator.h"
#include "recording/recording_output_naming.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <QPointer>
#include <QTimer>

namespace kestrova {

namespace {

QString messageOf(const QFuture<void>& future) {
    try {
        // QFuture rethrows a task's stored exception when it is waited on. Called from a then()
        // continuation, the future has already finished, so this only surfaces the failure.
        QFuture<void>(future).waitForFinished();
    } catch (const std::exception& error) {
        // Going through startFailureMessage means a lost audio server gets the bar's fixed message
        // instead of the library's text.
        return startFailureMessage(error);
    } catch (...) {
        // Thrown values not derived from std::exception have no text to show, so a generic message
        // is used. An empty result always means success.
        return QStringLiteral("Unknown error");
    }
    return {};
}

// The floating camera panel, when it is shown, anchors the countdown.
QWidget* countdownAnchorWindow() {
    QWidget* panel = CameraPreviewWindowManager::shared().window();
    // A hidden panel counts as none, and the countdown then gets nullptr as its anchor.
    return panel && panel->isVisible() ? panel : nullptr;
}

}  // namespace

QString startFailureMessage(const std::exception& error) {
    // Only an AudioException whose error is serverUnreachable is special. Every other exception
    // returns its what() text unchanged.
    const auto* audio = dynamic_cast<const platform::AudioException*>(&error);
    if (!audio || audio->error() != platform::AudioError::serverUnreachable) return QString::fromUtf8(error.what());
    // The server went away since it was last asked: the controls show that
    // once it is asked again, and the next start leaves the sound out.
    AudioServerStatus::shared().check();
    // For example, a start that throws serverUnreachable shows this message and starts a new
    // check. Meanwhile recordedSettings turns both sound flags off as soon as the check reports
    // the server gone.
    return ControlBarView::noAudioServerMessage;
}

void deleteFileIfPresent(const std::filesystem::path& url) {
    // The error_code overloads report failure through error instead of throwing, so a missing or
    // unreadable path is just skipped.
    std::error_code error;
    if (!std::filesystem::exists(url, error)) return;
    // remove returns false both when there was nothing left to remove and on a real error.
    // Requiring error to be set keeps a file that vanished after the exists check out of the log.
    if (!std::filesystem::remove(url, error) && error) {
        platform::logLine(QStringLiteral("Failed to delete ") + QString::fromStdString(url.filename().string()) +
                          QStringLiteral(": ") + QString::fromStdString(error.message()));
    }
}

void ControlBarView::handleAppear() {
    PermissionsOnboardingManager& permissions = PermissionsOnboardingManager::shared();
    // The permission states are copied into app state when the bar first appears, so the controls
    // start out matching the system.
    appState_.setHasMicrophonePermission(permissions.microphoneGranted());
    appState_.setHasCameraPermission(permissions.cameraGranted());
    AudioServerStatus::shared().check();
    // Deferred to the next event-loop turn, so the content refresh runs after the show event has
    // finished.
    QTimer::singleShot(0, this, [] { ScreenCaptureManager::shared().refreshAvailableContent(); });
}

void ControlBarView::showSourcePicker() {
    QTimer::singleShot(0, this, [] { CameraPreviewWindowManager::shared().closeCameraPreview(); });
    // An open sheet is raised rather than built a second time.
    if (sourcePicker_) {
        sourcePicker_->raise();
        return;
    }
    // The lists as they are now: windows opened or closed since the last look.
    ScreenCaptureManager::shared().refreshAvailableContent();
    // The selection is handed on through a QPointer and a zero-delay timer. It is handled after
    // the sheet's own click processing, and skipped if the bar was destroyed in the meantime.
    QPointer<ControlBarView> self(this);
    auto* sheet = new SourcePickerSheet(
        selectedSource_,
        [self](CaptureSource source) {
            QTimer::singleShot(0, self, [self, source] {
                if (self) self->handleSourceSelected(source);
            });
        },
        window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QRect bar = window()->frameGeometry();
    // The sheet is centred horizontally under the bar's frame, 8 pixels below it. Example: a frame
    // spanning x 100..499 centred near 300 with a 200-wide sheet puts the sheet's left edge at
    // about 200.
    sheet->move(bar.center().x() - sheet->width() / 2, bar.bottom() + 8);
    sourcePicker_ = sheet;
    sheet->show();
}

void ControlBarView::handleToggleRecording() {
    // The same toggle covers three states: recording stops and opens the editor, a running preview
    // starts the countdown, and idle opens the source picker.
    if (coordinator_.isRecording()) {
        stopRecordingAndOpenEditor();
    } else if (coordinator_.isPreviewing()) {
        startRecordingWithCountdown();
    } else {
        showSourcePicker();
    }
}

void ControlBarView::handleTogglePause() {
    // Pause and resume do nothing unless a recording is running.
    if (!coordinator_.isRecording()) return;
    if (coordinator_.isPaused()) {
        coordinator_.resumeRecording();
    } else {
        coordinator_.pauseRecording();
    }
}

void ControlBarView::handleCancelRecording() {
    if (coordinator_.isRecording()) {
        // A recording is checked first. During the countdown or start, only a flag is set;
        // requestRecording reads it once the countdown ends, or the start continuation reads it
        // once the recording has begun.
        cancelRecordingAndDeleteFiles();
    } else if (isStartFlowRunning()) {
        // The recording being prepared is cancelled once it has started.
        cancelRequestedDuringStart_ = true;
    } else if (coordinator_.isPreviewing()) {
        stopPreviewAndReset();
    }
}

bool ControlBarView::passesPermissionGate() {
    // The default check refreshes every permission before answering. On refusal, an onboarding
    // request is posted and the caller abandons its flow.
    if (services_.permissionsGranted()) return true;
    platform::NotificationCenter::shared().post(commands::permissionsOnboardingRequest);
    return false;
}

void ControlBarView::selectSource(const CaptureSource& source) {
    // The source is kept both on the bar and in app state, and the settings are saved at once so
    // the choice persists.
    selectedSource_ = source;
    appState_.setSelectedSource(source);
    appState_.settings().save();
    update();
}

void ControlBarView::handleSourceSelected(const CaptureSource& source) {
    if (!passesPermissionGate()) {
        // sourceSelectionFinished is emitted on every path: here on refusal, otherwise from
        // startPreview after it succeeds or fails.
        emit sourceSelectionFinished();
        return;
    }
    selectSource(source);
    // The sound sources the preview captures are the ones available now.
    AudioServerStatus::shared().check().then(this, [this, source](bool) { startPreview(source); });
}

void ControlBarView::startPreview(const CaptureSource& source) {
    QFuture<void> started;
    try {
        started = coordinator_.startPreview(source, recordedSettings());
    } catch (const std::exception& error) {
        publishError(QString::fromUtf8(error.what()));
        emit sourceSelectionFinished();
        return;
    }
    started.then(this, [this, source](QFuture<void> future) {
        const QString failure = messageOf(future);
        if (!failure.isEmpty()) {
            publishError(failure);
        } else if (source.as<CaptureSource::IosDevice>()) {
            showScreenPreview();
        } else {
            closeScreenPreview();
        }
        emit sourceSelectionFinished();
    });
}

std::optional<CaptureSource> ControlBarView::resolveCaptureSource() const {
    // Fallback order: the bar's own choice, then the source stored in app state, then the first
    // available screen. The result is nullopt only when nothing is selected and no screen is
    // listed.
    if (selectedSource_) return selectedSource_;
    if (appState_.selectedSource()) return appState_.selectedSource();
    if (!appState_.availableScreens().empty()) return CaptureSource::screen(appState_.availableScreens().front());
    return std::nullopt;
}

void ControlBarView::startRecordingWithCountdown() {
    // One start at a time; and none while a recording already runs.
    if (isStartFlowRunning() || coordinator_.isRecording()) return;
    if (!passesPermissionGate()) return;
    // startFlow_ goes from countingDown to starting, and finishStartFlow returns it to none on
    // every exit.
    startFlow_ = StartFlow::countingDown;
    // A cancel left over from an earlier flow must not cancel this one.
    cancelRequestedDuringStart_ = false;
    // The countdown option's integer value is used directly as the number of seconds to count.
    const int seconds = int(preferences_.recordingCountdown());
    QPointer<ControlBarView> self(this);
    CountdownWindowManager::shared().runCountdown(seconds, countdownAnchorWindow(), [self] {
        if (self) self->requestRecording();
    });
}

void ControlBarView::requestRecording() {
    if (cancelRequestedDuringStart_) {
        // Cancelled during the countdown: nothing was started.
        finishStartFlow();
        // finishStartFlow runs first, so the flow is already over when the preview is torn down.
        // Nothing was recording, so stopPreviewAndReset's recording guard lets it proceed.
        stopPreviewAndReset();
        return;
    }
    // The screen preview closes before capture begins.
    closeScreenPreview();
    const std::optional<CaptureSource> source = resolveCaptureSource();
    if (!source) {
        failStart(noCaptureSourceMessage);
        return;
    }
    // From here a cancel can no longer stop the start itself; it is applied once the recording is
    // running.
    startFlow_ = StartFlow::starting;
    AudioServerStatus::shared().check().then(this, [this, source = *source](bool) { startRecording(source); });
}

RecordingSettings ControlBarView::recordedSettings() const {
    // A copy of the stored settings is returned. With no audio server both sound flags are forced
    // off here, while the stored choice stays unchanged. Example: recordMicrophone true with the
    // server down records without sound and still shows the microphone as chosen.
    RecordingSettings settings = appState_.settings();
    if (areSoundSourcesUnavailable()) {
        settings.recordSystemAudio = false;
        settings.recordMicrophone = false;
    }
    return settings;
}

void ControlBarView::startRecording(const CaptureSource& source) {
    QFuture<void> started;
    try {
        started = coordinator_.startRecording(source, recordedSettings());
    } catch (const std::exception& error) {
        failStart(QString::fromUtf8(error.what()));
        return;
    }
    started.then(this, [this](QFuture<void> future) {
        const QString failure = messageOf(future);
        if (!failure.isEmpty()) {
            failStart(failure);
            return;
        }
        // The flag is read before finishStartFlow clears it, otherwise a cancel made during the
        // start would be lost.
        const bool cancel = cancelRequestedDuringStart_;
        finishStartFlow();
        // Once a recording exists, a cancel made during the start deletes it like a normal cancel.
        if (cancel) cancelRecordingAndDeleteFiles();
    });
}

void ControlBarView::failStart(const QString& message) {
    // Undoes whatever the start had already shown: the countdown and, if present, the highlight
    // frame. Then the preview comes back and the flow ends.
    CountdownWindowManager::shared().hideCountdown();
    RecordingHighlightWindowManager& highlight = RecordingHighlightWindowManager::shared();
    if (highlight.highlightWindow()) highlight.hideHighlight();
    publishError(message);
    showScreenPreview();
    finishStartFlow();
}

void ControlBarView::finishStartFlow() {
    startFlow_ = StartFlow::none;
    cancelRequestedDuringStart_ = false;
    emit startFlowFinished();
}

void ControlBarView::stopRecordingAndOpenEditor() {
    // The stop and cancel flows exclude each other, since both stop the same recording through
    // services_.stopRecording.
    if (stopFlowRunning_ || cancelFlowRunning_ || !coordinator_.isRecording()) return;
    stopFlowRunning_ = true;
    services_.stopRecording().then(this, [this](QFuture<std::optional<std::filesystem::path>> future) {
        std::optional<std::filesystem::path> url;
        try {
            // result() rethrows the failure stored in the future.
            url = future.result();
        } catch (const std::exception& error) {
            platform::logLine(QStringLiteral("Stop recording failed: ") + QString::fromUtf8(error.what()));
            publishError(QString::fromUtf8(error.what()));
            // On failure the selection is kept, so the bar stays as it was.
            stopFlowRunning_ = false;
            emit stopFlowFinished();
            return;
        }
        if (!url) {
            // A stop that returns no path is reported as a failed save. The bar is still reset
            // below.
            publishError(recordingFailedToSaveMessage);
            closeScreenPreview();
        } else {
            closeScreenPreview();
            const std::filesystem::path recorded = *url;
            // The editor opens on the next event-loop turn, after the state below has been reset
            // and repainted.
            QTimer::singleShot(0, this, [this, recorded] { openEditorForRecording(recorded); });
        }
        // Cleared so that the next start falls back to the source stored in app state.
        selectedSource_.reset();
        stopFlowRunning_ = false;
        update();
        emit stopFlowFinished();
    });
}

void ControlBarView::openEditorForRecording(const std::filesystem::path& url) {
    // The auto-zoom preference is read at the moment the editor opens.
    services_.openEditor(url, AppPreferences::shared().autoZoomEnabled());
}

void ControlBarView::cancelRecordingAndDeleteFiles() {
    // The guards are the same as for stop, so a cancel during a stop, or with nothing recording,
    // does nothing.
    if (cancelFlowRunning_ || stopFlowRunning_ || !coordinator_.isRecording()) return;
    cancelFlowRunning_ = true;
    services_.stopRecording().then(this, [this](QFuture<std::optional<std::filesystem::path>> future) {
        std::optional<std::filesystem::path> url;
        try {
            url = future.result();
        } catch (const std::exception& error) {
            publishError(QString::fromUtf8(error.what()));
            cancelFlowRunning_ = false;
            emit cancelFlowFinished();
            return;
        }
        // Besides the movie, the mouse and keyboard side files are deleted; their paths are
        // derived from the movie's path.
        if (url) {
            deleteFileIfPresent(*url);
            deleteFileIfPresent(MouseTrackData::sideFileURL(*url));
            deleteFileIfPresent(KeyboardTrackData::sideFileURL(*url));
            // Only this recording's own camera movie; an earlier one stays.
            deleteFileIfPresent(recording_names::cameraMovie(*url));
        }
        // The bar is reset even when no path came back.
        resetAfterCancel();
        cancelFlowRunning_ = false;
        emit cancelFlowFinished();
    });
}

void ControlBarView::resetAfterCancel() {
    // The last-recording paths are forgotten, so nothing still points at the deleted files.
    appState_.setLastRecordingURL(std::nullopt);
    appState_.setLastCameraRecordingURL(std::nullopt);
    closeScreenPreview();
    selectedSource_.reset();
    update();
}

void ControlBarView::stopPreviewAndReset() {
    // The flag is set and cleared within this one call. It only stops calls that re-enter while
    // coordinator_.stopPreview() is running.
    if (stopPreviewFlowRunning_ || coordinator_.isRecording()) return;
    stopPreviewFlowRunning_ = true;
    coordinator_.stopPreview();
    closeScreenPreview();
    selectedSource_.reset();
    stopPreviewFlowRunning_ = false;
    update();
    emit stopPreviewFlowFinished();
}

}  // namespace kestrova
