// Sound, picture and clicks on one clock: tone bursts played into the system
// audio and into a microphone that starts late, and a click, each at the
// moment a square lights up on screen, land within one frame of that square
// in the finished recording; and so does system audio still held back when
// the recording stops.

#include "capture/device_manager.h"
#include "platform/screen/display_list.h"
#include "platform/screen/x_test_window.h"
#include "recording/coordinator_test_support.h"
#include "recording/recording_coordinator.h"
#include "recording/tone_burst_player.h"
#include "records/app_state.h"
#include "records/mouse_track_data.h"
#include "platform/audio/microphone_tone_player.h"
#include "platform/input/input_xtest.h"
#include "support/test_environment.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_THREAD__)
constexpr double kSlack = 0.050;  // ThreadSanitizer slows every thread that stamps a time
// How long the last picture and sound take to reach the recording: on a busy
// machine ThreadSanitizer's capture can go a tenth of a second without a frame.
constexpr std::chrono::milliseconds kCaughtUp{350};
#else
constexpr double kSlack = 0.008;  // the grab's own duration and the audio server's scheduling
constexpr std::chrono::milliseconds kCaughtUp{100};
#endif

void pactl(const QStringList& arguments) {
    ASSERT_EQ(testing::runProgram("pactl", arguments), 0) << arguments.join(' ').toStdString();
}

// When something happened, as far as the test can tell: between the moment
// it was asked for and the moment the server had done it. On a busy machine
// the two lie apart.
struct Span {
    Clock::time_point from, to;
};

template <typename Action>
Span timed(Action&& action) {
    const Clock::time_point from = Clock::now();
    action();
    return {from, Clock::now()};
}

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A square that lights up (white) on demand; black otherwise.
class Lamp {
public:
    Lamp(int x, int y) : window_(x, y, size, size, 0x000000, QStringLiteral("Lamp")), area_(x, y, size, size) {}
    // Returns once the server has drawn it.
    void set(bool on) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(on ? Qt::white : Qt::black);
        window_.drawImage(image, 0, 0);
        window_.sync();
    }
    QRect area() const { return area_; }
    static constexpr int size = 48;

private:
    testing::XTestWindow window_;
    QRect area_;
};

// When the lamp lit, as the movie shows it: after the last frame in which it
// is dark and no later than the first in which it is lit.
struct Moment {
    double notBefore = 0;
    double notAfter = 0;
    // How far inside the span where it belongs an event that happened during
    // `event`, while the lamp lit during `lit`, lies in the movie at `time`
    // (negative: outside it).
    double margin(double time, Span event, Span lit, double slack) const {
        return std::min(time - (notBefore + seconds(event.from - lit.to) - slack),
                        notAfter + seconds(event.to - lit.from) + slack - time);
    }
    bool holds(double time, Span event, Span lit, double slack) const { return margin(time, event, lit, slack) >= 0; }
};

std::optional<Moment> lampLit(const std::filesystem::path& movie, const QRect& area, const std::vector<double>& times) {
    const std::vector<QByteArray> cells = testing::averagedCells(movie, area, QSize(1, 1));
    for (size_t i = 1; i < cells.size() && i < times.size(); ++i) {
        if (uint8_t(cells[i][0]) > 128) return Moment{times[i - 1], times[i]};
    }
    return std::nullopt;
}

// The first audio track on the movie's time line (its time zero is the
// movie's), mixed to one channel.
std::vector<float> audioOnMovieTimeline(const std::filesystem::path& movie) {
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", QString::fromStdString(movie.string()), "-map", "0:a:0", "-af",
                             "aresample=async=1:first_pts=0", "-ac", "1", "-ar", "48000", "-f", "f32le", "-"});
    process.waitForFinished(60000);
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// Start times of the bursts: the first loud sample after at least 0.2 s of quiet.
std::vector<double> burstOnsets(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    std::vector<double> onsets;
    if (peak < 0.01f) return onsets;  // silence throughout
    int64_t lastLoud = -48000;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < 0.3f * peak) continue;
        if (int64_t(i) - lastLoud > 9600) onsets.push_back(double(i) / 48000);
        lastLoud = int64_t(i);
    }
    return onsets;
}

