#pragma once

#include "editor/model/track_load.h"
#include "editor/window/editor_areas.h"
#include "editor/window/preview_sizing.h"
#include "platform/core/bounded_file.h"
#include "project/annotation_enums.h"
#include "platform/shell/save_panel.h"
#include "records/export_options.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QUuid>
#include <QFuture>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QMessageBox;
class QStackedWidget;
class QUndoStack;

namespace kestrova {

namespace platform {
class MediaPlayer;
class WindowFullscreen;
class WindowUndoManagerReader;
}

class BusyOverlay;
class EditorExportTask;
class EditorHeaderBar;
class ExportOptionsDialog;
class ExportProgressOverlay;
class LayoutCrossFade;
class EditorViewModel;
class PreviewArea;
class SaveProjectSheet;
class TimelineZoomState;
struct Annotation;
struct CanvasDrag;
struct EditorProject;
struct PackageMove;

// The style sections of the sidebar.
enum class SidebarNavSection {
    background,
    aspectRatio,
    deviceFrame,
    cursor,
    annotations,
    camera,
    dualRecording,
    sound,
};

// The content of one editor window: the header, the preview with its player
// controls, the timeline and the sidebar, or the preview alone in the
// fullscreen preview mode. It owns the window's EditorViewModel and the
// state of the window (export, save, timeline zoom, fullscreen), opens the
// recording or project when first shown (editor_view_opening.cpp), saves and
// exports it (editor_view_saving.cpp) and presents the window's sheets and
// alerts for its state. Main thread.
//
// "Appearing" is the first showing after construction or after a close;
// "disappearing" is the window's close. Hiding and showing again, or
// minimising, is neither.
class EditorView : public QWidget {
    Q_OBJECT
public:
    // What a window reads when it opens, off the main thread: the project
    // document (for a window on a package), the recording's side files and
    // its duration.
    struct OpeningFiles {
        std::shared_ptr<const EditorProject> project;
        // Why the document cannot be opened, when it cannot.
        QString projectFailure;
        // The files the document names that lead out of the package, which
        // the editor leaves out.
        std::vector<std::filesystem::path> filesLeadingOut;
        TrackLoad<MouseTrackData> mouse;
        TrackLoad<KeyboardTrackData> keyboard;
        // 0 when the video cannot be played, for `videoFailure`.
        double duration = 0;
        QString videoFailure;

        // Reads them; safe on any thread. Never throws, also when memory
        // runs out.
        static OpeningFiles read(const std::filesystem::path& video,
                                 const std::optional<std::filesystem::path>& projectFolder);
    };

    // What the view needs from the system; tests replace the panels and the
    // window manager.
    struct Services {
        // The preview player of a video.
        std::function<std::shared_ptr<platform::MediaPlayer>(const platform::ReadableFile&)> makePlayer;
        platform::SavePanel savePanel;
        std::shared_ptr<platform::WindowFullscreen> fullscreen;
        // Shows a file in the file manager; false when the desktop could not.
        std::function<bool(const std::filesystem::path&)> revealFile;
        // The header's "Projects…" command; the application shell provides it.
        std::function<void()> openProjectLibrary;
        // Seconds of a steady clock, for coalescing the model's undo steps;
        // none takes the model's own.
        std::function<double()> clock;
        // Reads what the window opens (OpeningFiles::read), on a worker
        // thread.
        std::function<OpeningFiles(const std::filesystem::path&, const std::optional<std::filesystem::path>&)>
            readOpeningFiles;

        static Services system();
    };

    // The arrow annotation being moved on the canvas, with its endpoints when
    // the move began.
    struct ArrowDragState {
        QUuid id;
        QPointF start;
        QPointF end;
    };

    // Starts no work: the recording or project opens when the view appears.
    EditorView(std::filesystem::path videoURL, std::optional<std::filesystem::path> projectFolderURL,
               bool allowsInitialAutoZoom, Services services = Services::system(),
               EditorAreas areas = EditorAreas::defaults(), QWidget* parent = nullptr);
    ~EditorView() override;

    // The recording's main video; inside the package once a save moved it.
    const std::filesystem::path& videoURL() const { return videoURL_; }
    const std::optional<std::filesystem::path>& projectFolderURL() const { return projectFolderURL_; }
    bool allowsInitialAutoZoom() const { return allowsInitialAutoZoom_; }
    EditorViewModel& viewModel() const { return *viewModel_; }
    TimelineZoomState& timelineZoom() const { return *timelineZoom_; }

