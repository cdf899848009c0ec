/*
 * Checks what a finished export contains: its sound track, its timing against the picture and its
 * chapter file. The fixture writes a 6 s, 30 fps recording whose frames show their own index, with
 * clicks at 1, 3 and 5 s. editedSettings keeps 0–2 s as recorded and 2.5–6 s at double speed. The
 * tests read the output through ffprobe and an audio reader. soundOnsets finds the clicks and
 * loudest the peak level, and together they confirm that sound follows cuts and speed, and that
 * the recording's sound is copied packet for packet when nothing needs mixing. They also cover a
 * background sound used alone, a refused unreadable background sound and a recording without
 * sound.
 */
#include "export/export_error.h"
#include "export/video_exporter.h"
#include "export_fixtures.h"
#include "support/ffprobe.h"
#include "support/test_environment.h"
#include "platform/media/audio_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>


namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::GeneratedMovie;

// The times at which a loud sound starts after at least 50 ms of quiet, in
// a movie's audio.
std::vector<double> soundOnsets(const fs::path& movie) {
    // Only the first of each interleaved pair, samples[2*i], is tested against the 0.3 threshold.
    platform::AudioReader reader(movie);
    std::vector<double> onsets;
    // Starting at -1 lets a loud sample at t = 0 count as an onset, since 0 − (−1) exceeds 0.05.
    double quietSince = -1;
    while (std::optional<platform::AudioBuffer> buffer = reader.next()) {
        for (size_t i = 0; i < buffer->frameCount(); ++i) {
            const double t = buffer->time + double(i) / buffer->sampleRate;
            if (std::abs(buffer->samples[2 * i]) > 0.3f) {
                // quietSince moves to every loud sample, so only a gap of more than 50 ms starts a
                // new onset. Loud samples at 1.000 and 1.001 s give one onset; the next at 2.25 s
                // gives another.
                if (t - quietSince > 0.05) onsets.push_back(t);
                quietSince = t;
            }
        }
    }
    return onsets;
}

// The loudest sample of a movie's audio.
float loudest(const fs::path& movie) {
    // Takes the largest absolute value over all samples of every channel in the whole track.
    platform::AudioReader reader(movie);
    float peak = 0;
    while (std::optional<platform::AudioBuffer> buffer = reader.next()) {
        for (const float sample : buffer->samples) peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

class ExportFinishingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 6 s at 30 fps, frame i telling i, with clicks at frames 30, 90 and 150.
        GeneratedMovie movie;
        movie.frameRate = 30;
        movie.frames = 180;
        movie.clicks = {1.0, 3.0, 5.0};
        source_ = folder() / "Take.mp4";
        testing::writeGeneratedMovie(source_, movie);
    }
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    bool exportFolderIsEmpty() const { return temporary_.exportLeftovers().empty(); }
    // The first 2 s as recorded, then 2.5 ... 6 s twice as fast: 3.75 s.
    static ExportSettings editedSettings() {
        ExportSettings settings;
        settings.preserveSourceResolution = true;
        settings.frameRate = 30;
        settings.timelineClips = {testing::keptClip(0, 2), testing::keptClip(2.5, 6, 2)};
        return settings;
    }
    void writeConstantSound(const fs::path& file, double seconds, double level) const {
        // Writes 2 × 48000 × seconds samples, each the level scaled to the 16-bit range: 0.7 s at
        // 0.1 gives 67200 samples of 3276.
        testing::writeWav(file, std::vector<int16_t>(size_t(2 * 48000 * seconds), int16_t(level * 32767)));
    }

    QTemporaryDir dir_;
    testing::ScopedTemporaryFolder temporary_{folder() / "tmp"};
    testing::ScopedXdgHome home_;  // keeps the record of written chapter files
    fs::path source_;
};

