/*
 * Derives the names that tie a recording's movies together from their paths alone. The only
 * filesystem query comes when two folders are spelled differently.
 */
#include "records/companion_movies.h"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCameraEnding = "_camera";
constexpr std::string_view kMacEnding = "_mac";
constexpr std::string_view kIOSEnding = "_ios";

void dropEnding(std::string& name, std::string_view ending) {
    if (name.ends_with(ending)) name.resize(name.size() - ending.size());
}

// A folder's path in one spelling: "/r/." and "/r/" are "/r".
fs::path folderName(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

}  // namespace

// The camera ending goes first, and then at most one of "_mac" and "_ios" follows:
// "Demo_ios_camera" loses "_camera", then "_ios", giving "Demo".
std::string recordingBaseName(const fs::path& movie) {
    std::string base = movie.stem().string();
    dropEnding(base, kCameraEnding);
    if (base.ends_with(kMacEnding)) {
        dropEnding(base, kMacEnding);
    } else {
        dropEnding(base, kIOSEnding);
    }
    return base;
}

bool isSameRecording(const fs::path& movie, const fs::path& other) {
    if (recordingBaseName(movie) != recordingBaseName(other)) return false;
    const fs::path folder = movie.parent_path();
    const fs::path otherFolder = other.parent_path();
    // Folders that match after lexical normalising need no disk access. Otherwise the filesystem
    // decides, and any error, such as a missing folder, counts as different.
    if (folderName(folder) == folderName(otherFolder)) return true;
    std::error_code error;
    return fs::equivalent(folder, otherFolder, error);
}

// Works on the stem, so whatever extension the screen movie has is replaced.
std::optional<fs::path> iosCompanionMovie(const fs::path& macMovie) {
    std::string base = macMovie.stem().string();
    if (!base.ends_with(kMacEnding)) return std::nullopt;
    dropEnding(base, kMacEnding);
    return macMovie.parent_path() / (base + std::string(kIOSEnding) + ".mp4");
}

}  // namespace kestrova