    // The state of the window; every change emits changed(), but for the
    // export's progress, which only the export's overlay shows.
    const std::shared_ptr<platform::MediaPlayer>& player() const { return player_; }
    bool isExporting() const { return isExporting_; }
    double exportProgress() const { return exportProgress_; }
    bool showExportSuccess() const { return showExportSuccess_; }
    bool showExportOptions() const { return showExportOptions_; }
    // The canvas size fitted into the preview area; the export's preview size.
    QSizeF playerContainerSize() const { return playerContainerSize_; }
    const std::optional<std::filesystem::path>& exportedFileURL() const { return exportedFileURL_; }
    double playerControlsReservedHeight() const { return playerControlsReservedHeight_; }
    bool isPreviewFullscreen() const { return isPreviewFullscreen_; }
    bool enteredSystemFullscreenForPreview() const { return enteredSystemFullscreenForPreview_; }
    const ExportOptions& exportOptions() const { return exportOptions_; }
    void setExportOptions(const ExportOptions& options);
    // From appearing until what the window opens has been read; the window
    // shows the opening overlay meanwhile.
    bool isOpening() const { return isOpening_; }
    QWidget* openingOverlay() const;
    const EditorProject* loadedProject() const { return loadedProject_.get(); }
    bool didApplyLoadedProject() const { return didApplyLoadedProject_; }
    bool didRunInitialAutoZoom() const { return didRunInitialAutoZoom_; }
    bool didRunInitialAutoKeystrokes() const { return didRunInitialAutoKeystrokes_; }
    bool didRunInitialAutoCameraOverlay() const { return didRunInitialAutoCameraOverlay_; }
    // The package this window saves into; none until the recording is saved.
    const std::optional<std::filesystem::path>& currentProjectFolderURL() const { return currentProjectFolderURL_; }
    const QString& currentProjectName() const { return currentProjectName_; }
    // The save sheet's name field edits the name in place.
    void setCurrentProjectName(const QString& name);
    bool showSaveProjectSheet() const { return showSaveProjectSheet_; }
    void setShowSaveProjectSheet(bool show);
    bool isSavingProject() const { return isSavingProject_; }
    // Why the last save, or the project's opening, failed; shown in the
    // "Save Project Failed" alert until it is dismissed.
    const std::optional<QString>& saveProjectError() const { return saveProjectError_; }
    bool timelineSnappingEnabled() const { return timelineSnappingEnabled_; }
    void setTimelineSnappingEnabled(bool enabled);
    SidebarNavSection sidebarNavSelection() const { return sidebarNavSelection_; }
    void setSidebarNavSelection(SidebarNavSection section);
    const std::optional<ArrowDragState>& activeArrowDragState() const { return activeArrowDragState_; }
    void setActiveArrowDragState(std::optional<ArrowDragState> state);

    // Annotations edited on the preview canvas (editor_view_annotation_edits.cpp).
    // The drags take the annotation as the canvas showed it when the drag
    // began, the drag in canvas points and the canvas size W × H; each change
    // is one updateAnnotation, so a drag makes an "Edit Annotation" step per
    // quarter second. Positions are fractions of the canvas.
    //
    // Selects it; no undo step.
    void selectAnnotation(const Annotation& annotation);
    // A text, overlay or keystroke: its centre on the pointer, placed freely,
    // unclamped (it may leave the canvas). The selection stays as it is.
    void dragAnnotation(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas);
    // A spotlight's handle: its centre on the pointer within the canvas,
    // placed freely, and selected.
    void dragSpotlight(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas);
    // An arrow's start or end handle: that end on the pointer within the
    // canvas. Ends a body move.
    void dragArrowStart(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas);
    void dragArrowEnd(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas);
    // An arrow's middle handle: both ends moved by the drag from where they
    // were when the move began (activeArrowDragState), each held within the
    // canvas on its own, so moving back within the drag restores the arrow.
    void dragArrowBody(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas);
    void endArrowBodyDrag();
    // The privacy mask's box let go: stored as it left it, placed freely.
    void commitPrivacyMaskUpdate(const Annotation& annotation);

    // Width over height of the canvas for the model's aspect choice.
    std::optional<double> canvasAspectRatio() const;
    // What the player controls show of the kept range.
    PlayerControlsValues playerControlsValues() const;

    // The window's undo stack, given to the model once.
    void adoptWindowUndoManager(QUndoStack* undoManager);
    // Clicks on the header and the preview deselect a timeline clip only.
    void clearClipSelection();
    void openProjectLibrary();
    // "Open Folder" of the export alert: the last exported file. When the
    // desktop cannot show it, the "Cannot Open Folder" alert names where it is.
    void revealExportedFile();

