#include "platform/media/audio_mixer.h"
#include "platform/media/media_error.h"
#include "platform/media/mixed_audio_movie.h"
#include "platform/media/movie_info.h"
#include "recording/audio_mixdown.h"
#include "recording/coordinator_test_support.h"
#include "recording/mixdown_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace kestrova {
namespace {

using platform::AudioBuffer;
using platform::AudioMixer;

AudioBuffer constantBuffer(double time, size_t frames, float value) {
    AudioBuffer buffer;
    buffer.sampleRate = 1000;
    buffer.channels = 1;
    buffer.time = time;
    buffer.samples.assign(frames, value);
    return buffer;
}

std::vector<float> drain(AudioMixer& mixer, double* firstTime = nullptr) {
    std::vector<float> out;
    bool first = true;
    while (auto mixed = mixer.takeMixed()) {
        if (first && firstTime) *firstTime = mixed->time;
        first = false;
        out.insert(out.end(), mixed->samples.begin(), mixed->samples.end());
    }
    return out;
}

TEST(MixdownAudioMixer, SumsTracksOnTheirTimesAndClampsInsteadOfWrapping) {
    AudioMixer mixer(1000, 1, 2);
    mixer.append(0, constantBuffer(0.0, 100, 0.75f));
    // Nothing is ready while the second track has given nothing.
    EXPECT_FALSE(mixer.takeMixed());
    // The second track starts 50 ms later; its loud part overlaps the first's.
    mixer.append(1, constantBuffer(0.05, 100, 0.75f));
    std::vector<float> mixed = drain(mixer);
    ASSERT_EQ(mixed.size(), 100u) << "mixed as far as both tracks reach";
    EXPECT_FLOAT_EQ(mixed[10], 0.75f);
    EXPECT_FLOAT_EQ(mixed[60], 1.0f) << "0.75 + 0.75 saturates at full scale";
    mixer.endTrack(0);
    mixer.endTrack(1);
    mixed = drain(mixer);
    ASSERT_EQ(mixed.size(), 50u) << "the rest of the second track";
    EXPECT_FLOAT_EQ(mixed[0], 0.75f);

    AudioMixer negative(1000, 1, 2);
    negative.append(0, constantBuffer(0, 10, -0.9f));
    negative.append(1, constantBuffer(0, 10, -0.9f));
    EXPECT_FLOAT_EQ(drain(negative).at(5), -1.0f);
}

TEST(MixdownAudioMixer, FillsGapsCutsOverlapsAndDoesNotWaitForALaggingTrack) {
    AudioMixer mixer(1000, 1, 2, /*maxLagSeconds=*/0.2);
    mixer.append(0, constantBuffer(0.0, 100, 0.1f));
    mixer.append(0, constantBuffer(0.2, 100, 0.1f));   // a 100 ms gap
    mixer.append(0, constantBuffer(0.25, 100, 0.1f));  // overlaps by 50 ms
    mixer.append(1, constantBuffer(0.0, 10, 0.2f));
    // Track 0 reaches 0.35 s, track 1 only 0.01 s: everything more than 0.2 s
    // behind the furthest track is mixed with track 1 silent.
    std::vector<float> mixed = drain(mixer);
    ASSERT_EQ(mixed.size(), 150u);
    EXPECT_FLOAT_EQ(mixed[5], 0.3f);
    EXPECT_FLOAT_EQ(mixed[50], 0.1f);
    EXPECT_FLOAT_EQ(mixed[120], 0.0f) << "the gap is silence";
    // Late samples of track 1 for time already mixed are dropped.
    mixer.append(1, constantBuffer(0.05, 150, 0.2f));
    mixer.endTrack(0);
    mixer.endTrack(1);
    mixed = drain(mixer);
    ASSERT_EQ(mixed.size(), 200u) << "from 0.15 s to the end of track 0 at 0.35 s";
    EXPECT_FLOAT_EQ(mixed[10], 0.2f);   // 0.16 s: the gap of track 0, track 1 sounding
    EXPECT_FLOAT_EQ(mixed[60], 0.1f);   // 0.21 s: track 1 has ended at 0.2 s
    EXPECT_THROW(mixer.append(0, AudioBuffer{}), platform::MediaError) << "48 kHz stereo is not this mix's format";
}

class MixdownTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }
    QTemporaryDir dir_;
};

