#pragma once

#include <QString>

#include <filesystem>

namespace kestrova {

// A name fit for a project and a file: trimmed, every "/", ":", line break
// and tab replaced by "-", runs of spaces collapsed to one, trimmed again.
// Empty when nothing is left.
QString sanitizedProjectName(const QString& text);

// The name an editor window starts with: the video's file name without its
// extension, sanitized. Empty for a name of spaces only.
QString initialProjectName(const std::filesystem::path& videoURL);

}  // namespace kestrova
