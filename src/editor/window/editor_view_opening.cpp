// Opening the editor's content when the window appears: the project
// document, the player, the side files and the duration, then the steps that
// run once per window when what they need is there.

#include "editor/window/editor_view.h"

#include "editor/model/editor_view_model.h"
#include "planning/sorted_zoom_segments.h"
#include "platform/core/dispatch.h"
#include "platform/media/media_player.h"
#include "platform/media/movie_info.h"
#include "platform/shell/window_undo_manager_reader.h"
#include "project/editor_project.h"

#include <QThreadPool>

#include <algorithm>

namespace kestrova {

void EditorView::appear() {
    hasAppeared_ = true;
    QWidget* host = window();
    if (watchedWindow_ != host) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        host->installEventFilter(this);
        watchedWindow_ = host;
    }
    readWindowUndoManager();
    loadProjectOnAppear();
    loadRecordingOnAppear();
}

void EditorView::disappear() {
    hasAppeared_ = false;
    // A duration still loading is of no use to a closed window.
    ++durationLoad_;
    viewModel_->teardownPlayer();
}

void EditorView::loadProjectOnAppear() {
    if (!projectFolderURL_) return;
    std::unique_ptr<const EditorProject> project;
    try {
        project = std::make_unique<const EditorProject>(EditorProject::read(*projectFolderURL_));
    } catch (const std::exception& error) {
        // The package is never written over: without a folder, a save makes
        // a new package and leaves this one as it is.
        set(currentProjectFolderURL_, std::optional<std::filesystem::path>());
        set(saveProjectError_, std::optional<QString>(QString::fromUtf8(error.what())));
        return;
    }
    loadedProject_ = std::move(project);
    set(currentProjectName_, loadedProject_->name);
    set(currentProjectFolderURL_, projectFolderURL_);
    applyLoadedProjectIfNeeded();
    runInitialAutoZoomIfNeeded();
    runInitialAutoKeystrokesIfNeeded();
    refreshTimelineZoom();
}

void EditorView::loadRecordingOnAppear() {
    set(player_, services_.makePlayer(videoURL_));
    viewModel_->appliesInitialDeviceFrameDefaults = !projectFolderURL_;
    viewModel_->setMainVideoURL(videoURL_);
    viewModel_->loadMouseTrackingData(videoURL_);
    viewModel_->loadKeyboardTrackingData(videoURL_);
    loadDurationAndSetUpPlayer();
}

void EditorView::loadDurationAndSetUpPlayer() {
    const int load = ++durationLoad_;
    QThreadPool::globalInstance()->start([view = QPointer<EditorView>(this), load, video = videoURL_] {
        double duration = 0;
        QString failure;
        try {
            duration = platform::readMovieInfo(video).duration;
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        platform::runOnMain([view, load, duration, failure] {
            if (!view || load != view->durationLoad_) return;
            if (duration > 0) {
                view->finishPlayerSetup(duration);
            } else {
                view->reportUnreadableVideo(failure.isEmpty() ? QStringLiteral("The video has no duration.") : failure);
            }
        });
    });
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
