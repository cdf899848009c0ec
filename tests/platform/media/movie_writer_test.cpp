/*
 * Drives MovieWriter end to end and checks the files it leaves with ffprobe, ffmpeg, readMovieInfo
 * or the raw bytes. Each test starts from a 160 x 120, 30 fps setting in its own temporary folder
 * and calls the writer in the same order: audio tracks are added, then start, then startSession,
 * then frames and audio are appended, then finish is awaited. Before startSession, and on an
 * unstarted writer, appendVideo returns false. The tests cover encoder threading options, stream
 * properties, scaling and colour conversion, audio trimming and gaps, memory use during a long
 * pause, dropping when busy, errors, replacing a file, and what a killed process leaves behind.
 */
#include "platform/media/media_error.h"
#include "platform/media/movie_info.h"
#include "platform/media/movie_writer.h"
#include "platform/media/media_probe.h"
#include "support/ffprobe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova::platform {
namespace {

using testing::ffprobe;
using testing::probeNumber;
using testing::probeStreams;
using testing::solidFrame;
using testing::toneBuffer;

// Each test gets its own QTemporaryDir, so file names never clash between tests.
class MovieWriterTest : public ::testing::Test {
protected:
    // With an empty name the result is the folder itself, which the directory count in the
    // plain-MP4 test relies on.
    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }

