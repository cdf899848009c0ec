#include "platform/media/mixed_audio_movie.h"

#include "platform/media/audio_mixer.h"
#include "platform/media/audio_track_encoder.h"
#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_input.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

namespace kestrova::platform {

namespace {

// Beyond this the decoder trusts a frame's own time over the running position.
constexpr double kResyncSeconds = 0.05;

// Decodes one audio stream into interleaved float buffers in the mix format,
// timed on the movie's clock.
class AudioStreamDecoder {
public:
    AudioStreamDecoder(const AVStream& stream, const MixedAudioSettings& settings)
        : timeBase_(stream.time_base), settings_(settings) {
        const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
        if (!codec) throw MediaError("No decoder for audio codec " + std::string(avcodec_get_name(stream.codecpar->codec_id)));
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_) throw MediaError("Out of memory for an audio decoder");
        checkFfmpeg(avcodec_parameters_to_context(codec_.get(), stream.codecpar), "Cannot read the audio track's format");
        codec_->pkt_timebase = stream.time_base;
        checkFfmpeg(avcodec_open2(codec_.get(), codec, nullptr), "Cannot open the audio decoder");
    }
    ~AudioStreamDecoder() { av_channel_layout_uninit(&swrLayout_); }
    AudioStreamDecoder(const AudioStreamDecoder&) = delete;
    AudioStreamDecoder& operator=(const AudioStreamDecoder&) = delete;

    // Sends a packet (null to drain) and hands every decoded buffer to `take`.
    template <typename Take>
    void decode(const AVPacket* packet, Take&& take) {
        const int sent = avcodec_send_packet(codec_.get(), packet);
        if (sent < 0 && sent != AVERROR_EOF) checkFfmpeg(sent, "Cannot decode audio");
        while (true) {
            const int received = avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
            checkFfmpeg(received, "Cannot decode audio");
            take(convert(*frame_));
            av_frame_unref(frame_.get());
        }
    }

private:
    AudioBuffer convert(const AVFrame& frame) {
        if (!swr_ || swrFormat_ != frame.format || swrRate_ != frame.sample_rate ||
            av_channel_layout_compare(&swrLayout_, &frame.ch_layout) != 0) {
            av_channel_layout_uninit(&swrLayout_);
            checkFfmpeg(av_channel_layout_copy(&swrLayout_, &frame.ch_layout), "Cannot copy a channel layout");
            AVChannelLayout out{};
            av_channel_layout_default(&out, settings_.channels);
            SwrContext* raw = nullptr;
            checkFfmpeg(swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_FLT, settings_.sampleRate, &swrLayout_,
                                            AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr),
                        "Cannot create the audio resampler");
            swr_.reset(raw);
            av_channel_layout_uninit(&out);
            checkFfmpeg(swr_init(swr_.get()), "Cannot start the audio resampler");
            swrFormat_ = frame.format;
            swrRate_ = frame.sample_rate;
        }
        AudioBuffer buffer;
        buffer.sampleRate = settings_.sampleRate;
        buffer.channels = settings_.channels;
        const int capacity = swr_get_out_samples(swr_.get(), frame.nb_samples);
        buffer.samples.resize(size_t(std::max(capacity, 0)) * size_t(settings_.channels));
        uint8_t* out = reinterpret_cast<uint8_t*>(buffer.samples.data());
        const int made = checkFfmpeg(
            swr_convert(swr_.get(), &out, capacity, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples),
            "Cannot resample audio");
        buffer.samples.resize(size_t(made) * size_t(settings_.channels));

        const int64_t stamp = frame.best_effort_timestamp;
        const double frameTime = stamp != AV_NOPTS_VALUE ? stamp * av_q2d(timeBase_) : nextTime_;
        if (!started_ || std::abs(frameTime - nextTime_) > kResyncSeconds) nextTime_ = frameTime;
        started_ = true;
        buffer.time = nextTime_;
        nextTime_ += buffer.duration();
        return buffer;
    }

    AVRational timeBase_;
    MixedAudioSettings settings_;
    ffmpeg::CodecContext codec_;
    ffmpeg::Frame frame_{av_frame_alloc()};
    ffmpeg::Swr swr_;
    int swrFormat_ = -1;
    int swrRate_ = 0;
    AVChannelLayout swrLayout_{};
    bool started_ = false;
    double nextTime_ = 0;
};

