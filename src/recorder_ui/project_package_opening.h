#pragma once

#include <filesystem>

namespace kestrova {

// Opens a saved project package in a new editor window: reads and decodes
// its "project.json" and opens the editor on the package's main video and
// the package, without automatic zoom. Throws std::exception (the file cannot
// be read, is not a valid project, or names a main video outside the
// package); then no window is opened.
void openProjectPackage(const std::filesystem::path& packageFolder);

}  // namespace kestrova
