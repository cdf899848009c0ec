#pragma once

#include <filesystem>

namespace kestrova {

// Opens a saved project package in a new editor window: finishes or removes
// what a stopped save left, reads and decodes its "project.json" and opens
// the editor on the package's main video and the package, without automatic
// zoom. Throws std::exception with a message naming the file (the document
// cannot be read or is not a valid project; the main video is missing, leads
// out of the package, is no regular file or cannot be played); then no window
// is opened.
void openProjectPackage(const std::filesystem::path& packageFolder);

}  // namespace kestrova
