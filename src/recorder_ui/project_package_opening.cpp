#include "recorder_ui/project_package_opening.h"

#include "platform/core/json.h"
#include "platform/core/package_name.h"
#include "project/editor_project.h"
#include "recorder_ui/editor_window_manager.h"

namespace kestrova {

void openProjectPackage(const std::filesystem::path& packageFolder) {
    const EditorProject project = EditorProject::read(packageFolder);
    const auto video = platform::resolvePackageRelativeName(packageFolder, project.mainVideoFile);
    if (!video) throw platform::JsonError(platform::JsonErrorKind::invalidValue, QStringLiteral("mainVideoFile"));
    EditorWindowManager::shared().openEditorWindow(*video, packageFolder, false);
}

}  // namespace kestrova
