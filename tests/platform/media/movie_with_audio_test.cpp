/*
 * Checks writeMovieWithAudio, which combines a silent rendered movie with sound pulled from an
 * AudioBufferSource into a new file. ffprobe compares the video packets of input and output and
 * reads the audio stream's codec, rate, channels, bit rate and duration. AudioReader then finds a
 * click to confirm the sound kept its timing. A source that throws must make the write throw
 * MediaError and leave no output file.
 */
#include "platform/media/audio_reader.h"
#include "platform/media/media_error.h"
#include "platform/media/mixed_audio_movie.h"
#include "media_probe.h"
#include "support/ffprobe.h"
#include "support/generated_media.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

// "pts size flags" of every video packet, as ffprobe lists them.
QByteArray videoPackets(const std::filesystem::path& movie) {
    QProcess process;
    // csv=p=0 prints bare values, one packet per line, so two outputs can be compared byte for
    // byte.
    process.start("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "packet=pts,size,flags", "-of",
                              "csv=p=0", QString::fromStdString(movie.string())});
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// A stereo 48 kHz buffer of quiet noise (which the encoder spends its bit
// rate on), loud for 5 ms from `click`.
AudioBuffer noiseWithClickAt(double click, double start, int frames) {
    AudioBuffer buffer;
    buffer.time = start;
    // Seeding from the start time in milliseconds gives each buffer its own repeatable noise;
    // every sample advances the seed by one multiply-and-add.
    uint32_t seed = uint32_t(start * 1000) + 1;
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double t = start + double(i) / 48000;
        // The top 24 bits over 2^24 give 0 to 1. Shifting by 0.5 and scaling by 0.1 keeps the
        // noise within ±0.05, far below the click's 0.8.
        const float value = t >= click && t < click + 0.005 ? 0.8f : 0.1f * (float(seed >> 8) / float(1 << 24) - 0.5f);
        // The same value goes to both stereo channels.
        buffer.samples.insert(buffer.samples.end(), 2, value);
    }
    return buffer;
}

TEST(MovieWithAudioTest, CopiesTheVideoAndEncodesTheGivenSoundAsAac) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    testing::GeneratedMovie movie;
    movie.frames = 90;  // 3 s at 30 fps, no sound
    testing::writeGeneratedMovie(folder / "render.mp4", movie);

    for (const MovieContainer container : {MovieContainer::mp4, MovieContainer::quickTime}) {
        const std::filesystem::path out = folder / (container == MovieContainer::mp4 ? "out.mp4" : "out.mov");
        double produced = 0;
        // Each call yields 4800 frames, 0.1 s at 48 kHz, until 3 s are produced. That makes 30
        // buffers, matching the 90-frame movie.
        const AudioBufferSource audio = [&]() -> std::optional<AudioBuffer> {
            if (produced >= 3.0) return std::nullopt;
            AudioBuffer buffer = noiseWithClickAt(1.25, produced, 4800);
            produced += 0.1;
            return buffer;
        };
        writeMovieWithAudio(folder / "render.mp4", out, audio, container);

        EXPECT_EQ(videoPackets(out), videoPackets(folder / "render.mp4")) << "video packets copied unchanged";
        const auto probe = testing::ffprobe(out, {"-show_format", "-show_streams"});
        const auto sound = testing::probeStreams(probe, "audio");
        ASSERT_EQ(sound.size(), 1u);
        EXPECT_EQ(sound[0]["codec_name"], "aac");
        EXPECT_EQ(sound[0]["sample_rate"], "48000");
        EXPECT_EQ(sound[0]["channels"], 2);
        EXPECT_NEAR(testing::probeNumber(sound[0], "bit_rate"), 192'000, 20'000);
        EXPECT_NEAR(testing::probeNumber(sound[0], "duration"), 3.0, 0.05);
        EXPECT_EQ(probe["format"]["tags"]["major_brand"], container == MovieContainer::mp4 ? "isom" : "qt  ");

        AudioReader reader(out);
        double click = -1;
        while (std::optional<AudioBuffer> buffer = reader.next()) {
            for (size_t i = 0; i < buffer->frameCount() && click < 0; ++i) {
                // Only the left channel is checked. The 0.4 threshold lies between the noise's
                // ±0.05 and the click's 0.8, so the first sample above it marks where the click
                // landed.
                if (buffer->samples[2 * i] > 0.4f) click = buffer->time + double(i) / 48000;
            }
        }
        EXPECT_NEAR(click, 1.25, 0.002) << "the sound keeps its place on the movie's clock";
    }
}

TEST(MovieWithAudioTest, AFailedWriteLeavesNoFile) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    testing::GeneratedMovie movie;
    movie.frames = 30;
    testing::writeGeneratedMovie(folder / "render.mp4", movie);
    // The source throws on its very first pull.
    const AudioBufferSource failing = []() -> std::optional<AudioBuffer> { throw MediaError("Cannot read the sound"); };
    EXPECT_THROW(writeMovieWithAudio(folder / "render.mp4", folder / "out.mp4", failing, MovieContainer::mp4),
                 MediaError);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.mp4"));
}

}  // namespace
}  // namespace kestrova::platform
