#pragma once

#include "platform/media/frame.h"

#include <functional>
#include <memory>

struct AVCodecContext;
struct AVPacket;

namespace kestrova::platform {

// One AAC track of a movie being written: resamples incoming float PCM of any
// rate and channel count to the track's format, keeps it aligned with the
// movie's clock and hands out encoded packets (time base 1/sample rate).
//
// Timing: a buffer's samples are placed at (buffer time - origin). Audio
// before the origin is cut off; a gap of more than 1 ms (a paused or starved
// source, a buffer lost on the way) is filled with silence so that the track
// stays in sync with the video; an overlap of more than 1 ms is cut from the
// buffer. Packets start
// at time zero: the encoder's priming samples replace the first ones placed.
// A gap of any length is filled and encoded a few frames at a time, and most
// of a long one is written as copies of one silent packet, so neither memory
// nor the time spent grows with the length of a pause.
class AudioTrackEncoder {
public:
    using PacketSink = std::function<void(AVPacket*)>;

    AudioTrackEncoder(int sampleRate, int channels, int64_t bitrate, bool globalHeader);
    ~AudioTrackEncoder();
    AudioTrackEncoder(const AudioTrackEncoder&) = delete;
    AudioTrackEncoder& operator=(const AudioTrackEncoder&) = delete;

    AVCodecContext* codecContext() const;

    void encode(const AudioBuffer& buffer, double origin, const PacketSink& sink);
    // Encodes what is left (padded to a whole frame) and drains the encoder.
    void finish(const PacketSink& sink);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
