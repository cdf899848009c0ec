/*
 * Computes the size at which a video is displayed, from a pixel size and transform, from a track,
 * or from a movie file's first video track. Each overload passes its data down to
 * orientedVideoSize.
 */
#include "recording/oriented_video_size.h"

#include "platform/media/media_error.h"

#include <cmath>

namespace kestrova {

QSizeF orientedVideoSize(const QSizeF& pixelSize, const platform::VideoTransform& transform) {
    // A quarter turn has a and d near zero, so 1920 x 1080 becomes 1080 x 1920. Any other
    // transform, including a half turn or a flip, keeps the size.
    if (std::abs(transform.a) < 0.01 && std::abs(transform.d) < 0.01) return pixelSize.transposed();
    return pixelSize;
}

QSizeF loadOrientedVideoSize(const platform::VideoTrackInfo& track) {
    return orientedVideoSize(track.pixelSize(), track.transform);
}

QSizeF loadOrientedVideoSize(const std::filesystem::path& movie) {
    const platform::MovieInfo info = platform::readMovieInfo(movie);
    // A file read without error but holding no video track is reported as a MediaError naming the
    // file.
    if (info.videoTracks.empty()) throw platform::MediaError(movie.string() + " has no video track");
    return loadOrientedVideoSize(info.videoTracks.front());
}

}  // namespace kestrova
