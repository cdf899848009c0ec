// Frame rendering costs for export.
//
//   build/bench/rendering_bench
//
// CompositorFrame: one output frame of the fast pipeline (gradient
// background, padding 0.2, corner radius 12, shadow) at 1080p and 4K, with the
// video already at its place's size as the exporter hands it over.
// LanczosZoomCrop: a 2× zoom's 960 × 540 crop enlarged to 1080p.
// UnsharpMask1080p: the zoom sharpening of a rendered 1080p frame.
// SequentialCameraReads: a 720p30 camera file read at 60 frames per second.
// ExactFrame: one output frame of the exact pipeline at 1080p and 4K: a phone
// recording (1170 × 2532) in an iPhone frame on a gradient with padding 0.2,
// zoom 2 and the shadow, drawn from the full source picture as the exporter
// hands it over when zooming; the bezel and shadow pictures already cached,
// as after an export's first frame.
// CursorFrame: the same 1080p frame of a screen recording (gradient, padding
// 0.2, corner radius 12, shadow) with the pointer and a ripple a quarter of
// a second old, drawn by each renderer (0 the compositor, 1 the exact frame
// view), for the big arrow, the hand and the liquid lens, on one thread.
// ExactFrameAnnotations: a 1080p exact frame of a 1080p screen recording on
// a gradient (padding 0.2) with two text annotations (callout and label), a
// mosaic privacy mask, a keystroke badge, a guide arrow and a camera overlay;
// annotations 0 draws the same frame without them, for their share.
//
// Each runs once on one thread (the time column is the latency of a frame;
// Qt may spread a large drawing over its thread pool) and once as 8 workers of
// the global thread pool rendering at once, each with its own renderer, as a
// parallel export does (the time column is per batch of 8 × 4 frames).
// items_per_second is frames per second; cpu_ms_per_frame is the CPU time of
// all threads per frame. A 2× realtime 60 fps export on 8 cores allows about
// 30 ms of CPU per 1080p frame in all.

#include "platform/media/movie_writer.h"
#include "project/annotation.h"
#include "rendering/camera_frame_reader.h"
#include "rendering/compositor/frame_compositor.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/image_scaling.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <functional>

using namespace kestrova;

namespace {

// A screen-like picture: a gradient desktop with a light window of dark text rows.
QImage screenPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool window = x > size.width() / 8 && x < size.width() * 3 / 4 && y > size.height() / 9 &&
                                y < size.height() * 5 / 6;
            const bool text = window && (y / 18) % 2 == 0 && (x * 7 + y * 3) % 11 < 4;
            row[x] = text ? qRgb(30, 30, 30) : window ? qRgb(245, 245, 245) : qRgb(40 + x % 200, 60 + y % 190, 140);
        }
    }
    return image;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

constexpr int kWorkers = 8;
constexpr int kFramesPerWorker = 4;

// Runs `frame(worker)` for one frame at a time on the benchmark's thread
// (range(2) == 1) or on 8 workers of the global pool at once, and reports
// frames per second and the CPU of all threads per frame.
void runFrames(benchmark::State& state, bool parallel, const std::function<void(int)>& frame) {
    const double cpuStart = processCpuSeconds();
    int64_t frames = 0;
    for (auto _ : state) {
        if (!parallel) {
            frame(0);
            ++frames;
            continue;
        }
        for (int worker = 0; worker < kWorkers; ++worker) {
            QThreadPool::globalInstance()->start([&frame, worker] {
                for (int i = 0; i < kFramesPerWorker; ++i) frame(worker);
            });
        }
        QThreadPool::globalInstance()->waitForDone();
        frames += kWorkers * kFramesPerWorker;
    }
    state.SetItemsProcessed(frames);
    state.counters["cpu_ms_per_frame"] = (processCpuSeconds() - cpuStart) * 1000 / double(std::max<int64_t>(frames, 1));
}

