// The files a project document names in its package, as the editor checks
// them when it opens the package.

#include "project/editor_project.h"

#include "platform/core/bounded_file.h"
#include "platform/core/package_name.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <algorithm>

namespace kestrova {

namespace fs = std::filesystem;

// Lists, without duplicates, the named files that regularFileProblem places outside the package
// folder. These cover the mouse and keyboard side files derived from the main video, the camera
// video, custom sound, background image and each annotation's overlay image. The main video file
// itself is not checked.
std::vector<fs::path> EditorProject::filesLeadingOut(const fs::path& packageFolder) const {
    std::vector<fs::path> named;
    if (const auto video = platform::resolvePackageRelativeName(packageFolder, mainVideoFile)) {
        named.push_back(MouseTrackData::sideFileURL(*video));
        named.push_back(KeyboardTrackData::sideFileURL(*video));
    }
    // Unset names and names that do not resolve are skipped.
    std::vector<std::optional<QString>> names = {cameraVideoFile, customSoundFile, customBackgroundImageFile};
    for (const AnnotationState& annotation : editState.annotations) names.push_back(annotation.overlayImageFile);
    for (const std::optional<QString>& name : names) {
        if (!name) continue;
        if (auto file = platform::resolvePackageRelativeName(packageFolder, *name)) named.push_back(std::move(*file));
    }

    std::vector<fs::path> leadingOut;
    for (const fs::path& file : named) {
        // A path named twice is checked and listed only once.
        const bool listed = std::find(leadingOut.begin(), leadingOut.end(), file) != leadingOut.end();
        if (!listed && platform::regularFileProblem({file, packageFolder}) == platform::FileReadError::outsideFolder) {
            leadingOut.push_back(file);
        }
    }
    return leadingOut;
}

}  // namespace kestrova
