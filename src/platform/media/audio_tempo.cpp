#include "platform/media/audio_tempo.h"

#include "platform/media/media_error.h"

#include <rubberband/rubberband-c.h>

#include <algorithm>
#include <cmath>

namespace kestrova::platform {

namespace {
// Frames handed to the stretcher per call.
constexpr size_t kChunkFrames = 2048;
}  // namespace

struct AudioTempo::State {
    RubberBandState stretcher = nullptr;
    double speed = 1;
    size_t channels = 0;
    size_t startDelay = 0;  // output frames still to drop
    size_t inputFrames = 0;
    size_t outputFrames = 0;
    size_t outputLimit = SIZE_MAX;  // once the input has ended: its length divided by the speed
    std::vector<std::vector<float>> planes;
    std::vector<float*> planePointers;
    std::vector<float> early;  // output of the start pad, handed out with the first push

    ~State() {
        if (stretcher) rubberband_delete(stretcher);
    }

    void resizePlanes(size_t frames) {
        for (size_t c = 0; c < channels; ++c) {
            if (planes[c].size() < frames) planes[c].resize(frames);
            planePointers[c] = planes[c].data();
        }
    }

    // Stretches interleaved samples (null for silence) into `out`.
    void process(const float* interleaved, size_t frames, bool final, std::vector<float>& out) {
        while (frames > 0 || final) {
            const size_t count = std::min(frames, kChunkFrames);
            resizePlanes(std::max<size_t>(count, 1));
            for (size_t i = 0; i < count; ++i) {
                for (size_t c = 0; c < channels; ++c) planes[c][i] = interleaved ? interleaved[i * channels + c] : 0;
            }
            rubberband_process(stretcher, planePointers.data(), unsigned(count), final && count == frames ? 1 : 0);
            retrieve(out);
            if (interleaved) interleaved += count * channels;
            frames -= count;
            if (frames == 0) break;
        }
    }

    void retrieve(std::vector<float>& out) {
        int available = 0;
        while ((available = rubberband_available(stretcher)) > 0) {
            resizePlanes(size_t(available));
            const size_t got = rubberband_retrieve(stretcher, planePointers.data(), unsigned(available));
            size_t from = std::min(got, startDelay);
            startDelay -= from;
            const size_t keep = std::min(got - from, outputLimit - std::min(outputLimit, outputFrames));
            for (size_t i = from; i < from + keep; ++i) {
                for (size_t c = 0; c < channels; ++c) out.push_back(planes[c][i]);
            }
            outputFrames += keep;
        }
    }
};

AudioTempo::AudioTempo(int sampleRate, int channels, double speed) : state_(std::make_unique<State>()) {
    if (sampleRate <= 0 || channels <= 0) throw MediaError("Invalid audio format for a tempo change");
    State& s = *state_;
    s.speed = std::clamp(speed, 0.1, 8.0);
    // The faster of the two engines: about three times the finer one's
    // throughput, and sounds within 10 ms of their place.
    const RubberBandOptions options = RubberBandOptionProcessRealTime | RubberBandOptionEngineFaster |
                                      RubberBandOptionTransientsCrisp | RubberBandOptionThreadingNever;
    s.stretcher = rubberband_new(unsigned(sampleRate), unsigned(channels), options, 1.0 / s.speed, 1.0);
    if (!s.stretcher) throw MediaError("Cannot create the audio time stretcher");
    rubberband_set_max_process_size(s.stretcher, unsigned(kChunkFrames));
    s.channels = size_t(channels);
    s.planes.resize(s.channels);
    s.planePointers.resize(s.channels);
    s.startDelay = rubberband_get_start_delay(s.stretcher);
    // Silence ahead of the input, so that its first sample comes out whole
    // once the start delay is dropped.
    s.process(nullptr, rubberband_get_preferred_start_pad(s.stretcher), false, s.early);
}

AudioTempo::~AudioTempo() = default;

void AudioTempo::push(const float* samples, size_t frames, std::vector<float>& out) {
    State& s = *state_;
    if (!s.early.empty()) {
        out.insert(out.end(), s.early.begin(), s.early.end());
        s.early.clear();
    }
    s.inputFrames += frames;
    s.process(samples, frames, false, out);
}

void AudioTempo::finish(std::vector<float>& out) {
    State& s = *state_;
    push(nullptr, 0, out);
    s.outputLimit = size_t(std::llround(double(s.inputFrames) / s.speed));
    // The stretcher holds back about its start delay: silence pushes the
    // last of the input out, and what it adds past the limit is dropped.
    const size_t flush = size_t(std::ceil(double(rubberband_get_start_delay(s.stretcher)) * s.speed)) + kChunkFrames;
    s.process(nullptr, flush, true, out);
    if (s.outputFrames < s.outputLimit) {
        out.insert(out.end(), (s.outputLimit - s.outputFrames) * s.channels, 0.0f);
        s.outputFrames = s.outputLimit;
    }
}

}  // namespace kestrova::platform