    // Fullscreen preview: the player controls' fullscreen command toggles it,
    // Escape and the exit button leave it. The window enters the desktop's
    // full screen with it, unless it was there already.
    void togglePreviewFullscreen();
    void exitPreviewFullscreen();
    void setPreviewFullscreen(bool fullscreen);
    void setSystemFullscreenForPreview(bool enter);

    // The controls row reports its height; the canvas takes what is left.
    void updatePlayerControlsReservedHeight(double measuredHeight);
    void setPlayerContainerSize(QSizeF size);

    // Keeps the timeline zoom consistent with the content.
    void refreshTimelineZoom();

    // Saving (editor_view_saving.cpp): the sheet's Save; a blank name keeps
    // the current one. The future tells whether the package was written.
    QFuture<bool> saveProject(const QString& name);

    // Edits made since the window opened its recording or project, or since
    // the last save, and not undone.
    bool hasUnsavedChanges() const;
    // Before the window closes with unsaved edits: asks whether to save
    // them, and saves when asked to. True when the window may close (saved,
    // or the edits are to be dropped); false on Cancel or a failed save.
    bool confirmClose();

    // Exporting (editor_view_saving.cpp): the Export command opens the
    // options with the preferences' defaults; confirming them closes the
    // options and, once they are gone, asks for the destination in the save
    // panel; a destination starts the export, shown by the progress overlay
    // that takes all input of the window. Nothing of this starts while an
    // export runs.
    static constexpr int exportSavePanelDelay = 300;  // milliseconds
    void setExportDefaultsAndShowSheet();
    void confirmExportOptions();
    void cancelExportOptions();
    void presentExportSavePanel(const ExportOptions& options);
    void updateExportProgress(double progress);


    // The window's sheets and alerts while they are up, else null.
    SaveProjectSheet* saveProjectSheet() const;
    ExportOptionsDialog* exportOptionsDialog() const;
    QMessageBox* saveProjectFailedAlert() const;
    QMessageBox* exportSuccessAlert() const;
    QMessageBox* videoUnavailableAlert() const;
    QMessageBox* tracksLeftOutAlert() const;
    QMessageBox* exportFailedAlert() const;
    QMessageBox* openFolderFailedAlert() const;
    // Names the files of the opened package that lead out of it, which the
    // editor left out.
    QMessageBox* filesLeftOutAlert() const;
    ExportProgressOverlay* exportProgressOverlay() const;

signals:
    void changed();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T>
    void set(T& field, T value);
    void setVideoError(std::optional<QString> error) { set(videoError_, std::move(error)); }

    void buildLayout(EditorAreas areas);
    // Ctrl+S saves the project, Ctrl+W closes the window.
    void addWindowShortcuts();
    // The timeline area: the toolbar and the timeline on the model, the
    // timeline zoom and the snapping switch.
    QWidget* buildTimelineSection();
    QWidget* buildNormalLayout(QWidget* timeline, QWidget* sidebar);
    QWidget* buildFullscreenLayout();
    void placePreviewArea();
    void syncPresentation();
    void syncSaveSheet();
    void syncExportOptionsDialog();
    void syncAlerts();
    // Keeps `alert` up, titled `title`, exactly while `message` has a value;
    // dismissing it calls `dismissed`, which clears the message.
    void syncAlert(QPointer<QMessageBox>& alert, const std::optional<QString>& message, const QString& objectName,
                   const QString& title, const std::function<void()>& dismissed);
    QWidget* alertParent() const;
    // Asks the window for its undo stack, for the model.
    void readWindowUndoManager();

    // Shows `item` in the file manager, or says where it is when that fails.
    void revealInFiles(const std::filesystem::path& item);

    void syncExportOverlay();
    void syncOpeningOverlay();
    void runExportTask(const std::filesystem::path& destination, const ExportOptions& options);
    void exportSucceeded();
    void exportFailed(const QString& message);
    // A save moved the package: the window and its model name its files in
    // their new place.
    void followPackageMove(const PackageMove& move);

