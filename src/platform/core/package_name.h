#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace kestrova::platform {

// A file name stored inside a package (a project package's "project.json"
// names its media this way) must stay inside the package: it is not empty,
// not absolute, has no empty, "." or ".." components and no NUL characters.
bool isPackageRelativeName(const QString& name);

// The file `name` names inside `package`, or no value when `name` is not a
// package-relative name.
std::optional<std::filesystem::path> resolvePackageRelativeName(const std::filesystem::path& package,
                                                                const QString& name);

// Where `file` is once the folder `from` was moved to `to`: at the same place
// inside `to` when it lay inside `from` (by name), else where it was.
std::filesystem::path movedWith(const std::filesystem::path& file, const std::filesystem::path& from,
                                const std::filesystem::path& to);

}  // namespace kestrova::platform
