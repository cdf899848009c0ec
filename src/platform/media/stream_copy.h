#pragma once

// Copying a stream of one movie into another without re-encoding it.
// Internal to the media layer.

#include "platform/media/ffmpeg_handles.h"

namespace kestrova::platform::ffmpeg {

// A new stream of `output` with the parameters, time base, disposition and
// side data (the display matrix) of `input`. The source's sample description
// tag ("hvc1", "avc1") is kept when the output's container knows it for that
// codec, else the container chooses. Throws MediaError.
AVStream* addCopiedStream(AVFormatContext* output, const AVStream* input);

}  // namespace kestrova::platform::ffmpeg
