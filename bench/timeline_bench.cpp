// The timeline of a 2-hour recording at zoom 500 (content about 500,000 pt
// wide) with 1,000 segment and annotation blocks and 200 markers: one repaint
// of the viewport (items made afresh), one scroll step with the strip it
// exposes painted, one scrub event (the seek itself left out), one snapping
// call, and one block or trim handle drag event with the edit stored and
// the viewport repainted. Each must stay well under a 60 Hz frame (16 ms).
//
// And the editor's own case: a 1-minute recording with 50 annotation blocks
// in a 1200 pt wide view, refreshed at every change of the editor's model
// and repainted as the window would. A tick of playback moves only the
// playhead; an annotation moved on the preview canvas changes nothing the
// timeline shows. Both are per change, painting included. On the 8-core
// development machine both took 19 ms while every change made and painted
// all the blocks again; now a tick takes about 0.5 ms (only the playhead's
// strips repaint) and the canvas move 3 µs (nothing repaints).

#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_content.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_values.h"
#include "editor/timeline/trim_handles.h"
#include "project/annotation.h"
#include "project/edit_segment.h"
#include "project/timeline_clip.h"
#include "project/timeline_marker.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kestrova;

namespace {

constexpr double kDuration = 2 * 3600;
constexpr double kZoom = 500;
constexpr int kViewportWidth = 1000;

struct Fixture {
    SegmentTimelineValues v;
    int seeks = 0;
    std::unique_ptr<SegmentTimeline> timeline;

    Fixture() {
        v.duration = kDuration;
        v.currentTime = kDuration / 2;
        v.timelineZoom = kZoom;
        // 500 segments and 500 annotations, 3 s long, spread over the recording.
        for (int i = 0; i < 500; ++i) {
            EditSegment segment;
            segment.id = QUuid::createUuid();
            segment.type = i % 4 ? SegmentType::zoom : SegmentType::trim;
            segment.startTime = i * kDuration / 500;
            segment.endTime = segment.startTime + 3;
            v.segments.push_back(segment);
            Annotation annotation;
            annotation.id = QUuid::createUuid();
            annotation.type = i % 10 ? AnnotationType::text : AnnotationType::camera;
            annotation.startTime = segment.startTime + 5;
            annotation.endTime = annotation.startTime + 3;
            v.annotations.push_back(annotation);
        }
        for (int i = 0; i < 200; ++i) {
            v.markers.push_back(TimelineMarker{QUuid::createUuid(), i * kDuration / 200 + 1, QStringLiteral("Marker")});
        }
        TimelineClip whole;
        whole.id = QUuid::createUuid();
        whole.endTime = kDuration;
        v.timelineClips.push_back(whole);

        SegmentTimelineBindings b = v.bindings();
        // The seek is the editor's: here it only counts.
        b.onSeek = [this](double) { ++seeks; };
        // A block's edit is stored as an editor would.
        b.onUpdateSegment = [this](const EditSegment& segment, std::optional<double> start,
                                   std::optional<double> end) {
            for (EditSegment& stored : v.segments) {
                if (stored.id != segment.id) continue;
                if (start) stored.startTime = *start;
                if (end) stored.endTime = *end;
            }
            timeline->refresh();
        };
        timeline = std::make_unique<SegmentTimeline>(std::move(b));
        timeline->resize(kViewportWidth, TimelineLayout::viewHeight);
        timeline->show();
        QApplication::processEvents();
        // Scrolled to the playhead in the middle.
        QScrollBar* bar = timeline->horizontalScrollBar();
        bar->setValue(int(timeline->axis().xPosition(v.currentTime)) - kViewportWidth / 2);
        QApplication::processEvents();
    }
};

void ViewportRepaint(benchmark::State& state) {
    Fixture f;
    TimelineContent* content = f.timeline->content();
    for (auto _ : state) {
        content->invalidate();
        content->repaint(content->visibleRect().toAlignedRect());
    }
    state.counters["content_width"] = content->width();
}
BENCHMARK(ViewportRepaint)->Unit(benchmark::kMillisecond);

void ScrollStep(benchmark::State& state) {
    Fixture f;
    QScrollBar* bar = f.timeline->horizontalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        if (bar->value() + 20 > bar->maximum() || bar->value() - 20 < 0) direction = -direction;
        bar->setValue(bar->value() + direction * 20);
        QApplication::processEvents();
    }
}
BENCHMARK(ScrollStep)->Unit(benchmark::kMillisecond);

void ScrubEvent(benchmark::State& state) {
    Fixture f;
    TimelineGestureDispatcher& dispatcher = f.timeline->content()->dispatcher();
    const double left = f.timeline->content()->visibleRect().left();
    // A scrub pressed in the ruler band, moved across the viewport.
    dispatcher.press({left + 100, 10});
    int step = 0;
    for (auto _ : state) {
        dispatcher.move({left + 110 + (step++ % 800), 10});
    }
    dispatcher.release({left + 110, 10});
    if (f.seeks == 0) state.SkipWithError("the scrub never seeked");
}
BENCHMARK(ScrubEvent)->Unit(benchmark::kMicrosecond);

