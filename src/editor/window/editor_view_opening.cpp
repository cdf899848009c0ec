// Opening the editor's content when the window appears: the project
// document, the player, the side files and the duration, then the steps that
// run once per window when what they need is there.

#include "editor/window/editor_view.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/preview_area.h"
#include "editor/window/privacy_masks_on_recording.h"
#include "planning/sorted_zoom_segments.h"
#include "platform/core/dispatch.h"
#include "platform/media/media_player.h"
#include "platform/media/movie_info.h"
#include "platform/shell/window_undo_manager_reader.h"
#include "project/editor_project.h"

#include <QThreadPool>

#include <algorithm>
#include <new>

namespace kestrova {

EditorView::OpeningFiles EditorView::OpeningFiles::read(const std::filesystem::path& video,
                                                        const std::optional<std::filesystem::path>& projectFolder) {
    OpeningFiles files;
    if (projectFolder) {
        try {
            files.project = std::make_shared<const EditorProject>(EditorProject::read(*projectFolder));
            files.filesLeadingOut = files.project->filesLeadingOut(*projectFolder);
        } catch (const std::bad_alloc&) {
            files.projectFailure = QStringLiteral("There is not enough memory to read “%1”.")
                                       .arg(QString::fromStdString((*projectFolder / "project.json").string()));
        } catch (const std::exception& error) {
            files.projectFailure = QString::fromUtf8(error.what());
        }
    }
    files.mouse = readMouseTrack(video, projectFolder);
    files.keyboard = readKeyboardTrack(video, projectFolder);
    try {
        files.duration = platform::readMovieInfo(platform::ReadableFile::within(video, projectFolder)).duration;
    } catch (const std::exception& error) {
        files.videoFailure = QString::fromUtf8(error.what());
    }
    return files;
}

void EditorView::appear() {
    hasAppeared_ = true;
    QWidget* host = window();
    if (watchedWindow_ != host) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        host->installEventFilter(this);
        watchedWindow_ = host;
    }
    readWindowUndoManager();
    startOpening();
}

void EditorView::disappear() {
    hasAppeared_ = false;
    // What is still being read is of no use to a closed window.
    ++openingRead_;
    set(isOpening_, false);
    viewModel_->teardownPlayer();
}

void EditorView::startOpening() {
    viewModel_->setPackageFolder(projectFolderURL_);
    set(player_, services_.makePlayer(viewModel_->packageFile(videoURL_)));
    viewModel_->appliesInitialDeviceFrameDefaults = !projectFolderURL_;
    viewModel_->setMainVideoURL(videoURL_);
    const int read = ++openingRead_;
    set(isOpening_, true);
    QThreadPool::globalInstance()->start(
        [view = QPointer<EditorView>(this), read, readFiles = services_.readOpeningFiles, video = videoURL_,
         folder = projectFolderURL_] {
            auto files = std::make_shared<OpeningFiles>(readFiles(video, folder));
            platform::runOnMain([view, read, files] {
                if (view && read == view->openingRead_) view->finishOpening(std::move(*files));
            });
        });
}

void EditorView::finishOpening(OpeningFiles files) {
    set(isOpening_, false);
    if (projectFolderURL_) {
        applyProjectRead(std::move(files.project), files.projectFailure);
        reportFilesLeadingOut(files.filesLeadingOut);
    }
    std::optional<QString> leftOut;
    for (const std::optional<QString>& sentence : {files.mouse.leftOut, files.keyboard.leftOut}) {
        if (sentence) leftOut = leftOut ? *leftOut + QLatin1Char('\n') + *sentence : *sentence;
    }
    viewModel_->applyMouseTrackingData(std::move(files.mouse));
    viewModel_->applyKeyboardTrackingData(std::move(files.keyboard));
    if (leftOut) set(tracksLeftOut_, leftOut);
    if (files.duration > 0) {
        finishPlayerSetup(files.duration);
    } else {
        reportUnreadableVideo(files.videoFailure.isEmpty() ? QStringLiteral("The video has no duration.")
                                                           : files.videoFailure);
    }
}

void EditorView::applyProjectRead(std::shared_ptr<const EditorProject> project, const QString& failure) {
    if (!project) {
        // The package is never written over: without a folder, a save makes
        // a new package and leaves this one as it is.
        set(currentProjectFolderURL_, std::optional<std::filesystem::path>());
        set(saveProjectError_, std::optional<QString>(failure));
        return;
    }
    loadedProject_ = std::move(project);
    set(currentProjectName_, loadedProject_->name);
    set(currentProjectFolderURL_, projectFolderURL_);
}

