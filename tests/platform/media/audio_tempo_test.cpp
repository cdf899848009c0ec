#include "platform/media/audio_tempo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestrova::platform {
namespace {

constexpr int kRate = 48000;

// Sign changes of the first channel per second: twice the pitch of a sine.
double crossingsPerSecond(const std::vector<float>& stereo, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if ((stereo[2 * i] >= 0) != (stereo[2 * (i - 1)] >= 0)) ++crossings;
    }
    return crossings * double(kRate) / double(to - from);
}

TEST(AudioTempoTest, ChangesTheLengthByTheSpeedAndKeepsThePitch) {
    // Half a second of a 440 Hz tone, pushed in uneven pieces.
    std::vector<float> tone(kRate);
    for (int i = 0; i < kRate / 2; ++i) tone[2 * i] = tone[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * 440 * i / kRate));

    for (const double speed : {0.1, 0.5, 1.5, 2.0, 8.0}) {
        AudioTempo tempo(kRate, 2, speed);
        std::vector<float> out;
        for (size_t at = 0; at < size_t(kRate / 2);) {
            const size_t count = std::min<size_t>(1000 + at % 3000, size_t(kRate / 2) - at);
            tempo.push(tone.data() + 2 * at, count, out);
            at += count;
        }
        tempo.finish(out);
        EXPECT_EQ(out.size() / 2, size_t(std::llround(kRate / 2 / speed))) << "speed " << speed;
        // Away from the fade in and out; a tone played faster without its
        // pitch kept would be `speed` times as high.
        const size_t frames = out.size() / 2;
        EXPECT_NEAR(crossingsPerSecond(out, frames / 10, frames * 9 / 10), 880, 880 * 0.05) << "speed " << speed;
    }
}

}  // namespace
}  // namespace kestrova::platform
