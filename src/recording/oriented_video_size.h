#pragma once

#include "platform/media/movie_info.h"
#include "platform/media/video_transform.h"

#include <QSizeF>

#include <filesystem>

namespace kestrova {

// How large a video shows on screen: its pixel size, with width and height
// exchanged when its transform is a quarter turn (|a| and |d| both below 0.01;
// only a and d are looked at).
QSizeF orientedVideoSize(const QSizeF& pixelSize, const platform::VideoTransform& transform);

// The same for a track as the movie reader describes it (its encoded size, or
// its natural size when the encoded one is not known).
QSizeF loadOrientedVideoSize(const platform::VideoTrackInfo& track);

// The same for the first video track of a movie file. Throws platform::MediaError
// when the file cannot be read or has no video track.
QSizeF loadOrientedVideoSize(const std::filesystem::path& movie);

}  // namespace kestrova
