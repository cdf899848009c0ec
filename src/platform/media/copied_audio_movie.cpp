/*
 * Writes a movie whose video packets are copied unchanged from one file and whose audio packets
 * are copied, without re-encoding, from chosen spans of a recording, laid end to end. SpanPackets
 * walks the spans in order, seeking the recording to each span's start and retiming its packets so
 * that each span begins where the last one ended. writeCopies reads the video and, before writing
 * each video packet, pulls audio until it runs kAudioLeadSeconds ahead, so the muxer gets the two
 * streams close together. If anything fails, the public entry point removes the partly written
 * destination and rethrows.
 */
#include "platform/media/copied_audio_movie.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_error.h"
#include "platform/media/media_input.h"
#include "platform/media/stream_copy.h"

#include <cmath>
#include <optional>
#include <system_error>

namespace kestrova::platform {

namespace {

// Audio is written this far ahead of the video packet being written.
constexpr double kAudioLeadSeconds = 0.5;

// The recording's audio packets span after span, each retimed to where its
// span lies on the output timeline (in the audio stream's time base).
class SpanPackets {
public:
    SpanPackets(const std::filesystem::path& recording, const std::vector<AudioSpan>& spans)
        : path_(recording), spans_(spans), input_(ffmpeg::openLocalInput(recording)),
          stream_(ffmpeg::readOnlyStream(input_.get(), AVMEDIA_TYPE_AUDIO, recording)),
          durations_(*stream_), packet_(av_packet_alloc()) {
        if (!packet_) throw MediaError("Out of memory for a packet");
    }

    const AVStream& stream() const { return *stream_; }

    // The next packet in output time; none after the last span.
    AVPacket* next() {
        while (span_ < spans_.size()) {
            const AudioSpan& span = spans_[span_];
            if (!started_) {
                // The negated test also skips spans whose bounds are NaN, without any seek.
                if (!(span.sourceEnd > span.sourceStart)) {
                    ++span_;
                    continue;
                }
                start_ = timestamp(span.sourceStart);
                end_ = timestamp(span.sourceEnd);
                // A backward seek lands on or before start_, so the first packets read may begin
                // before the span; the midpoint test below sorts them out.
                checkFfmpeg(av_seek_frame(input_.get(), stream_->index, start_, AVSEEK_FLAG_BACKWARD),
                            "Cannot seek in " + path_.string());
                started_ = true;
            }
            av_packet_unref(packet_.get());
            const int read = av_read_frame(input_.get(), packet_.get());
            if (read != AVERROR_EOF) checkFfmpeg(read, "Cannot read " + path_.string());
            // A span ends at end of file, at a packet with no pts, or at the first packet starting
            // at or after its end. offset_ then grows by the span's length: for spans of 2–5 s and
            // 9–10 s with time base 1/48000, the second span starts at output time 144000.
            const bool ended = read == AVERROR_EOF || packet_->pts == AV_NOPTS_VALUE || packet_->pts >= end_;
            if (ended) {
                offset_ += end_ - start_;
                ++span_;
                started_ = false;
                continue;
            }
            durations_.fill(*packet_);
            const int64_t pts = packet_->pts;
            // A packet counts for the span that holds most of it; the first
            // span keeps its lead-in (the movie's edit list hides it).
            const int64_t middle = pts + packet_->duration / 2;
            // With 1024-tick packets, a packet at start_ - 600 has its middle at start_ - 88. It
            // is dropped in a later span, but kept in the first span because it ends at start_ +
            // 424.
            if (middle < start_ && (span_ > 0 || pts + packet_->duration <= start_)) continue;
            int64_t out = offset_ + pts - start_;
            // This keeps retimed packets from overlapping or going backwards where spans meet: a
            // packet that would start before the previous one ends is moved to that end.
            if (nextStart_ && out < *nextStart_) out = *nextStart_;
            packet_->pts = packet_->dts = out;
            nextStart_ = out + packet_->duration;
            return packet_.get();
        }
        return nullptr;
    }

private:
    // Seconds to stream ticks: 1.5 s with time base 1/48000 gives 72000.
    int64_t timestamp(double seconds) const { return int64_t(std::llround(seconds / av_q2d(stream_->time_base))); }

