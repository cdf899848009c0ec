#include "platform/media/stream_copy.h"

#include "platform/media/media_error.h"

#include <cstring>

namespace kestrova::platform::ffmpeg {

AVStream* addCopiedStream(AVFormatContext* output, const AVStream* input) {
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream) throw MediaError("Out of memory for a stream");
    checkFfmpeg(avcodec_parameters_copy(stream->codecpar, input->codecpar), "Cannot copy stream parameters");
    const unsigned tag = input->codecpar->codec_tag;
    const bool tagFits = tag && output->oformat->codec_tag &&
                         av_codec_get_id(output->oformat->codec_tag, tag) == input->codecpar->codec_id;
    stream->codecpar->codec_tag = tagFits ? tag : 0;
    stream->time_base = input->time_base;
    stream->disposition = input->disposition;
    for (int s = 0; s < input->nb_side_data; ++s) {
        const AVPacketSideData& side = input->side_data[s];
        uint8_t* copy = av_stream_new_side_data(stream, side.type, side.size);
        if (!copy) throw MediaError("Out of memory for stream side data");
        std::memcpy(copy, side.data, side.size);
    }
    return stream;
}

}  // namespace kestrova::platform::ffmpeg
