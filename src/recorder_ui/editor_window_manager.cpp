/*
 * Builds editor windows around a replaceable view factory and closes them all before quitting.
 * openEditorWindow creates a self-deleting EditorWindow, attaches its undo stack and fills it with
 * the factory's view. It then brings the window forward and, on the event loop's next turn, lets
 * it fill its screen. The default factory, editorView, puts the project library behind the
 * editor's library command and supplies the canvas and the sidebar with their settings panels.
 * Only the newest window is remembered, through a guarded pointer; closeEditorWindows finds the
 * windows by scanning the application's top-level widgets instead.
 */
#include "recorder_ui/editor_window_manager.h"

#include "editor/inspectors/editor_sidebar.h"
#include "editor/panels/aspect_ratio_settings_view.h"
#include "editor/panels/background_settings_view.h"
#include "editor/panels/camera_settings_view.h"
#include "editor/panels/device_frame_settings_view.h"
#include "editor/panels/dual_video_preview_view.h"
#include "editor/panels/dual_video_settings_view.h"
#include "editor/panels/sound_settings_view.h"
#include "editor/window/editor_view.h"
#include "editor/window/preview_canvas.h"
#include "platform/shell/window_activation.h"
#include "platform/shell/window_undo_stack.h"
#include "recorder_ui/editor_window.h"
#include "recorder_ui/project_library_window_manager.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

namespace {
// Starting geometry only; the deferred fill later resizes the window to its screen's available
// area.
constexpr QSize initialSize{900, 600};
}

EditorWindowManager& EditorWindowManager::shared() {
    // Allocated once and never deleted, so the manager lives until the process ends and is not
    // destroyed during static teardown.
    static EditorWindowManager* manager = new EditorWindowManager;
    return *manager;
}

EditorWindowManager::EditorWindowManager() : factory_(editorView) {}

QWidget* EditorWindowManager::editorView(const std::filesystem::path& videoURL,
                                         const std::optional<std::filesystem::path>& projectFolderURL,
                                         bool allowsInitialAutoZoom) {
    EditorView::Services services = EditorView::Services::system();
    services.openProjectLibrary = [] { ProjectLibraryWindowManager::shared().show(); };
    EditorAreas areas;
    areas.canvas = [](EditorView& view) {
        auto* canvas = new PreviewCanvas(view);
        canvas->setDualVideoPreview(new DualVideoPreviewView(view, *canvas));
        return canvas;
    };
    areas.sidebar = [](EditorView& view) {
        EditorSidebar::StylePanels panels;
        panels.background = [](EditorViewModel& model) { return new BackgroundSettingsView(model); };
        panels.aspectRatio = [](EditorViewModel& model) { return new AspectRatioSettingsView(model); };
        panels.camera = [](EditorViewModel& model) { return new CameraSettingsView(model); };
        panels.deviceFrame = [](EditorViewModel& model) { return new DeviceFrameSettingsView(model); };
        panels.dualRecording = [](EditorViewModel& model) { return new DualVideoSettingsView(model); };
        panels.sound = [](EditorViewModel& model) { return new SoundSettingsView(model); };
        return new EditorSidebar(view, std::move(panels));
    };
    return new EditorView(videoURL, projectFolderURL, allowsInitialAutoZoom, std::move(services), std::move(areas));
}

void EditorWindowManager::setEditorViewFactory(EditorViewFactory factory) {
    // An empty std::function would throw bad_function_call when openEditorWindow invokes it, so an
    // empty factory falls back to editorView.
    factory_ = factory ? std::move(factory) : EditorViewFactory(editorView);
}

void EditorWindowManager::openEditorWindow(const std::filesystem::path& videoURL,
                                           const std::optional<std::filesystem::path>& projectFolderURL,
                                           bool allowsInitialAutoZoom) {
    auto* window = new EditorWindow;
    window->setObjectName(QStringLiteral("editorWindow"));
    window->setWindowTitle(QStringLiteral("Kestrova - Editor"));
    window->setGeometry(QRect(QPoint(0, 0), initialSize));
    // The window's own undo stack, on which the editor registers its steps.
    platform::attachUndoStack(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(factory_(videoURL, projectFolderURL, allowsInitialAutoZoom));

    platform::bringToFront(window);
    // The fill waits for the event loop's next turn. Because the window is the timer's context,
    // the call is dropped if the window is destroyed before then.
    QPointer<QWidget> shown(window);
    QTimer::singleShot(0, window, [shown] {
        if (shown) platform::fillVisibleFrame(shown, false);
    });
    editorWindow_ = window;
}

bool EditorWindowManager::closeEditorWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<EditorWindow*>(widget);
        // Hidden windows are skipped. The loop stops at the first window whose close is refused,
        // so later windows stay open, while windows already closed stay closed.
        if (window && window->isVisible() && !window->close()) return false;
    }
    return true;
}

}  // namespace kestrova