    // The small size and low bitrate keep encoding quick; only the fields the tests depend on are
    // set.
    MovieWriterSettings smallSettings(const char* name) const {
        MovieWriterSettings s;
        s.path = file(name);
        s.width = 160;
        s.height = 120;
        s.frameRate = 30;
        s.bitrate = 500'000;
        s.dropWhenBusy = false;  // tests want every frame
        return s;
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

// Writes `frames` frames at 30 fps starting at `start`, with `audioTracks`
// tone tracks covering the same span.
void writeMovie(MovieWriter& writer, double start, int frames, int audioTracks) {
    // Tracks are added before start(), the order every test here follows.
    std::vector<int> tracks;
    for (int i = 0; i < audioTracks; ++i) tracks.push_back(writer.addAudioTrack());
    writer.start();
    writer.startSession(start);
    for (int i = 0; i < frames; ++i) {
        // Frame i is timed at start + i/30; for example, start 5123.25 puts frame 30 at 5124.25.
        const double t = start + i / 30.0;
        // ASSERT_TRUE in a void helper returns only from the helper, not from the calling test.
        ASSERT_TRUE(writer.appendVideo(solidFrame(160, 120, uint8_t(i * 8), 90, 200, t)));
        // 1600 samples is 1/30 s at 48 kHz, so each track's audio covers exactly the span of each
        // frame.
        for (int track : tracks) ASSERT_TRUE(writer.appendAudio(toneBuffer(t, 1600), track));
    }
    // Waiting here means the file is complete before the caller reads it.
    writer.finish().waitForFinished();
}

// The slices of a movie's first frame, as ffmpeg's header trace counts them.
int firstFrameSlices(const std::filesystem::path& movie) {
    QProcess ffmpeg;
    // Copies the stream without re-encoding, through the trace_headers filter, which logs every
    // parsed header to stderr. Only one video frame is taken and the output is discarded.
    ffmpeg.start("ffmpeg", {"-i", QString::fromStdString(movie.string()), "-c", "copy", "-bsf:v", "trace_headers",
                            "-frames:v", "1", "-f", "null", "-"});
    // Waits up to 60 s for ffmpeg to end.
    ffmpeg.waitForFinished(60000);
    // Each slice of the first frame logs one "Slice Header" line, so the count equals the number
    // of slices.
    return int(QString::fromUtf8(ffmpeg.readAllStandardError()).count(QRegularExpression("Slice Header\\n")));
}

// Threads that each encode frames of their own write a frame as one slice;
// threads that share every frame write a slice each.
TEST_F(MovieWriterTest, EncoderThreadsShareEachFrameInSlicesWhenAskedTo) {
    for (const bool sliced : {false, true}) {
        MovieWriterSettings settings = smallSettings(sliced ? "sliced.mp4" : "frames.mp4");
        // Four threads are needed, because with one thread both modes would give one slice.
        settings.encoderThreads = 4;
        settings.slicedEncoderThreads = sliced;
        MovieWriter writer(settings);
        writeMovie(writer, 0, 10, 0);
        const int slices = firstFrameSlices(settings.path);
        if (sliced) {
            EXPECT_GT(slices, 1);
        } else {
            EXPECT_EQ(slices, 1);
        }
    }
}

// libx264 writes the options it encoded with into the movie.
TEST_F(MovieWriterTest, EncoderLookaheadThreadsReachTheEncoder) {
    // The stored option for a setting of 0 is expected to read lookahead_threads=1, and for 2 to
    // read lookahead_threads=2.
    for (const int lookahead : {0, 2}) {
        MovieWriterSettings settings = smallSettings(lookahead == 0 ? "lookahead0.mp4" : "lookahead2.mp4");
        settings.encoderThreads = 4;
        settings.encoderLookaheadThreads = lookahead;
        MovieWriter writer(settings);
        writeMovie(writer, 0, 10, 0);
        std::ifstream movie(settings.path, std::ios::binary);
        // Reads the whole movie into a string so that the stored option text can be searched for.
        const std::string bytes((std::istreambuf_iterator<char>(movie)), std::istreambuf_iterator<char>());
        // The trailing space stops "=1" from matching a longer number such as "=12".
        EXPECT_NE(bytes.find(lookahead == 0 ? "lookahead_threads=1 " : "lookahead_threads=2 "), std::string::npos) << lookahead;
    }
}

TEST_F(MovieWriterTest, WritesAPlainMp4ThatFfprobeReadsWithTheRightTracks) {
    // Capture times are far from zero; the movie must still start at zero.
    MovieWriter writer(smallSettings("movie.mp4"));
    // 60 frames at 30 fps is 2.0 s, starting at 5123.25 with two tone tracks.
    writeMovie(writer, 5123.25, 60, 2);

    // -count_frames makes ffprobe decode every frame so that nb_read_frames is filled in.
    const auto probe = ffprobe(file("movie.mp4"), {"-show_format", "-show_streams", "-count_frames"});
    const auto video = probeStreams(probe, "video");
    const auto audio = probeStreams(probe, "audio");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]["codec_name"], "h264");
    EXPECT_EQ(video[0]["width"], 160);
    EXPECT_EQ(video[0]["height"], 120);
    // ffprobe gives nb_read_frames as a string while width and height are numbers, so the expected
    // values differ in type.
    EXPECT_EQ(video[0]["nb_read_frames"], "60");
    EXPECT_NEAR(probeNumber(video[0], "start_time"), 0.0, 1e-6);
    // 60 frames / 30 fps = 2.0 s.
    EXPECT_NEAR(probeNumber(video[0], "duration"), 2.0, 0.001);
    EXPECT_EQ(video[0]["color_primaries"], "bt709");
    EXPECT_EQ(video[0]["color_space"], "bt709");
    // A missing has_b_frames field yields -1 and fails, rather than passing silently.
    EXPECT_EQ(video[0].value("has_b_frames", -1), 0);
    ASSERT_EQ(audio.size(), 2u);
    for (const auto& track : audio) {
        EXPECT_EQ(track["codec_name"], "aac");
        EXPECT_EQ(track["sample_rate"], "48000");
        EXPECT_EQ(track["channels"], 2);
        // Audio durations get a looser tolerance than video.
        EXPECT_NEAR(probeNumber(track, "duration"), 2.0, 0.05);
    }
    EXPECT_NEAR(probeNumber(probe["format"], "duration"), 2.0, 0.05);
    // The finished file is an ordinary MP4, not the fragmented one written while recording.
    EXPECT_FALSE(testing::fileContainsBox(file("movie.mp4"), "moof"));
    EXPECT_TRUE(std::filesystem::is_regular_file(file("movie.mp4")));
    // Exactly one entry in the folder means only the finished movie remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file("")), {}), 1) << "no temporary left behind";
}

