#pragma once

#include "capture/capture_device.h"
#include "recorder_ui/source_picker_sheet.h"
#include "records/capture_source.h"
#include "records/recording_settings.h"

#include <QFuture>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class QMenu;


namespace kestrova {

class AppPreferences;
class AppState;
class ControlBarOptionsMenuButton;
class DeviceManager;
class RecordingCoordinator;


// The floating control bar's content. Idle: the source button, the system
// audio, microphone, camera and options controls. While a source is previewed:
// a green dot, "Stop Sharing" and "Start Recording". While recording: a red (or,
// paused, orange) dot with the running time, pause or resume, "Stop" and hide.
// The layout follows the recording coordinator's three flags; the bar keeps
// no recording state of its own. Failures published in the coordinator's
// error text are shown in the "Recording Error" alert.
//
// The bar drives the recording flows (start with countdown, stop and open the
// editor, cancel and delete, stop the preview) and handles the status-bar and
// hot-key commands. At most one flow of a kind runs at a time: a second
// click or command while one runs is ignored.
class ControlBarView : public QWidget {
    Q_OBJECT
public:
    // The radius of the bar's rounded outline.
    static constexpr qreal cornerRadius = 10;

    // Parts of the bar, for hit testing and tests.
    enum class Item {
        sourceButton,
        systemAudio,
        microphone,
        camera,
        options,
        statusIndicator,
        pauseResume,
        stop,
        hide,
        stopSharing,
        startRecording,
    };

    struct Services {
        RecordingCoordinator* coordinator = nullptr;
        // Refreshes the permission states and answers whether all are granted.
        std::function<bool()> permissionsGranted;
        // Stops the recording: the recorded movie, or none when nothing was kept
        // (the coordinator's stop unless replaced).
        std::function<QFuture<std::optional<std::filesystem::path>>()> stopRecording;
        // Opens a recording in a new editor window.
        std::function<void(const std::filesystem::path& videoURL, bool allowsInitialAutoZoom)> openEditor;
    };

    static inline const QString recordingFailedToSaveMessage = QStringLiteral("Recording failed to save.");
    static inline const QString noCaptureSourceMessage = QStringLiteral("No capture source available");
    // A start that met no audio server, although it answered when last asked.
    static inline const QString noAudioServerMessage =
        QStringLiteral("The audio server could not be reached. Start the recording again to record without "
                       "sound (System Audio and the microphone are left out while no audio server runs), or "
                       "start PulseAudio or PipeWire first.");

    explicit ControlBarView(QWidget* parent = nullptr);
    explicit ControlBarView(Services services, QWidget* parent = nullptr);
    ~ControlBarView() override;

    // The rectangle of a part in the current layout; empty when it is not shown.
    QRect itemRect(Item item) const;
    // The tooltip of a part; empty when it has none.
    QString toolTipFor(Item item) const;
    // The source button's title.
    QString sourceTitle() const;
    bool isIdleLayout() const;
    // No audio server answers: system audio and the microphone show as
    // unavailable and recordings leave them out, whatever the settings say.
    bool areSoundSourcesUnavailable() const;

    const std::optional<CaptureSource>& selectedSource() const { return selectedSource_; }
    bool isCameraPreviewVisible() const { return isCameraPreviewVisible_; }
    SourcePickerSheet* sourcePicker() const { return sourcePicker_; }
    QMessageBox* errorAlert() const { return errorAlert_; }
    ControlBarOptionsMenuButton* optionsButton() const { return optionsButton_; }

    // The device menus as they would open now; the caller owns them.
    QMenu* makeMicrophoneMenu();
    QMenu* makeCameraMenu();
    void setCameraPreviewVisible(bool visible);

    // Command handlers ("tavimar.statusbar.toggleRecording", "...togglePause",
    // "...cancelRecording").
    void handleAppear();
    void handleToggleRecording();
    void handleTogglePause();
    void handleCancelRecording();

    // The flows.
    void handleSourceSelected(const CaptureSource& source);
    void selectSource(const CaptureSource& source);
    void startRecordingWithCountdown();
    std::optional<CaptureSource> resolveCaptureSource() const;
    void stopRecordingAndOpenEditor();
    void cancelRecordingAndDeleteFiles();
    void stopPreviewAndReset();
    void showSourcePicker();

    bool isStartFlowRunning() const { return startFlow_ != StartFlow::none; }
    bool isStopFlowRunning() const { return stopFlowRunning_; }
    bool isCancelFlowRunning() const { return cancelFlowRunning_; }

signals:
    // A flow ran to its end (for observers and tests).
    void startFlowFinished();
    void stopFlowFinished();
    void cancelFlowFinished();
    void stopPreviewFlowFinished();
    void sourceSelectionFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class StartFlow { none, countingDown, starting };
    struct Layout;

    Layout layout() const;
    void activate(Item item);
    void refresh();
    void syncErrorAlert();
    bool passesPermissionGate();
    void finishStartFlow();
    void failStart(const QString& message);
    void requestRecording();
    void startPreview(const CaptureSource& source);
    void startRecording(const CaptureSource& source);
    // The settings with the sound sources that are unavailable left out.
    RecordingSettings recordedSettings() const;
    void resetAfterCancel();
    void openEditorForRecording(const std::filesystem::path& url);
    void chooseMicrophone(const CaptureDevice& device);
    void chooseCamera(const CaptureDevice& device);
    void publishError(const QString& message);

    Services services_;
    RecordingCoordinator& coordinator_;
    AppState& appState_;
    DeviceManager& deviceManager_;
    AppPreferences& preferences_;
    std::optional<CaptureSource> selectedSource_;
    bool isCameraPreviewVisible_ = true;
    bool appeared_ = false;

    StartFlow startFlow_ = StartFlow::none;
    bool cancelRequestedDuringStart_ = false;
    bool stopFlowRunning_ = false;
    bool cancelFlowRunning_ = false;
    bool stopPreviewFlowRunning_ = false;

    ControlBarOptionsMenuButton* optionsButton_;
    QPointer<SourcePickerSheet> sourcePicker_;
    QPointer<QMessageBox> errorAlert_;
};

// Orders the control bar's window out; the recording goes on.
void hideControlBarWindow(QWidget* controlBar);
// The text a failed preview or start shows for `error`: its own message,
// except that a start that met no audio server says what to do.
QString startFailureMessage(const std::exception& error);
// Removes a file when it exists; a failure is logged as "Failed to delete "
// with the name and the error, and the caller carries on.
void deleteFileIfPresent(const std::filesystem::path& url);

}  // namespace kestrova
