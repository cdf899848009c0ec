#pragma once

// Decoding one audio stream to interleaved float PCM of a fixed rate and
// channel count. Internal to the media layer: the mix-down and the audio
// reader decode through it.

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/frame.h"

#include <functional>

namespace kestrova::platform::ffmpeg {

class AudioStreamDecoder {
public:
    // Throws MediaError when the stream's codec cannot be decoded.
    AudioStreamDecoder(const AVStream& stream, int sampleRate, int channels);
    ~AudioStreamDecoder();
    AudioStreamDecoder(const AudioStreamDecoder&) = delete;
    AudioStreamDecoder& operator=(const AudioStreamDecoder&) = delete;

    // Sends a packet (null to drain) and hands every decoded buffer to
    // `take`, timed in seconds of the stream. Buffers follow each other
    // without gaps unless a frame's own time differs by more than 50 ms.
    // Throws MediaError.
    void decode(const AVPacket* packet, const std::function<void(AudioBuffer)>& take);

    // Forgets the decoder's and the resampler's state, after a seek.
    void reset();

private:
    AudioBuffer convert(const AVFrame& frame);

    AVRational timeBase_;
    int sampleRate_;
    int channels_;
    CodecContext codec_;
    Frame frame_{av_frame_alloc()};
    Swr swr_;
    int swrFormat_ = -1;
    int swrRate_ = 0;
    AVChannelLayout swrLayout_{};
    bool started_ = false;
    double nextTime_ = 0;
};

}  // namespace kestrova::platform::ffmpeg
