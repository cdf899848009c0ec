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

// Whether `file` exists and, once every link on its way is followed, lies
// inside `folder` (below it, not the folder itself): a link in a package
// cannot lead out of it.
bool resolvesInside(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace kestrova::platform
