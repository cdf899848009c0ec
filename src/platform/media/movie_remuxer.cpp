/*
 * Copies movie streams into a new MP4 or QuickTime file without decoding: remuxToMp4 rewraps a
 * whole file, and copyMovieSpan cuts out a time range. Both follow the same steps. Each video and
 * audio stream is mapped to a copied output stream, the file is opened and the header written,
 * then packets are read, rescaled to the output time bases and written, ending with the trailer.
 * Other stream kinds are read and dropped.
 */
#include "platform/media/movie_remuxer.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_input.h"
#include "platform/media/media_error.h"
#include "platform/media/stream_copy.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova::platform {

namespace {

// An output stream for every video and audio stream of `input`; -1 for the
// streams left out.
std::vector<int> addCopiedStreams(const AVFormatContext* input, AVFormatContext* output) {
    // Indexed by input stream: video, data, audio give {0, -1, 1}.
    std::vector<int> streamMap(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVMediaType type = input->streams[i]->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        streamMap[i] = ffmpeg::addCopiedStream(output, input->streams[i])->index;
    }
    return streamMap;
}

ffmpeg::Output createOutput(const std::filesystem::path& destination, const char* muxer) {
    AVFormatContext* raw = nullptr;
    checkFfmpeg(avformat_alloc_output_context2(&raw, nullptr, muxer, destination.c_str()),
                "Cannot create " + destination.string());
    return ffmpeg::Output(raw);
}

// Opens the file and writes the header with one muxer option, when given.
void openAndWriteHeader(AVFormatContext* output, const std::filesystem::path& destination, const char* option = nullptr,
                        const char* value = nullptr) {
    checkFfmpeg(avio_open(&output->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot create " + destination.string());
    AVDictionary* options = nullptr;
    // The dictionary is freed before the result is checked, so it does not leak on failure.
    if (option) av_dict_set(&options, option, value, 0);
    const int written = avformat_write_header(output, &options);
    av_dict_free(&options);
    checkFfmpeg(written, "Cannot write " + destination.string());
}

}  // namespace

void remuxToMp4(const std::filesystem::path& source, const std::filesystem::path& destination, int nominalFrameRate,
                bool fastStart) {
    quietFfmpegLogging();
    ffmpeg::Input input = ffmpeg::openLocalInput(source);
    ffmpeg::Output output = createOutput(destination, "mp4");
    const std::vector<int> streamMap = addCopiedStreams(input.get(), output.get());

    if (fastStart) {
        // faststart makes the muxer move the index to the front of the file in a second pass when
        // the trailer is written.
        openAndWriteHeader(output.get(), destination, "movflags", "+faststart");
    } else {
        openAndWriteHeader(output.get(), destination);
    }

    // A fragmented movie's demuxer gives its last packets no duration; they
    // take the spacing of the ones before, so that each track keeps its length.
    std::vector<ffmpeg::PacketDurations> durations;
    // One entry per input stream, so it is indexed by stream_index just like streamMap.
    for (unsigned i = 0; i < input->nb_streams; ++i) durations.emplace_back(*input->streams[i], nominalFrameRate);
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
        durations[size_t(packet->stream_index)].fill(*packet);
        // Durations are filled in the input time base before the rescale, and pos is cleared
        // because it points into the source.
        av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                             output->streams[target]->time_base);
        packet->stream_index = target;
        packet->pos = -1;
        checkFfmpeg(av_interleaved_write_frame(output.get(), packet.get()), "Cannot write " + destination.string());
    }
    checkFfmpeg(av_write_trailer(output.get()), "Cannot complete " + destination.string());
}

void copyMovieSpan(const ReadableFile& source, const std::filesystem::path& destination, double start, double end,
                   MovieContainer container) {
    quietFfmpegLogging();
    ffmpeg::Input input = ffmpeg::openLocalInput(source);
    ffmpeg::Output output = createOutput(destination, muxerName(container));
    const std::vector<int> streamMap = addCopiedStreams(input.get(), output.get());
    // Negative times (the lead-in before the in-point) become edit lists.
    openAndWriteHeader(output.get(), destination, "use_editlist", "1");

    // The seek uses the video stream when there is one, so reading starts at a key frame at or
    // before start. Without video, the seek is over the whole file in AV_TIME_BASE units.
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const auto timestampOf = [&](int stream, double seconds) {
        return int64_t(std::llround(seconds / av_q2d(input->streams[stream]->time_base)));
    };
    if (video >= 0) {
        checkFfmpeg(av_seek_frame(input.get(), video, timestampOf(video, start), AVSEEK_FLAG_BACKWARD),
                    "Cannot seek in " + source.path.string());
    } else {
        checkFfmpeg(av_seek_frame(input.get(), -1, int64_t(std::llround(start * AV_TIME_BASE)), AVSEEK_FLAG_BACKWARD),
                    "Cannot seek in " + source.path.string());
    }

    struct Track {
        int64_t start = 0;
        int64_t end = 0;
        bool started = false;  // video: the first key frame was copied
        bool done = false;     // decoding order has passed the end
    };
    std::vector<Track> tracks(input->nb_streams);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (streamMap[i] < 0) continue;
        // Each track's bounds are in its own ticks: a start of 2.0 s is 96000 at 1/48000 and
        // 180000 at 1/90000.
        tracks[i].start = timestampOf(int(i), start);
        tracks[i].end = timestampOf(int(i), end);
    }
    const auto allDone = [&] {
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            if (streamMap[i] >= 0 && !tracks[i].done) return false;
        }
        return true;
    };

    ffmpeg::Packet packet(av_packet_alloc());
    // Reading stops once every copied track's decoding time has reached its end, or at end of file
    // if one never does.
    while (!allDone()) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF) break;
        checkFfmpeg(read, "Cannot read " + source.path.string());
        const int index = packet->stream_index;
        const int target = streamMap[size_t(index)];
        Track& track = tracks[size_t(index)];
        // A packet missing one stamp takes the other.
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : pts;
        if (target >= 0 && dts >= track.end) track.done = true;
        // Any packet presented before the end is a candidate, including ones before start.
        bool keep = target >= 0 && pts != AV_NOPTS_VALUE && pts < track.end;
        if (keep && input->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            // Decoding starts at a key frame; what comes before it cannot be shown.
            if (!track.started && !(packet->flags & AV_PKT_FLAG_KEY)) keep = false;
            // From the first key frame on, every video packet is kept, even before start: the
            // decoder needs them, and their negative times become edit lists.
            if (keep) track.started = true;
        } else if (keep) {
            // Sound is kept when it reaches past start. At 1/48000 with start 96000, a packet at
            // 95500 lasting 1024 ends at 96524, so it is kept with output time -500.
            keep = pts + std::max<int64_t>(packet->duration, 0) > track.start;
        }
        if (!keep) {
            av_packet_unref(packet.get());
            continue;
        }
        // Shifting by the track's start puts the in-point at time 0 in every track.
        packet->pts = pts - track.start;
        packet->dts = dts - track.start;
        av_packet_rescale_ts(packet.get(), input->streams[index]->time_base, output->streams[target]->time_base);
        packet->stream_index = target;
        packet->pos = -1;
        checkFfmpeg(av_interleaved_write_frame(output.get(), packet.get()), "Cannot write " + destination.string());
    }
    checkFfmpeg(av_write_trailer(output.get()), "Cannot complete " + destination.string());
}

}  // namespace kestrova::platform