// A recording of a region of the first display under a home of its own,
// written into a folder of its own.
class RegionRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::audioSessionAvailable()) GTEST_SKIP() << "run in scripts/test-session";
        displays_ = platform::listDisplays();
        ASSERT_FALSE(displays_.empty());
        AppState::shared().setAvailableScreens(displays_);
    }

    // The region recorded, in display points.
    static constexpr QRect region{320, 180, 640, 360};
    RecordingCoordinator::Services services() const { return testing::servicesWritingTo(folder_.path().toStdString()); }
    CaptureSource recordedRegion() const { return testing::displayRegion(displays_.front(), region); }

private:
    testing::ScopedXdgHome home_;
    QTemporaryDir folder_;
    std::vector<platform::DisplayInfo> displays_;
};

class AudioPictureSync : public RegionRecordingTest {};
class RecordingSound : public RegionRecordingTest {};

TEST_F(AudioPictureSync, BurstsFromBothSourcesAndAClickLieWithinAFrameOfThePicture) {
    Lamp systemLamp(region.x() + 40, region.y() + 40), microphoneLamp(region.x() + 140, region.y() + 40),
        clickLamp(region.x() + 240, region.y() + 40);
    for (Lamp* lamp : {&systemLamp, &microphoneLamp, &clickLamp}) lamp->set(false);
    testing::ToneBurstPlayer systemAudio(QStringLiteral("kestrova_null"));
    testing::ToneBurstPlayer microphone(QStringLiteral("kestrova_mic"));
    testing::XTestDriver input;
    input.moveTo(region.x() + 400, region.y() + 200);

    // The microphone delivers nothing until it is resumed, well after the first frame.
    pactl({"suspend-source", "kestrova_microphone", "1"});
    RecordingCoordinator coordinator(services());
    RecordingSettings settings;
    settings.frameRate = 60;
    settings.recordSystemAudio = true;
    settings.recordMicrophone = true;
    testing::awaitDone(coordinator.startRecording(recordedRegion(), settings));
    ASSERT_TRUE(testing::waitUntil([&] { return coordinator.frameCount() > 0; }));
    testing::spinEventLoop(std::chrono::milliseconds(500));
    pactl({"suspend-source", "kestrova_microphone", "0"});
    testing::spinEventLoop(std::chrono::milliseconds(500));

    // Each event lights its lamp when the server says the burst is heard, or
    // just before the click; when a busy machine lights it late, the event
    // is judged against when it did light.
    auto lightAt = [](Lamp& lamp, Clock::time_point at) {
        std::this_thread::sleep_until(at);
        return timed([&] { lamp.set(true); });
    };
    const Clock::time_point systemHeard = systemAudio.burst(Clock::now() + std::chrono::milliseconds(100), 0.1);
    const Span systemLampLit = lightAt(systemLamp, systemHeard);
    testing::spinEventLoop(std::chrono::milliseconds(500));
    const Clock::time_point microphoneHeard = microphone.burst(Clock::now() + std::chrono::milliseconds(100), 0.1);
    const Span microphoneLampLit = lightAt(microphoneLamp, microphoneHeard);
    testing::spinEventLoop(std::chrono::milliseconds(500));
    const Span clickLampLit = timed([&] { clickLamp.set(true); });
    const Span clicked = timed([&] { input.click(1); });
    testing::spinEventLoop(std::chrono::milliseconds(500));

    const std::optional<std::filesystem::path> movie = testing::awaitResult(coordinator.stopRecording());
    DeviceManager::shared().stopMicrophoneCapture();
    ASSERT_TRUE(movie);

    const std::vector<double> frameTimes = testing::videoPacketTimes(*movie);
    const auto lit = [&](const Lamp& lamp) {
        return lampLit(*movie, lamp.area().translated(-region.topLeft()), frameTimes);
    };
    const std::optional<Moment> systemLit = lit(systemLamp), microphoneLit = lit(microphoneLamp),
                                clickLit = lit(clickLamp);
    ASSERT_TRUE(systemLit && microphoneLit && clickLit);

    const std::vector<double> onsets = burstOnsets(audioOnMovieTimeline(*movie));
    ASSERT_EQ(onsets.size(), 2u) << "one burst from each source in the mixed track";
    const MouseTrackData mouse = MouseTrackData::read(MouseTrackData::sideFileURL(*movie));
    ASSERT_EQ(mouse.clicks.size(), 1u);
    // Where each event lies against the frames that first show its lamp, for
    // the record of repeated runs (negative: before the last dark frame).
    const auto offset = [](double time, const Moment& lit) {
        return time < lit.notBefore ? time - lit.notBefore : std::max(0.0, time - lit.notAfter);
    };
    std::printf("sync offsets (s): system audio %+.4f, microphone %+.4f, click %+.4f\n", offset(onsets[0], *systemLit),
                offset(onsets[1], *microphoneLit), offset(mouse.clicks[0].timestamp, *clickLit));
    // And how close each came to failing.
    std::printf("sync margins (s): system audio %+.4f, microphone %+.4f, click %+.4f\n",
                systemLit->margin(onsets[0], {systemHeard, systemHeard}, systemLampLit, kSlack),
                microphoneLit->margin(onsets[1], {microphoneHeard, microphoneHeard}, microphoneLampLit, kSlack),
                clickLit->margin(mouse.clicks[0].timestamp, clicked, clickLampLit, kSlack));
    EXPECT_TRUE(systemLit->holds(onsets[0], {systemHeard, systemHeard}, systemLampLit, kSlack))
        << "system audio at " << onsets[0] << ", lamp between " << systemLit->notBefore << " and "
        << systemLit->notAfter << ", lit " << seconds(systemLampLit.to - systemHeard) << " s after it was heard";
    EXPECT_TRUE(microphoneLit->holds(onsets[1], {microphoneHeard, microphoneHeard}, microphoneLampLit, kSlack))
        << "microphone that started late at " << onsets[1] << ", lamp between " << microphoneLit->notBefore
        << " and " << microphoneLit->notAfter << ", lit " << seconds(microphoneLampLit.to - microphoneHeard)
        << " s after it was heard";

    EXPECT_TRUE(clickLit->holds(mouse.clicks[0].timestamp, clicked, clickLampLit, kSlack))
        << "click at " << mouse.clicks[0].timestamp << ", lamp between " << clickLit->notBefore << " and "
        << clickLit->notAfter;
}

