// The editor's preview canvas playing a generated screen recording at zoom 2
// (so the player's picture is magnified pixel-preserving and sharpened), the
// pointer drawn as a big arrow with the ring click effect or as the liquid
// lens, on a 1600 × 900 canvas in a real editor window: a 1080p60 and a 4K
// source. Per 60 Hz playback tick: the main thread's CPU time (median and
// 99th percentile) and the ticks without a new picture ("dropped"). The
// pictures are drawn on the canvas's workers, so the main thread only reads
// the state and shows the last picture.
//
// Run it inside a display: ./scripts/test-session build/bench/preview_canvas_bench

#include "bench_event_loop.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "editor/window/preview_canvas.h"
#include "platform/media/media_player.h"
#include "platform/media/movie_writer.h"
#include "records/mouse_track_data.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace kestrova;
using bench::spinUntil;
using bench::threadCpuSeconds;

namespace {

constexpr int kRate = 60;
constexpr double kSeconds = 10;
const QSize kCanvas(1600, 900);

// The pointer's path: a slow loop around the middle of a `size` screen.
QPointF pointerAt(double time, QSize size) {
    return {size.width() * (0.5 + 0.3 * std::cos(time * 0.8)), size.height() * (0.5 + 0.3 * std::sin(time * 1.1))};
}

// A screen-like picture: a light page with text-like bars that scroll, so
// each frame differs the way a recording does.
platform::VideoFrame screenFrame(int index, QSize size) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(size.width(), size.height());
    const int scale = size.height() / 1080;
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride()));
        const int line = (y / scale + index * 2) / 18;
        const bool text = (y / scale + index * 2) % 18 < 11;
        for (int x = 0; x < size.width(); ++x) {
            const bool word = text && ((x / scale / 7 + line * 13) % 11) < 8 && x / scale > 120;
            row[x] = word ? 0xff303840u : 0xfff4f4f0u;
        }
    }
    frame.setTime(double(index) / kRate);
    return frame;
}

struct Recording {
    QTemporaryDir folder;
    std::filesystem::path movie;
};

// A kSeconds recording of `size` at 60 frames per second with its mouse
// track beside it (a click every 1.5 s), made once per size.
const Recording& recording(QSize size) {
    static std::map<int, std::unique_ptr<Recording>> made;
    std::unique_ptr<Recording>& r = made[size.width()];
    if (r) return *r;
    r = std::make_unique<Recording>();
    r->movie = std::filesystem::path(r->folder.path().toStdString()) / "recording.mp4";
    platform::MovieWriterSettings settings;
    settings.path = r->movie;
    settings.width = size.width();
    settings.height = size.height();
    settings.frameRate = kRate;
    settings.bitrate = 20'000'000;
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    const int frames = int(kSeconds * kRate);
    for (int i = 0; i < frames; ++i) writer.appendVideo(screenFrame(i, size));
    writer.finish().waitForFinished();

    MouseTrackData mouse;
    mouse.frameWidth = size.width();
    mouse.frameHeight = size.height();
    for (int i = 0; i < frames; ++i) {
        const double time = double(i) / kRate;
        mouse.positions.push_back({time, pointerAt(time, size), MouseCursorShape::arrow});
        if (i % 90 == 45) mouse.clicks.push_back({time, pointerAt(time, size), true});
    }
    mouse.write(MouseTrackData::sideFileURL(r->movie));
    return *r;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// Plays the whole recording of `state.range(0)` lines (1080 or 2160) with
// the big arrow (range(1) = 0) or the liquid lens (1) on the canvas.
void BM_PreviewCanvasPlayback(benchmark::State& state) {
    const QSize source = state.range(0) == 2160 ? QSize(3840, 2160) : QSize(1920, 1080);
    const std::filesystem::path movie = recording(source).movie;
    for (auto _ : state) {
        state.PauseTiming();
        // The window's own canvas area stays empty: the measured canvas is
        // the only one drawing.
        EditorAreas areas;
        areas.canvas = [](EditorView&) { return new QWidget; };
        EditorView view(movie, std::nullopt, false, EditorView::Services::system(), areas);
        view.resize(1280, 800);
        view.show();
        EditorViewModel& model = view.viewModel();
        spinUntil([&] { return model.duration() > 0 && view.player(); });
        if (!view.player()) {
            state.SkipWithError("the recording does not open");
            return;
        }
        EditSegment zoom;
        zoom.id = QUuid::createUuid();
        zoom.startTime = 0;
        zoom.endTime = kSeconds;
        zoom.zoomLevel = 2;
        zoom.centerX = 0.4;
        zoom.centerY = 0.45;
        model.setSegments({zoom});
        model.setBackgroundType(BackgroundType::gradient);
        model.setBackgroundPadding(25);
        model.setCursorStyle(state.range(1) ? CursorStyle::liquidLens : CursorStyle::bigArrow);
        model.setClickEffect(ClickEffect::ring);
        PreviewCanvas canvas(view);
        canvas.resize(kCanvas);
        canvas.show();
        spinUntil([&] { return canvas.isUpToDate(); });

        std::vector<double> tickMs;
        int ticks = 0;
        int pictures = 0;
        int dropped = 0;
        int picturesAtLastTick = 0;
        double lastCpu = threadCpuSeconds();
        const auto& player = view.player();
        const int observer = player->addPeriodicTimeObserver(EditorViewModel::tickInterval, [&](double) {
            const double cpu = threadCpuSeconds();
            if (ticks++ > 0) {
                tickMs.push_back(1000 * (cpu - lastCpu));
                if (pictures == picturesAtLastTick) ++dropped;
            }
            picturesAtLastTick = pictures;
            lastCpu = cpu;
        });
        QObject::connect(&canvas, &PreviewCanvas::pictureChanged, [&] { ++pictures; });
        state.ResumeTiming();

        model.play();
        spinUntil([&] { return !model.isPlaying() && player->rate() == 0; }, kSeconds + 10);

        state.PauseTiming();
        player->removeTimeObserver(observer);
        state.counters["main_ms_median"] = percentile(tickMs, 0.5);
        state.counters["main_ms_p99"] = percentile(tickMs, 0.99);
        state.counters["ticks"] = ticks;
        state.counters["pictures"] = pictures;
        state.counters["dropped_ticks"] = dropped;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewCanvasPlayback)
    ->ArgsProduct({{1080, 2160}, {0, 1}})
    ->ArgNames({"lines", "lens"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
