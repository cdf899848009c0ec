/*
 * Opens a saved project package in a new editor window after checking it. An interrupted save is
 * repaired first, then the project is read. Its main movie must resolve inside the package, open
 * as a regular file and yield movie info. Any failure propagates as an exception, and no window
 * opens.
 */
#include "recorder_ui/project_package_opening.h"

#include "platform/core/bounded_file.h"
#include "platform/core/json.h"
#include "platform/core/package_name.h"
#include "platform/media/movie_info.h"
#include "project/editor_project.h"
#include "project/package_save_journal.h"
#include "recorder_ui/editor_window_manager.h"

#include <stdexcept>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const QString& reason) { throw std::runtime_error(reason.toStdString()); }

// The package's main movie, once it is known to be a regular file inside
// the package and playable.
fs::path playableMainVideo(const EditorProject& project, const fs::path& packageFolder) {
    const auto video = platform::resolvePackageRelativeName(packageFolder, project.mainVideoFile);
    // A name that does not resolve inside the package is reported as a bad mainVideoFile value in
    // the project file.
    if (!video) throw platform::JsonError(platform::JsonErrorKind::invalidValue, QStringLiteral("mainVideoFile"));
    platform::openRegularFile({*video, packageFolder});
    try {
        platform::readMovieInfo({*video, packageFolder});
    } catch (const std::exception& unplayable) {
        refuse(QStringLiteral("“%1” cannot be played. %2")
                   .arg(QString::fromStdString(video->string()), QString::fromUtf8(unplayable.what())));
    }
    return *video;
}

}  // namespace

void openProjectPackage(const fs::path& packageFolder) {
    repairInterruptedSave(packageFolder);
    const EditorProject project = EditorProject::read(packageFolder);
    // False: opening a saved project never runs the initial automatic zoom.
    EditorWindowManager::shared().openEditorWindow(playableMainVideo(project, packageFolder), packageFolder, false);
}

}  // namespace kestrova
