// Stills for the inspectors. The first still of a 4K HEVC movie, timed from
// the request on the main thread to its answer there (the decoding runs on
// the generator's workers). And a scrub: twenty new times within 200 ms on
// one thumbnail view, with the longest time the main thread was kept from its
// events meanwhile (a 1 ms heartbeat) and the time until the last still is
// shown. And a 2 s drag of the segment inspector's focus point over a still
// of the same movie: each mouse event's handling time and how many stills it
// made (at most the one it shows).

#include "bench_event_loop.h"

#include "editor/inspectors/focus_point_pad.h"
#include "editor/inspectors/segment_inspector.h"
#include "editor/inspectors/video_thumbnail_view.h"
#include "editor/model/editor_view_model.h"
#include "platform/media/frame.h"
#include "platform/media/movie_writer.h"
#include "platform/media/thumbnail_generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace kestrova;
using bench::spinUntil;

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kRate = 30;
constexpr int kFrames = 60;

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A screen-like picture that changes from frame to frame: a gradient page
// with rows of text-like bars that scroll.
platform::VideoFrame pageFrame(int index) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
        const int line = (y + index * 6) / 28;
        const bool textRow = (y + index * 6) % 28 < 14;
        for (int x = 0; x < kWidth; ++x) {
            const bool ink = textRow && ((x / 9 + line * 7) % 11) < 7 && x % 9 < 7 && x > 200 && x < 3200;
            const auto shade = uint8_t(ink ? 40 : 200 + (x + y) % 50);
            row[4 * x] = shade;
            row[4 * x + 1] = uint8_t(ink ? 40 : 210 - y % 40);
            row[4 * x + 2] = uint8_t(ink ? 50 : 230 - x % 30);
            row[4 * x + 3] = 255;
        }
    }
    frame.setTime(double(index) / kRate);
    return frame;
}

const std::filesystem::path& hevcMovie() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = std::filesystem::path(folder().path().toStdString()) / "page-4k-hevc.mp4";
        platform::MovieWriterSettings settings;
        settings.path = file;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.frameRate = kRate;
        settings.codec = platform::VideoCodec::hevc;
        settings.bitrate = 20'000'000;
        settings.dropWhenBusy = false;
        platform::MovieWriter writer(settings);
        writer.start();
        writer.startSession(0);
        for (int i = 0; i < kFrames; ++i) writer.appendVideo(pageFrame(i));
        writer.finish().waitForFinished();
        return file;
    }();
    return path;
}

void BM_FirstStillOf4KHevc(benchmark::State& state) {
    const std::filesystem::path& movie = hevcMovie();
    for (auto _ : state) {
        platform::ThumbnailGenerator generator;  // nothing kept from the last round
        std::optional<platform::ThumbnailGenerator::Result> still;
        QElapsedTimer timer;
        timer.start();
        generator.generate(movie, 0, [&](const platform::ThumbnailGenerator::Result& result) { still = result; });
        spinUntil([&] { return still.has_value(); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!still || still->image.isNull()) state.SkipWithError("no still");
    }
}
BENCHMARK(BM_FirstStillOf4KHevc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A 1 ms timer on the main thread that notes the longest gap between its
// beats since it was made: how long the event loop was kept from its events.
class Heartbeat {
public:
    Heartbeat() {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            stall_ = std::max(stall_, now - lastBeat_);
            lastBeat_ = now;
        });
        timer_.start(1);
    }
    qint64 elapsedMs() const { return clock_.elapsed(); }
    double elapsedMsExact() const { return double(clock_.nsecsElapsed()) / 1e6; }
    double longestStallMs() const { return double(stall_) / 1e6; }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastBeat_ = 0;
    qint64 stall_ = 0;
};

// The longest gap between heartbeats over `ms` of an event loop that does
// nothing else: what the machine's load alone costs the main thread.
double idleStallMs(int ms) {
    Heartbeat heartbeat;
    spinUntil([&] { return heartbeat.elapsedMs() >= ms; });
    return heartbeat.longestStallMs();
}

