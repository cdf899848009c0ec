#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The movies one recording leaves side by side: the main movie "<base>.mp4",
// the camera movie, and for a dual recording the computer's screen
// "<base>_mac.mp4" and the iPhone or iPad "<base>_ios.mp4". The editor and the
// exporters pair them by these names alone.

namespace kestrova {

// The name every movie of a recording shares: the file name without its
// extension, then a trailing "_camera" and then a trailing "_mac" or "_ios"
// taken off ("Demo_ios_camera.mp4" and "Demo_mac.mp4" give "Demo").
std::string recordingBaseName(const std::filesystem::path& movie);

// Whether two movies belong to one recording: the same folder and the same
// base name. A movie belongs to its own recording.
bool isSameRecording(const std::filesystem::path& movie, const std::filesystem::path& other);

// The iPhone or iPad movie that goes with a dual recording's screen movie,
// named as the recorder writes it: the trailing "_mac" of the name replaced
// by "_ios", with the extension ".mp4" ("my_mac_demo_mac.mov" gives
// "my_mac_demo_ios.mp4"). None when the name does not end in "_mac". Names
// only: nothing is looked up on disk. The editor and the exporters find the
// companion by this one rule.
std::optional<std::filesystem::path> iosCompanionMovie(const std::filesystem::path& macMovie);

}  // namespace kestrova
