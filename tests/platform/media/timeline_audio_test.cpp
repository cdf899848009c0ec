/*
 * Tests TimelineAudio, which builds interleaved stereo 48 kHz output from spans of a recording
 * (source start, source end, speed) and an optional background sound, handed out in consecutive
 * buffers by next(). The span test places clicks in a generated movie and finds where they land in
 * the output. The other tests check looping, volume and clamping of the mix.
 */
#include "platform/media/timeline_audio.h"
#include "support/generated_media.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace kestrova::platform {
namespace {

constexpr int kRate = 48000;

// Reads buffers until next() returns none. Each buffer's time must equal the frames read so far /
// 48000; the sample count is halved because it is stereo.
std::vector<float> readAll(TimelineAudio& audio) {
    std::vector<float> samples;
    while (std::optional<AudioBuffer> buffer = audio.next()) {
        EXPECT_DOUBLE_EQ(buffer->time, double(samples.size() / 2) / kRate) << "buffers follow each other";
        samples.insert(samples.end(), buffer->samples.begin(), buffer->samples.end());
    }
    return samples;
}

// The times at which a loud sound starts after at least 50 ms of quiet.
std::vector<double> onsets(const std::vector<float>& stereo) {
    std::vector<double> found;
    // Starting the count at a full second lets a sound at the very start count as an onset.
    int64_t quiet = kRate;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        // Only the left channel is examined.
        if (std::abs(stereo[2 * i]) > 0.3f) {
            // kRate / 20 is 2400 samples, 50 ms.
            if (quiet > kRate / 20) found.push_back(double(i) / kRate);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

class TimelineAudioTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }

    QTemporaryDir dir_;
};

TEST_F(TimelineAudioTest, LaysEachSpanWhereTheVideoShowsIt) {
    testing::GeneratedMovie movie;
    movie.frameRate = 2;
    movie.frames = 40;
    movie.clicks = {1.0, 2.5, 4.0, 8.0, 11.0, 15.0};
    testing::writeGeneratedMovie(file("clicks.mp4"), movie);

    TimelineAudioSettings settings;
    settings.recording = file("clicks.mp4");
    settings.spans = {
        {0.5, 2.0, 1.0},      // output 0 ... 1.5
        {2.2, 4.4, 2.0},      // output 1.5 ... 2.6, twice as fast
        {4.4, 4.4, 1.0},      // empty: skipped
        {4.5, 10.0, 1.0009},  // output 2.6 ..., played unscaled
        {10.0, 12.0, 1.0},    // from where the video shows it, not where the unscaled sound ended
        {14.0, 16.0, 0.5},    // at half speed
    };
    // The span from 4.5 to 10.0 lasts 5.5 s of source at speed 1.0009, so it ends at 2.6 + 5.5 /
    // 1.0009 in the output.
    const double unscaledEnd = 2.6 + 5.5 / 1.0009;
    // After that, 2 s of speed-1 span and 2 s at half speed, which makes 4 s of output.
    settings.length = unscaledEnd + 2.0 + 4.0;
    TimelineAudio audio(settings);
    const std::vector<float> samples = readAll(audio);
    // The output length is round(length x 48000) frames.
    EXPECT_EQ(int64_t(samples.size() / 2), std::llround(settings.length * kRate));

    // Copied sound lands to the sample (within the click's rise); stretched
    // sound within the stretcher's window, less than a frame at 60 fps.
    struct Click {
        double outputTime;
        double tolerance;
    };
    // For example, the click at 2.5 lies 0.3 s into the span starting at 2.2, and at double speed
    // lands at 1.5 + 0.15. The click at 15 lies 1 s into the half-speed span and lands 2 s into
    // it.
    const std::vector<Click> expected = {
        {0.5, 0.001},
        {1.5 + 0.3 / 2, 0.015},
        {1.5 + 1.8 / 2, 0.015},
        {2.6 + 3.5, 0.001},
        {unscaledEnd + 1.0, 0.001},
        {unscaledEnd + 2.0 + 2.0, 0.015},
    };
    const std::vector<double> found = onsets(samples);
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(found[i], expected[i].outputTime, expected[i].tolerance) << "click " << i;
    }
}

TEST_F(TimelineAudioTest, BackgroundSoundLoopsOrPlaysOnceAtItsVolume) {
    // A 0.4 s ramp, so that every sample tells where in the sound it is.
    constexpr int kSoundFrames = 19200;
    std::vector<int16_t> ramp;
    // Frame n holds the value n in both channels.
    for (int n = 0; n < kSoundFrames; ++n) ramp.insert(ramp.end(), 2, int16_t(n));
    testing::writeWav(file("ramp.wav"), ramp);
    // The expected float for a frame is its ramp value / 32768, repeating every 19200 frames.
    const auto rampValue = [](int64_t frame) { return float(frame % kSoundFrames) / 32768.0f; };

    for (const bool loop : {true, false}) {
        TimelineAudioSettings settings;
        settings.backgroundSound = BackgroundSound{file("ramp.wav"), 0.5, loop};
        settings.length = 1.0;
        TimelineAudio audio(settings);
        const std::vector<float> samples = readAll(audio);
        ASSERT_EQ(samples.size(), size_t(2 * kRate)) << loop;
        // The checked frames straddle the end of the first and second passes; for example, frame
        // 19207 is 0.5 x 7 / 32768 when looping and 0 when played once.
        for (const int64_t frame : std::initializer_list<int64_t>{0, 100, kSoundFrames - 1, kSoundFrames, kSoundFrames + 7, 2 * kSoundFrames + 5,
                                    kRate - 1}) {
            const float expected = loop || frame < kSoundFrames ? 0.5f * rampValue(frame) : 0.0f;
            EXPECT_NEAR(samples[size_t(2 * frame)], expected, 1e-5) << "loop " << loop << ", frame " << frame;
            // Both channels must match.
            EXPECT_EQ(samples[size_t(2 * frame)], samples[size_t(2 * frame + 1)]);
        }
    }
}

TEST_F(TimelineAudioTest, MixIsClampedNotNormalised) {
    testing::GeneratedMovie movie;
    movie.frameRate = 10;
    movie.frames = 10;
    movie.clicks = {0.5};
    testing::writeGeneratedMovie(file("click.mp4"), movie);
    // Constant background at 0.9 of full scale for two seconds.
    testing::writeWav(file("loud.wav"), std::vector<int16_t>(2 * kRate, int16_t(0.9 * 32768)));

    TimelineAudioSettings settings;
    settings.recording = file("click.mp4");
    settings.spans = {{0.0, 1.0, 1.0}};
    settings.backgroundSound = BackgroundSound{file("loud.wav"), 1.0, true};
    settings.length = 1.0;
    TimelineAudio audio(settings);
    const std::vector<float> samples = readAll(audio);

    float loudest = 0;
    for (const float sample : samples) loudest = std::max(loudest, sample);
    // The click plus 0.9 would exceed 1.0; the maximum being exactly 1.0 shows the mix is clamped.
    EXPECT_FLOAT_EQ(loudest, 1.0f) << "the click on the loud sound saturates";
    // Frame 12000 (0.25 s) is away from the click at 0.5 s, so the background keeps its 0.9 level,
    // not scaled down.
    EXPECT_NEAR(samples[2 * kRate / 4], 0.9f, 0.01f) << "away from the click the sound keeps its level";
}

}  // namespace
}  // namespace kestrova::platform
