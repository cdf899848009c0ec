#pragma once

#include <filesystem>

namespace kestrova::platform::paths {

// The user's home folder: $HOME, as every other program of the session sees
// it; the password database's entry only when $HOME holds no absolute path.
// $KESTROVA_HOME, when it holds an absolute path, stands in for both (tests
// give each run a private home that way).
std::filesystem::path realHomeDirectory();

// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path configDirectory();

// Application support: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path applicationSupportDirectory();

// Caches: $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path cachesDirectory();

// The user's videos folder: $XDG_VIDEOS_DIR, else the folder named in
// user-dirs.dirs, else ~/Videos.
std::filesystem::path moviesDirectory();

// The temporary folder: $TMPDIR, else /tmp.
std::filesystem::path temporaryDirectory();

// Whether anything is at `path`: a file, a folder or a symbolic link, also one
// whose target is gone. An error reading the entry counts as nothing there.
bool entryExists(const std::filesystem::path& path);

}  // namespace kestrova::platform::paths