// A recording that stops while system audio is held back (a gap in it has
// just ended and is not yet told apart from a late thread) keeps that sound,
// where it was heard.
TEST_F(RecordingSound, SystemAudioHeldBackWhenTheRecordingStopsReachesTheMovie) {
    Lamp lamp(region.x() + 40, region.y() + 40);
    lamp.set(false);
    testing::ToneBurstPlayer systemAudio(QStringLiteral("kestrova_null"));
    RecordingCoordinator coordinator(services());
    RecordingSettings settings;
    settings.frameRate = 60;
    settings.recordSystemAudio = true;
    testing::awaitDone(coordinator.startRecording(recordedRegion(), settings));
    ASSERT_TRUE(testing::waitUntil([&] { return coordinator.frameCount() > 0; }));
    testing::spinEventLoop(std::chrono::milliseconds(500));

    // A second without sound, a burst just after it, and the stop as soon as
    // the burst and the lamp have reached the recording: before the half
    // second that tells the gap apart.
    pactl({"suspend-sink", "kestrova_null", "1"});
    testing::spinEventLoop(std::chrono::milliseconds(1000));
    pactl({"suspend-sink", "kestrova_null", "0"});
    const Clock::time_point heard = systemAudio.burst(Clock::now() + std::chrono::milliseconds(40), 0.05);
    std::this_thread::sleep_until(heard);
    const Span lit = timed([&] { lamp.set(true); });
    testing::spinEventLoop(kCaughtUp);
    const std::optional<std::filesystem::path> movie = testing::awaitResult(coordinator.stopRecording());
    ASSERT_TRUE(movie);

    const std::vector<double> onsets = burstOnsets(audioOnMovieTimeline(*movie));
    ASSERT_EQ(onsets.size(), 1u) << "the burst at the end";
    const std::optional<Moment> shown =
        lampLit(*movie, lamp.area().translated(-region.topLeft()), testing::videoPacketTimes(*movie));
    ASSERT_TRUE(shown);
    // Where it was heard, not a second early (straight after the sound before
    // the gap); the bound is loose, for a busy machine.
    EXPECT_TRUE(shown->holds(onsets[0], {heard, heard}, lit, 0.05))
        << "burst at " << onsets[0] << ", lamp between " << shown->notBefore << " and " << shown->notAfter;
}

}  // namespace
}  // namespace kestrova