TEST_F(MovieWriterTest, ReaderDescribesSizeRotationAndAudioTracks) {
    auto settings = smallSettings("turned.mp4");
    // A quarter turn of a 160 x 120 picture; the coded frame stays 160 x 120.
    settings.transform = VideoTransform::quarterTurn(1, 160, 120);
    settings.codec = VideoCodec::hevc;
    MovieWriter writer(settings);
    writeMovie(writer, 0.5, 15, 1);

    const MovieInfo info = readMovieInfo(file("turned.mp4"));
    ASSERT_EQ(info.videoTracks.size(), 1u);
    const VideoTrackInfo& video = info.videoTracks[0];
    EXPECT_EQ(video.codec, "hevc");
    EXPECT_EQ(video.pixelSize(), QSizeF(160, 120));
    // The display size swaps width and height to 120 x 160.
    EXPECT_EQ(video.displaySize(), QSizeF(120, 160));
    // For a 90° rotation the diagonal terms a and d of the matrix are zero.
    EXPECT_NEAR(video.transform.a, 0, 1e-4);
    EXPECT_NEAR(video.transform.d, 0, 1e-4);
    // Either direction of turn is accepted, hence the absolute value.
    EXPECT_NEAR(std::abs(video.transform.rotationDegrees()), 90, 1e-3);
    EXPECT_EQ(video.frameCount, 15);
    EXPECT_NEAR(video.frameRate, 30, 0.5);
    // 15 frames at 30 fps is 0.5 s; the session start of 0.5 adds nothing to the duration.
    EXPECT_NEAR(info.duration, 0.5, 0.05);
    ASSERT_EQ(info.audioTracks.size(), 1u);
    EXPECT_EQ(info.audioTracks[0].codec, "aac");
    EXPECT_EQ(info.audioTracks[0].sampleRate, 48000);
    EXPECT_EQ(info.audioTracks[0].channels, 2);

    const auto probe = ffprobe(file("turned.mp4"), {"-show_streams"});
    // Colour tags are also checked for HEVC.
    EXPECT_EQ(probeStreams(probe, "video")[0]["color_primaries"], "bt709");
}

TEST_F(MovieWriterTest, FrameOfAnotherSizeIsScaledToTheTrack) {
    MovieWriter writer(smallSettings("scaled.mp4"));
    writer.start();
    writer.startSession(0);
    // 320 x 240: left half red, right half blue.
    VideoFrame frame = solidFrame(320, 240, 255, 0, 0, 0);
    for (int y = 0; y < 240; ++y) {
        for (int x = 160; x < 320; ++x) {
            // Pixels are 4 bytes each and rows are stride bytes apart, so pixel x of row y starts
            // at y * stride + 4 * x.
            uint8_t* p = frame.data() + y * frame.stride() + 4 * x;
            p[0] = 255, p[1] = 0, p[2] = 0;
        }
    }
    ASSERT_TRUE(writer.appendVideo(frame));
    writer.finish().waitForFinished();

    const auto rgb = testing::firstFrameRgb(file("scaled.mp4"));
    // 160 * 120 * 3 bytes shows that the decoded frame has the track's size, not the 320 x 240 of
    // the input.
    ASSERT_EQ(rgb.size(), size_t(160 * 120 * 3));
    const auto pixel = [&](int x, int y) { return &rgb[size_t((y * 160 + x) * 3)]; };
    // Track x = 40 maps to source x = 80, which lies in the red half.
    EXPECT_GT(pixel(40, 60)[0], 200);
    EXPECT_LT(pixel(40, 60)[2], 60);
    // Track x = 120 maps to source x = 240, which lies in the blue half.
    EXPECT_LT(pixel(120, 60)[0], 60);
    EXPECT_GT(pixel(120, 60)[2], 200);
}

TEST_F(MovieWriterTest, Nv12FramesAreConvertedWithTheirColours) {
    MovieWriter writer(smallSettings("nv12.mp4"));
    writer.start();
    writer.startSession(0);
    // BT.709 limited-range red: Y 63, Cb 102, Cr 240.
    VideoFrame frame = VideoFrame::allocate(160, 120, PixelFormat::nv12);
    // Luma plane: one byte per pixel, 160 bytes in each row.
    for (int y = 0; y < 120; ++y) memset(frame.data() + y * frame.stride(), 63, 160);
    for (int y = 0; y < 60; ++y) {
        // The chroma plane has half as many rows as the luma plane and is addressed with the same
        // stride.
        uint8_t* row = frame.chromaData() + y * frame.stride();
        // Cb and Cr alternate, one pair for each 2 x 2 block of pixels, which gives 80 pairs per
        // row.
        for (int x = 0; x < 80; ++x) row[2 * x] = 102, row[2 * x + 1] = 240;
    }
    ASSERT_TRUE(writer.appendVideo(frame));
    writer.finish().waitForFinished();
    const auto rgb = testing::firstFrameRgb(file("nv12.mp4"));
    ASSERT_EQ(rgb.size(), size_t(160 * 120 * 3));
    // The centre pixel's red is high and its green low, so the colour survived conversion.
    EXPECT_GT(rgb[size_t((60 * 160 + 80) * 3)], 200);
    EXPECT_LT(rgb[size_t((60 * 160 + 80) * 3) + 1], 60);
}

