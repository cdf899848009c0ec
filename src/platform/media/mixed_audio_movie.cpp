/*
 * Builds new movies whose video stream is copied packet by packet from one file, while the sound
 * is either decoded, mixed and re-encoded, or copied from a recording cut to spans.
 * AudioMovieOutput owns the muxer for the two re-encoding paths. Its constructor sets up both
 * streams and writes the header; writeVideo and encodeAudio may then be called in any mix, and
 * finish must come last to flush the encoder and write the trailer. The two streaming paths get
 * their sound through copyVideoInterleaved, which asks for audio up to each video packet's time
 * before writing that packet. Each public entry runs through writeOrRemove, so a failure deletes
 * the partial file.
 */
#include "platform/media/mixed_audio_movie.h"

#include "platform/media/audio_mixer.h"
#include "platform/media/audio_stream_decoder.h"
#include "platform/media/audio_track_encoder.h"
#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_error.h"
#include "platform/media/media_input.h"
#include "platform/media/stream_copy.h"

#include <cmath>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace kestrova::platform {

namespace {

// A movie being written: a copy of one video stream and one AAC track.
class AudioMovieOutput {
public:
    // Order matters here. The encoder must know whether the muxer wants a global header before it
    // opens, and its parameters must be copied into the audio stream. Only then may the header be
    // written, since avformat_write_header reads every stream's codecpar and may replace the time
    // bases set here.
    AudioMovieOutput(const std::filesystem::path& destination, MovieContainer container, const AVStream& video,
                     const MixedAudioSettings& settings)
        : destination_(destination), videoIn_(video), videoDurations_(video) {
        AVFormatContext* raw = nullptr;
        checkFfmpeg(avformat_alloc_output_context2(&raw, nullptr, muxerName(container), destination.c_str()),
                    "Cannot create " + destination.string());
        // output_ takes ownership at once, so the context is released if a later step of this
        // constructor throws.
        output_.reset(raw);
        videoOut_ = ffmpeg::addCopiedStream(raw, &video);

        // Muxers such as MP4 and QuickTime set AVFMT_GLOBALHEADER, asking for the codec setup data
        // in the stream header rather than in each packet.
        const bool globalHeader = raw->oformat->flags & AVFMT_GLOBALHEADER;
        encoder_ = std::make_unique<AudioTrackEncoder>(settings.sampleRate, settings.channels, settings.bitrate,
                                                      globalHeader);
        audioOut_ = avformat_new_stream(raw, nullptr);
        if (!audioOut_) throw MediaError("Out of memory for a stream");
        checkFfmpeg(avcodec_parameters_from_context(audioOut_->codecpar, encoder_->codecContext()),
                    "Cannot describe the audio track");
        audioOut_->time_base = encoder_->codecContext()->time_base;

        checkFfmpeg(avio_open(&raw->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot create " + destination.string());
        checkFfmpeg(avformat_write_header(raw, nullptr), "Cannot write " + destination.string());
    }

    // A packet of the copied video stream, in its own time base.
    void writeVideo(AVPacket* packet) {
        // Missing durations are filled while the packet is still in the input time base, before it
        // is rescaled.
        videoDurations_.fill(*packet);
        av_packet_rescale_ts(packet, videoIn_.time_base, videoOut_->time_base);
        packet->stream_index = videoOut_->index;
        // The byte position refers to the input file, so it is cleared. av_interleaved_write_frame
        // then takes the packet's data and leaves it blank, which is why callers do not unref it.
        packet->pos = -1;
        write(packet);
    }

    void encodeAudio(const AudioBuffer& buffer) {
        encoder_->encode(buffer, 0, [this](AVPacket* packet) { writeAudio(packet); });
    }

    void finish() {
        // The encoder is drained first so its last packets reach the muxer before the trailer
        // closes the file; nothing may be written after this.
        encoder_->finish([this](AVPacket* packet) { writeAudio(packet); });
        checkFfmpeg(av_write_trailer(output_.get()), "Cannot complete " + destination_.string());
    }

private:
    void writeAudio(AVPacket* packet) {
        // Rescaled from the encoder's clock to the stream's, which avformat_write_header may have
        // changed.
        av_packet_rescale_ts(packet, encoder_->codecContext()->time_base, audioOut_->time_base);
        packet->stream_index = audioOut_->index;
        write(packet);
    }

    void write(AVPacket* packet) {
        checkFfmpeg(av_interleaved_write_frame(output_.get(), packet), "Cannot write " + destination_.string());
    }

    std::filesystem::path destination_;
    const AVStream& videoIn_;
    ffmpeg::PacketDurations videoDurations_;
    ffmpeg::Output output_;
    AVStream* videoOut_ = nullptr;
    AVStream* audioOut_ = nullptr;
    std::unique_ptr<AudioTrackEncoder> encoder_;
};

void writeMixedMovie(const std::filesystem::path& source, const std::filesystem::path& destination,
                     const MixedAudioSettings& settings) {
    ffmpeg::Input input = ffmpeg::openLocalInput(source);

    int videoIndex = -1;
    std::vector<int> mixTrack(input->nb_streams, -1);
    std::vector<std::unique_ptr<ffmpeg::AudioStreamDecoder>> decoders;
    // The first video stream that is not cover art (an attached picture) is copied. Every audio
    // stream gets a mixer track numbered in file order: streams video, audio, subtitle, audio give
    // mixTrack {-1, 0, -1, 1}. All other streams are dropped.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoIndex = int(i);
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            mixTrack[i] = int(decoders.size());
            decoders.push_back(std::make_unique<ffmpeg::AudioStreamDecoder>(*stream, settings.sampleRate, settings.channels));
        }
    }
    if (videoIndex < 0) throw MediaError("No video track in " + source.string());

