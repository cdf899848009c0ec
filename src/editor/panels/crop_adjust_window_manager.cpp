/*
 * Keeps at most one crop window and ties it to the editor that asked for it. showCropWindow reuses
 * the open window when it serves the same model; otherwise it closes that window and builds a new
 * tool window centred on the primary screen. The editor's window is watched through an event
 * filter, and eventFilter and closeWindow drop that watch and close the crop window when the
 * editor goes. window_ and editorWindow_ are QPointers, so they read null once their objects are
 * deleted.
 */
#include "editor/panels/crop_adjust_window_manager.h"

#include "editor/model/editor_view_model.h"
#include "editor/panels/crop_adjust_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace kestrova {

CropAdjustWindowManager& CropAdjustWindowManager::shared() {
    // The instance is created on the first call and is never freed here.
    static CropAdjustWindowManager* manager = new CropAdjustWindowManager;
    return *manager;
}

CropAdjustWindow* CropAdjustWindowManager::window() const { return window_; }

void CropAdjustWindowManager::showCropWindow(EditorViewModel& model, QWidget* editorWindow) {
    // Models are compared by address, so a request from another editor replaces the window instead
    // of rebinding it.
    if (window_ && &window_->model() != &model) closeWindow();
    if (!window_) {
        auto* window = new CropAdjustWindow(model);
        // Closing deletes the window, and window_ then reads null on its own.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setWindowTitle(QStringLiteral("Crop"));
        window->resize(initialSize);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), initialSize);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        // The model going takes the window with it at once: nothing may
        // draw or edit through it afterwards.
        connect(&model, &QObject::destroyed, window, [window] { delete window; });
        window_ = window;
        // The filter moves from the previous editor window to this one, so only one editor window
        // is watched at a time.
        if (editorWindow_) editorWindow_->removeEventFilter(this);
        editorWindow_ = editorWindow;
        if (editorWindow_) editorWindow_->installEventFilter(this);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool CropAdjustWindowManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editorWindow_ && event->type() == QEvent::Close) {
        // Whether the editor really closes is known once its own handler ran.
        QTimer::singleShot(0, this, [this, editor = editorWindow_] {
            if (editor && editor == editorWindow_ && !editor->isVisible()) closeWindow();
        });
    }
    return QObject::eventFilter(watched, event);
}

void CropAdjustWindowManager::closeWindow() {
    if (editorWindow_) editorWindow_->removeEventFilter(this);
    editorWindow_ = nullptr;
    if (!window_) return;
    CropAdjustWindow* window = window_;
    // window_ is cleared before close(), so window() already returns null while the window closes
    // and deletes itself.
    window_ = nullptr;
    window->close();
}

}  // namespace kestrova
