/*
 * Checks the encoder's error messages, its lifecycle rules and the movies it writes, by driving it
 * inside a temporary folder and then reading the result back with ffprobe and ffmpeg. An encoder
 * is used in the order prepare, addAudioInput, start, appendVideo and appendAudio, then finish,
 * and each test breaks or follows that order. Helpers turn a thrown EncoderException into its
 * error code and decode an audio track into a peak level, so that silence and tone can be told
 * apart.
 */
#include "platform/media/media_error.h"
#include "platform/media/movie_info.h"
#include "platform/media/media_probe.h"
#include "recording/encoder_error.h"
#include "recording/video_encoder.h"
#include "support/ffprobe.h"
#include "support/test_environment.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

using testing::ffprobe;
using testing::probeNumber;
using testing::probeStreams;
using testing::solidFrame;
using testing::toneBuffer;

// Peak level of the first `seconds` of one audio track, decoded by ffmpeg.
float audioPeak(const std::filesystem::path& movie, int track, double from, double seconds) {
    // ffmpeg decodes the chosen audio track, counted among audio streams only ("0:a:1" is the
    // second), from `from` for `seconds`, mixed to one channel of raw little-endian 32-bit floats
    // written to stdout.
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", QString::fromStdString(movie.string()), "-map",
                             QString("0:a:%1").arg(track), "-ss", QString::number(from), "-t", QString::number(seconds),
                             "-f", "f32le", "-ac", "1", "-"});
    // The exit status is not read; a run that writes nothing to stdout ends as the -1 below.
    process.waitForFinished(60000);
    const QByteArray bytes = process.readAllStandardOutput();
    float peak = 0;
    // Each 4-byte group is one float sample, and a trailing partial group is skipped: 10 bytes
    // give two samples.
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
        float v;
        // memcpy reads the float from a byte buffer that may not be aligned for a float.
        memcpy(&v, bytes.constData() + i, 4);
        peak = std::max(peak, std::abs(v));
    }
    // -1 tells "nothing decoded" apart from true silence, whose peak is 0.
    return bytes.isEmpty() ? -1 : peak;
}

// Returns the code of the EncoderException that the operation throws; any other exception passes
// through to the test. When nothing is thrown the test is marked failed, and the returned code
// then carries no meaning.
EncoderError thrownError(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EncoderException& e) {
        return e.error();
    }
    ADD_FAILURE() << "no EncoderException";
    return EncoderError::startFailed;
}

// Each test gets its own temporary folder, removed with the fixture, and file() builds paths
// inside it.
class VideoEncoderTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }
    QTemporaryDir dir_;
};

// A missing detail reads as "Unknown error" for start and finish failures, notPrepared and
// notRecording take no detail, what() gives the same text, and debugDescription gives the case's
// name.
TEST(EncoderErrorTest, Messages) {
    const struct {
        EncoderError error;
        std::optional<QString> detail;
        QString message;
    } cases[] = {
        {EncoderError::startFailed, QString("Disk full"), "Failed to start recording: Disk full"},
        {EncoderError::startFailed, std::nullopt, "Failed to start recording: Unknown error"},
        {EncoderError::finishFailed, QString("Broken pipe"), "Failed to finish recording: Broken pipe"},
        {EncoderError::finishFailed, std::nullopt, "Failed to finish recording: Unknown error"},
        {EncoderError::notPrepared, std::nullopt, "Encoder is not prepared"},
        {EncoderError::notRecording, std::nullopt, "Encoder is not currently recording"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoderErrorMessage(c.error, c.detail), c.message);
        EXPECT_EQ(QString(EncoderException(c.error, c.detail).what()), c.message);
    }
    EXPECT_EQ(EncoderException(EncoderError::notRecording).debugDescription(), "notRecording");
}

