#pragma once

#include <QString>

#include <filesystem>
#include <vector>

namespace kestrova {

// The file names of one recording. Every file of a recording derives from one
// base name ("<source name> <date stamp>"): the movie "<base>.mp4", the camera
// movie, the movies of a dual recording ("<base>_mac.mp4", "<base>_ios.mp4"),
// the side files of each movie and the temporaries of the audio mix-down.
namespace recording_names {

// The longest file name the file system takes, in bytes.
inline constexpr int maximumFileNameBytes = 255;
// Bytes kept free in a base name for a uniqueness suffix (" 2" ... " 99999").
inline constexpr int uniquenessSuffixReserve = 6;

// The cleaned base name: "/", ":", line feeds, carriage returns and tabs
// become "-", other control characters are removed, runs of spaces shrink to
// one and the ends are trimmed. The source name is shortened at a character
// boundary so that every derived file name fits maximumFileNameBytes with a
// uniqueness suffix added; the date stamp is always kept whole.
QString baseName(const QString& sourceName, const QString& dateStamp);

// The base name itself when no file of a recording with that base exists in
// `folder`, else the base followed by " 2", " 3", ... for the first number
// whose files are all free.
QString uniqueBaseName(const std::filesystem::path& folder, const QString& baseName);

// Every file name a recording with this base may write.
std::vector<QString> derivedFileNames(const QString& baseName);

std::filesystem::path mainMovie(const std::filesystem::path& folder, const QString& baseName);
std::filesystem::path macScreenMovie(const std::filesystem::path& folder, const QString& baseName);
std::filesystem::path iosDeviceMovie(const std::filesystem::path& folder, const QString& baseName);
// The main movie's name with every ".mp4" in it replaced by "_camera.mp4".
std::filesystem::path cameraMovie(const std::filesystem::path& mainMovie);

}  // namespace recording_names
}  // namespace kestrova