    // The container is always MP4 here, unlike the other two writers.
    AudioMovieOutput output(destination, MovieContainer::mp4, *input->streams[videoIndex], settings);
    AudioMixer mixer(settings.sampleRate, settings.channels, int(decoders.size()));
    // Encodes every block the mixer has ready. It is called after each audio packet, so mixed
    // sound is written as it becomes available rather than held to the end.
    auto encodeReady = [&] {
        while (auto mixed = mixer.takeMixed()) output.encodeAudio(*mixed);
    };

    ffmpeg::Packet packet(av_packet_alloc());
    if (!packet) throw MediaError("Out of memory for a packet");
    while (true) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF) break;
        checkFfmpeg(read, "Cannot read " + source.string());
        const int index = packet->stream_index;
        if (index == videoIndex) {
            // No unref here, since writing hands the packet's data to the muxer.
            output.writeVideo(packet.get());
        } else if (mixTrack[size_t(index)] >= 0) {
            const int track = mixTrack[size_t(index)];
            decoders[size_t(track)]->decode(packet.get(), [&](AudioBuffer buffer) { mixer.append(track, buffer); });
            // The decoder is done with the packet, so its reference is dropped and the next
            // av_read_frame starts from a blank packet.
            av_packet_unref(packet.get());
            encodeReady();
        } else {
            av_packet_unref(packet.get());
        }
    }
    // After end of file, each decoder is drained with a null packet and its track closed, so the
    // mixer can release sound it held back waiting for that track. The last encodeReady writes
    // that sound, and finish flushes the encoder.
    for (size_t track = 0; track < decoders.size(); ++track) {
        decoders[track]->decode(nullptr, [&](AudioBuffer buffer) { mixer.append(int(track), buffer); });
        mixer.endTrack(int(track));
    }
    encodeReady();
    output.finish();
}

// Audio is written this far ahead of the video packet being written.
constexpr double kAudioLeadSeconds = 0.5;

// Hands every packet of `videoIn` (a stream of `input`, read from `path`) to
// `writeVideo`, first letting `audioUntil` write the sound up to the packet's
// time and a little beyond, and at the end all the sound that is left: the
// two tracks are interleaved as they are written.
void copyVideoInterleaved(AVFormatContext* input, const AVStream& videoIn, const std::filesystem::path& path,
                          const std::function<void(AVPacket*)>& writeVideo,
                          const std::function<void(double)>& audioUntil) {
    ffmpeg::Packet packet(av_packet_alloc());
    if (!packet) throw MediaError("Out of memory for a packet");
    while (true) {
        const int read = av_read_frame(input, packet.get());
        if (read == AVERROR_EOF) break;
        checkFfmpeg(read, "Cannot read " + path.string());
        // Only the chosen video stream is copied; packets of every other stream are dropped.
        if (packet->stream_index != videoIn.index) {
            av_packet_unref(packet.get());
            continue;
        }
        // Decoding time is preferred, falling back to presentation time; a packet with neither is
        // written without first asking for sound. Example: dts 180000 in a 1/90000 time base is
        // 2.0 s, so sound is requested up to 2.5 s before the packet is written.
        const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (stamp != AV_NOPTS_VALUE) audioUntil(double(stamp) * av_q2d(videoIn.time_base) + kAudioLeadSeconds);
        writeVideo(packet.get());
    }
    // Infinity makes the callback drain whatever sound is left after the last video packet.
    audioUntil(INFINITY);
}

