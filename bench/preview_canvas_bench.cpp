// The editor's preview canvas playing a generated screen recording at zoom 2
// (so the player's picture is magnified pixel-preserving and sharpened), the
// pointer drawn as a big arrow with the ring click effect or as the liquid
// lens, on a 1600 × 900 canvas in a real editor window: a 1080p60 and a 4K
// source. Per 60 Hz playback tick: the main thread's CPU time (median and
// 99th percentile) and the ticks without a new picture ("dropped"). The
// pictures are drawn on the canvas's workers, so the main thread only reads
// the state and shows the last picture.
//
// The annotated playback plays the 1080p60 recording the same way under 20
// annotations (picture masks, a camera overlay with its synced camera player,
// texts, focus boxes and spotlights following the pointer); its budget is
// 8 ms of main-thread time per tick ("ticks_over_8ms" counts the misses).
// On the 8-core development machine, with the timeline shown: 11.9 ms per
// tick (531 of 533 over 8 ms) while the timeline made and painted all its
// blocks at every tick; 5.3 ms (40 of 607 over) now that it repaints only
// the playhead's strips from kept block pictures. Without it: 4.6 ms.
//
// The annotated playback's pictures, on the 8-core machine shared with
// other builds and benchmarks (load average 21-39), the build before and
// after in alternate runs, timeline shown / hidden:
//   before (two drawing threads, every annotation drawn anew per picture):
//     401-427 / 380-424 pictures in about 560 ticks (about 40 a second),
//     192-217 / 248-256 ticks without a new picture; main thread p99
//     5.4-5.8 / 4.9-5.4 ms.
//   after (kept annotation layers, up to four drawing threads, pictures
//   drawn into the ones let go): 497-552 / 483-605 pictures, 127-168 /
//   108-162 ticks without one; main thread p99 6.0-7.9 / 6.1-7.1 ms (more
//   pictures shown), 1-4 ticks over 8 ms.
// What remains of the ticks without a picture is the machine's load: the
// drawing threads wait for a processor. On a worker, the video's
// sharpening is now about half of a picture.
//
// Where a tick without a picture comes from (each picture's asking, drawing
// and showing timed, load 20-32, so well above the machine's 8 processors):
// a picture asked for at a tick takes 21-27 ms from asking to showing
// (median; 8 ms of its thread's processor time), 45-75 ms at the 90th
// percentile, so every picture that takes longer than a tick leaves one
// without. The threads get to a picture at once (median 0.2 ms), the main
// thread hands it over at once (0.3 ms) and asks for one at nearly every
// tick (no ask in 4-18 of about 560, where the main thread itself was late):
// the processors are what they wait for. Two causes were the canvas's own:
// each drawing thread's first picture took 80-350 ms of processor time (100
// times a later one), and the third and fourth threads drew theirs only
// once playing kept the first two busy; the threads now take turns, so all
// four have drawn one before playing starts. And the scaled video was drawn
// into new memory at every picture (BM_PreviewFrameRender, alternated runs,
// load 24-27: 13.1 ms of processor time and 35.9 ms of wall time per
// picture before, 11.8 and 22.7 ms drawn into the memory before).
//   before, load 22-32, timeline shown / hidden: 125 / 104-163 ticks
//     without a picture of 545 / 549-582, 521 / 480-556 pictures, main
//     thread p99 7.1 / 5.8-8.4 ms.
//   after, load 25-30: 138 / 123 of 565 / 539, 559 / 537 pictures, main
//     thread p99 7.3 / 9.1 ms: no better at this load, where a picture's
//     wall time is two to three times its processor time. A new picture at
//     every tick under such a load needs pictures drawn ahead of the clock
//     (the player's frame and the model's state of a tick to come): below.
//
// Drawn ahead of the clock: while playing, the canvas asks at each tick for
// the picture of a tick to come (as many ticks ahead as a picture took
// lately from asking to arriving, 1-3: the cursor, the click and the zoom
// of that time, the video frame from the player's decoded frames), and
// shows at each tick the picture drawn for it. A tick without a new picture
// is now one whose picture took longer than the look-ahead. The build
// before and after in alternate runs, timeline shown / hidden:
//   before, load 10-23: 97-101 / 65-120 ticks without a new picture of
//     590-608 / 584-604; main thread median 2.3-2.7 / 1.9-2.1 ms, p99
//     5.6-6.5 / 5.3-7.1 ms.
//   after, load 14-26: 20-31 / 16-25 of 577-594 / 584-610 (once 50 with
//     the timeline, load 17); main thread median 1.8-2.4 / 1.6-1.8 ms
//     (a picture's state is made once a tick, no longer again for each
//     camera frame), p99 7.1-7.8 / 5.1-7.6 ms (once 13.0 ms with the
//     timeline, load 17).
// What remains is pictures that took longer than the look-ahead at this
// load (three ticks at the most, as far as the player decodes ahead).
//
// Which ticks go without a picture (the benchmark prints each: its index
// from the start of playing, what the render queue held, whether the player
// had decoded the next frame, how late the tick came), load 4-7: the first
// ticks of playing (nothing drawn ahead yet; once 200 ms of them while the
// player still looked for its first frame: playing now starts once the
// still picture shows it, as a user's would), and single ticks later on
// with two pictures drawn and waiting, none of them for that tick: the
// look-ahead had grown from one tick to two and skipped the tick between.
// A growing look-ahead now asks for the ticks it skips too, and within one
// run of playing it no longer shrinks (which asked for a time twice).
//   before, load 4-7: 10-23 / 4-14 ticks without a new picture of 610-621,
//     main thread p99 4.5-5.9 / 2.7-4.5 ms.
//   after, load 8-11: 2-4 / 1-2 of 605-621, all of them within the first
//     ten ticks; main thread median 1.9 / 1.3-1.5 ms, p99 4.5-5.4 /
//     3.7-5.2 ms.
// The first ticks: still, the canvas now draws the pictures of the first
// three ticks of playing from the playhead as the player decodes their
// frames, and the press of play keeps them. (The first tick counted is the
// one after the press: the press itself shows the still picture.)
//   after, load 2-5, three runs: 0 / 0 ticks without a new picture of
//     613-619 / 607-621; main thread median 1.9-2.1 / 1.3-1.5 ms, p99
//     4.6-5.8 / 4.2-6.3 ms, 0-1 ticks over 8 ms.
//   The unannotated playback, load 2-4: 1080p 0 ticks without a new
//   picture with either pointer; 4K 0-1 of 590-611 (before: 4-8 of
//   588-609), the one a first tick whose frame the player had not decoded
//   yet; main thread p99 at 4K 6.6-10.7 ms (before 6.8-10.0 ms).
//
// Each annotation kind's share of a picture (BM_AnnotationKindPaint,
// processor time per picture, load 13-19; before the kept layers, load
// 19-28, in brackets): none 1.2 (1.4) ms, masks 1.3 (3.7), camera 2.1
// (3.1), texts 2.2 (5.5), focus boxes 1.6 (1.9), spotlights following the
// pointer 2.7 (5.1), all 20 annotations 5.1 (9.6) ms.
//
// Run it inside a display: ./scripts/test-session build/bench/preview_canvas_bench

