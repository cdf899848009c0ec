#pragma once

#include <filesystem>
#include <string_view>

namespace kestrova::platform {

// Replaces `file` with `contents` so that readers see either the old or the
// new file, never a torn one: the data goes to a temporary file in the same
// folder, is flushed to disk and then renamed over `file`. The folder must
// exist. Throws std::system_error; on failure the old file is untouched and
// no temporary file is left behind.
void writeFileAtomically(const std::filesystem::path& file, std::string_view contents);

// Flushes a file's data, or a folder's entries (so that renames in it last),
// to disk. Throws std::system_error.
void syncToDisk(const std::filesystem::path& fileOrFolder);

}  // namespace kestrova::platform