TEST_F(ExportFinishingTest, SoundFollowsCutsAndSpeedsInStepWithItsFrames) {
    writeConstantSound(folder() / "Hum.wav", 0.7, 0.1);
    ExportSettings settings = editedSettings();
    settings.backgroundSoundURL = folder() / "Hum.wav";  // quietly under the clicks
    // The hum at 0.1 played at half volume should read about 0.05 in the output.
    settings.backgroundSoundVolume = 0.5;
    // The 2.2 s marker falls in the cut between 2 and 2.5 s, so it must be dropped. The 5.0 s
    // marker moves to 2 + (5 − 2.5)/2 = 3.25 s.
    settings.markers = {{1.0, "First click"}, {2.2, "Cut away"}, {5.0, "Fast\nclick"}};
    const fs::path destination = folder() / "Edited.mov";
    settings.videoFileType = VideoContainer::mov;
    settings.useHEVC = true;
    VideoExporter exporter(source_, destination, settings);
    std::vector<double> progress;
    exporter.onProgress = [&](double value) { progress.push_back(value); };
    exporter.exportMovie();
    // The sound's encoding goes on reporting after the last frame.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // At least three reports lie strictly between 0.9 and 1, from the sound's encoding after the
    // frames.
    EXPECT_GE(std::count_if(progress.begin(), progress.end(), [](double v) { return v > 0.9 && v < 1; }), 3);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);

    const nlohmann::json probe = testing::ffprobe(destination, {"-show_streams", "-show_format"});
    const nlohmann::json audio = testing::probedStream(probe, "audio");
    ASSERT_FALSE(audio.is_null());
    // With HEVC in a .mov, the video stream must carry the hvc1 tag.
    EXPECT_EQ(testing::probedStream(probe, "video")["codec_tag_string"], "hvc1") << "the video copied with its tag";
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], 2);
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
    const double videoLength = double(frames.size()) / 30;
    // The frame count over 30 fps must be within one frame of the 3.75 s edit.
    EXPECT_NEAR(videoLength, 3.75, 1.0 / 30);
    // The encoder rounds the sound up to its frames of 1024 samples.
    EXPECT_NEAR(testing::probeNumber(audio, "duration"), videoLength, 0.025) << "sound as long as the video";

    // Each click sounds within a frame of the output frame that shows its source frame.
    const auto shownAt = [&](int sourceFrame) {
        for (const platform::VideoFrame& frame : frames) {
            if (testing::frameIndexOf(frame) >= sourceFrame) return frame.time();
        }
        return -1.0;
    };
    const std::vector<double> onsets = soundOnsets(destination);
    ASSERT_EQ(onsets.size(), 3u);
    const std::vector<int> clickFrames = {30, 90, 150};
    for (size_t i = 0; i < clickFrames.size(); ++i) {
        EXPECT_NEAR(onsets[i], shownAt(clickFrames[i]), 1.0 / 30) << "click at source frame " << clickFrames[i];
    }
    // The click at 3 s lands at 2 + (3 − 2.5)/2 = 2.25 s, and the click at 5 s at 3.25 s.
    EXPECT_NEAR(onsets[1], 2.25, 0.015);
    EXPECT_NEAR(onsets[2], 3.25, 0.015);
    platform::AudioReader hum(destination);
    // 3.6 s is past the 0.7 s hum's own length, so a level near 0.05 here shows the hum loops.
    hum.seek(3.6);
    const std::optional<platform::AudioBuffer> end = hum.next();
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->samples[0], 0.05, 0.01) << "the looped sound runs to the end";

    QFile chapters(QString::fromStdString((folder() / "Edited.txt").string()));
    ASSERT_TRUE(chapters.open(QIODevice::ReadOnly));
    // The cut-away marker is gone, the 3.25 s marker shows as 0:03, and the line break in its name
    // becomes a space.
    EXPECT_EQ(chapters.readAll(), "0:01 First click\n0:03 Fast click");
    EXPECT_TRUE(exportFolderIsEmpty());
}

// MD5 of every packet of a movie's first audio track.
std::vector<std::string> audioPacketHashes(const fs::path& file) {
    // Lists the MD5 hash of every packet of the first audio stream, in ffprobe's packet order.
    const nlohmann::json probe =
        testing::ffprobe(file, {"-select_streams", "a:0", "-show_packets", "-show_data_hash", "MD5"});
    std::vector<std::string> hashes;
    for (const nlohmann::json& packet : probe["packets"]) hashes.push_back(packet["data_hash"]);
    return hashes;
}

// Nothing to mix or re-time: the recorded sound is copied, never encoded
// again, and its cuts follow the picture's.
TEST_F(ExportFinishingTest, TheRecordingsOwnSoundIsCopiedAlongTheCuts) {
    ExportSettings settings = editedSettings();
    // The same cut without a speed change or background sound, so the recorded sound can be
    // copied.
    settings.timelineClips = {testing::keptClip(0, 2), testing::keptClip(2.5, 6)};  // 5.5 s
    settings.markers = {{1.0, "First click"}};
    const fs::path destination = folder() / "Cut.mp4";
    VideoExporter(source_, destination, settings).exportMovie();

    const nlohmann::json recorded = testing::probedStream(testing::ffprobe(source_, {"-show_streams"}), "audio");
    const nlohmann::json exported = testing::probedStream(testing::ffprobe(destination, {"-show_streams"}), "audio");
    ASSERT_FALSE(exported.is_null());
    for (const char* field : {"codec_name", "sample_rate", "channels", "channel_layout", "profile"}) {
        EXPECT_EQ(exported[field], recorded[field]) << field;
    }
    const std::vector<std::string> source = audioPacketHashes(source_);
    const std::vector<std::string> copied = audioPacketHashes(destination);
    // 5.5 s at 48000 samples per second is about 258 packets of 1024 samples.
    ASSERT_GT(copied.size(), 200u);  // 5.5 s of 1024-sample packets
    for (const std::string& hash : copied) {
        // Every copied packet must match some packet of the recording, which shows none was
        // encoded again.
        EXPECT_NE(std::find(source.begin(), source.end(), hash), source.end()) << "a packet encoded anew";
    }
    // The clicks at 1, 3 and 5 s of the recording, 0.5 s cut out before the
    // last two; each within a packet of its place.
    const std::vector<double> onsets = soundOnsets(destination);
    ASSERT_EQ(onsets.size(), 3u);
    EXPECT_NEAR(onsets[0], 1.0, 0.025);
    // The clicks at 3 and 5 s move 0.5 s earlier to 2.5 and 4.5 s. The 0.025 tolerance is about
    // one 1024-sample packet, roughly 21 ms.
    EXPECT_NEAR(onsets[1], 2.5, 0.025);
    EXPECT_NEAR(onsets[2], 4.5, 0.025);
    EXPECT_NEAR(testing::probeNumber(exported, "duration"), 5.5, 0.05);
    EXPECT_TRUE(fs::exists(folder() / "Cut.txt"));
    EXPECT_TRUE(exportFolderIsEmpty());
}

