// Preview playback of a generated 1080p60 recording with an automatic zoom,
// through the editor's view model and the media player: frames presented per
// second, late and dropped frames, main-thread time per tick, memory held by
// the frame queue; and seeks while playing, each timed from the call to the
// first frame at its target.

#include "bench_event_loop.h"
#include "editor/model/editor_view_model.h"
#include "planning/auto_zoom_generator.h"
#include "platform/core/clock.h"
#include "platform/media/media_player.h"
#include "platform/media/movie_writer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace kestrova;
using bench::spinUntil;
using bench::threadCpuSeconds;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRate = 60;
constexpr double kSeconds = 8;

// The pointer's path: a slow circle around the middle of the screen.
QPointF pointerAt(double time) {
    return QPointF(kWidth / 2 + 500 * std::cos(time * 0.8), kHeight / 2 + 280 * std::sin(time * 1.1));
}

// A screen-like picture: a light page with text-like bars that scroll, and
// the pointer's spot, so each frame differs the way a recording does.
platform::VideoFrame screenFrame(int index) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(kWidth, kHeight);
    const QPointF pointer = pointerAt(double(index) / kRate);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride()));
        const int line = (y + index * 2) / 18;
        const bool text = (y + index * 2) % 18 < 11;
        for (int x = 0; x < kWidth; ++x) {
            const bool word = text && ((x / 7 + line * 13) % 11) < 8 && x > 120 && x < 1500 + (line % 7) * 40;
            uint32_t pixel = word ? 0xff303840u : 0xfff4f4f0u;
            if (std::abs(x - pointer.x()) < 12 && std::abs(y - pointer.y()) < 12) pixel = 0xff1060e0u;
            row[x] = pixel;
        }
    }
    frame.setTime(double(index) / kRate);
    return frame;
}

struct Recording {
    QTemporaryDir folder;
    std::filesystem::path movie;
    MouseTrackData mouse;
    std::vector<EditSegment> zooms;
};

const Recording& recording() {
    static Recording* made = [] {
        auto* r = new Recording;
        r->movie = std::filesystem::path(r->folder.path().toStdString()) / "recording.mp4";
        platform::MovieWriterSettings settings;
        settings.path = r->movie;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.frameRate = kRate;
        settings.bitrate = 20'000'000;
        settings.dropWhenBusy = false;
        platform::MovieWriter writer(settings);
        writer.start();
        writer.startSession(0);
        const int frames = int(kSeconds * kRate);
        for (int i = 0; i < frames; ++i) writer.appendVideo(screenFrame(i));
        writer.finish().waitForFinished();

        for (int i = 0; i < frames; ++i) {
            MousePositionSample sample;
            sample.timestamp = double(i) / kRate;
            sample.position = pointerAt(sample.timestamp);
            r->mouse.positions.push_back(sample);
            if (i % 90 == 45) {
                MouseClickEvent click;
                click.timestamp = sample.timestamp;
                click.position = sample.position;
                r->mouse.clicks.push_back(click);
            }
        }
        r->mouse.frameWidth = kWidth;
        r->mouse.frameHeight = kHeight;
        r->zooms = AutoZoomGenerator::generateSegments(r->mouse.positions, r->mouse.clicks, kWidth, kHeight, kSeconds,
                                                       {}, 0, 0, {}, {});
        return r;
    }();
    return *made;
}

std::shared_ptr<platform::MediaPlayer> openPlayer() {
    auto player = std::make_shared<platform::MediaPlayer>(recording().movie, nullptr);
    spinUntil([&] { return player->status() != platform::MediaPlayer::Status::loading && player->currentFrame().isValid(); });
    if (player->status() != platform::MediaPlayer::Status::ready) throw std::runtime_error("the recording does not open");
    return player;
}

// Plays the whole recording through the view model and reports what was shown.
void BM_PlaybackWithAutoZoom(benchmark::State& state) {
    const Recording& r = recording();
    for (auto _ : state) {
        state.PauseTiming();
        auto player = openPlayer();
        EditorViewModel model;
        model.setMouseTrackData(r.mouse);
        model.setSegments(r.zooms);
        model.setupPlayer(player, player->duration());
        int ticks = 0;
        const int counter = player->addPeriodicTimeObserver(EditorViewModel::tickInterval, [&](double) { ++ticks; });
        state.ResumeTiming();

        const double wallStart = platform::monotonicSeconds();
        const double cpuStart = threadCpuSeconds();
        model.play();
        spinUntil([&] { return !model.isPlaying() && player->rate() == 0; }, kSeconds + 5);
        const double cpu = threadCpuSeconds() - cpuStart;
        const double wall = platform::monotonicSeconds() - wallStart;

        state.PauseTiming();
        const platform::PlaybackStats stats = player->stats();
        state.counters["presented_fps"] = double(stats.framesPresented) / wall;
        state.counters["late_frames"] = double(stats.framesLate);
        state.counters["dropped_frames"] = double(stats.framesDropped);
        state.counters["main_ms_per_tick"] = 1000.0 * cpu / std::max(ticks, 1);
        state.counters["queue_MB"] = double(stats.maxQueuedBytes) / (1024.0 * 1024.0);
        player->removeTimeObserver(counter);
        model.teardownPlayer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaybackWithAutoZoom)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// A seek while playing: the time from the call until the frame at the
// target is current (one frame's time or less away).
void BM_SeekWhilePlaying(benchmark::State& state) {
    auto player = openPlayer();
    player->play();
    double worst = 0;
    int missed = 0;
    int n = 0;
    for (auto _ : state) {
        const double target = std::fmod(0.37 + 2.71 * n++, kSeconds - 1.0);
        bool done = false;
        const double start = platform::monotonicSeconds();
        player->seek(target, [&](bool) { done = true; });
        spinUntil([&] { return done; });
        const double latency = platform::monotonicSeconds() - start;
        state.SetIterationTime(latency);
        worst = std::max(worst, latency);
        const double shown = player->currentFrame().time();
        if (std::abs(shown - std::round(target * 600) / 600) > 1.0 / kRate + 1e-6) ++missed;
        if (!player->rate()) player->play();
    }
    player->pause();
    state.counters["worst_ms"] = worst * 1000;
    state.counters["off_target"] = missed;
}
BENCHMARK(BM_SeekWhilePlaying)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    recording();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
