// Opening project packages handed to Kestrova by the desktop, by a later
// launch and by the menu.
#include "app_shell/app_delegate.h"

#include "platform/core/log.h"
#include "project/project_store.h"
#include "recorder_ui/project_package_opening.h"

#include <QAction>
#include <QMessageBox>
#include <QUrl>

namespace kestrova {

namespace {

// Example: "/a/B.KESTROVA/" keeps its trailing slash and has no filename, so its parent
// "/a/B.KESTROVA" is tested. The lowercased ".kestrova" matches.
bool hasProjectExtension(const std::filesystem::path& url) {
    std::filesystem::path normal = url.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    return QString::fromStdString(normal.extension().string()).toLower() == QLatin1String(".kestrova");
}

}  // namespace

void AppDelegate::openURLs(const std::vector<std::filesystem::path>& urls) {
    if (urls.empty()) return;
    // Paths that arrive before launch finishes are queued, and completeStartup opens them. An
    // empty list is ignored.
    if (!didFinishLaunching_) {
        pendingOpenURLs_.insert(pendingOpenURLs_.end(), urls.begin(), urls.end());
        return;
    }
    openProjects(urls);
}

bool AppDelegate::openFile(const QString& path) {
    openURLs({std::filesystem::path(path.toStdString())});
    // Always reports the path as handled, even when it is only queued or later fails to open.
    return true;
}

void AppDelegate::openProjects(const std::vector<std::filesystem::path>& urls) {
    // Each path is handled on its own; a bad one shows its alert and the rest still open.
    for (const std::filesystem::path& url : urls) {
        if (hasProjectExtension(url)) {
            openProject(url);
        } else {
            // Anything can be named on a command line: say why nothing opens.
            showOpenFailure(QStringLiteral("“%1” is not a Kestrova project (a folder whose name ends in .kestrova).")
                                .arg(QString::fromStdString(url.string())));
        }
    }
}

void AppDelegate::openProject(const std::filesystem::path& url) {
    // Any std::exception from opening becomes the alert's reason; other exception types are not
    // caught here.
    try {
        openProjectPackage(url);
    } catch (const std::exception& error) {
        showOpenFailure(QString::fromUtf8(error.what()));
    }
}

void AppDelegate::showOpenFailure(const QString& reason) {
    platform::logLine(QStringLiteral("Error: Unable to open project: ") + reason);
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Kestrova"), QStringLiteral("Unable to open project"),
                      QMessageBox::Ok);
    alert.setObjectName(QStringLiteral("openProjectAlert"));
    alert.setInformativeText(reason);
    // Blocks in a modal loop until dismissed, so several failures show their alerts one after
    // another.
    alert.exec();
}

void AppDelegate::onOpenLastProject() {
    // The list the menu showed when this item was chosen.
    const std::vector<ProjectSummary>& projects = ProjectStore::shared().projects();
    // Opens the first project in the store's current list, and does nothing when the list is
    // empty.
    if (!projects.empty()) openProject(projects.front().folderURL);
}

void AppDelegate::onOpenProjectFromMenu(QAction* item) {
    if (item == nullptr) return;
    const QVariant folder = item->data();
    // Items whose data is not a local file URL are ignored without an alert.
    if (folder.typeId() != QMetaType::QUrl || !folder.toUrl().isLocalFile()) return;
    openProject(std::filesystem::path(folder.toUrl().toLocalFile().toStdString()));
}

}  // namespace kestrova
