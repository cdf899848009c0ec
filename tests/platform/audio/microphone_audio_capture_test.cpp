/*
 * Integration tests against the test session's audio server; each test is skipped when
 * audioSessionAvailable finds no PULSE_SERVER. They check the listing of sources and defaults, and
 * recording from the default source and from the default sink's monitor while a TonePlayer plays a
 * tone. They also check the error for an unknown source, restarting after stop, and the watcher's
 * signal when pactl loads and unloads a sink. recordWhilePlaying hands each buffer to the main
 * thread through a queued call, and expectTone then checks format, ordering, level and clock.
 */
#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_error.h"
#include "platform/audio/audio_source_watcher.h"
#include "platform/audio/audio_sources.h"
#include "platform/audio/microphone_tone_player.h"
#include "platform/core/clock.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kestrova;
using namespace kestrova::platform;

namespace {

// GTEST_SKIP in SetUp ends the test before its body runs.
class AudioServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kestrova::testing::audioSessionAvailable()) GTEST_SKIP() << "needs the audio server of scripts/test-session";
    }
};

// Largest absolute sample value; 0 for an empty buffer.
double peak(const AudioBuffer& buffer) {
    double peak = 0;
    for (float sample : buffer.samples) peak = std::max(peak, double(std::fabs(sample)));
    return peak;
}

// allOnAudioThread starts true and can only turn false, once any buffer came from the main thread.
struct Received {
    std::vector<AudioBuffer> buffers;
    bool allOnAudioThread = true;
};

// Records `source` while a tone plays into `sink`; the buffers are handed to
// the main thread the way the capture services do it.
Received recordWhilePlaying(const QString& source, const QString& sink) {
    Received received;
    AudioCapture capture(source);
    // The callback runs on the capture's thread. It notes whether that thread differs from the
    // main one, then queues the buffer to qApp. As a result, received is only modified on the main
    // thread, while its event loop is spun.
    capture.start([&received](AudioBuffer buffer) {
        const bool onAudioThread = QThread::currentThread() != qApp->thread();
        QMetaObject::invokeMethod(
            qApp,
            [&received, onAudioThread, buffer = std::move(buffer)]() mutable {
                received.allOnAudioThread = received.allOnAudioThread && onAudioThread;
                received.buffers.push_back(std::move(buffer));
            },
            Qt::QueuedConnection);
    });
    EXPECT_TRUE(capture.isRunning());
    kestrova::testing::TonePlayer tone(sink);
    EXPECT_TRUE(tone.started());
    // The first buffers may catch the tone's onset at a lower level: wait for
    // the full tone.
    kestrova::testing::waitUntil([&] { return std::any_of(received.buffers.begin(), received.buffers.end(),
                                                [](const AudioBuffer& b) { return peak(b) > 0.3; }); },
                       std::chrono::seconds(5));
    // After stop, 50 ms of spinning drains calls queued before it. Any growth over the next 150 ms
    // means a buffer was delivered after stop.
    capture.stop();
    EXPECT_FALSE(capture.isRunning());
    // Nothing arrives after stop.
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(50));
    const size_t countAfterStop = received.buffers.size();
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(150));
    EXPECT_EQ(received.buffers.size(), countAfterStop);
    return received;
}

// Buffers must be 48 kHz interleaved stereo, so the sample count is even. Times must never
// decrease, and the loudest sample must match the tone's level. The last buffer's time is compared
// with monotonicSeconds, which ties buffer times to the monotonic clock.
void expectTone(const Received& received) {
    ASSERT_FALSE(received.buffers.empty());
    EXPECT_TRUE(received.allOnAudioThread);
    double loudest = 0;
    double previousTime = 0;
    for (const AudioBuffer& buffer : received.buffers) {
        EXPECT_EQ(buffer.sampleRate, 48000);
        EXPECT_EQ(buffer.channels, 2);
        EXPECT_EQ(buffer.samples.size() % 2, 0u);
        EXPECT_GT(buffer.frameCount(), 0u);
        EXPECT_GE(buffer.time, previousTime);
        previousTime = buffer.time;
        loudest = std::max(loudest, peak(buffer));
    }
    // The tone's amplitude is 12000 / 32768 = 0.37.
    EXPECT_GT(loudest, 0.3);
    EXPECT_LT(loudest, 0.45);
    EXPECT_NEAR(received.buffers.back().time, monotonicSeconds(), 5.0);
}

}  // namespace

