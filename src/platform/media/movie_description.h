#pragma once

// Describing the streams of an opened input. Internal to the media layer:
// the probe describes a whole movie, the frame reader its one video track.

#include "platform/media/movie_info.h"

struct AVFormatContext;
struct AVStream;

namespace kestrova::platform::ffmpeg {

VideoTrackInfo describeVideoStream(const AVStream* stream);
AudioTrackInfo describeAudioStream(const AVStream* stream);
MovieInfo describeMovie(const AVFormatContext* input);

}  // namespace kestrova::platform::ffmpeg
