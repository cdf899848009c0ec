#include "platform/media/audio_track_encoder.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kestrova::platform {

namespace {
struct FifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

// Silence is written to the FIFO this many frames at a time and encoded at
// once, so that a long gap never sits in memory.
constexpr int kSilenceChunkFrames = 8;
// Frames at the end of a gap that are always encoded, so that the encoder has
// seen silence right before the audio that follows.
constexpr int64_t kEncodedGapTailFrames = 2;
}  // namespace

struct AudioTrackEncoder::State {
    ffmpeg::CodecContext codec;
    ffmpeg::Swr swr;
    int swrRate = 0;
    int swrChannels = 0;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    ffmpeg::Packet packet{av_packet_alloc()};
    int64_t queued = 0;   // samples placed on the track so far (fifo input, silence included)
    int64_t encoded = 0;  // samples handed to the encoder so far (pts of the next frame)
    int64_t liveEnd = 0;  // where the last placed live sample ends; all after it is silence

    // In a long gap the encoder turns out one and the same packet for every
    // frame of silence; once two in a row agree, that packet stands in for
    // the middle of the gap instead of encoding it frame by frame.
    ffmpeg::Packet silentPacket{av_packet_alloc()};
    bool silentPacketRepeats = false;
    struct Repeat {
        int64_t from = 0;    // pts of the first copy
        int64_t frames = 0;
    };
    std::optional<Repeat> pendingRepeat;  // written once the packets before it are out
    int64_t packetsEnd = 0;               // end of the last packet handed to the sink

    void placeSilence(int64_t count, const PacketSink& sink);
    void writeToFifo(void** planes, int count);
    bool repeatSilence(int64_t frames, const PacketSink& sink);
    void placeSamples(const AudioBuffer& buffer, int64_t skipFrames);
    void drainFifo(bool all, const PacketSink& sink);
    void send(AVFrame* frame, const PacketSink& sink);
    void noteSilentPacket(const AVPacket* packet);
    void writeRepeat(const PacketSink& sink);
};

AudioTrackEncoder::AudioTrackEncoder(int sampleRate, int channels, int64_t bitrate, bool globalHeader)
    : state_(new State) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) throw MediaError("No AAC encoder available");
    state_->codec.reset(avcodec_alloc_context3(aac));
    AVCodecContext* c = state_->codec.get();
    c->sample_rate = sampleRate;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = bitrate;
    c->time_base = AVRational{1, sampleRate};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    checkFfmpeg(avcodec_open2(c, aac, nullptr), "Cannot open the AAC encoder");
    state_->fifo.reset(av_audio_fifo_alloc(c->sample_fmt, channels, c->frame_size * 4));
    if (!state_->fifo || !state_->packet || !state_->silentPacket) throw MediaError("Out of memory for an audio track");
}

AudioTrackEncoder::~AudioTrackEncoder() = default;

AVCodecContext* AudioTrackEncoder::codecContext() const { return state_->codec.get(); }

void AudioTrackEncoder::encode(const AudioBuffer& buffer, double origin, const PacketSink& sink) {
    State& s = *state_;
    if (buffer.channels <= 0 || buffer.sampleRate <= 0 || buffer.frameCount() == 0) return;
    const int rate = s.codec->sample_rate;
    // Capture hands on buffers that follow each other without gaps, so a gap
    // is sound that never reached the track (a buffer dropped on the way):
    // anything beyond rounding is filled, or the rest of the track would be
    // early by what was lost.
    const int64_t tolerance = rate / 1000;
    // The encoder's priming delay is taken out of the placement, so that the
    // packets can start at zero and the track still lines up with the video.
    const int64_t target = std::llround((buffer.time - origin) * rate) - s.codec->initial_padding;
    int64_t skipOutputSamples = 0;
    if (target > s.queued + (s.queued == 0 ? 0 : tolerance)) {
        s.placeSilence(target - s.queued, sink);
    } else if (target < s.queued - (s.queued == 0 ? 0 : tolerance)) {
        skipOutputSamples = s.queued - target;
    }
    const int64_t skipFrames = skipOutputSamples * buffer.sampleRate / rate;
    if (skipFrames >= int64_t(buffer.frameCount())) return;
    s.placeSamples(buffer, skipFrames);
    s.drainFifo(false, sink);
}

void AudioTrackEncoder::State::placeSilence(int64_t count, const PacketSink& sink) {
    const int frameSize = codec->frame_size;
    const int chunk = kSilenceChunkFrames * frameSize;
    std::vector<float> zeros(size_t(std::min<int64_t>(count, chunk)), 0.0f);
    std::vector<void*> planes(size_t(codec->ch_layout.nb_channels), zeros.data());
    while (count > 0) {
        const int64_t wholeFrames = count / frameSize - kEncodedGapTailFrames;
        if (wholeFrames > 0 && repeatSilence(wholeFrames, sink)) {
            count -= wholeFrames * frameSize;
            continue;
        }
        const int n = int(std::min<int64_t>(count, chunk));
        writeToFifo(planes.data(), n);
        count -= n;
        drainFifo(false, sink);
    }
}

void AudioTrackEncoder::State::writeToFifo(void** planes, int count) {
    if (av_audio_fifo_write(fifo.get(), planes, count) != count) {
        throw MediaError("Cannot queue audio for encoding: out of memory");
    }
    queued += count;
}

