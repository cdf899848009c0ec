/*
 * Copies an input stream's description into a new output stream and fills in missing packet
 * durations when remuxing with FFmpeg. addCopiedStream sets up each stream before output starts. A
 * PacketDurations per copied stream then has fill called on each packet in order, carrying the
 * last DTS and spacing from call to call.
 */
#include "platform/media/stream_copy.h"

#include "platform/media/media_error.h"

#include <cstring>

namespace kestrova::platform::ffmpeg {

AVStream* addCopiedStream(AVFormatContext* output, const AVStream* input) {
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream) throw MediaError("Out of memory for a stream");
    checkFfmpeg(avcodec_parameters_copy(stream->codecpar, input->codecpar), "Cannot copy stream parameters");
    const unsigned tag = input->codecpar->codec_tag;
    // A nonzero tag is kept only if the output format's tag table maps it back to the same codec
    // id; otherwise 0 lets the muxer choose.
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

PacketDurations::PacketDurations(const AVStream& stream, int nominalFrameRate) {
    const AVCodecParameters& codec = *stream.codecpar;
    if (codec.codec_type == AVMEDIA_TYPE_AUDIO && codec.frame_size > 0 && codec.sample_rate > 0) {
        // For example, an audio frame_size of 1024 at 48000 Hz in a 1/48000 time base gives a
        // spacing of 1024.
        spacing_ = av_rescale_q(codec.frame_size, AVRational{1, codec.sample_rate}, stream.time_base);
    } else if (codec.codec_type == AVMEDIA_TYPE_VIDEO) {
        const AVRational rate = nominalFrameRate > 0 ? AVRational{nominalFrameRate, 1} : stream.avg_frame_rate;
        // For example, 30 fps in a 1/15360 time base gives one frame of 512 ticks.
        if (rate.num > 0 && rate.den > 0) spacing_ = av_rescale_q(1, av_inv_q(rate), stream.time_base);
    }
}

void PacketDurations::fill(AVPacket& packet) {
    if (packet.dts != AV_NOPTS_VALUE) {
        // Spacing follows the latest rising DTS step, so a packet without a duration gets the gap
        // between the two before it; equal or falling DTS keep the old spacing.
        if (lastDts_ != AV_NOPTS_VALUE && packet.dts > lastDts_) spacing_ = packet.dts - lastDts_;
        lastDts_ = packet.dts;
    }
    if (packet.duration <= 0) packet.duration = spacing_;
}

}  // namespace kestrova::platform::ffmpeg