void BM_ScrubTwentyTimesIn200ms(benchmark::State& state) {
    const std::filesystem::path& movie = hevcMovie();
    double longestStallMs = 0;
    double lastStillMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        VideoThumbnailView view(movie, 0);
        view.resize(200, 112);
        view.show();
        spinUntil([&] { return !view.thumbnail().isNull(); });

        Heartbeat heartbeat;
        int requested = 0;
        QTimer scrub;
        scrub.setTimerType(Qt::PreciseTimer);
        QObject::connect(&scrub, &QTimer::timeout, [&] {
            view.setTime(0.1 + requested * 0.09);  // distinct times across the movie
            if (++requested == 20) scrub.stop();
        });
        scrub.start(10);
        const double finalTime = 0.1 + 19 * 0.09;
        spinUntil([&] { return requested == 20 && !view.isWaiting(); });
        lastStillMs += heartbeat.elapsedMsExact();
        longestStallMs = std::max(longestStallMs, heartbeat.longestStallMs());
        if (view.time() != finalTime) state.SkipWithError("the scrub did not end at its last time");
        ++rounds;
        platform::ThumbnailGenerator::shared().waitUntilIdle();
    }
    state.counters["longest_main_stall_ms"] = longestStallMs;
    state.counters["idle_loop_stall_ms"] = idleStallMs(1000);
    state.counters["last_still_after_ms"] = lastStillMs / std::max(rounds, 1);
}
BENCHMARK(BM_ScrubTwentyTimesIn200ms)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FocusDragOverA4KStill(benchmark::State& state) {
    const std::filesystem::path& movie = hevcMovie();
    EditorViewModel model(EditorViewModel::Services::system());
    model.setDuration(double(kFrames) / kRate);
    model.setMainVideoURL(movie);
    EditSegment zoom;
    zoom.id = QUuid::createUuid();
    zoom.type = SegmentType::zoom;
    zoom.startTime = 0.5;
    zoom.endTime = 1.5;
    zoom.zoomLevel = 2;
    model.setSegments({zoom});
    model.setSelectedSegment(zoom);
    SegmentInspector inspector(model);
    inspector.resize(320, 640);
    inspector.show();
    FocusPointPad* pad = inspector.focusPad();
    spinUntil([&] { return pad->thumbnail() && !pad->thumbnail()->thumbnail().isNull(); });
    VideoThumbnailView* still = pad->thumbnail();
    if (!still || still->thumbnail().isNull()) {
        state.SkipWithError("no still");
        return;
    }
    int stills = 0;
    QObject::connect(still, &VideoThumbnailView::thumbnailChanged, [&] { ++stills; });

    // 2 s at 120 events a second, along a circle over the pad.
    constexpr int kEvents = 240;
    double longestMs = 0;
    double totalMs = 0;
    int events = 0;
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, pad->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(pad, &event);
        QCoreApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        longestMs = std::max(longestMs, ms);
        totalMs += ms;
        ++events;
    };
    for (auto _ : state) {
        const QPointF centre(pad->width() / 2.0, pad->height() / 2.0);
        send(QEvent::MouseButtonPress, centre, Qt::LeftButton);
        for (int i = 1; i < kEvents; ++i) {
            const double angle = 2 * M_PI * i / kEvents;
            send(QEvent::MouseMove, centre + QPointF(std::cos(angle), std::sin(angle)) * 80.0, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, centre, Qt::NoButton);
    }
    platform::ThumbnailGenerator::shared().waitUntilIdle();
    QCoreApplication::processEvents();
    state.counters["longest_event_ms"] = longestMs;
    state.counters["mean_event_ms"] = totalMs / std::max(events, 1);
    state.counters["stills_during_drag"] = stills;
    if (pad->thumbnail() != still || stills > 0) state.SkipWithError("the drag asked for another still");
}
BENCHMARK(BM_FocusDragOverA4KStill)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