    // Opening (editor_view_opening.cpp).
    void appear();
    void disappear();
    void startOpening();
    void finishOpening(OpeningFiles files);
    void applyProjectRead(std::shared_ptr<const EditorProject> project, const QString& failure);
    void reportFilesLeadingOut(const std::vector<std::filesystem::path>& files);
    void finishPlayerSetup(double duration);
    void reportUnreadableVideo(const QString& reason);
    void applyLoadedProjectIfNeeded();
    void runInitialAutoZoomIfNeeded();
    void runInitialAutoKeystrokesIfNeeded();
    void runInitialAutoCameraOverlayIfNeeded();
    // Once the project is applied and the canvas has its size and the
    // video's shape: privacy masks saved before masks lay on the recording
    // are placed on it where the canvas shows them.
    void placeSavedPrivacyMasksOnRecordingIfNeeded();
    bool isProjectPending() const;
    bool hasAnnotation(AnnotationType type) const;

    std::filesystem::path videoURL_;
    const std::optional<std::filesystem::path> projectFolderURL_;
    const bool allowsInitialAutoZoom_;
    Services services_;
    std::unique_ptr<EditorViewModel> viewModel_;
    TimelineZoomState* timelineZoom_;

    std::shared_ptr<platform::MediaPlayer> player_;
    bool isExporting_ = false;
    double exportProgress_ = 0;
    bool showExportSuccess_ = false;
    bool showExportOptions_ = false;
    QSizeF playerContainerSize_;
    std::optional<std::filesystem::path> exportedFileURL_;
    double playerControlsReservedHeight_ = minimumPlayerControlsHeight;
    bool isPreviewFullscreen_ = false;
    bool enteredSystemFullscreenForPreview_ = false;
    ExportOptions exportOptions_;
    bool isOpening_ = false;
    std::shared_ptr<const EditorProject> loadedProject_;
    bool didApplyLoadedProject_ = false;
    bool didRunInitialAutoZoom_ = false;
    bool didRunInitialAutoKeystrokes_ = false;
    bool didRunInitialAutoCameraOverlay_ = false;
    bool didPlaceSavedPrivacyMasks_ = false;
    std::optional<std::filesystem::path> currentProjectFolderURL_;
    QString currentProjectName_;
    bool showSaveProjectSheet_ = false;
    bool isSavingProject_ = false;
    std::optional<QString> saveProjectError_;
    bool timelineSnappingEnabled_ = true;
    SidebarNavSection sidebarNavSelection_ = SidebarNavSection::background;
    std::optional<ArrowDragState> activeArrowDragState_;

    // Opening: shown since the last close; the reading of this showing.
    bool hasAppeared_ = false;
    bool closing_ = false;
    // The close question is up (a second close request waits for it).
    bool askingToClose_ = false;
    int openingRead_ = 0;
    // Why the video cannot be played, which tracks were left out and why the
    // last export failed; each shown in an alert until dismissed.
    std::optional<QString> videoError_;
    std::optional<QString> tracksLeftOut_;
    std::optional<QString> exportError_;
    // Where the item the file manager could not show is; shown in an alert
    // until dismissed.
    std::optional<QString> revealError_;
    // The files of the opened package that were left out because they lead
    // out of it, one sentence each; shown in an alert until dismissed.
    std::optional<QString> leftOutFiles_;

    QStackedWidget* layouts_ = nullptr;
    QWidget* normalLayout_ = nullptr;
    QWidget* fullscreenLayout_ = nullptr;
    LayoutCrossFade* layoutSwitch_ = nullptr;
    QBoxLayout* mainColumn_ = nullptr;
    QBoxLayout* fullscreenSlot_ = nullptr;
    QWidget* exitCorner_ = nullptr;
    PreviewArea* previewArea_ = nullptr;
    EditorHeaderBar* header_ = nullptr;
    QPointer<SaveProjectSheet> saveSheet_;
    QPointer<ExportOptionsDialog> exportOptionsDialog_;
    QPointer<QMessageBox> saveErrorAlert_;
    QPointer<QMessageBox> exportSuccessAlert_;
    QPointer<QMessageBox> videoErrorAlert_;
    QPointer<QMessageBox> tracksLeftOutAlert_;
    QPointer<QMessageBox> exportErrorAlert_;
    QPointer<QMessageBox> revealErrorAlert_;
    QPointer<QMessageBox> leftOutFilesAlert_;
    EditorExportTask* exportTask_ = nullptr;
    std::filesystem::path exportDestination_;
    QPointer<ExportProgressOverlay> exportOverlay_;
    QPointer<BusyOverlay> openingOverlay_;
    QPointer<QWidget> watchedWindow_;
    platform::WindowUndoManagerReader* undoReader_ = nullptr;
};

template <typename T>
void EditorView::set(T& field, T value) {
    field = std::move(value);
    syncPresentation();
    emit changed();
}

}  // namespace kestrova
