/*
 * Tests the synthesised background-sound WAV data: its 44-byte PCM header and length, the fade at
 * both ends, the side tone carried in the left–right difference, symmetric sample clipping, and
 * the preset files cached under a scoped XDG home. The small helpers below read raw fields out of
 * the byte array, and sampleAt turns a frame and channel into an offset into the interleaved
 * 16-bit stereo data after the header.
 */
#include "records/background_sound_preset.h"

#include "platform/core/dispatch.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <cstring>
#include <fstream>

namespace kestrova {
namespace {

// Copies the four bytes with memcpy because the data pointer plus an arbitrary offset need not be
// aligned for uint32_t; the value comes out in host byte order.
uint32_t u32(const QByteArray& data, int offset) {
    uint32_t value = 0;
    std::memcpy(&value, data.constData() + offset, 4);
    return value;
}

uint16_t u16(const QByteArray& data, int offset) {
    uint16_t value = 0;
    std::memcpy(&value, data.constData() + offset, 2);
    return value;
}

// Each frame is 4 bytes, left channel first, so frame 1, channel 1 sits at 44 + 4 + 2 = 50.
int16_t sampleAt(const QByteArray& data, int64_t frame, int channel) {
    return int16_t(u16(data, int(44 + frame * 4 + channel * 2)));
}

TEST(BackgroundSound, WavHeaderAndLength) {
    const QByteArray wav = synthesizedWAVData(BackgroundSoundPreset::focus, 12, 44100);
    // 12 s × 44100 Hz = 529200 frames; at 4 bytes each that is 2116800 data bytes, and the 44-byte
    // header brings the total to 2116844.
    ASSERT_EQ(wav.size(), 2116844);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size counts everything after its first 8 bytes: 2116844 − 8.
    EXPECT_EQ(u32(wav, 4), 2116836u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    // A 16-byte fmt chunk, format 1 (PCM), 2 channels.
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u);
    EXPECT_EQ(u16(wav, 22), 2u);
    EXPECT_EQ(u32(wav, 24), 44100u);
    // Byte rate 44100 × 4 = 176400, block align 4 bytes per frame, and 16 bits per sample.
    EXPECT_EQ(u32(wav, 28), 176400u);
    EXPECT_EQ(u16(wav, 32), 4u);
    EXPECT_EQ(u16(wav, 34), 16u);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 2116800u);