#include "bench_event_loop.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/preview_frame.h"
#include "editor/window/preview_render_queue.h"
#include "platform/core/clock.h"
#include "platform/media/media_player.h"
#include "platform/media/movie_writer.h"
#include "project/annotation.h"
#include "records/mouse_track_data.h"
#include "platform/media/frame_image.h"
#include "rendering/exact/annotation_layers.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"
#include "rendering/image_scaling.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
    const int scale = std::max(1, size.height() / 1080);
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

// kSeconds of screenFrame pictures of `size` at `rate` frames per second.
void writeMovie(const std::filesystem::path& path, QSize size, int rate) {
    platform::MovieWriterSettings settings;
    settings.path = path;
    settings.width = size.width();
    settings.height = size.height();
    settings.frameRate = rate;
    settings.bitrate = 20'000'000;
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    const int frames = int(kSeconds * rate);
    for (int i = 0; i < frames; ++i) {
        platform::VideoFrame frame = screenFrame(i, size);
        frame.setTime(double(i) / rate);
        writer.appendVideo(frame);
    }
    writer.finish().waitForFinished();
}

// A kSeconds recording of `size` at 60 frames per second with its mouse
// track beside it (a click every 1.5 s), made once per size.
const Recording& recording(QSize size) {
    static std::map<int, std::unique_ptr<Recording>> made;
    std::unique_ptr<Recording>& r = made[size.width()];
    if (r) return *r;
    r = std::make_unique<Recording>();
    r->movie = std::filesystem::path(r->folder.path().toStdString()) / "recording.mp4";
    writeMovie(r->movie, size, kRate);
    const int frames = int(kSeconds * kRate);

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

// A playback tick that came without a new picture: its index from the
// start of playing, and at the tick after it (when the miss shows) the wall
// and main-thread time since it, what the canvas's render queue held, and
// whether the player had decoded a frame newer than the one it shows.
struct EmptyTick {
    int index;
    double sinceLastMs;
    double mainMs;
    size_t heldAhead;
    int drawing;
    bool nextFrameDecoded;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// The whole recording `movie` played on a fresh canvas at zoom 2 with the
// big arrow and its ring, after `edit` changed the model; the counters of
// every tick.
void measurePlayback(benchmark::State& state, const std::filesystem::path& movie,
                     const std::function<void(EditorView&)>& edit) {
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
        model.setCursorStyle(CursorStyle::bigArrow);
        model.setClickEffect(ClickEffect::ring);
        edit(view);
        PreviewCanvas canvas(view);
        canvas.resize(kCanvas);
        canvas.show();
        // Played once the still picture shows the recording's first frame,
        // as it does before anyone presses play.
        const auto& player = view.player();
        spinUntil([&] { return player->currentFrame().isValid() && canvas.isUpToDate(); });

        std::vector<double> tickMs;
        std::vector<EmptyTick> empty;
        int ticks = 0;
        int pictures = 0;
        int dropped = 0;
        int picturesAtLastTick = 0;
        double lastCpu = threadCpuSeconds();
        double lastWall = platform::monotonicSeconds();
        const auto* queue = canvas.findChild<PreviewRenderQueue*>();
        const int observer = player->addPeriodicTimeObserver(EditorViewModel::tickInterval, [&](double time) {
            const double cpu = threadCpuSeconds();
            const double wall = platform::monotonicSeconds();
            if (ticks++ > 0) {
                tickMs.push_back(1000 * (cpu - lastCpu));
                // A tick's picture shows once the canvas has handled the
                // tick, so the pictures since the tick before are that
                // tick's; the press of play (tick 0) shows the still
                // picture already shown.
                if (ticks > 2 && pictures == picturesAtLastTick) {
                    ++dropped;
                    const std::optional<platform::VideoFrame> next =
                        player->frameAt(time + EditorViewModel::tickInterval);
                    empty.push_back({ticks - 2, 1000 * (wall - lastWall), 1000 * (cpu - lastCpu), queue->heldAhead(),
                                     queue->drawing(), next && next->time() > player->currentFrame().time()});
                }
            }
            picturesAtLastTick = pictures;
            lastCpu = cpu;
            lastWall = wall;
        });
        QObject::connect(&canvas, &PreviewCanvas::pictureChanged, [&] { ++pictures; });
        state.ResumeTiming();

        model.play();
        spinUntil([&] { return !model.isPlaying() && player->rate() == 0; }, kSeconds + 10);

        state.PauseTiming();
        player->removeTimeObserver(observer);
        state.counters["main_ms_median"] = percentile(tickMs, 0.5);
        state.counters["main_ms_p99"] = percentile(tickMs, 0.99);
        state.counters["ticks_over_8ms"] =
            double(std::count_if(tickMs.begin(), tickMs.end(), [](double ms) { return ms >= 8; }));
        state.counters["ticks"] = ticks;
        state.counters["pictures"] = pictures;
        state.counters["dropped_ticks"] = dropped;
        for (const EmptyTick& tick : empty) {
            std::fprintf(stderr, "empty tick %d: %.1f ms after the one before (main thread %.1f ms), "
                         "%zu pictures held ahead, %d drawing, next frame %s\n",
                         tick.index, tick.sinceLastMs, tick.mainMs, tick.heldAhead, tick.drawing,
                         tick.nextFrameDecoded ? "decoded" : "not decoded yet");
        }
        state.ResumeTiming();
    }
}

// Plays the whole recording of `state.range(0)` lines (1080 or 2160) with
// the big arrow (range(1) = 0) or the liquid lens (1) on the canvas.
void BM_PreviewCanvasPlayback(benchmark::State& state) {
    const QSize source = state.range(0) == 2160 ? QSize(3840, 2160) : QSize(1920, 1080);
    const bool lens = state.range(1) != 0;
    measurePlayback(state, recording(source).movie, [lens](EditorView& view) {
        if (lens) view.viewModel().setCursorStyle(CursorStyle::liquidLens);
    });
}
BENCHMARK(BM_PreviewCanvasPlayback)
    ->ArgsProduct({{1080, 2160}, {0, 1}})
    ->ArgNames({"lines", "lens"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();


// What the annotated playback shows over the recording: a picture for the
// masks and a 720p30 camera movie, made once.
struct AnnotationMedia {
    QTemporaryDir folder;
    std::filesystem::path picture;
    std::filesystem::path camera;
};

const AnnotationMedia& annotationMedia() {
    static std::unique_ptr<AnnotationMedia> made;
    if (made) return *made;
    made = std::make_unique<AnnotationMedia>();
    const std::filesystem::path folder(made->folder.path().toStdString());
    made->picture = folder / "mask.png";
    QImage picture(640, 480, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(30, 90, 160));
    QPainter(&picture).fillRect(80, 60, 480, 360, QColor(240, 200, 60));
    picture.save(QString::fromStdString(made->picture.string()));
    made->camera = folder / "camera.mp4";
    writeMovie(made->camera, {1280, 720}, 30);
    return *made;
}

// 20 annotations over the whole recording: 4 picture masks, a camera
// overlay, 10 texts in every style, 3 focus boxes and 2 spotlights.
std::vector<Annotation> twentyAnnotations(const AnnotationMedia& media) {
    std::vector<Annotation> annotations;
    const auto add = [&](AnnotationType type, QPointF position) -> Annotation& {
        Annotation a;
        a.id = QUuid::createUuid();
        a.type = type;
        a.startTime = 0;
        a.endTime = kSeconds;
        a.placement = AnnotationPlacement::free;
        a.position = position;
        return annotations.emplace_back(std::move(a));
    };
    for (int i = 0; i < 4; ++i) {
        Annotation& mask = add(AnnotationType::privacyMask, {0.15 + 0.2 * i, 0.2});
        mask.privacyMaskStyle = PrivacyMaskStyle::image;
        mask.imagePath = media.picture;
        mask.overlaySize = {180, 120};
    }
    Annotation& camera = add(AnnotationType::camera, {0.85, 0.8});
    camera.cameraDisplayMode = CameraDisplayMode::pip;
    camera.cameraShape = CameraShapeStyle::circle;
    camera.cameraBorderWidth = 4;
    camera.cameraShadowOpacity = 0.3;
    camera.cameraVideoURL = media.camera;
    camera.overlaySize = {240, 180};
    const TextAnnotationStyle styles[] = {TextAnnotationStyle::callout, TextAnnotationStyle::label,
                                          TextAnnotationStyle::highlight, TextAnnotationStyle::code,
                                          TextAnnotationStyle::tip, TextAnnotationStyle::step};
    for (int i = 0; i < 10; ++i) {
        Annotation& text = add(AnnotationType::text, {0.1 + 0.08 * i, 0.45 + 0.04 * (i % 3)});
        text.textStyle = styles[i % std::size(styles)];
        text.text = QStringLiteral("Step %1: open the settings").arg(i + 1);
        text.fontSize = 18;
    }
    for (int i = 0; i < 3; ++i) {
        Annotation& box = add(AnnotationType::drawBox, {0.25 + 0.25 * i, 0.7});
        box.drawBoxStyle = DrawBoxStyle::roundedRect;
        box.drawBoxSize = {220, 120};
        box.drawAnimationDuration = 0.6;
    }
    for (int i = 0; i < 2; ++i) {
        Annotation& spotlight = add(AnnotationType::spotlight, {0.3 + 0.4 * i, 0.5});
        spotlight.spotlightRadius = 120;
        spotlight.spotlightDimming = 0.4;
    }
    return annotations;
}

// The 1080p60 recording under 20 annotations, camera overlays on, in the
// whole window (range(0) = 1) or with the window's timeline hidden (0), so
// that the canvas's own share of the main thread shows.
void BM_PreviewCanvasAnnotatedPlayback(benchmark::State& state) {
    const AnnotationMedia& media = annotationMedia();
    const bool timeline = state.range(0) != 0;
    measurePlayback(state, recording({1920, 1080}).movie, [&](EditorView& view) {
        view.viewModel().setAnnotations(twentyAnnotations(media));
        view.viewModel().setIncludeCameraOverlay(true);
        if (QWidget* shown = view.findChild<QWidget*>(QStringLiteral("segmentTimeline"))) shown->setVisible(timeline);
    });
}
BENCHMARK(BM_PreviewCanvasAnnotatedPlayback)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("timeline")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The annotations of one kind in twentyAnnotations, by the benchmark's
// argument: none, the picture masks, the camera overlay, the texts, the
// focus boxes, the spotlights, all of them.
const std::pair<const char*, std::optional<AnnotationType>> kAnnotationKinds[] = {
    {"none", std::nullopt},
    {"masks", AnnotationType::privacyMask},
    {"camera", AnnotationType::camera},
    {"texts", AnnotationType::text},
    {"focus_boxes", AnnotationType::drawBox},
    {"spotlights", AnnotationType::spotlight},
    {"all", std::nullopt},
};

// The settings of the annotated playback's canvas: the gradient with the
// padding, and the twenty annotations that `keep` accepts.
ExportSettings annotatedCanvasSettings(const std::function<bool(const Annotation&)>& keep) {
    const AnnotationMedia& media = annotationMedia();
    const QImage maskPicture(QString::fromStdString(media.picture.string()));
    ExportSettings settings;
    settings.background = ExportBackground::gradient({QColor(40, 60, 200), QColor(200, 60, 160)}, 0);
    settings.padding = 0.25;
    settings.sourcePreviewWidth = kCanvas.width();
    settings.sourcePreviewHeight = kCanvas.height();
    for (Annotation& annotation : twentyAnnotations(media)) {
        if (!keep(annotation)) continue;
        if (annotation.type == AnnotationType::privacyMask) annotation.image = maskPicture;
        settings.annotations.push_back(std::move(annotation));
    }
    return settings;
}

// The canvas's picture of the annotated playback drawn on one thread with
// the annotations of one kind (range(0) indexes kAnnotationKinds), as a
// render worker draws it: the zoomed 1080p video on the gradient with the
// pointer, at successive times of the recording. Time per picture; minus
// the "none" case it is what that kind costs.
void BM_AnnotationKindPaint(benchmark::State& state) {
    const auto& [name, kind] = kAnnotationKinds[state.range(0)];
    const bool all = std::string_view(name) == "all";
    ExportSettings settings =
        annotatedCanvasSettings([&](const Annotation& annotation) { return all || annotation.type == kind; });
    QUuid cameraID;
    for (const Annotation& annotation : settings.annotations)
        if (annotation.type == AnnotationType::camera) cameraID = annotation.id;
    ExportFrameState frame;
    frame.settings = std::make_shared<const ExportSettings>(std::move(settings));
    frame.sourceSize = QSizeF(1920, 1080);
    frame.outputSize = QSizeF(kCanvas);
    frame.zoom = 2;
    frame.centerX = 0.4;
    frame.centerY = 0.45;
    frame.editorCanvas = true;
    frame.annotationLayers = std::make_shared<AnnotationLayers>();
    const ExportVideoLayout layout = ExportFrameView(frame).layout();
    frame.videoImage = platform::imageOfFrame(screenFrame(0, {1920, 1080}))
                           .scaled(layout.videoRect.size().toSize() * 2, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    if (!cameraID.isNull()) {
        QImage camera(1280, 720, QImage::Format_RGB32);
        camera.fill(QColor(90, 120, 90));
        frame.cameraFrames[cameraID] = camera;
    }
    int index = 0;
    for (auto _ : state) {
        // Past the entrances, the pointer on its loop.
        frame.time = 1 + double(index++ % 480) / kRate;
        const QPointF pointer = pointerAt(frame.time, kCanvas);
        frame.cursorPosition = QPointF(pointer.x() / kCanvas.width(), pointer.y() / kCanvas.height());
        QImage picture(kCanvas, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        ExportFrameView(frame).paint(painter);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel(name);
}
BENCHMARK(BM_AnnotationKindPaint)->DenseRange(0, int(std::size(kAnnotationKinds)) - 1)->Unit(benchmark::kMillisecond);

// One picture of the annotated playback as a drawing thread draws it (the
// player's 1080p picture cut, magnified pixel-preserving and sharpened, under
// the 20 annotations), into the picture before it; range(0) = 1 also keeps
// the scaled video's memory from one picture to the next, as the canvas's
// threads do. Time per picture.
void BM_PreviewFrameRender(benchmark::State& state) {
    ExportSettings settings = annotatedCanvasSettings([](const Annotation&) { return true; });
    PreviewFrame frame;
    frame.state.settings = std::make_shared<const ExportSettings>(std::move(settings));
    frame.state.sourceSize = QSizeF(1920, 1080);
    frame.state.outputSize = QSizeF(kCanvas);
    frame.state.zoom = 2;
    frame.state.centerX = 0.4;
    frame.state.centerY = 0.45;
    frame.state.editorCanvas = true;
    frame.state.annotationLayers = std::make_shared<AnnotationLayers>();
    frame.video = screenFrame(0, {1920, 1080});
    frame.filters = {PlayerLayerFilters::Magnification::pixelPreserving, makeUnsharpMaskFilter(2)};
    const bool keepVideo = state.range(0) != 0;
    QImage picture;
    QImage video;
    int index = 0;
    for (auto _ : state) {
        frame.state.time = 1 + double(index++ % 480) / kRate;
        const QPointF pointer = pointerAt(frame.state.time, kCanvas);
        frame.state.cursorPosition = QPointF(pointer.x() / kCanvas.width(), pointer.y() / kCanvas.height());
        picture = frame.render(std::move(picture), keepVideo ? &video : nullptr);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_PreviewFrameRender)->Arg(0)->Arg(1)->ArgName("keep_video")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