// 1080p and 4K frames, on one thread and on 8 workers.
void outputFrames(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"width", "height", "threads"})
        ->Args({1920, 1080, 1})
        ->Args({3840, 2160, 1})
        ->Args({1920, 1080, 8})
        ->Args({3840, 2160, 8})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void BM_CompositorFrame(benchmark::State& state) {
    const QSize output(int(state.range(0)), int(state.range(1)));
    ExportSettings settings;
    settings.background = ExportBackground::gradient({QColor(255, 140, 0), QColor(120, 40, 200)}, 45);
    settings.padding = 0.2;
    settings.cornerRadius = 12;
    settings.showShadow = true;
    std::vector<std::unique_ptr<FrameCompositor>> compositors;
    for (int worker = 0; worker < kWorkers; ++worker) compositors.push_back(std::make_unique<FrameCompositor>(output, settings));
    const QImage video = screenPicture(compositors[0]->videoFrameRect(output).size().toSize());
    // The first frame of a compositor blurs its shadow; later frames reuse it.
    for (auto& compositor : compositors) {
        compositor->updateVideoLayer(video, compositor->videoFrameRect(output));
        compositor->renderToPixelBuffer();
    }
    runFrames(state, state.range(2) > 1, [&](int worker) {
        FrameCompositor& compositor = *compositors[size_t(worker)];
        compositor.updateVideoLayer(video, compositor.videoFrameRect(output));
        benchmark::DoNotOptimize(compositor.renderToPixelBuffer());
    });
}
BENCHMARK(BM_CompositorFrame)->Apply(outputFrames);

void BM_ExactFrame(benchmark::State& state) {
    ExportSettings settings;
    settings.background = ExportBackground::gradient({QColor(255, 140, 0), QColor(120, 40, 200)}, 45);
    settings.padding = 0.2;
    settings.showShadow = true;
    settings.deviceFrameType = DeviceFrameType::iphone17Pro;
    ExportFrameState frame;
    frame.videoImage = screenPicture({1170, 2532});
    frame.sourceSize = QSizeF(frame.videoImage.size());
    frame.outputSize = QSizeF(double(state.range(0)), double(state.range(1)));
    frame.settings = std::make_shared<const ExportSettings>(settings);
    frame.zoom = 2;
    frame.centerX = 0.6;
    frame.centerY = 0.4;
    // The first frame renders the bezel and the shadows into the picture
    // cache; later frames composite them.
    ExportFrameView(frame).render();
    runFrames(state, state.range(2) > 1, [&](int) { benchmark::DoNotOptimize(ExportFrameView(frame).render()); });
}
BENCHMARK(BM_ExactFrame)->Apply(outputFrames);