void writeVideoWithAudio(const std::filesystem::path& video, const std::filesystem::path& destination,
                         const AudioBufferSource& audio, MovieContainer container, const MixedAudioSettings& settings) {
    ffmpeg::Input input = ffmpeg::openLocalInput(video);
    const AVStream* videoIn = ffmpeg::readOnlyStream(input.get(), AVMEDIA_TYPE_VIDEO, video);
    AudioMovieOutput output(destination, container, *videoIn, settings);

    // audioEnd is the end, in seconds, of the last buffer encoded. Once the source returns
    // nothing, audioEnded stops any further call to it.
    double audioEnd = 0;
    bool audioEnded = false;
    const auto encodeAudioUntil = [&](double time) {
        // Buffers are pulled until one ends at or past the requested time. For example,
        // 1024-sample buffers at 48 kHz last about 21 ms, so a request for 2.5 s stops at the
        // first buffer ending at or after 2.5 s.
        while (!audioEnded && audioEnd < time) {
            std::optional<AudioBuffer> buffer = audio();
            if (!buffer) {
                audioEnded = true;
                break;
            }
            output.encodeAudio(*buffer);
            audioEnd = buffer->time + buffer->duration();
        }
    };

    copyVideoInterleaved(input.get(), *videoIn, video, [&](AVPacket* packet) { output.writeVideo(packet); },
                         encodeAudioUntil);
    output.finish();
}

// The recording's audio packets span after span, each retimed to where its
// span lies on the output timeline (in the audio stream's time base).
class SpanPackets {
public:
    // The recording is opened once and its audio stream found. spans_ holds its own copy, so the
    // caller's vector need not outlive this object.
    SpanPackets(const ReadableFile& recording, const std::vector<AudioSpan>& spans)
        : path_(recording.path), spans_(spans), input_(ffmpeg::openLocalInput(recording)),
          stream_(ffmpeg::readOnlyStream(input_.get(), AVMEDIA_TYPE_AUDIO, recording.path)),
          durations_(*stream_), packet_(av_packet_alloc()) {
        if (!packet_) throw MediaError("Out of memory for a packet");
    }

    const AVStream& stream() const { return *stream_; }

