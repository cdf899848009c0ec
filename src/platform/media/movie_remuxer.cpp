#include "platform/media/movie_remuxer.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_input.h"
#include "platform/media/media_error.h"

#include <vector>

namespace kestrova::platform {

void remuxToMp4(const std::filesystem::path& source, const std::filesystem::path& destination, int nominalFrameRate,
                bool fastStart) {
    quietFfmpegLogging();
    ffmpeg::Input input = ffmpeg::openLocalInput(source);

    AVFormatContext* rawOutput = nullptr;
    checkFfmpeg(avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", destination.c_str()),
                "Cannot create " + destination.string());
    ffmpeg::Output output(rawOutput);

    std::vector<int> streamMap(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        AVStream* out = avformat_new_stream(output.get(), nullptr);
        if (!out) throw MediaError("Out of memory for a stream");
        checkFfmpeg(avcodec_parameters_copy(out->codecpar, in->codecpar), "Cannot copy stream parameters");
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        out->disposition = in->disposition;
        for (int s = 0; s < in->nb_side_data; ++s) {
            const AVPacketSideData& side = in->side_data[s];
            uint8_t* copy = av_stream_new_side_data(out, side.type, side.size);
            if (!copy) throw MediaError("Out of memory for stream side data");
            memcpy(copy, side.data, side.size);
        }
        streamMap[i] = out->index;
    }

    checkFfmpeg(avio_open(&output->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot create " + destination.string());
    AVDictionary* options = nullptr;
    if (fastStart) av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    checkFfmpeg(header, "Cannot write " + destination.string());

    // A fragmented movie's demuxer gives its last packets no duration; they
    // take the spacing of the ones before, so that each track keeps its length.
    std::vector<int64_t> lastDts(input->nb_streams, AV_NOPTS_VALUE);
    std::vector<int64_t> spacing(input->nb_streams, 0);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        if (in->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && in->codecpar->frame_size > 0) {
            spacing[i] = av_rescale_q(in->codecpar->frame_size, AVRational{1, in->codecpar->sample_rate}, in->time_base);
        } else if (in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && nominalFrameRate > 0) {
            spacing[i] = av_rescale_q(1, AVRational{1, nominalFrameRate}, in->time_base);
        }
    }
    ffmpeg::Packet packet(av_packet_alloc());
    while (true) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF) break;
        checkFfmpeg(read, "Cannot read " + source.string());
        const int target = streamMap[size_t(packet->stream_index)];
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const size_t source = size_t(packet->stream_index);
        if (packet->dts != AV_NOPTS_VALUE) {
            if (lastDts[source] != AV_NOPTS_VALUE && packet->dts > lastDts[source]) {
                spacing[source] = packet->dts - lastDts[source];
            }
            lastDts[source] = packet->dts;
        }
        if (packet->duration <= 0) packet->duration = spacing[source];
        av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                             output->streams[target]->time_base);
        packet->stream_index = target;
        packet->pos = -1;
        checkFfmpeg(av_interleaved_write_frame(output.get(), packet.get()), "Cannot write " + destination.string());
    }
    checkFfmpeg(av_write_trailer(output.get()), "Cannot complete " + destination.string());
}

}  // namespace kestrova::platform