// Skips `frames` whole frames of silence, to be written as copies of the
// encoder's silent packet. The FIFO holds only silence then, so moving it
// later on the track changes nothing.
bool AudioTrackEncoder::State::repeatSilence(int64_t frames, const PacketSink& sink) {
    if (!silentPacketRepeats || pendingRepeat || encoded < liveEnd) return false;
    const int64_t frameSize = codec->frame_size;
    // The encoder hands out the packet of a frame one frame later, stamped
    // one frame later (its priming delay): the copies go after the packet of
    // the last frame before the gap.
    pendingRepeat = Repeat{encoded + frameSize, frames};
    encoded += frames * frameSize;
    queued += frames * frameSize;
    if (packetsEnd >= pendingRepeat->from) writeRepeat(sink);
    return true;
}

void AudioTrackEncoder::State::placeSamples(const AudioBuffer& buffer, int64_t skipFrames) {
    if (!swr || swrRate != buffer.sampleRate || swrChannels != buffer.channels) {
        AVChannelLayout in{};
        av_channel_layout_default(&in, buffer.channels);
        SwrContext* raw = nullptr;
        checkFfmpeg(swr_alloc_set_opts2(&raw, &codec->ch_layout, codec->sample_fmt, codec->sample_rate, &in,
                                        AV_SAMPLE_FMT_FLT, buffer.sampleRate, 0, nullptr),
                    "Cannot create the audio resampler");
        swr.reset(raw);
        av_channel_layout_uninit(&in);
        checkFfmpeg(swr_init(swr.get()), "Cannot start the audio resampler");
        swrRate = buffer.sampleRate;
        swrChannels = buffer.channels;
    }
    const int inFrames = int(buffer.frameCount() - size_t(skipFrames));
    const uint8_t* in = reinterpret_cast<const uint8_t*>(buffer.samples.data() + skipFrames * buffer.channels);
    const int capacity = swr_get_out_samples(swr.get(), inFrames);
    const int channels = codec->ch_layout.nb_channels;
    std::vector<std::vector<float>> planes(size_t(channels), std::vector<float>(size_t(std::max(capacity, 1))));
    std::vector<uint8_t*> out(static_cast<size_t>(channels));
    for (int ch = 0; ch < channels; ++ch) out[size_t(ch)] = reinterpret_cast<uint8_t*>(planes[size_t(ch)].data());
    const int made = checkFfmpeg(swr_convert(swr.get(), out.data(), capacity, &in, inFrames), "Cannot resample audio");
    if (made > 0) {
        writeToFifo(reinterpret_cast<void**>(out.data()), made);
        liveEnd = queued;
        silentPacketRepeats = false;
    }
}

void AudioTrackEncoder::State::drainFifo(bool all, const PacketSink& sink) {
    const int frameSize = codec->frame_size;
    while (av_audio_fifo_size(fifo.get()) >= frameSize || (all && av_audio_fifo_size(fifo.get()) > 0)) {
        ffmpeg::Frame frame(av_frame_alloc());
        frame->nb_samples = frameSize;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        checkFfmpeg(av_frame_get_buffer(frame.get(), 0), "Cannot allocate an audio frame");
        av_samples_set_silence(frame->data, 0, frameSize, codec->ch_layout.nb_channels, codec->sample_fmt);
        const int available = std::min(av_audio_fifo_size(fifo.get()), frameSize);
        if (av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), available) != available) {
            throw MediaError("Cannot read queued audio for encoding");
        }
        frame->pts = encoded;
        encoded += frameSize;
        send(frame.get(), sink);
    }
}

void AudioTrackEncoder::State::send(AVFrame* frame, const PacketSink& sink) {
    checkFfmpeg(avcodec_send_frame(codec.get(), frame), "Cannot encode audio");
    while (avcodec_receive_packet(codec.get(), packet.get()) == 0) {
        packet->pts += codec->initial_padding;
        packet->dts += codec->initial_padding;
        noteSilentPacket(packet.get());
        packetsEnd = packet->pts + codec->frame_size;
        sink(packet.get());
        av_packet_unref(packet.get());
        if (pendingRepeat && packetsEnd >= pendingRepeat->from) writeRepeat(sink);
    }
}

// A packet counts as silent when its frame (the one before its stamp) and
// both neighbours were silence.
void AudioTrackEncoder::State::noteSilentPacket(const AVPacket* p) {
    const int64_t frameSize = codec->frame_size;
    if (p->pts - 2 * frameSize < liveEnd || p->pts + frameSize > encoded) return;
    const bool same = silentPacket->size == p->size && silentPacket->data &&
                      std::equal(p->data, p->data + p->size, silentPacket->data);
    if (same) {
        silentPacketRepeats = true;
        return;
    }
    av_packet_unref(silentPacket.get());
    checkFfmpeg(av_packet_ref(silentPacket.get(), p), "Cannot keep an audio packet");
    silentPacketRepeats = false;
}

void AudioTrackEncoder::State::writeRepeat(const PacketSink& sink) {
    const Repeat repeat = *pendingRepeat;
    pendingRepeat.reset();
    const int64_t frameSize = codec->frame_size;
    ffmpeg::Packet copy(av_packet_alloc());
    if (!copy) throw MediaError("Out of memory for an audio track");
    for (int64_t i = 0; i < repeat.frames; ++i) {
        checkFfmpeg(av_packet_ref(copy.get(), silentPacket.get()), "Cannot repeat an audio packet");
        copy->pts = copy->dts = repeat.from + i * frameSize;
        copy->duration = frameSize;
        sink(copy.get());
        av_packet_unref(copy.get());
    }
    packetsEnd = repeat.from + repeat.frames * frameSize;
}

void AudioTrackEncoder::finish(const PacketSink& sink) {
    State& s = *state_;
    s.drainFifo(true, sink);
    s.send(nullptr, sink);
}

}  // namespace kestrova::platform