    // The next packet in output time; none after the last span.
    AVPacket* next() {
        // Each call resumes where the last one stopped: span_ and started_ say which span is being
        // read, offset_ where that span begins on the output, and nextStart_ where the last
        // returned packet ended.
        while (span_ < spans_.size()) {
            const AudioSpan& span = spans_[span_];
            if (!started_) {
                // Empty or reversed spans, and NaN bounds that fail the comparison, are skipped
                // without taking any output time.
                if (!(span.sourceEnd > span.sourceStart)) {
                    ++span_;
                    continue;
                }
                // Bounds are in the stream's ticks: a span from 1.0 s to 3.0 s in a 1/48000 time
                // base gives start_ 48000 and end_ 144000. The backward seek lands at or before
                // start_, so the packet that straddles the cut is read too.
                start_ = timestamp(span.sourceStart);
                end_ = timestamp(span.sourceEnd);
                checkFfmpeg(av_seek_frame(input_.get(), stream_->index, start_, AVSEEK_FLAG_BACKWARD),
                            "Cannot seek in " + path_.string());
                started_ = true;
            }
            // Releases any data the packet still holds, such as one skipped below, so
            // av_read_frame reads into a blank packet.
            av_packet_unref(packet_.get());
            const int read = av_read_frame(input_.get(), packet_.get());
            // End of file is not an error here: it ends the current span, like a packet at or past
            // end_.
            if (read != AVERROR_EOF) checkFfmpeg(read, "Cannot read " + path_.string());
            const bool ended = read == AVERROR_EOF || packet_->pts == AV_NOPTS_VALUE || packet_->pts >= end_;
            if (ended) {
                // Output time advances by the span's full source length whatever packets were
                // found, so later spans land where the video shows them; the span above adds
                // 96000.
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
            // With 1024-tick packets and start_ 48000, a packet at 47104 has its middle at 47616.
            // It is dropped in a later span but kept in the first, since it reaches 48128, past
            // start_. A packet at 47616 has its middle at 48128 and is kept in any span.
            if (middle < start_ && (span_ > 0 || pts + packet_->duration <= start_)) continue;
            // In the first span, that straddling packet maps to a negative time: 47104 - 48000 =
            // -896.
            int64_t out = offset_ + pts - start_;
            // A packet never starts before the previous one ended, so the first packet of a span
            // is pushed later rather than overlapping the last packet of the span before.
            if (nextStart_ && out < *nextStart_) out = *nextStart_;
            packet_->pts = packet_->dts = out;
            nextStart_ = out + packet_->duration;
            return packet_.get();
        }
        return nullptr;
    }

private:
    // Seconds to stream ticks, rounded to the nearest tick.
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
    // Empty until the first packet is returned, so only that packet can keep a negative time.
    std::optional<int64_t> nextStart_;
};

void writeVideoWithCopiedAudio(const std::filesystem::path& video, const std::filesystem::path& destination,
                                const ReadableFile& recording, const std::vector<AudioSpan>& spans,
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
    checkFfmpeg(avio_open(&raw->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot create " + destination.string());
    // A first span that starts inside a packet keeps its lead-in, hidden by an edit list.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "use_editlist", "1", 0);
    const int header = avformat_write_header(raw, &options);
    // The options are freed before the result is checked, so a failing header does not leak them.
    av_dict_free(&options);
    checkFfmpeg(header, "Cannot write " + destination.string());

    // Rescales the packet in place and hands it to the muxer, which leaves it blank; anything read
    // from the packet must be read before this call.
    const auto write = [&](AVPacket* packet, const AVStream& from, const AVStream* to) {
        av_packet_rescale_ts(packet, from.time_base, to->time_base);
        packet->stream_index = to->index;
        packet->pos = -1;
        checkFfmpeg(av_interleaved_write_frame(raw, packet), "Cannot write " + destination.string());
    };
    // Starts at minus infinity so the first request always pulls a packet, even for a zero or
    // negative time, since the first audio packet may lie before zero.
    double audioEnd = -INFINITY;
    bool audioEnded = false;
    const auto copyAudioUntil = [&](double time) {
        while (!audioEnded && audioEnd < time) {
            AVPacket* packet = audio.next();
            if (!packet) {
                audioEnded = true;
                break;
            }
            // The packet's end, in seconds on the output timeline, is taken before write rescales
            // and blanks it.
            audioEnd = double(packet->pts + packet->duration) * av_q2d(audio.stream().time_base);
            write(packet, audio.stream(), audioOut);
        }
    };
    ffmpeg::PacketDurations videoDurations(*videoIn);
    copyVideoInterleaved(input.get(), *videoIn, video, [&](AVPacket* packet) {
        // Durations are filled in the input time base, before write rescales the packet.
        videoDurations.fill(*packet);
        write(packet, *videoIn, videoOut);
    }, copyAudioUntil);
    checkFfmpeg(av_write_trailer(raw), "Cannot complete " + destination.string());
}

// Runs `write`; on failure removes what it left at destination.
template <typename Write>
void writeOrRemove(const std::filesystem::path& destination, Write write) {
    // FFmpeg's logging is quieted before any work starts.
    quietFfmpegLogging();
    try {
        write();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

}  // namespace

void writeMovieWithMixedAudio(const std::filesystem::path& source, const std::filesystem::path& destination,
                              const MixedAudioSettings& settings) {
    writeOrRemove(destination, [&] { writeMixedMovie(source, destination, settings); });
}

void writeMovieWithAudio(const std::filesystem::path& video, const std::filesystem::path& destination,
                         const AudioBufferSource& audio, MovieContainer container, const MixedAudioSettings& settings) {
    writeOrRemove(destination, [&] { writeVideoWithAudio(video, destination, audio, container, settings); });
}

void writeMovieWithCopiedAudio(const std::filesystem::path& video, const std::filesystem::path& destination,
                               const ReadableFile& recording, const std::vector<AudioSpan>& spans,
                               MovieContainer container) {
    writeOrRemove(destination, [&] { writeVideoWithCopiedAudio(video, destination, recording, spans, container); });
}

}  // namespace kestrova::platform
