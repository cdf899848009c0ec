#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace kestrova {

// The built-in background wallpapers "wallpaper_1" ... "wallpaper_18": our
// own pictures (soft colour fields), drawn at 1920 × 1080 on first use and
// kept. Any other name has no picture: a stored name is only ever looked up
// here, never turned into a file name. Safe on any thread.
std::optional<QImage> builtInWallpaper(const QString& name);

}  // namespace kestrova