void BM_CursorFrame(benchmark::State& state) {
    const QSize output(1920, 1080);
    const QPointF pointer(0.4, 0.6);
    const MouseClickEvent click{9.75, pointer, true};
    const double time = 10;
    ExportSettings settings;
    settings.background = ExportBackground::gradient({QColor(255, 140, 0), QColor(120, 40, 200)}, 45);
    settings.padding = 0.2;
    settings.cornerRadius = 12;
    settings.showShadow = true;
    settings.cursorStyle = static_cast<CursorStyle>(state.range(1));
    settings.clickEffect = ClickEffect::ripple;
    const QImage video = screenPicture(output);

    if (state.range(0) == 0) {
        FrameCompositor compositor(output, settings);
        const QRectF videoRect = compositor.videoFrameRect(output);
        const QImage placed = video.scaled(videoRect.size().toSize());
        const auto frame = [&] {
            compositor.updateVideoLayer(placed, videoRect);
            compositor.updateCursorLayers(pointer, click, videoRect, time);
            benchmark::DoNotOptimize(compositor.renderToPixelBuffer());
        };
        frame();
        runFrames(state, false, [&](int) { frame(); });
        return;
    }
    ExportFrameState frame;
    frame.videoImage = video;
    frame.sourceSize = QSizeF(output);
    frame.outputSize = QSizeF(output);
    frame.settings = std::make_shared<const ExportSettings>(settings);
    frame.time = time;
    frame.cursorPosition = pointer;
    frame.recentClick = click;
    ExportFrameView(frame).render();
    runFrames(state, false, [&](int) { benchmark::DoNotOptimize(ExportFrameView(frame).render()); });
}
BENCHMARK(BM_CursorFrame)
    ->ArgNames({"renderer", "style"})
    ->ArgsProduct({{0, 1},
                   {int(CursorStyle::bigArrow), int(CursorStyle::pointer), int(CursorStyle::liquidLens)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

Annotation benchAnnotation(AnnotationType type, QPointF position) {
    Annotation a;
    a.id = QUuid::createUuid();
    a.type = type;
    a.position = position;
    a.startTime = 0;
    a.endTime = 10;
    a.text = QStringLiteral("Open the Export menu");
    a.textColor = Qt::white;
    a.backgroundColor = QColor(30, 90, 220);
    return a;
}

std::vector<Annotation> benchAnnotations() {
    Annotation callout = benchAnnotation(AnnotationType::text, {0.3, 0.2});
    callout.textStyle = TextAnnotationStyle::callout;
    Annotation label = benchAnnotation(AnnotationType::text, {0.7, 0.8});
    label.textStyle = TextAnnotationStyle::label;
    Annotation mask = benchAnnotation(AnnotationType::privacyMask, {0.5, 0.5});
    mask.privacyMaskStyle = PrivacyMaskStyle::mosaic;
    mask.overlaySize = {500, 220};
    Annotation keys = benchAnnotation(AnnotationType::keystroke, {0.5, 0.88});
    keys.keystrokeMode = KeystrokeMode::custom;
    keys.keys = {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("E")};
    Annotation arrow = benchAnnotation(AnnotationType::arrow, {0.5, 0.5});
    arrow.arrowStart = {0.2, 0.6};
    arrow.arrowEnd = {0.45, 0.4};
    Annotation camera = benchAnnotation(AnnotationType::camera, {0.85, 0.8});
    camera.overlaySize = {240, 180};
    camera.cameraBorderWidth = 3;
    return {callout, label, mask, keys, arrow, camera};
}

void BM_ExactFrameAnnotations(benchmark::State& state) {
    ExportSettings settings;
    settings.background = ExportBackground::gradient({QColor(255, 140, 0), QColor(120, 40, 200)}, 45);
    settings.padding = 0.2;
    settings.showShadow = true;
    if (state.range(0) != 0) settings.annotations = benchAnnotations();
    ExportFrameState frame;
    frame.videoImage = screenPicture({1920, 1080});
    frame.sourceSize = QSizeF(frame.videoImage.size());
    frame.outputSize = QSizeF(1920, 1080);
    frame.settings = std::make_shared<const ExportSettings>(settings);
    frame.time = 2;
    for (const Annotation& a : settings.annotations) {
        if (a.type == AnnotationType::camera) frame.cameraFrames[a.id] = screenPicture({1280, 720});
    }
    ExportFrameView(frame).render();
    runFrames(state, state.range(1) > 1, [&](int) { benchmark::DoNotOptimize(ExportFrameView(frame).render()); });
}
BENCHMARK(BM_ExactFrameAnnotations)
    ->ArgNames({"annotations", "threads"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LanczosZoomCrop(benchmark::State& state) {
    const QImage crop = screenPicture({960, 540});
    runFrames(state, state.range(0) > 1,
              [&](int) { benchmark::DoNotOptimize(lanczosScaledImage(crop, 2, QRect(0, 0, 1920, 1080))); });
}
BENCHMARK(BM_LanczosZoomCrop)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnsharpMask1080p(benchmark::State& state) {
    const QImage frame = screenPicture({1920, 1080});
    runFrames(state, state.range(0) > 1, [&](int) { benchmark::DoNotOptimize(sharpenRenderedImage(frame, 2)); });
}
BENCHMARK(BM_UnsharpMask1080p)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 720p, 30 fps, 10 s camera movie, written once.
const std::filesystem::path& cameraMovie() {
    static QTemporaryDir folder;
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "camera.mp4";
        platform::MovieWriterSettings s;
        s.path = file;
        s.width = 1280;
        s.height = 720;
        s.frameRate = 30;
        s.bitrate = 4'000'000;
        s.dropWhenBusy = false;
        platform::MovieWriter writer(s);
        writer.start();
        writer.startSession(0);
        const QImage base = screenPicture({1280, 720});
        for (int n = 0; n < 300; ++n) {
            platform::VideoFrame frame = platform::VideoFrame::allocate(1280, 720);
            for (int y = 0; y < 720; ++y) {
                const auto* from = reinterpret_cast<const uint32_t*>(base.constScanLine((y + 4 * n) % 720));
                std::copy(from, from + 1280, reinterpret_cast<uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride())));
            }
            frame.setTime(n / 30.0);
            writer.appendVideo(frame);
        }
        writer.finish().waitForFinished();
        return file;
    }();
    return path;
}

void BM_SequentialCameraReads(benchmark::State& state) {
    CameraFrameReader reader(cameraMovie(), 1.0 / 30);
    long long n = 0;
    runFrames(state, false, [&](int) {
        // Forward through the file at 60 frames per second, starting over at its end.
        benchmark::DoNotOptimize(reader.frameAt(double(n % 590) / 60));
        ++n;
    });
}
BENCHMARK(BM_SequentialCameraReads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
