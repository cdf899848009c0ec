#pragma once

// Describing the streams of an opened input. Internal to the media layer:
// the probe describes a whole movie, the frame reader its one video track.

#include "platform/media/media_input.h"
#include "platform/media/movie_info.h"

struct AVFormatContext;
struct AVStream;

namespace kestrova::platform::ffmpeg {

VideoTrackInfo describeVideoStream(const AVStream* stream);
AudioTrackInfo describeAudioStream(const AVStream* stream);
MovieInfo describeMovie(const AVFormatContext* input);
InputFormats inputFormats(MediaFileKind kind);

}  // namespace kestrova::platform::ffmpeg