TEST_F(MovieWriterTest, AudioBeforeTheSessionStartIsCutAndGapsAreKeptInTime) {
    MovieWriter writer(smallSettings("gap.mp4"));
    const int track = writer.addAudioTrack();
    writer.start();
    // A frame offered before startSession is refused.
    EXPECT_FALSE(writer.appendVideo(solidFrame(160, 120, 0, 0, 0, 9.0))) << "no session yet";
    writer.startSession(10.0);
    // Starts half a second early: that half is cut.
    ASSERT_TRUE(writer.appendAudio(toneBuffer(9.5, 48000), track));
    // Nothing between 10.5 and 11.5 (a paused source), then half a second more.
    ASSERT_TRUE(writer.appendAudio(toneBuffer(11.5, 24000, 44100, 1), track));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(writer.appendVideo(solidFrame(160, 120, 0, 0, 0, 10.0 + i / 30.0)));
    writer.finish().waitForFinished();

    const auto audio = probeStreams(ffprobe(file("gap.mp4"), {"-show_streams"}), "audio");
    ASSERT_EQ(audio.size(), 1u);
    // The audio ends at 11.5 + 0.544 s, so relative to the session start of 10.0 it lasts 1.5 +
    // 0.544 s; the one-second gap counts as time.
    EXPECT_NEAR(probeNumber(audio[0], "duration"), 24000.0 / 44100 + 1.5, 0.03);
}