// The names expected here come from the test session's audio server setup.
TEST_F(AudioServerTest, SourcesSeparateMicrophonesFromSystemAudioAndNameTheDefaults) {
    const AudioSourceSnapshot snapshot = queryAudioSources();
    EXPECT_EQ(snapshot.defaultSource, "kestrova_microphone");
    EXPECT_EQ(snapshot.defaultSinkMonitor, "kestrova_null.monitor");
    EXPECT_EQ(defaultSinkMonitorName(), "kestrova_null.monitor");
    auto find = [&](const QString& name) {
        return std::find_if(snapshot.sources.begin(), snapshot.sources.end(),
                            [&](const AudioSourceInfo& s) { return s.name == name; });
    };
    ASSERT_NE(find("kestrova_microphone"), snapshot.sources.end());
    EXPECT_FALSE(find("kestrova_microphone")->isMonitor);
    EXPECT_EQ(find("kestrova_microphone")->description, "KestrovaMicrophone");
    ASSERT_NE(find("kestrova_null.monitor"), snapshot.sources.end());
    EXPECT_TRUE(find("kestrova_null.monitor")->isMonitor);
}

TEST_F(AudioServerTest, DefaultSourceRecordsTheMicrophoneTone) {
    // An empty source name selects the server's default source.
    expectTone(recordWhilePlaying(QString(), "kestrova_mic"));
}

TEST_F(AudioServerTest, DefaultSinkMonitorRecordsSystemAudio) {
    expectTone(recordWhilePlaying(defaultSinkMonitorName(), "kestrova_null"));
}

// An unknown source throws AudioException with sourceNotFound and leaves the capture stopped. The
// two rounds then show that a second start while running is ignored, a second stop is harmless,
// and the same object can start again. count is atomic because the callback increments it on the
// audio thread.
TEST_F(AudioServerTest, UnknownSourceIsReportedAndCaptureCanStartAgainAfterStop) {
    AudioCapture missing("no_such_source");
    try {
        missing.start([](AudioBuffer) {});
        FAIL() << "expected an error";
    } catch (const AudioException& error) {
        EXPECT_EQ(error.error(), AudioError::sourceNotFound);
    }
    EXPECT_FALSE(missing.isRunning());

    AudioCapture capture("kestrova_microphone");
    std::atomic<int> count{0};
    for (int round = 0; round < 2; ++round) {
        count = 0;
        capture.start([&count](AudioBuffer) { ++count; });
        capture.start([](AudioBuffer) {});  // already running: ignored
        kestrova::testing::waitUntil([&] { return count > 2; });
        EXPECT_GT(count, 2);
        capture.stop();
        capture.stop();
    }
}

// pactl load-module prints the new module's index, which is kept to unload it later. The null
// sink's monitor appears as a source named after the sink. changes is reset before unloading so
// the second wait sees only the removal.
TEST_F(AudioServerTest, WatcherReportsASourceThatAppearsAndGoes) {
    AudioSourceWatcher watcher;
    ASSERT_TRUE(watcher.isWatching());
    int changes = 0;
    QObject::connect(&watcher, &AudioSourceWatcher::sourcesChanged, [&] { ++changes; });
    QProcess pactl;
    pactl.start("pactl", {"load-module", "module-null-sink", "sink_name=kestrova_plugged"});
    ASSERT_TRUE(pactl.waitForFinished(5000));
    const QString module = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(module.isEmpty());
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return changes > 0; }));
    const auto names = queryAudioSources().sources;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [](const AudioSourceInfo& s) { return s.name == "kestrova_plugged.monitor"; }));

    changes = 0;
    pactl.start("pactl", {"unload-module", module});
    ASSERT_TRUE(pactl.waitForFinished(5000));
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return changes > 0; }));
}