TEST_F(VideoEncoderTest, LifecycleMisuseThrowsTheMatchingErrors) {
    VideoEncoder unprepared(file("a.mp4"), 160, 120, 30, 1'000'000);
    EXPECT_EQ(thrownError([&] { unprepared.start(); }), EncoderError::notPrepared);
    // The notRecording error travels through the returned future, so it is thrown from
    // waitForFinished rather than from finish itself.
    EXPECT_EQ(thrownError([&] { unprepared.finish().waitForFinished(); }), EncoderError::notRecording);
    // Before prepare, no audio track can be added.
    EXPECT_FALSE(unprepared.addAudioInput().has_value());

    VideoEncoder encoder(file("b.mp4"), 160, 120, 30, 1'000'000);
    encoder.prepare();
    encoder.start();
    EXPECT_TRUE(encoder.isRecording());
    encoder.appendVideo(solidFrame(160, 120, 1, 2, 3, 7.0));
    // result() blocks until the finish is done and gives the movie's path.
    EXPECT_EQ(encoder.finish().result(), file("b.mp4"));
    EXPECT_FALSE(encoder.isRecording());
    // After a successful finish the encoder is no longer recording, so a second finish fails in
    // the same way as a finish on an unprepared encoder.
    EXPECT_EQ(thrownError([&] { encoder.finish().waitForFinished(); }), EncoderError::notRecording);
    encoder.appendVideo(solidFrame(160, 120, 1, 2, 3, 8.0));  // after finish: dropped, no crash
}

// With no video frame no session starts: the audio is dropped, no start time is set, and the
// finish still writes a file.
TEST_F(VideoEncoderTest, FinishWithoutAnyFrameCompletes) {
    VideoEncoder encoder(file("empty.mp4"), 160, 120, 30, 1'000'000);
    encoder.prepare();
    encoder.addAudioInput();
    encoder.start();
    encoder.appendAudio(toneBuffer(1.0, 4800), 0);  // no session yet: dropped
    EXPECT_EQ(encoder.finish().result(), file("empty.mp4"));
    EXPECT_FALSE(encoder.sessionStartTime().has_value());
    EXPECT_TRUE(std::filesystem::exists(file("empty.mp4")));
}

TEST_F(VideoEncoderTest, PrepareReplacesAnExistingFileAndFailsInAMissingFolder) {
    std::ofstream(file("old.mp4")) << "previous recording";
    VideoEncoder encoder(file("old.mp4"), 160, 120, 30, 1'000'000);
    encoder.prepare();
    // prepare replaces the old file, so its size no longer matches the old text.
    EXPECT_NE(std::filesystem::file_size(file("old.mp4")), std::string("previous recording").size());

    VideoEncoder nowhere(file("no-such-folder") / "x.mp4", 160, 120, 30, 1'000'000);
    // The missing folder surfaces as a MediaError, not an EncoderException, and leaves the encoder
    // unprepared.
    EXPECT_THROW(nowhere.prepare(), platform::MediaError);
    EXPECT_EQ(thrownError([&] { nowhere.start(); }), EncoderError::notPrepared);
}

