#pragma once

#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_content.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_values.h"
#include "platform/style/system_colors.h"
#include "support/test_environment.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestrova::testing {

// A timeline of a 100 s recording on plain variables, 1000 wide (so x = 30 +
// 9.4 t), that moves its playhead where it is asked to seek and stores the
// markers, annotations, segment times and segment selection it is given,
// as an editor would. A tap waiting for a double tap
// waits 100 ms.
class SegmentTimelineTest : public ::testing::Test {
protected:
    static constexpr int doubleTapInterval = 100;

    SegmentTimelineValues v;
    std::vector<double> seeks;
    std::vector<TimelineMarker> markerUpdates;
    std::vector<EditSegment> segmentSelections;
    int deselectAlls = 0;
    struct SegmentUpdate {
        QUuid id;
        std::optional<double> start;
        std::optional<double> end;
    };
    std::vector<SegmentUpdate> segmentUpdates;
    std::vector<Annotation> annotationUpdates;
    std::unique_ptr<SegmentTimeline> timeline;

    void SetUp() override {
        v.duration = 100;
        SegmentTimelineBindings b = v.bindings();
        b.onSeek = [this](double time) {
            seeks.push_back(time);
            v.currentTime = time;
            timeline->refresh();
        };
        b.onUpdateMarker = [this](const TimelineMarker& marker) {
            markerUpdates.push_back(marker);
            for (TimelineMarker& stored : v.markers) {
                if (stored.id == marker.id) stored = marker;
            }
            timeline->refresh();
        };
        b.onSelectSegment = [this](const EditSegment& segment) {
            segmentSelections.push_back(segment);
            v.selectedSegment = segment;
        };
        b.onDeselectAll = [this] { ++deselectAlls; };
        b.onUpdateSegment = [this](const EditSegment& segment, std::optional<double> start,
                                   std::optional<double> end) {
            segmentUpdates.push_back({segment.id, start, end});
            for (EditSegment& stored : v.segments) {
                if (stored.id != segment.id) continue;
                if (start) stored.startTime = *start;
                if (end) stored.endTime = *end;
            }
            timeline->refresh();
        };
        b.onUpdateAnnotation = [this](const Annotation& annotation) {
            annotationUpdates.push_back(annotation);
            for (Annotation& stored : v.annotations) {
                if (stored.id == annotation.id) stored = annotation;
            }
            timeline->refresh();
        };
        timeline = std::make_unique<SegmentTimeline>(std::move(b));
        timeline->resize(1000, TimelineLayout::viewHeight);
        timeline->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(timeline.get()));
        content()->dispatcher().setDoubleTapInterval(doubleTapInterval);
    }

    TimelineContent* content() const { return timeline->content(); }
    void press(QPoint at) { QTest::mousePress(content(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(content(), at); }
    void release(QPoint at) { QTest::mouseRelease(content(), Qt::LeftButton, {}, at); }
    void click(QPoint at) { QTest::mouseClick(content(), Qt::LeftButton, {}, at); }
    // A double click as the window system delivers it: a click, then the
    // second press as a double-click event, then its release.
    void doubleClick(QPoint at) {
        click(at);
        QTest::mouseDClick(content(), Qt::LeftButton, {}, at);
        release(at);
    }
    // A click's action runs once the double-click interval has passed.
    void settle() { QTest::qWait(doubleTapInterval + 50); }
    double timeAt(double x) const { return timeline->axis().timeAtX(x); }

    QImage picture() const { return content()->grab().toImage(); }
    QColor red() const { return platform::SystemColors(timeline->palette()).red(); }
    bool isRed(const QImage& image, int x, int y) const { return image.pixelColor(x, y) == red(); }
};

}  // namespace kestrova::testing
