#pragma once

// Helpers shared by the recorder interface and application shell tests: a
// private home with its own projects folder, saved project packages and
// window lookups.

#include "project/editor_project.h"
#include "project/editor_state.h"
#include "records/app_preferences.h"
#include "support/generated_media.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrova::testing {

// Preferences, defaults and the projects folder of one test, all private.
class ShellTestHome {
public:
    ShellTestHome() : projects(home.root() / "Projects") {
        std::filesystem::create_directories(projects);
        AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(projects.string()));
    }

    ScopedXdgHome home;
    std::filesystem::path projects;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small playable movie, written once per test run.
inline const std::filesystem::path& sampleMovie() {
    static QTemporaryDir folder;
    static const std::filesystem::path movie = [] {
        const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "sample.mp4";
        writeGeneratedMovie(file, GeneratedMovie{.width = 32, .height = 32, .frames = 3});
        return file;
    }();
    return movie;
}

// A saved project package "<folderName>" in `root` whose main video is "main.mp4".
inline std::filesystem::path writeSavedProject(const std::filesystem::path& root, const QString& name,
                                               const QDateTime& createdAt, const QDateTime& updatedAt,
                                               const QString& folderName = {}) {
    const std::filesystem::path folder =
        root / (folderName.isEmpty() ? name + QStringLiteral(".kestrova") : folderName).toStdString();
    const EditorProject project =
        EditorProject::editStateFromEditor(QUuid::createUuid(), name, createdAt, updatedAt, QStringLiteral("main.mp4"),
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, EditorState{}, {});
    writeText(folder / "project.json", project.encode());
    std::filesystem::copy_file(sampleMovie(), folder / "main.mp4", std::filesystem::copy_options::overwrite_existing);
    return folder;
}

inline QDateTime utc(int day, int hour = 12) { return QDateTime(QDate(2025, 3, day), QTime(hour, 0), Qt::UTC); }

// The visible top-level windows named `objectName`, oldest first.
inline std::vector<QWidget*> visibleWindows(const QString& objectName) {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible()) windows.push_back(widget);
    }
    return windows;
}

// Destroys every top-level window named `objectName`. Deleting one window
// also deletes the popups it owns (menus are top-level widgets too), so the
// list is read before anything is deleted.
inline void destroyWindows(const QString& objectName) {
    std::vector<QPointer<QWidget>> doomed;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName) doomed.emplace_back(widget);
    }
    for (const QPointer<QWidget>& widget : doomed) delete widget.data();
}

// The threads drawing the editors' preview canvases, as the process lists
// them (a thread is named after the end of its queue's label).
inline int previewThreads() {
    int count = 0;
    for (const std::filesystem::directory_entry& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.find("ditor.preview") != std::string::npos) ++count;
    }
    return count;
}

// Accepts every modal message box that comes up while the object lives,
// noting its text and informative text.
class ModalAlertCatcher {
public:
    struct Alert {
        QString text;
        QString informativeText;
    };

    // With a name, each alert is saved as a screenshot "<name>-<n>" first.
    explicit ModalAlertCatcher(QString screenshotName = {}) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, screenshotName] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                alerts.push_back({box->text(), box->informativeText()});
                if (!screenshotName.isEmpty()) saveScreenshot(box, screenshotName + QStringLiteral("-%1").arg(alerts.size()));
                box->accept();
            }
        });
        timer_.start();
    }

    std::vector<Alert> alerts;

private:
    QTimer timer_;
};

// Runs the deletions queued with deleteLater, which spinning the event loop
// from a test does not.
inline void flushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace kestrova::testing