// The session starts at the first video frame: the movie starts at zero
// whatever the capture clock says, audio appended before that frame is not
// recorded, and buffers for tracks that do not exist are dropped.
TEST_F(VideoEncoderTest, RecordsFromTheFirstVideoFrameWithItsAudioTracks) {
    VideoEncoder encoder(file("rec.mp4"), 320, 240, 30, 2'000'000);
    encoder.prepare();
    // Audio inputs are numbered in the order they are added, starting at 0.
    EXPECT_EQ(encoder.addAudioInput(), 0);
    EXPECT_EQ(encoder.addAudioInput(), 1);
    encoder.start();

    // A large capture-clock time; the movie must still begin at 0.
    const double t0 = 86400.5;
    // 24000 samples at 48 kHz is half a second of tone, ending where the first frame begins.
    encoder.appendAudio(toneBuffer(t0, 24000), 0);  // before the first frame: dropped
    // 45 frames at 1/30 s each give the 1.5 s duration checked below.
    for (int i = 0; i < 45; ++i) {
        const double t = t0 + i / 30.0;
        // A capture finds room at its pace; this loop waits for room, whatever the machine's speed.
        ASSERT_TRUE(kestrova::testing::waitUntil([&] { return encoder.isReadyForVideo(); }, std::chrono::seconds(10)));
        encoder.appendVideo(solidFrame(320, 240, 200, 100, uint8_t(i), t));
        // Audio starts at frame 15, that is t0 + 0.5; 1600 samples at 48 kHz last 1/30 s, one
        // frame's span.
        if (t >= t0 + 0.5) {
            encoder.appendAudio(toneBuffer(t, 1600), 0);
            encoder.appendAudio(toneBuffer(t, 1600), 1);
            encoder.appendAudio(toneBuffer(t, 1600), 2);   // no such track
            encoder.appendAudio(toneBuffer(t, 1600), -1);  // no such track
        }
    }
    // The session starts at the first video frame's time, not at the dropped audio's.
    EXPECT_EQ(encoder.sessionStartTime(), t0);
    encoder.finish().waitForFinished();
    // Because the loop waited for readiness before each frame, none was dropped.
    EXPECT_EQ(encoder.stats().videoFramesDropped, 0);

    const auto probe = ffprobe(file("rec.mp4"), {"-show_streams", "-count_frames"});
    const auto video = probeStreams(probe, "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]["codec_name"], "h264");
    EXPECT_EQ(video[0]["width"], 320);
    EXPECT_EQ(video[0]["height"], 240);
    EXPECT_EQ(video[0]["nb_read_frames"], "45");
    EXPECT_NEAR(probeNumber(video[0], "start_time"), 0, 1e-6);
    EXPECT_NEAR(probeNumber(video[0], "duration"), 1.5, 0.001);
    EXPECT_EQ(video[0]["color_primaries"], "bt709");
    EXPECT_EQ(video[0]["color_transfer"], "bt709");
    EXPECT_EQ(video[0]["color_space"], "bt709");
    const auto audio = probeStreams(probe, "audio");
    ASSERT_EQ(audio.size(), 2u);
    for (const auto& track : audio) {
        EXPECT_EQ(track["codec_name"], "aac");
        EXPECT_EQ(track["sample_rate"], "48000");
        EXPECT_EQ(track["channels"], 2);
        // The bit rate is only expected near 128 kbit/s, within 40 kbit/s either way.
        EXPECT_NEAR(probeNumber(track, "bit_rate"), 128000, 40000);
    }
    // The early tone was dropped: the first half second is silent, the rest is not.
    EXPECT_LT(audioPeak(file("rec.mp4"), 0, 0.0, 0.45), 0.01f);
    // From 0.6 s on, the tone appended after frame 15 must be heard.
    EXPECT_GT(audioPeak(file("rec.mp4"), 0, 0.6, 0.5), 0.1f);
}

// A 322x240 frame sent to a 160x120 encoder prints a warning on stdout, yet it is still written,
// scaled: two frames, 160 wide.
TEST_F(VideoEncoderTest, FrameOfAnotherSizeIsWrittenScaledWithAWarning) {
    VideoEncoder encoder(file("sizes.mp4"), 160, 120, 30, 1'000'000);
    encoder.prepare();
    encoder.start();
    encoder.appendVideo(solidFrame(160, 120, 0, 0, 0, 0.0));
    ::testing::internal::CaptureStdout();
    encoder.appendVideo(solidFrame(322, 240, 0, 0, 0, 1 / 30.0));
    const std::string output = ::testing::internal::GetCapturedStdout();
    encoder.finish().waitForFinished();
    EXPECT_NE(output.find("Warning: Frame dimensions 322x240 do not match encoder settings 160x120\n"), std::string::npos)
        << output;
    const auto video = probeStreams(ffprobe(file("sizes.mp4"), {"-show_streams", "-count_frames"}), "video");
    EXPECT_EQ(video.at(0)["nb_read_frames"], "2");
    EXPECT_EQ(video.at(0)["width"], 160);
}

}  // namespace
}  // namespace kestrova
