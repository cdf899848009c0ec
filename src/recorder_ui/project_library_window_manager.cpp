/*
 * Keeps one project library window for the process, built lazily on the first show around a
 * ProjectLibraryView of the shared store. Later shows only bring that window to the front, and
 * view finds the library view among the window's children.
 */
#include "recorder_ui/project_library_window_manager.h"

#include "project/project_store.h"
#include "recorder_ui/project_library_view.h"
#include "platform/shell/window_activation.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrova {

namespace {
constexpr QSize contentSize{720, 520};
}

ProjectLibraryWindowManager& ProjectLibraryWindowManager::shared() {
    static ProjectLibraryWindowManager* manager = new ProjectLibraryWindowManager;
    return *manager;
}

void ProjectLibraryWindowManager::show() {
    if (!window_) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("projectLibraryWindow"));
        window->setWindowTitle(QStringLiteral("Kestrova Projects"));
        window->resize(contentSize);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ProjectLibraryView(ProjectStore::shared()));
        // Centring uses the fixed content size, not the frame, and is skipped when there is no
        // primary screen. For example, a 1920×1080 available area at the origin puts the window at
        // (600, 280).
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            window->move(available.x() + (available.width() - contentSize.width()) / 2,
                         available.y() + (available.height() - contentSize.height()) / 2);
        }
        window_ = window;
    }
    platform::bringToFront(window_);
}

ProjectLibraryView* ProjectLibraryWindowManager::view() const {
    return window_ ? window_->findChild<ProjectLibraryView*>() : nullptr;
}

}  // namespace kestrova