    std::filesystem::path path_;
    std::vector<AudioSpan> spans_;
    ffmpeg::Input input_;
    AVStream* stream_;
    ffmpeg::PacketDurations durations_;
    ffmpeg::Packet packet_;
    size_t span_ = 0;
    bool started_ = false;
    int64_t start_ = 0;
    int64_t end_ = 0;
    int64_t offset_ = 0;  // output time of the span's start
    std::optional<int64_t> nextStart_;
};

void writeCopies(const std::filesystem::path& video, const std::filesystem::path& destination,
                 const std::filesystem::path& recording, const std::vector<AudioSpan>& spans,
                 MovieContainer container) {
    ffmpeg::Input input = ffmpeg::openLocalInput(video);
    const AVStream* videoIn = ffmpeg::readOnlyStream(input.get(), AVMEDIA_TYPE_VIDEO, video);
    SpanPackets audio(recording, spans);

    AVFormatContext* raw = nullptr;
    checkFfmpeg(avformat_alloc_output_context2(&raw, nullptr, muxerName(container), destination.c_str()),
                "Cannot create " + destination.string());
    ffmpeg::Output output(raw);
    AVStream* videoOut = ffmpeg::addCopiedStream(raw, videoIn);
    AVStream* audioOut = ffmpeg::addCopiedStream(raw, &audio.stream());
    // The file is opened after both streams are added and before the header is written.
    checkFfmpeg(avio_open(&raw->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot create " + destination.string());
    AVDictionary* options = nullptr;
    // use_editlist goes in through the header options; the dictionary is freed afterwards,
    // whatever entries the muxer did or did not take.
    av_dict_set(&options, "use_editlist", "1", 0);
    const int header = avformat_write_header(raw, &options);
    av_dict_free(&options);
    checkFfmpeg(header, "Cannot write " + destination.string());

    // Timestamps are rescaled from the source stream's time base to the one the muxer chose; the
    // byte position is cleared because a position in the input means nothing in the output.
    const auto write = [&](AVPacket* packet, const AVStream& from, const AVStream* to) {
        av_packet_rescale_ts(packet, from.time_base, to->time_base);
        packet->stream_index = to->index;
        packet->pos = -1;
        checkFfmpeg(av_interleaved_write_frame(raw, packet), "Cannot write " + destination.string());
    };
    // Starting at minus infinity makes the first call read at least one audio packet.
    double audioEnd = -INFINITY;
    bool audioEnded = false;
    const auto copyAudioUntil = [&](double time) {
        while (!audioEnded && audioEnd < time) {
            AVPacket* packet = audio.next();
            if (!packet) {
                audioEnded = true;
                break;
            }
            audioEnd = double(packet->pts + packet->duration) * av_q2d(audio.stream().time_base);
            write(packet, audio.stream(), audioOut);
        }
    };

    ffmpeg::PacketDurations videoDurations(*videoIn);
    ffmpeg::Packet packet(av_packet_alloc());
    if (!packet) throw MediaError("Out of memory for a packet");
    while (true) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF) break;
        checkFfmpeg(read, "Cannot read " + video.string());
        // Only the video stream is copied; other packets of the video file are dropped.
        if (packet->stream_index != videoIn->index) {
            av_packet_unref(packet.get());
            continue;
        }
        // dts is preferred because packets arrive in decode order; a packet with neither stamp is
        // written without pulling audio first.
        const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (stamp != AV_NOPTS_VALUE) copyAudioUntil(double(stamp) * av_q2d(videoIn->time_base) + kAudioLeadSeconds);
        videoDurations.fill(*packet);
        write(packet.get(), *videoIn, videoOut);
    }
    // Once the video has ended, all remaining audio spans are written.
    copyAudioUntil(INFINITY);
    checkFfmpeg(av_write_trailer(raw), "Cannot complete " + destination.string());
}

}  // namespace

void writeMovieWithCopiedAudio(const std::filesystem::path& video, const std::filesystem::path& destination,
                               const std::filesystem::path& recording, const std::vector<AudioSpan>& spans,
                               MovieContainer container) {
    quietFfmpegLogging();
    try {
        writeCopies(video, destination, recording, spans, container);
    } catch (...) {
        // Errors from removing the file are ignored, so the original exception is the one that
        // propagates.
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

}  // namespace kestrova::platform
