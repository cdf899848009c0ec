/*
 * Decodes one FFmpeg audio stream and resamples each decoded frame to interleaved float PCM at a
 * fixed rate and channel count, stamped with a start time in seconds. decode sends a packet, or
 * null to drain, and passes every frame it receives through convert. convert rebuilds the
 * resampler whenever the frame's format, rate or layout changes, and keeps a running time that
 * takes the frame's own stamp only at the start or after a jump beyond kResyncSeconds. reset is
 * meant to follow a seek, so the next buffer takes its time from its own frame.
 */
#include "platform/media/audio_stream_decoder.h"

#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <vector>

namespace kestrova::platform::ffmpeg {

namespace {
// Beyond this the decoder trusts a frame's own time over the running position.
constexpr double kResyncSeconds = 0.05;
}  // namespace

AudioStreamDecoder::AudioStreamDecoder(const AVStream& stream, int sampleRate, int channels)
    : timeBase_(stream.time_base), sampleRate_(sampleRate), channels_(channels) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) throw MediaError("No decoder for audio codec " + std::string(avcodec_get_name(stream.codecpar->codec_id)));
    codec_.reset(avcodec_alloc_context3(codec));
    // frame_ comes from its member initializer, so a failed av_frame_alloc is caught here, before
    // any decoding.
    if (!codec_ || !frame_) throw MediaError("Out of memory for an audio decoder");
    checkFfmpeg(avcodec_parameters_to_context(codec_.get(), stream.codecpar), "Cannot read the audio track's format");
    // With the packet time base set, best_effort_timestamp comes back in stream.time_base units,
    // which convert scales by timeBase_.
    codec_->pkt_timebase = stream.time_base;
    checkFfmpeg(avcodec_open2(codec_.get(), codec, nullptr), "Cannot open the audio decoder");
}

// swrLayout_ may own memory after av_channel_layout_copy, so it is released here.
AudioStreamDecoder::~AudioStreamDecoder() { av_channel_layout_uninit(&swrLayout_); }

void AudioStreamDecoder::decode(const AVPacket* packet, const std::function<void(AudioBuffer)>& take) {
    const int sent = avcodec_send_packet(codec_.get(), packet);
    // AVERROR_EOF from sending means the decoder is already draining; the receive loop then just
    // collects what is left.
    if (sent < 0 && sent != AVERROR_EOF) checkFfmpeg(sent, "Cannot decode audio");
    while (true) {
        const int received = avcodec_receive_frame(codec_.get(), frame_.get());
        // EAGAIN means another packet is needed; EOF means a null packet has drained every frame.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
        checkFfmpeg(received, "Cannot decode audio");
        AudioBuffer buffer = convert(*frame_);
        // The frame is released before take runs, so frame_ is empty for the next receive even if
        // take throws.
        av_frame_unref(frame_.get());
        take(std::move(buffer));
    }
}

void AudioStreamDecoder::reset() {
    avcodec_flush_buffers(codec_.get());
    // Dropping the resampler also drops samples buffered inside it from before the seek.
    swr_.reset();
    started_ = false;
}

AudioBuffer AudioStreamDecoder::convert(const AVFrame& frame) {
    // For example, a stream that switches from mono to stereo gets a new resampler.
    if (!swr_ || swrFormat_ != frame.format || swrRate_ != frame.sample_rate ||
        av_channel_layout_compare(&swrLayout_, &frame.ch_layout) != 0) {
        av_channel_layout_uninit(&swrLayout_);
        checkFfmpeg(av_channel_layout_copy(&swrLayout_, &frame.ch_layout), "Cannot copy a channel layout");
        AVChannelLayout out{};
        av_channel_layout_default(&out, channels_);
        SwrContext* raw = nullptr;
        checkFfmpeg(swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_FLT, sampleRate_, &swrLayout_,
                                        AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr),
                    "Cannot create the audio resampler");
        swr_.reset(raw);
        av_channel_layout_uninit(&out);
        // A mono sound goes to every channel at its own level, as players do,
        // not lowered as the centre channel of a surround mix would be.
        if (frame.ch_layout.nb_channels == 1) {
            const std::vector<double> everyChannel(size_t(channels_), 1.0);
            checkFfmpeg(swr_set_matrix(swr_.get(), everyChannel.data(), 1), "Cannot create the audio resampler");
        }
        checkFfmpeg(swr_init(swr_.get()), "Cannot start the audio resampler");
        swrFormat_ = frame.format;
        swrRate_ = frame.sample_rate;
    }
    AudioBuffer buffer;
    buffer.sampleRate = sampleRate_;
    buffer.channels = channels_;
    // This is an upper bound that includes samples the resampler still holds; the buffer is shrunk
    // to the count actually made.
    const int capacity = swr_get_out_samples(swr_.get(), frame.nb_samples);
    buffer.samples.resize(size_t(std::max(capacity, 0)) * size_t(channels_));
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer.samples.data());
    const int made = checkFfmpeg(
        swr_convert(swr_.get(), &out, capacity, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples),
        "Cannot resample audio");
    buffer.samples.resize(size_t(made) * size_t(channels_));

    const int64_t stamp = frame.best_effort_timestamp;
    const double frameTime = stamp != AV_NOPTS_VALUE ? stamp * av_q2d(timeBase_) : nextTime_;
    // If nextTime_ is 1.000 and a frame is stamped 1.030, the difference is within 0.05, so the
    // buffer is timed 1.000; a frame stamped 1.080 resets the time to 1.080.
    if (!started_ || std::abs(frameTime - nextTime_) > kResyncSeconds) nextTime_ = frameTime;
    started_ = true;
    buffer.time = nextTime_;
    nextTime_ += buffer.duration();
    return buffer;
}

}  // namespace kestrova::platform::ffmpeg