void writeMixedMovie(const std::filesystem::path& source, const std::filesystem::path& destination,
                     const MixedAudioSettings& settings) {
    ffmpeg::Input input = ffmpeg::openLocalInput(source);

    int videoIndex = -1;
    std::vector<int> mixTrack(input->nb_streams, -1);
    std::vector<std::unique_ptr<AudioStreamDecoder>> decoders;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoIndex = int(i);
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            mixTrack[i] = int(decoders.size());
            decoders.push_back(std::make_unique<AudioStreamDecoder>(*stream, settings));
        }
    }
    if (videoIndex < 0) throw MediaError("No video track in " + source.string());

    AVFormatContext* rawOutput = nullptr;
    checkFfmpeg(avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", destination.c_str()),
                "Cannot create " + destination.string());
    ffmpeg::Output output(rawOutput);

    const AVStream* videoIn = input->streams[videoIndex];
    AVStream* videoOut = avformat_new_stream(output.get(), nullptr);
    if (!videoOut) throw MediaError("Out of memory for a stream");
    checkFfmpeg(avcodec_parameters_copy(videoOut->codecpar, videoIn->codecpar), "Cannot copy stream parameters");
    videoOut->codecpar->codec_tag = 0;
    videoOut->time_base = videoIn->time_base;
    videoOut->disposition = videoIn->disposition;
    for (int s = 0; s < videoIn->nb_side_data; ++s) {
        const AVPacketSideData& side = videoIn->side_data[s];
        uint8_t* copy = av_stream_new_side_data(videoOut, side.type, side.size);
        if (!copy) throw MediaError("Out of memory for stream side data");
        std::memcpy(copy, side.data, side.size);
    }

    const bool globalHeader = output->oformat->flags & AVFMT_GLOBALHEADER;
    AudioTrackEncoder encoder(settings.sampleRate, settings.channels, settings.bitrate, globalHeader);
    AVStream* audioOut = avformat_new_stream(output.get(), nullptr);
    if (!audioOut) throw MediaError("Out of memory for a stream");
    checkFfmpeg(avcodec_parameters_from_context(audioOut->codecpar, encoder.codecContext()),
                "Cannot describe the audio track");
    audioOut->time_base = encoder.codecContext()->time_base;

    checkFfmpeg(avio_open(&output->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot create " + destination.string());
    checkFfmpeg(avformat_write_header(output.get(), nullptr), "Cannot write " + destination.string());

    const AVRational encoderTimeBase = encoder.codecContext()->time_base;
    auto writeAudio = [&](AVPacket* packet) {
        av_packet_rescale_ts(packet, encoderTimeBase, audioOut->time_base);
        packet->stream_index = audioOut->index;
        checkFfmpeg(av_interleaved_write_frame(output.get(), packet), "Cannot write " + destination.string());
    };
    AudioMixer mixer(settings.sampleRate, settings.channels, int(decoders.size()));
    auto encodeReady = [&] {
        while (auto mixed = mixer.takeMixed()) encoder.encode(*mixed, 0, writeAudio);
    };

    ffmpeg::Packet packet(av_packet_alloc());
    if (!packet) throw MediaError("Out of memory for a packet");
    while (true) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF) break;
        checkFfmpeg(read, "Cannot read " + source.string());
        const int index = packet->stream_index;
        if (index == videoIndex) {
            av_packet_rescale_ts(packet.get(), videoIn->time_base, videoOut->time_base);
            packet->stream_index = videoOut->index;
            packet->pos = -1;
            checkFfmpeg(av_interleaved_write_frame(output.get(), packet.get()), "Cannot write " + destination.string());
        } else if (mixTrack[size_t(index)] >= 0) {
            const int track = mixTrack[size_t(index)];
            decoders[size_t(track)]->decode(packet.get(), [&](const AudioBuffer& buffer) { mixer.append(track, buffer); });
            av_packet_unref(packet.get());
            encodeReady();
        } else {
            av_packet_unref(packet.get());
        }
    }
    for (size_t track = 0; track < decoders.size(); ++track) {
        decoders[track]->decode(nullptr, [&](const AudioBuffer& buffer) { mixer.append(int(track), buffer); });
        mixer.endTrack(int(track));
    }
    encodeReady();
    encoder.finish(writeAudio);
    checkFfmpeg(av_write_trailer(output.get()), "Cannot complete " + destination.string());
}

}  // namespace

void writeMovieWithMixedAudio(const std::filesystem::path& source, const std::filesystem::path& destination,
                              const MixedAudioSettings& settings) {
    quietFfmpegLogging();
    try {
        writeMixedMovie(source, destination, settings);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

}  // namespace kestrova::platform