void SnapTime(benchmark::State& state) {
    Fixture f;
    const QUuid dragged = f.v.segments[250].id;
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.timeline->snapTime(dragged, std::nullopt, (step++ % 7200) + 0.37));
    }
}
BENCHMARK(SnapTime)->Unit(benchmark::kMicrosecond);

// One drag event per iteration: a press at `at` in the segment lane, then
// moves of 12 to 311 pt to the right, each with the viewport repainted.
void dragAcrossTheView(benchmark::State& state, Fixture& f, double at) {
    TimelineContent* content = f.timeline->content();
    TimelineGestureDispatcher& dispatcher = content->dispatcher();
    const double y = TimelineLayout::segmentLaneTop + 21;
    dispatcher.press({at, y});
    int step = 0;
    for (auto _ : state) {
        dispatcher.move({at + 12 + (step++ % 300), y});
        content->repaint(content->visibleRect().toAlignedRect());
    }
    dispatcher.release({at, y});
}

void BlockDragEvent(benchmark::State& state) {
    Fixture f;
    // The segment at 3600 s, in the middle of the viewport, pressed in its body.
    const EditSegment& segment = f.v.segments[250];
    dragAcrossTheView(state, f, f.timeline->axis().xPosition((segment.startTime + segment.endTime) / 2));
    if (f.v.segments[250].startTime == 3600) state.SkipWithError("the block never moved");
}
BENCHMARK(BlockDragEvent)->Unit(benchmark::kMillisecond);

void TrimDragEvent(benchmark::State& state) {
    Fixture f;
    // A head trim just left of the playhead, so that its handle is in view;
    // the drag shows the overlay with both badges and snaps.
    const double headTrim = kDuration / 2 - 10;
    f.v.headTrim = headTrim;
    f.v.tailTrim = kDuration - 60;
    f.timeline->refresh();
    dragAcrossTheView(state, f, f.timeline->axis().xPosition(headTrim) - TrimHandleGeometry::width / 2);
    if (f.v.headTrim == headTrim) state.SkipWithError("the head trim never moved");
}
BENCHMARK(TrimDragEvent)->Unit(benchmark::kMillisecond);

struct EditorSizedFixture {
    SegmentTimelineValues v;
    std::unique_ptr<SegmentTimeline> timeline;

    EditorSizedFixture() {
        v.duration = 60;
        v.currentTime = 1;
        const AnnotationType kinds[] = {AnnotationType::text, AnnotationType::arrow, AnnotationType::privacyMask,
                                        AnnotationType::spotlight, AnnotationType::camera};
        for (int i = 0; i < 50; ++i) {
            Annotation annotation;
            annotation.id = QUuid::createUuid();
            annotation.type = kinds[i % std::size(kinds)];
            annotation.text = QStringLiteral("Step %1").arg(i);
            annotation.startTime = i % 25 * 2.4;
            annotation.endTime = annotation.startTime + 2;
            v.annotations.push_back(annotation);
        }
        for (int i = 0; i < 6; ++i) {
            EditSegment segment;
            segment.id = QUuid::createUuid();
            segment.startTime = i * 10 + 1;
            segment.endTime = segment.startTime + 4;
            v.segments.push_back(segment);
        }
        TimelineClip whole;
        whole.id = QUuid::createUuid();
        whole.endTime = v.duration;
        v.timelineClips.push_back(whole);
        timeline = std::make_unique<SegmentTimeline>(v.bindings());
        timeline->resize(1200, TimelineLayout::viewHeight);
        timeline->show();
        QApplication::processEvents();
    }

    // The model published a change: the timeline refreshes and the window
    // paints.
    void changed() {
        timeline->refresh();
        QApplication::processEvents();
    }
};

void EditorPlaybackTick(benchmark::State& state) {
    EditorSizedFixture f;
    int tick = 0;
    for (auto _ : state) {
        f.v.currentTime = 1 + (tick++ % 3000) / 60.0;
        f.changed();
    }
}
BENCHMARK(EditorPlaybackTick)->Unit(benchmark::kMillisecond);

void EditorAnnotationMovedOnCanvas(benchmark::State& state) {
    EditorSizedFixture f;
    Annotation& moved = f.v.annotations[7];
    int step = 0;
    for (auto _ : state) {
        moved.position = QPointF(0.2 + (step++ % 100) / 200.0, 0.5);
        f.changed();
    }
}
BENCHMARK(EditorAnnotationMovedOnCanvas)->Unit(benchmark::kMillisecond);

}  // namespace