TEST_F(MixdownTest, TwoTracksBecomeOneMixedTrackAndTheVideoIsCopiedBitForBit) {
    const auto movie = file("Demo.mp4");
    testing::writeToneMovie(movie, 3.0, {{440, 0.3f}, {1000, 0.3f}});
    const auto videoBefore = testing::videoPacketChecksums(movie);
    ASSERT_GT(videoBefore.size(), 80u);

    RecordingAudioTrackMixer::mixDownAudioTracksNow(movie);

    EXPECT_EQ(testing::folderEntries(file("")), std::vector<std::string>{"Demo.mp4"}) << "no temporary file remains";
    const platform::MovieInfo info = platform::readMovieInfo(movie);
    ASSERT_EQ(info.videoTracks.size(), 1u);
    ASSERT_EQ(info.audioTracks.size(), 1u);
    EXPECT_EQ(info.audioTracks[0].codec, "aac");
    EXPECT_EQ(info.audioTracks[0].sampleRate, 48000);
    EXPECT_EQ(info.audioTracks[0].channels, 2);
    EXPECT_NEAR(info.audioTracks[0].duration, 3.0, 0.1);
    EXPECT_EQ(testing::videoPacketChecksums(movie), videoBefore);

    const std::vector<float> audio = testing::decodedAudio(movie);
    ASSERT_GT(audio.size(), 2u * 48000 * 2);
    // Both tones are in the mix at their own level (the middle second, away from the edges).
    const std::vector<float> middle(audio.begin() + 2 * 48000, audio.begin() + 4 * 48000);
    EXPECT_NEAR(testing::toneAmplitude(middle, 440), 0.3, 0.05);
    EXPECT_NEAR(testing::toneAmplitude(middle, 1000), 0.3, 0.05);
}

TEST_F(MixdownTest, LoudTracksSaturateWithoutSignFlips) {
    const auto movie = file("Loud.mp4");
    testing::writeToneMovie(movie, 2.0, {{200, 0.7f}, {200, 0.7f}});
    RecordingAudioTrackMixer::mixDownAudioTracksNow(movie);
    const std::vector<float> audio = testing::decodedAudio(movie);
    ASSERT_GT(audio.size(), 48000u * 2);
    // Where the summed tone (1.4 at its peaks) is well away from zero the mix
    // must have its sign; a wrapped-around integer mix flips it at the peaks.
    size_t checked = 0, flipped = 0;
    float peak = 0;
    for (size_t i = 24000; i < 72000 && 2 * i < audio.size(); ++i) {
        const double expected = 1.4 * std::sin(2 * std::numbers::pi * 200 * double(i) / 48000);
        peak = std::max(peak, std::abs(audio[2 * i]));
        if (std::abs(expected) < 0.9) continue;
        ++checked;
        if ((expected > 0) != (audio[2 * i] > 0)) ++flipped;
    }
    ASSERT_GT(checked, 1000u);
    EXPECT_EQ(flipped, 0u);
    EXPECT_GT(peak, 0.9f);
    EXPECT_LT(peak, 1.2f);
}

TEST_F(MixdownTest, MoviesThatNeedNoMixOrCannotBeMixedStayAsTheyWere) {
    // One audio track: nothing is written.
    const auto single = file("Single.mp4");
    testing::writeToneMovie(single, 1.0, {{440, 0.3f}});
    const auto before = std::filesystem::last_write_time(single);
    RecordingAudioTrackMixer::mixDownAudioTracksNow(single);
    EXPECT_EQ(std::filesystem::last_write_time(single), before);

    // Two audio tracks but no video track.
    const auto audioOnly = file("AudioOnly.mp4");
    ASSERT_EQ(testing::runProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                             "-f", "lavfi", "-i", "sine=frequency=880:duration=1", "-map", "0",
                                             "-map", "1", "-c:a", "aac", QString::fromStdString(audioOnly.string())}),
              0);
    const auto audioOnlySize = std::filesystem::file_size(audioOnly);
    try {
        RecordingAudioTrackMixer::mixDownAudioTracksNow(audioOnly);
        ADD_FAILURE() << "a movie without video was mixed";
    } catch (const AudioMixDownException& error) {
        EXPECT_EQ(error.error(), AudioMixDownError::noVideoTrack);
        EXPECT_STREQ(error.what(), "No video track found");
    }
    EXPECT_EQ(std::filesystem::file_size(audioOnly), audioOnlySize);

    // A file that is not a movie fails with the media layer's error.
    const auto garbage = file("Garbage.mp4");
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "not a movie";
    }
    EXPECT_THROW(RecordingAudioTrackMixer::mixDownAudioTracksNow(garbage), platform::MediaError);

    EXPECT_EQ(testing::folderEntries(file("")),
              (std::vector<std::string>{"AudioOnly.mp4", "Garbage.mp4", "Single.mp4"}))
        << "no temporary file remains after any failure";
}

TEST_F(MixdownTest, AFailedWriteRemovesItsTemporaryFileAndKeepsTheMovie) {
    const auto movie = file("Demo.mp4");
    testing::writeToneMovie(movie, 1.0, {{440, 0.3f}, {880, 0.3f}});
    const auto checksums = testing::videoPacketChecksums(movie);
    // The destination cannot be written: a folder stands where the mixed file would go.
    const auto blocked = file("blocked");
    std::filesystem::create_directory(blocked);
    EXPECT_THROW(platform::writeMovieWithMixedAudio(movie, blocked / "missing" / "out.mp4"), platform::MediaError);
    EXPECT_TRUE(std::filesystem::is_empty(blocked));
    EXPECT_EQ(testing::videoPacketChecksums(movie), checksums);
    EXPECT_EQ(platform::readMovieInfo(movie).audioTracks.size(), 2u);
}

}  // namespace
}  // namespace kestrova