    // At least one frame even for no duration.
    EXPECT_EQ(synthesizedWAVData(BackgroundSoundPreset::calm, 0, 8000).size(), 48);
}

TEST(BackgroundSound, SamplesFadeInAndOutAndCarryTheSideToneInTheirDifference) {
    // Every preset goes through the same checks.
    for (const BackgroundSoundPreset preset : enumCases<BackgroundSoundPreset>()) {
        SCOPED_TRACE(enumText(preset).toStdString());
        const QByteArray wav = synthesizedWAVData(preset, 12, 44100);
        // 12 × 44100, the same frame count as the length test above.
        const int64_t frames = 529200;
        EXPECT_EQ(sampleAt(wav, 0, 0), 0);
        EXPECT_EQ(sampleAt(wav, 0, 1), 0);
        // The last frame only has to be within ±2 of silence, while the first must be exactly 0.
        EXPECT_LE(std::abs(sampleAt(wav, frames - 1, 0)), 2);
        EXPECT_LE(std::abs(sampleAt(wav, frames - 1, 1)), 2);
        bool audible = false;
        for (int64_t i = 0; i < frames; ++i) {
            for (int channel = 0; channel < 2; ++channel) {
                // −32768 never appears because channel values clip to ±32767, as the clipping test
                // below pins.
                ASSERT_NE(sampleAt(wav, i, channel), -32768);
                // A magnitude above 1000 counts as audible, so a preset that fades in but stays
                // near silence fails.
                audible = audible || std::abs(sampleAt(wav, i, channel)) > 1000;
            }
        }
        EXPECT_TRUE(audible);
    }

    // left - right = 2 × 3.4 × fade × gain × side; for Focus side = 0.006 sin(2π·931·t).
    const QByteArray focus = synthesizedWAVData(BackgroundSoundPreset::focus, 12, 44100);
    // These frames run from 88200 (2 s) to 400123 (about 9.07 s). The expectation leaves the fade
    // out, so it takes the fade to be 1 at each of them.
    for (const int64_t frame : {88200, 100001, 250000, 400123}) {
        const double t = double(frame) / 44100;
        // The gain swings between 0.76 and 1.0 with a 10.5 s period.
        const double gain = 0.88 + 0.12 * std::sin(6.283185307179586 * t / 10.5);
        const double side = 0.006 * std::sin(6.283185307179586 * 931 * t);
        const double difference = double(sampleAt(focus, frame, 0)) - sampleAt(focus, frame, 1);
        // Each channel loses less than one unit in conversion, so their difference may be off by
        // up to 2.
        EXPECT_NEAR(difference, 2 * 3.4 * gain * side * 32767, 2.0) << frame;
    }
}

TEST(BackgroundSound, ChannelValuesClipSymmetrically) {
    // Values are clipped to ±1 and scaled by 32767, so 7.0 and −3.0 land on the extremes and
    // −32768 is never produced.
    EXPECT_EQ(wavSampleFromChannelValue(1.0), 32767);
    EXPECT_EQ(wavSampleFromChannelValue(7.0), 32767);
    EXPECT_EQ(wavSampleFromChannelValue(-1.0), -32767);
    EXPECT_EQ(wavSampleFromChannelValue(-3.0), -32767);
    // 0.5 × 32767 = 16383.5 becomes 16383, and −0.5 becomes −16383: the fraction is dropped toward
    // zero, not rounded.
    EXPECT_EQ(wavSampleFromChannelValue(0.5), 16383);
    EXPECT_EQ(wavSampleFromChannelValue(-0.5), -16383);
    // 0.99999 × 32767 ≈ 32766.67, which is also cut down to 32766.
    EXPECT_EQ(wavSampleFromChannelValue(0.99999), 32766);
}

TEST(BackgroundSound, PresetFilesAreMadeOffTheMainThreadAndCached) {
    testing::ScopedXdgHome home;
    // The file is made on a future, and the test polls for up to 30 s instead of blocking.
    auto future = presetFileURLAsync(BackgroundSoundPreset::pulse);
    ASSERT_TRUE(testing::waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(30)));
    const std::filesystem::path file = future.result();
    // This is the Pulse preset's cache name. Its size equals the 12 s, 44100 Hz WAV checked above.
    EXPECT_EQ(file, home.root() / "cache" / "KestrovaSounds" / "preset_clean_spark_v6.wav");
    EXPECT_EQ(std::filesystem::file_size(file), 2116844u);

    // An existing file is trusted as it is: the second call does not synthesise.
    { std::ofstream(file, std::ios::trunc) << "kept"; }
    // The synchronous call returns the same path.
    EXPECT_EQ(presetFileURL(BackgroundSoundPreset::pulse), file);
    // 4 bytes is the length of "kept", so the file was left as written.
    EXPECT_EQ(std::filesystem::file_size(file), 4u);

    // Text lookup is case-sensitive: the lower-case name is rejected and "Focus" matches.
    EXPECT_EQ(enumFromText<BackgroundSoundPreset>(QStringLiteral("focus")), std::nullopt);
    EXPECT_EQ(enumFromText<BackgroundSoundPreset>(QStringLiteral("Focus")), BackgroundSoundPreset::focus);
}

TEST(BackgroundSound, UnwritableSoundFolderIsReported) {
    testing::ScopedXdgHome home;
    // A regular file placed where the sounds folder belongs keeps that folder from being created.
    const auto blocker = home.root() / "cache" / "KestrovaSounds";
    std::filesystem::create_directories(blocker.parent_path());
    { std::ofstream(blocker) << "not a folder"; }
    try {
        // This call must throw rather than return a path, and the catch checks that the error is
        // cannotWritePreset.
        presetFileURL(BackgroundSoundPreset::calm);
        ADD_FAILURE() << "no error";
    } catch (const BackgroundSoundException& e) {
        EXPECT_EQ(e.error(), BackgroundSoundError::cannotWritePreset);
    }
}

}  // namespace
}  // namespace kestrova