// The process's peak resident memory (VmHWM) in bytes; resetPeakMemory
// brings it down to what is resident now.
int64_t peakMemory() {
    // Reads the Linux process status file.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind with position 0 tests for the prefix. stoll skips the spaces after "VmHWM:" and
        // stops at " kB", and the value is converted from kB to bytes. The function returns -1
        // when the line is not found.
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

// On Linux, writing 5 to clear_refs resets the peak resident size to the current resident size.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Mono 48 kHz PCM of a movie's audio from `start`, for `length` seconds.
std::vector<float> decodedAudio(const std::filesystem::path& movie, double start, double length) {
    QProcess process;
    // -ss before -i seeks the input. The audio is mixed down to mono, resampled to 48 kHz and
    // written as raw little-endian floats to stdout.
    process.start("ffmpeg", {"-v", "error", "-ss", QString::number(start), "-i", QString::fromStdString(movie.string()),
                             "-t", QString::number(length), "-map", "0:a", "-ac", "1", "-ar", "48000", "-f", "f32le",
                             "-"});
    process.waitForFinished(60000);
    const QByteArray bytes = process.readAllStandardOutput();
    // Only whole floats are kept; any trailing partial bytes are dropped.
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

TEST_F(MovieWriterTest, HalfAnHourOfPauseTakesLittleMemoryAndTheAudioAfterItStaysInPlace) {
    constexpr double resume = 1800.5;
    MovieWriter writer(smallSettings("pause.mp4"));
    const int track = writer.addAudioTrack();
    writer.start();
    writer.startSession(0);
    ASSERT_TRUE(writer.appendVideo(solidFrame(160, 120, 0, 0, 0, 0)));
    // 24000 samples is 0.5 s of tone, from 0 to 0.5.
    ASSERT_TRUE(writer.appendAudio(toneBuffer(0, 24000), track));
    // The peak is reset first, so that the measurement counts only what the pause and finish cost.
    resetPeakMemory();
    const int64_t before = peakMemory();
    ASSERT_GT(before, 0);
    // The next buffer starts 1800 s after the previous one ended.
    ASSERT_TRUE(writer.appendAudio(toneBuffer(resume, 24000), track));
    ASSERT_TRUE(writer.appendVideo(solidFrame(160, 120, 0, 0, 0, resume + 0.5)));
    EXPECT_NO_THROW(writer.finish().waitForFinished());
    // Filling the gap whole would take 1800 s x 48000 x 2 x 4 bytes, about 690 MB.
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer keeps freed blocks aside a while: there the peak
    // counts every block the writer ever had.)
    EXPECT_LT(peakMemory() - before, 32 << 20);
#endif

    const auto audio = probeStreams(ffprobe(file("pause.mp4"), {"-show_streams"}), "audio");
    ASSERT_EQ(audio.size(), 1u);
    // The audio runs until 1800.5 + 0.5 s.
    EXPECT_NEAR(probeNumber(audio[0], "duration"), resume + 0.5, 0.05);
    // Silence up to the resumed tone, which starts where its time puts it.
    const std::vector<float> around = decodedAudio(file("pause.mp4"), resume - 1, 1.25);
    // More than 48000 samples are needed for the onset to lie inside the window.
    ASSERT_GT(around.size(), 48000u);
    const auto onset = std::find_if(around.begin(), around.end(), [](float v) { return std::fabs(v) > 0.02f; });
    ASSERT_NE(onset, around.end());
    // The tolerance of 0.005 s is 240 samples.
    EXPECT_NEAR(double(onset - around.begin()) / 48000, 1.0, 0.005);
    // The loudest of the last 4800 samples (0.1 s) must be above 0.15, which shows the tone is
    // playing and not just a click.
    EXPECT_GT(std::fabs(*std::max_element(around.end() - 4800, around.end(),
                                         [](float a, float b) { return std::fabs(a) < std::fabs(b); })),
              0.15f);
}

// Capture hands on short buffers back to back; when some never reach the
// writer, the sound after them stays where its time puts it.
TEST_F(MovieWriterTest, SoundAfterLostBuffersStaysInPlace) {
    MovieWriter writer(smallSettings("lost.mp4"));
    const int track = writer.addAudioTrack();
    writer.start();
    writer.startSession(0);
    ASSERT_TRUE(writer.appendVideo(solidFrame(160, 120, 0, 0, 0, 0)));
    constexpr int buffer = 120;  // 2.5 ms
    // 72000 samples is 1.5 s, sent as 600 buffers.
    for (int i = 0; i * buffer < 72000; ++i) {
        const double time = double(i * buffer) / 48000;
        // Buffers 200 to 211 (times 0.5 to 0.5275) are skipped: 12 buffers x 2.5 ms = 30 ms.
        if (time >= 0.5 && time < 0.53) continue;  // 30 ms lost on the way
        platform::AudioBuffer quiet = toneBuffer(time, buffer);
        // Everything before 1.0 s is silent, so the first loud sample marks the tone's start.
        if (time < 1.0) std::fill(quiet.samples.begin(), quiet.samples.end(), 0.0f);
        ASSERT_TRUE(writer.appendAudio(quiet, track));
    }
    ASSERT_TRUE(writer.appendVideo(solidFrame(160, 120, 0, 0, 0, 1.5)));
    writer.finish().waitForFinished();

    const std::vector<float> sound = decodedAudio(file("lost.mp4"), 0, 1.5);
    const auto onset = std::find_if(sound.begin(), sound.end(), [](float v) { return std::fabs(v) > 0.02f; });
    ASSERT_NE(onset, sound.end());
    // The tolerance is 2 ms (96 samples); if the writer closed up the 30 ms hole, the tone would
    // start about 30 ms early.
    EXPECT_NEAR(double(onset - sound.begin()) / 48000, 1.0, 0.002);
}

TEST_F(MovieWriterTest, RealTimeWriterDropsOnlyWhenItsQueueIsFull) {
    auto settings = smallSettings("busy.mp4");
    // A 1280 x 720 picture with the medium preset encodes slowly enough that a two-frame queue
    // fills.
    settings.width = 1280;
    settings.height = 720;
    settings.preset = "medium";
    settings.dropWhenBusy = true;
    settings.videoQueueCapacity = 2;
    MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    const VideoFrame frame = solidFrame(1280, 720, 10, 20, 30, 0);
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < 100; ++i) {
        VideoFrame copy = frame;
        copy.setTime(i / 30.0);
        // Readiness is read before the append. A frame is expected to be refused when the writer
        // was not ready; the reverse is not checked.
        const bool ready = writer.isReadyForVideo();
        const bool ok = writer.appendVideo(copy);
        (ok ? accepted : refused) += 1;
        if (!ready) { EXPECT_FALSE(ok); }
    }
    writer.finish().waitForFinished();
    const MovieWriterStats stats = writer.stats();
    EXPECT_GT(refused, 0) << "appending faster than a slow encoder must fill the queue";
    // The writer's counters must agree with what appendVideo returned.
    EXPECT_EQ(stats.videoFramesDropped, refused);
    EXPECT_EQ(stats.videoFramesAccepted, accepted);
    EXPECT_EQ(stats.videoFramesEncoded, accepted);
    const auto written = probeStreams(ffprobe(file("busy.mp4"), {"-show_streams", "-count_frames"}), "video");
    // The file holds exactly the accepted frames.
    EXPECT_EQ(written.at(0)["nb_read_frames"], std::to_string(accepted));
}

TEST_F(MovieWriterTest, ErrorsAreReportedAsMediaErrors) {
    auto settings = smallSettings("x.mp4");
    // The parent folder does not exist, so opening the file fails in the constructor.
    settings.path = file("missing-folder") / "x.mp4";
    EXPECT_THROW(MovieWriter{settings}, MediaError);

    auto badPreset = smallSettings("preset.mp4");
    badPreset.preset = "no-such-preset";
    EXPECT_THROW(MovieWriter{badPreset}, MediaError);
    // A writer that fails to build must not leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(badPreset.path)) << "no half-made file";

    auto odd = smallSettings("odd.mp4");
    // An odd width is refused.
    odd.width = 161;
    EXPECT_THROW(MovieWriter{odd}, MediaError);

    MovieWriter unstarted(smallSettings("unstarted.mp4"));
    EXPECT_FALSE(unstarted.appendVideo(solidFrame(160, 120, 0, 0, 0, 0)));
    // finish() on a writer that never started reports its error when it is waited on.
    EXPECT_THROW(unstarted.finish().waitForFinished(), MediaError);

    std::ofstream(file("text.mp4")) << "not a movie";
    EXPECT_THROW(readMovieInfo(file("text.mp4")), MediaError);
    // Both a file that is not a movie and a missing file throw.
    EXPECT_THROW(readMovieInfo(file("absent.mp4")), MediaError);
}

TEST_F(MovieWriterTest, ExistingFileIsReplaced) {
    // The target file already exists before the writer opens it.
    std::ofstream(file("again.mp4")) << "old contents";
    MovieWriter writer(smallSettings("again.mp4"));
    writeMovie(writer, 0, 10, 0);
    // The frame count of 10 shows the new movie replaced the old contents.
    EXPECT_EQ(readMovieInfo(file("again.mp4")).videoTracks.at(0).frameCount, 10);
}

// A writer whose process dies leaves a movie that plays up to its last key frame.
TEST_F(MovieWriterTest, KilledWriterLeavesAPlayableMovieUpToTheLastKeyFrame) {
    auto settings = smallSettings("killed.mp4");
    // With key frames every 30 frames, 100 frames give key frames at 0, 30, 60 and 90.
    settings.keyFrameInterval = 30;
    // The pipe lets the child tell the parent when enough frames are encoded.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Child: 100 frames (key frames at 0, 30, 60, 90), then wait to be killed.
        MovieWriter writer(settings);
        const int track = writer.addAudioTrack();
        writer.start();
        writer.startSession(0);
        for (int i = 0; i < 100; ++i) {
            writer.appendVideo(solidFrame(160, 120, uint8_t(100 + i), 80, 60, i / 30.0));
            writer.appendAudio(toneBuffer(i / 30.0, 1600), track);
        }
        while (writer.stats().videoFramesEncoded < 95) usleep(1000);
        // The byte is sent only once at least 95 frames are encoded, past the key frame at 90.
        [[maybe_unused]] auto written = write(ready[1], "r", 1);
        while (true) pause();
    }
    // Closing the unused write end means read() returns 0, not blocking, if the child exits
    // without writing.
    close(ready[1]);
    char byte = 0;
    // Blocks until the child signals.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // SIGKILL ends the child at once, so finish() never runs.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms the child died from the signal rather than exiting.
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto probe = ffprobe(file("killed.mp4"), {"-show_streams", "-count_frames"});
    const auto video = probeStreams(probe, "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]["codec_name"], "h264");
    const int frames = std::stoi(video[0]["nb_read_frames"].get<std::string>());
    // At least 90 frames means everything up to the last key frame is readable; fewer than 100
    // means the movie was not finished normally.
    EXPECT_GE(frames, 90);
    EXPECT_LT(frames, 100);
    EXPECT_EQ(probeStreams(probe, "audio").size(), 1u);
}

}  // namespace
}  // namespace kestrova::platform
