#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kestrova::platform {

// Plays interleaved float audio faster or slower with its pitch kept, through
// the Rubber Band time stretcher in its real-time mode, with its start delay
// taken out: a sound at input time t comes out at t / speed, within a
// couple of milliseconds. Input is pushed in pieces of any size; the output
// comes as it is ready and, once the input has ended, adds up to the input's
// length divided by the speed (within a few milliseconds).
class AudioTempo {
public:
    // `speed` is kept within 0.1 ... 8. Throws MediaError.
    AudioTempo(int sampleRate, int channels, double speed);
    ~AudioTempo();
    AudioTempo(const AudioTempo&) = delete;
    AudioTempo& operator=(const AudioTempo&) = delete;

    // Takes `frames` frames of input; appends the output that is ready to `out`.
    void push(const float* samples, size_t frames, std::vector<float>& out);
    // Ends the input and appends the rest of the output.
    void finish(std::vector<float>& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
