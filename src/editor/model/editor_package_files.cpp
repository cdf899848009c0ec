// The files of a project package as the editor reads them (only from inside
// the package), and following the package when a save moves it.

#include "editor/model/editor_view_model.h"

#include "platform/core/package_name.h"

namespace kestrova {

namespace fs = std::filesystem;

platform::ReadableFile EditorViewModel::packageFile(const fs::path& file) const {
    // Reads are confined to the package folder.
    return platform::ReadableFile::within(file, view_.packageFolder);
}

std::optional<fs::path> EditorViewModel::readableFile(const fs::path& file) const {
    // The path is returned only when `regularFileProblem` reports nothing; any problem gives none.
    return platform::regularFileProblem(packageFile(file)) ? std::nullopt : std::optional<fs::path>(file);
}

void EditorViewModel::followPackageMoves(std::vector<Annotation>& annotations, std::optional<fs::path>& sound) const {
    // Every recorded move is applied in order, so a path taken before several saves ends up where
    // the last move put it.
    for (const auto& [from, to] : packageMoves_) {
        const auto follow = [&from, &to](std::optional<fs::path>& file) {
            if (file) file = platform::movedWith(*file, from, to);
        };
        for (Annotation& annotation : annotations) {
            follow(annotation.imagePath);
            follow(annotation.cameraVideoURL);
        }
        follow(sound);
    }
}

void EditorViewModel::movePackage(const fs::path& from, const fs::path& to) {
    // The move is recorded so that undo steps captured earlier can follow it when restored. The
    // main video, the folder, annotation files and the custom sound are then updated in place.
    packageMoves_.emplace_back(from, to);
    if (view_.mainVideoURL) setMainVideoURL(platform::movedWith(*view_.mainVideoURL, from, to));
    if (view_.packageFolder) setPackageFolder(platform::movedWith(*view_.packageFolder, from, to));
    std::vector<Annotation> annotations = state_.annotations;
    std::optional<fs::path> sound = state_.customBackgroundSoundURL;
    followPackageMoves(annotations, sound);
    setAnnotations(std::move(annotations));
    setCustomBackgroundSoundURL(std::move(sound));
}

}  // namespace kestrova