void EditorView::reportFilesLeadingOut(const std::vector<std::filesystem::path>& files) {
    QStringList sentences;
    for (const std::filesystem::path& file : files) {
        sentences << platform::fileReadErrorMessage(platform::FileReadError::outsideFolder, file) +
                         QStringLiteral(" It was left out.");
    }
    if (!sentences.isEmpty()) set(leftOutFiles_, std::optional<QString>(sentences.join(u'\n')));
}

void EditorView::reportUnreadableVideo(const QString& reason) {
    const QString name = QString::fromStdString(videoURL_.filename().string());
    set(videoError_, std::optional<QString>(QStringLiteral("“%1” cannot be played. %2").arg(name, reason)));
}

void EditorView::finishPlayerSetup(double duration) {
    viewModel_->setupPlayer(player_, duration);
    viewModel_->setupDualRecording(!projectFolderURL_);
    applyLoadedProjectIfNeeded();
    runInitialAutoZoomIfNeeded();
    runInitialAutoKeystrokesIfNeeded();
    runInitialAutoCameraOverlayIfNeeded();
    refreshTimelineZoom();
}

void EditorView::applyLoadedProjectIfNeeded() {
    if (didApplyLoadedProject_ || !loadedProject_ || !currentProjectFolderURL_ || viewModel_->duration() <= 0) return;
    viewModel_->applyProject(*loadedProject_, *currentProjectFolderURL_);
    viewModel_->applyIOSDeviceClickDefaults();
    if (viewModel_->player()) viewModel_->applyPlayerMuteRule();
    set(didApplyLoadedProject_, true);
    // A negative or missing head trim starts at the beginning.
    const double headTrim = loadedProject_->editState.headTrim;
    viewModel_->seek(headTrim > 0 ? headTrim : 0);
    placeSavedPrivacyMasksOnRecordingIfNeeded();
}

void EditorView::placeSavedPrivacyMasksOnRecordingIfNeeded() {
    if (didPlaceSavedPrivacyMasks_ || !didApplyLoadedProject_ || viewModel_->videoSize().isEmpty()) return;
    const QSizeF canvas(previewArea_->canvas()->size());
    if (canvas.isEmpty()) return;
    // Once. The masks stay where they are seen: the placing is no step of
    // its own to undo and leaves nothing unsaved.
    didPlaceSavedPrivacyMasks_ = true;
    if (std::optional<std::vector<Annotation>> placed = annotationsWithMasksOnRecording(*viewModel_, canvas)) {
        viewModel_->setAnnotations(std::move(*placed));
    }
}

// A step that waits returns with its flag unset and runs again at the next
// call (after the project is read, after the player is set up); one that
// finds nothing to do sets its flag.

bool EditorView::isProjectPending() const { return projectFolderURL_ && !loadedProject_; }

bool EditorView::hasAnnotation(AnnotationType type) const {
    const std::vector<Annotation>& annotations = viewModel_->annotations();
    return std::any_of(annotations.begin(), annotations.end(), [type](const Annotation& a) { return a.type == type; });
}

void EditorView::runInitialAutoZoomIfNeeded() {
    if (didRunInitialAutoZoom_ || viewModel_->duration() <= 0) return;
    if (allowsInitialAutoZoom_) {
        if (isProjectPending()) return;
        if (sortedZoomSegments(viewModel_->segments()).empty()) {
            if (!viewModel_->canGenerateAutoZoom()) return;
            // The first zooms are no step of their own to undo.
            viewModel_->applyAutoZoom(std::nullopt);
        }
    }
    set(didRunInitialAutoZoom_, true);
}

void EditorView::runInitialAutoKeystrokesIfNeeded() {
    if (didRunInitialAutoKeystrokes_ || viewModel_->duration() <= 0 || isProjectPending()) return;
    if (!hasAnnotation(AnnotationType::keystroke)) {
        if (!viewModel_->canGenerateAutoKeystrokes()) return;
        viewModel_->applyAutoKeystrokeAnnotations();
    }
    set(didRunInitialAutoKeystrokes_, true);
}

void EditorView::runInitialAutoCameraOverlayIfNeeded() {
    if (didRunInitialAutoCameraOverlay_ || viewModel_->duration() <= 0) return;
    // A project never receives automatic camera overlays.
    if (!projectFolderURL_ && !hasAnnotation(AnnotationType::camera)) viewModel_->applyAutoCameraOverlays();
    set(didRunInitialAutoCameraOverlay_, true);
}

}  // namespace kestrova
