/*
 * Checks that AudioReader refuses a sound file unless told it is one, reports the file's duration
 * and rate, and seeks to the exact sample. The ramp's value at each sample is known, so the first
 * value of the buffer after a seek names the sample it starts at.
 */
#include "platform/media/audio_reader.h"
#include "platform/media/media_error.h"
#include "support/generated_media.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

TEST(AudioReaderTest, SeeksToTheExactSampleOfASoundFile) {
    QTemporaryDir dir;
    const std::filesystem::path wav = std::filesystem::path(dir.path().toStdString()) / "ramp.wav";
    // Two seconds of mono 8 kHz whose sample n has the value n / 2 (a ramp),
    // read back as 48 kHz stereo.
    std::vector<int16_t> ramp(16000);
    for (size_t n = 0; n < ramp.size(); ++n) ramp[n] = int16_t(n / 2);
    testing::writeWav(wav, ramp, 8000, 1);

    EXPECT_THROW(AudioReader{wav}, MediaError) << "a movie reader opens movies only";
    AudioReader reader(wav, {.sampleRate = 8000, .channels = 2, .kind = MediaFileKind::sound});
    EXPECT_NEAR(reader.duration(), 2.0, 1e-3);
    EXPECT_EQ(reader.track().sampleRate, 8000);

    for (const double target : {1.25, 0.5, 0.0}) {
        reader.seek(target);
        std::optional<AudioBuffer> buffer = reader.next();
        ASSERT_TRUE(buffer);
        EXPECT_DOUBLE_EQ(buffer->time, target);
        ASSERT_GE(buffer->frameCount(), 2u);
        // At 1.25 s, sample 10000 of the 8 kHz ramp holds 5000, so the first value should be 5000
        // / 32768, about 0.153.
        const double expected = (target * 8000 / 2) / 32768.0;
        EXPECT_NEAR(buffer->samples[0], expected, 1e-4) << target;
        EXPECT_NEAR(buffer->samples[1], expected, 1e-4) << "both channels";
    }
    size_t frames = 0;
    reader.seek(1.5);
    while (std::optional<AudioBuffer> buffer = reader.next()) frames += buffer->frameCount();
    // From 1.5 s to the 2 s end is 0.5 s, which at the 8000 rate asked is 4000 frames.
    EXPECT_EQ(frames, 4000u) << "the rest of the file, then the end";
}

}  // namespace
}  // namespace kestrova::platform
