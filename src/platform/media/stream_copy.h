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

// Gives a copied stream's packets that carry no duration (a fragmented
// movie's last ones, or every packet of some writers) the spacing of the
// stream's packets before them, so that the copy keeps the track's length.
// The first takes one frame: of the audio codec, or at `nominalFrameRate`
// (else the stream's average frame rate) for video.
class PacketDurations {
public:
    explicit PacketDurations(const AVStream& stream, int nominalFrameRate = 0);
    // `packet` is in the stream's time base.
    void fill(AVPacket& packet);

private:
    int64_t lastDts_ = AV_NOPTS_VALUE;
    int64_t spacing_ = 0;
};

}  // namespace kestrova::platform::ffmpeg
