#pragma once

#include <QString>

namespace kestrova {

// The text a settings row shows for a folder: a path of four or more
// components (the root counting as one) shortened to ".../" and its last two,
// a shorter one unchanged. "/Volumes/Work/Recordings/Projects" shows as
// ".../Recordings/Projects", "/Volumes/Work" as itself.
QString abbreviatedPath(const QString& path);

}  // namespace kestrova
