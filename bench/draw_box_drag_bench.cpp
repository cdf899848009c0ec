// A focus box dragged across the editor's preview canvas among 50
// annotations (texts, arrows, overlays, keystrokes, privacy masks, focus
// boxes and spotlights) on a 1600 × 900 canvas over a 1080p recording, the
// pointer moving 120 times a second for 2 s. Every move writes the box
// (the model's step with its undo coalescing) and rebuilds the canvas (the
// frame's state, its hit regions, the worker's picture shown when it
// arrives). Per move: the main thread's CPU time, the whole drag's divided
// by its moves ("main_ms_per_move", under 4 ms for the canvas) and the
// 99th percentile of each event's handling with its rebuild
// ("event_ms_p99").
//
// "window" 0 measures the canvas alone: the editor window the canvas
// belongs to is hidden. With 1 the window is shown, so every write also
// refreshes its timeline and the rest of the window.
//
// Figures on the 8-core development machine (main_ms_per_move): window 0
// 2.2 ms; window 1 22.3 ms while the timeline made and painted all its
// blocks at every change of the model, 7.3 ms once it repainted only the
// playhead's strips, 4.0 ms with its blocks painted from kept pictures,
// 2.5 ms now that a change it does not show paints nothing.
//
// Run it inside a display: ./scripts/test-session build/bench/draw_box_drag_bench

#include "bench_event_loop.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "editor/window/preview_canvas.h"
#include "platform/media/media_player.h"
#include "platform/media/movie_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kestrova;
using bench::spinUntil;
using bench::threadCpuSeconds;

namespace {

constexpr int kMovesPerSecond = 120;
constexpr int kMoves = 2 * kMovesPerSecond;
constexpr int kAnnotations = 50;
const QSize kCanvas(1600, 900);

// A short 1080p recording of a plain page.
std::filesystem::path recording(const QTemporaryDir& folder) {
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "page.mp4";
    platform::MovieWriterSettings settings;
    settings.path = file;
    settings.width = 1920;
    settings.height = 1080;
    settings.frameRate = 30;
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    for (int i = 0; i < 90; ++i) {
        platform::VideoFrame frame = platform::VideoFrame::allocate(1920, 1080);
        for (int y = 0; y < 1080; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride()));
            std::fill(row, row + 1920, (y / 24) % 2 ? 0xfff4f4f0u : 0xffe0e4ecu);
        }
        frame.setTime(i / 30.0);
        writer.appendVideo(frame);
    }
    writer.finish().waitForFinished();
    return file;
}

// Fifty annotations over the whole recording, spread over the canvas; the
// last (the topmost) is the focus box dragged, in the middle.
std::vector<Annotation> annotations() {
    const AnnotationType kinds[] = {AnnotationType::text,      AnnotationType::arrow,       AnnotationType::overlay,
                                    AnnotationType::keystroke, AnnotationType::privacyMask, AnnotationType::drawBox,
                                    AnnotationType::spotlight};
    std::vector<Annotation> made;
    for (int i = 0; i < kAnnotations; ++i) {
        Annotation a;
        a.id = QUuid::createUuid();
        const bool dragged = i == kAnnotations - 1;
        a.type = dragged ? AnnotationType::drawBox : kinds[i % std::size(kinds)];
        a.startTime = 0;
        a.endTime = 3;
        a.position = dragged ? QPointF(0.5, 0.5) : QPointF(0.1 + 0.8 * ((i * 7) % 10) / 9.0, 0.1 + 0.8 * (i % 5) / 4.0);
        a.text = QStringLiteral("Step %1").arg(i);
        a.keys = {QStringLiteral("⌘"), QStringLiteral("C")};
        a.keystrokeMode = KeystrokeMode::custom;
        a.arrowStart = a.position - QPointF(0.05, 0.05);
        a.arrowEnd = a.position + QPointF(0.05, 0.03);
        a.overlaySize = {160, 90};
        a.drawBoxSize = {220, 140};
        a.spotlightRadius = 80;
        a.spotlightDimming = 0.2;
        made.push_back(a);
    }
    return made;
}

void send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

void BM_DrawBoxDragAmongAnnotations(benchmark::State& state) {
    QTemporaryDir folder;
    const std::filesystem::path movie = recording(folder);
    // The window's own canvas area stays empty: the measured canvas is the
    // only one drawing.
    EditorAreas areas = EditorAreas::defaults();
    areas.canvas = [](EditorView&) { return new QWidget; };
    EditorView view(movie, std::nullopt, false, EditorView::Services::system(), areas);
    view.resize(1280, 800);
    view.show();
    EditorViewModel& model = view.viewModel();
    spinUntil([&] { return model.duration() > 0 && view.player(); }, 20);
    if (!view.player()) {
        state.SkipWithError("the recording does not open");
        return;
    }
    model.setBackgroundType(BackgroundType::gradient);
    model.setBackgroundPadding(20);
    model.setAnnotations(annotations());
    model.setCurrentTime(1);
    PreviewCanvas canvas(view);
    canvas.resize(kCanvas);
    canvas.show();
    if (state.range(0) == 0) view.hide();
    spinUntil([&] { return canvas.isUpToDate(); });
    const QUuid dragged = model.annotations().back().id;
    const QPoint centre(kCanvas.width() / 2, kCanvas.height() / 2);
    const auto boxPosition = [&] {
        for (const Annotation& a : model.annotations()) {
            if (a.id == dragged) return a.position;
        }
        return QPointF();
    };
    bool moved = false;

    for (auto _ : state) {
        std::vector<double> eventMs;
        send(canvas, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        const double startCpu = threadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= kMoves; ++i) {
            // A loop around the middle, back where it began.
            const QPoint at = centre + QPoint(int(300 * std::sin(i * 2 * M_PI / kMoves)),
                                              int(150 * (1 - std::cos(i * 2 * M_PI / kMoves))));
            const double before = threadCpuSeconds();
            send(canvas, QEvent::MouseMove, at, Qt::LeftButton);
            QApplication::processEvents();  // the rebuild the move asked for
            eventMs.push_back(1000 * (threadCpuSeconds() - before));
            moved = moved || boxPosition() != QPointF(0.5, 0.5);
            const qint64 due = qint64(i) * 1000 / kMovesPerSecond;
            spinUntil([&] { return clock.elapsed() >= due; }, 1);
        }
        send(canvas, QEvent::MouseButtonRelease, centre, Qt::NoButton);
        spinUntil([&] { return canvas.isUpToDate(); });
        const double mainMs = 1000 * (threadCpuSeconds() - startCpu);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["main_ms_per_move"] = mainMs / kMoves;
        state.counters["event_ms_median"] = percentile(eventMs, 0.5);
        state.counters["event_ms_p99"] = percentile(eventMs, 0.99);
    }
    if (!moved) state.SkipWithError("the focus box was not dragged");
}
BENCHMARK(BM_DrawBoxDragAmongAnnotations)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("window")
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