TEST_F(ExportFinishingTest, WithoutTheRecordingsSoundOnlyTheBackgroundSoundRemains) {
    writeConstantSound(folder() / "Bed.wav", 1.0, 0.5);
    ExportSettings settings = editedSettings();
    settings.includeAudio = false;
    settings.backgroundSoundURL = folder() / "Bed.wav";
    settings.backgroundSoundVolume = 0.5;
    settings.backgroundSoundLoop = true;
    const fs::path destination = folder() / "Bed.mp4";
    VideoExporter(source_, destination, settings).exportMovie();

    EXPECT_TRUE(soundOnsets(destination).empty()) << "no click of the recording";
    // The bed at 0.5 played at volume 0.5 peaks near 0.25.
    EXPECT_NEAR(loudest(destination), 0.25, 0.03) << "the sound at half its level, looped under the whole movie";
    platform::AudioReader reader(destination);
    // 3.5 s is well past the bed's one second, so sound here shows it loops.
    reader.seek(3.5);
    const std::optional<platform::AudioBuffer> late = reader.next();
    ASSERT_TRUE(late);
    EXPECT_NEAR(late->samples[0], 0.25, 0.03) << "still playing after its first second";
    EXPECT_FALSE(fs::exists(folder() / "Bed.txt")) << "no markers, no chapter file";
}

TEST_F(ExportFinishingTest, AnUnreadableBackgroundSoundFailsAndLeavesNothingBehind) {
    QFile text(QString::fromStdString((folder() / "notes.wav").string()));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound");
    text.close();
    writeConstantSound(folder() / "blip.wav", 0.0005, 0.5);

    // A text file, a sound of 0.0005 s (48 samples) and a missing file must each be refused with
    // the same error and words.
    for (const char* sound : {"notes.wav", "blip.wav", "missing.wav"}) {
        ExportSettings settings = editedSettings();
        settings.backgroundSoundURL = folder() / sound;
        const fs::path destination = folder() / "Out.mp4";
        try {
            VideoExporter(source_, destination, settings).exportMovie();
            ADD_FAILURE() << sound << " was accepted";
        } catch (const ExportException& error) {
            EXPECT_EQ(error.error(), ExportError::invalidBackgroundSound) << sound;
            EXPECT_STREQ(error.what(), "Background sound could not be read");
        }
        EXPECT_FALSE(fs::exists(destination)) << sound;
        EXPECT_TRUE(exportFolderIsEmpty()) << "the temporary render of " << sound << " is removed";
    }
}

TEST_F(ExportFinishingTest, ARecordingWithoutSoundGivesAMovieWithoutSound) {
    GeneratedMovie silent;
    silent.frames = 60;
    const fs::path source = folder() / "Silent.mp4";
    testing::writeGeneratedMovie(source, silent);
    ExportSettings settings;
    settings.background = ExportBackground::solidColor(Qt::darkGray);
    settings.padding = 0.1;
    settings.frameRate = 30;
    const fs::path destination = folder() / "Silent out.mp4";
    VideoExporter(source, destination, settings).exportMovie();

    const nlohmann::json probe = testing::ffprobe(destination, {"-show_streams"});
    // The recording written here is expected to carry no sound track, so the output must have a
    // video stream but no audio stream.
    EXPECT_TRUE(testing::probedStream(probe, "audio").is_null());
    EXPECT_FALSE(testing::probedStream(probe, "video").is_null());
    EXPECT_TRUE(exportFolderIsEmpty());
}

}  // namespace
}  // namespace kestrova
