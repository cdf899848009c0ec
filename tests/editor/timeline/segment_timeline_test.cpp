#include "editor/model/editor_test_support.h"
#include "segment_timeline_fixture.h"
#include "editor/timeline/playhead_layer.h"
#include "editor/timeline/readout_time.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_content.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_values.h"
#include "platform/style/system_colors.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kestrova {
namespace {

using testing::SegmentTimelineTest;
using testing::waitUntil;

// The part of a widget painted while it is watched.
struct PaintedRegion : QObject {
    QRegion region;
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST_F(SegmentTimelineTest, ADragOnEmptySpaceSeeksPastFourPointsAtEveryMoveButNotOnRelease) {
    const int y = 70;  // the segment lane, empty here
    press({300, y});
    moveTo({303, y});
    EXPECT_TRUE(seeks.empty());
    EXPECT_FALSE(timeline->state().isScrubbingTimeline);
    moveTo({305, y});
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(seeks.back(), timeAt(305));
    EXPECT_TRUE(timeline->state().isScrubbingTimeline);
    // Beyond the ends of the axis the scrub stays pinned to them.
    moveTo({1200, 150});
    EXPECT_DOUBLE_EQ(seeks.back(), 100);
    moveTo({-40, 5});
    EXPECT_DOUBLE_EQ(seeks.back(), 0);
    moveTo({500, y});
    EXPECT_DOUBLE_EQ(seeks.back(), 50);
    release({700, y});
    EXPECT_EQ(seeks.size(), 4u);
    EXPECT_DOUBLE_EQ(v.currentTime, 50);
    EXPECT_FALSE(timeline->state().isScrubbingTimeline);

    // A press that never moves 4 pt is no scrub but a click, which seeks
    // once, on release.
    press({300, y});
    moveTo({302, y + 2});
    EXPECT_EQ(seeks.size(), 4u);
    EXPECT_FALSE(timeline->state().isScrubbingTimeline);
    release({302, y + 2});
    ASSERT_EQ(seeks.size(), 5u);
    EXPECT_DOUBLE_EQ(seeks.back(), timeAt(302));
}

TEST_F(SegmentTimelineTest, ADragThatStartsOnABlockOrDuringAnotherDragNeverScrubs) {
    // A segment from 50 s to 60 s: x 500 to 594 in the segment lane.
    v.segments = {testing::segment(SegmentType::zoom, 50, 60)};
    timeline->refresh();
    press({520, 70});
    moveTo({700, 70});
    moveTo({800, 20});
    release({800, 20});
    EXPECT_TRUE(seeks.empty());

    // The same x in the annotation lane is empty space.
    press({520, 115});
    moveTo({600, 115});
    release({600, 115});
    EXPECT_EQ(seeks.size(), 1u);

    // While a marker is dragged the content does not scrub.
    timeline->state().draggingMarkerID = QUuid::createUuid();
    press({300, 10});
    moveTo({400, 10});
    release({400, 10});
    EXPECT_EQ(seeks.size(), 1u);
}

TEST_F(SegmentTimelineTest, ThePlayheadIsARedLineOverTheCardWithItsHeadOnTheCardsTopEdge) {
    v.currentTime = 50;  // x = 500
    timeline->refresh();
    const QImage image = picture();
    // The line: 2 wide, centred on 500, from the card's top (24) to its bottom (190).
    for (int y : {24, 60, 107, 189}) {
        EXPECT_TRUE(isRed(image, 499, y)) << y;
        EXPECT_TRUE(isRed(image, 500, y)) << y;
        EXPECT_FALSE(isRed(image, 498, y)) << y;
        EXPECT_FALSE(isRed(image, 501, y)) << y;
    }
    // The head: 11 x 7 centred at (500, 21), its base on y 17.5 and its apex at 24.5.
    EXPECT_TRUE(isRed(image, 496, 18));
    EXPECT_TRUE(isRed(image, 503, 18));
    EXPECT_FALSE(isRed(image, 493, 18));
    EXPECT_FALSE(isRed(image, 506, 18));
    EXPECT_FALSE(isRed(image, 500, 16));
    // It narrows towards the apex.
    EXPECT_TRUE(isRed(image, 498, 21));
    EXPECT_FALSE(isRed(image, 496, 22));
    EXPECT_FALSE(isRed(image, 503, 22));
    // No read-out while not scrubbing.
    for (int x = 0; x < image.width(); ++x) ASSERT_FALSE(isRed(image, x, 4)) << x;

    // Beyond the end of the axis the playhead stands at its end (x 970).
    v.currentTime = 250;
    timeline->refresh();
    EXPECT_TRUE(isRed(picture(), 969, 107));
}

TEST_F(SegmentTimelineTest, WhatTheScreenShowsFollowsEveryChangeAndOnlyThoseRepaint) {
    Annotation text;
    text.id = QUuid::createUuid();
    text.type = AnnotationType::text;
    text.text = QStringLiteral("Intro");
    text.startTime = 44;  // x 444 to 566 in the annotation lane, under the playhead
    text.endTime = 57;
    v.annotations = {text};
    v.currentTime = 50;  // x 500
    timeline->refresh();
    // What the window system shows, against the content painted whole now.
    const auto onScreen = [this] {
        QApplication::processEvents();
        const QPoint origin = content()->mapToGlobal(QPoint(0, 0));
        return timeline->screen()
            ->grabWindow(0, origin.x(), origin.y(), content()->width(), content()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto expectShownWhole = [&](const char* step) {
        EXPECT_EQ(onScreen(), picture().convertToFormat(QImage::Format_RGB32)) << step;
    };
    ASSERT_TRUE(waitUntil([&] { return isRed(onScreen(), 500, 60); }));
    const QImage before = onScreen();

    // Playing: 60 ticks a second for a second, the playhead moving 9.4 pt;
    // only its path paints again.
    {
        PaintedRegion painted(content());
        for (int tick = 1; tick <= 60; ++tick) {
            v.currentTime = 50 + tick / 60.0;
            timeline->refresh();
            QApplication::processEvents();
        }
        const QRect paintedBounds = painted.region.boundingRect();
        EXPECT_FALSE(paintedBounds.isEmpty());
        EXPECT_TRUE(QRect(490, 0, 30, content()->height()).contains(paintedBounds))
            << paintedBounds.x() << " " << paintedBounds.width();
    }
    const QImage played = onScreen();
    EXPECT_TRUE(isRed(played, 509, 60));
    EXPECT_FALSE(isRed(played, 500, 60));
    expectShownWhole("after playing");

    // A seek far away leaves no trace where the playhead was.
    v.currentTime = 60;  // x 594
    timeline->refresh();
    const QImage sought = onScreen();
    EXPECT_TRUE(isRed(sought, 594, 60));
    EXPECT_FALSE(isRed(sought, 509, 60));
    expectShownWhole("after a seek");

    // An annotation moved on the canvas changes nothing here: nothing paints.
    {
        PaintedRegion painted(content());
        v.annotations[0].position = QPointF(0.8, 0.2);
        timeline->refresh();
        EXPECT_EQ(onScreen(), sought);
        EXPECT_TRUE(painted.region.isEmpty());
    }

    // Its text edited and its end moved show in its block.
    v.annotations[0].text = QStringLiteral("Welcome to the tour");
    timeline->refresh();
    const QImage retitled = onScreen();
    EXPECT_NE(retitled.copy(444, 99, 50, 32), sought.copy(444, 99, 50, 32));
    expectShownWhole("after the text edit");
    v.annotations[0].endTime = 70;  // x 688
    timeline->refresh();
    EXPECT_NE(onScreen().copy(600, 99, 80, 32), retitled.copy(600, 99, 80, 32));
    expectShownWhole("after the end moved");
}

TEST_F(SegmentTimelineTest, TheReadoutEasesInWhileScrubbingAndStaysInsideTheContent) {
    press({300, 10});
    moveTo({-100, 10});  // seeks 0: the playhead at x 30
    ASSERT_DOUBLE_EQ(v.currentTime, 0);
    EXPECT_LT(timeline->readoutPresence(), 1);
    ASSERT_TRUE(waitUntil([&] { return timeline->readoutPresence() == 1; }, std::chrono::seconds(2)));

    // The chip's red row above its text runs symmetrically about x 44.
    const QImage image = picture();
    const int row = 3;
    int left = -1;
    int right = -1;
    for (int x = 0; x < 200; ++x) {
        if (!isRed(image, x, row)) continue;
        if (left < 0) left = x;
        right = x;
    }
    ASSERT_GE(left, 0);
    EXPECT_NEAR((left + right + 1) / 2.0, 44, 1);
    const QRectF chip = PlayheadGeometry::readoutRect(30, 1000, formatReadoutTime(0, 100));
    EXPECT_NEAR(right + 1 - left, chip.width(), 4);
    EXPECT_EQ(PlayheadGeometry::readoutCentre(10, 1000).x(), 44);
    EXPECT_EQ(PlayheadGeometry::readoutCentre(990, 1000).x(), 956);
    EXPECT_EQ(PlayheadGeometry::readoutCentre(50, 60).x(), 44);
    testing::saveScreenshot(timeline.get(), "segment_timeline_scrubbing");

    release({-100, 10});
    EXPECT_GT(timeline->readoutPresence(), 0);
    ASSERT_TRUE(waitUntil([&] { return timeline->readoutPresence() == 0; }, std::chrono::seconds(2)));
    const QImage gone = picture();
    for (int x = 0; x < 200; ++x) ASSERT_FALSE(isRed(gone, x, row)) << x;
}

TEST_F(SegmentTimelineTest, TheContentIsTheVisibleWidthTimesTheZoomAndScrollsOnlyWhenZoomedIn) {
    timeline->resize(250, TimelineLayout::viewHeight);
    v.timelineZoom = 4;
    timeline->refresh();
    EXPECT_EQ(content()->width(), 1000);
    EXPECT_EQ(content()->height(), 190);
    EXPECT_TRUE(timeline->horizontalScrollBar()->isVisible());
    // The axis spans the whole content: 100 s at 970.
    EXPECT_DOUBLE_EQ(timeline->axis().xPosition(100), 970);

    // Scrolling keeps the content's coordinates: a scrub at the far end seeks there.
    timeline->horizontalScrollBar()->setValue(timeline->horizontalScrollBar()->maximum());
    press({900, 10});
    moveTo({940, 10});
    EXPECT_DOUBLE_EQ(seeks.back(), timeAt(940));
    release({940, 10});

    v.timelineZoom = 1;
    timeline->refresh();
    EXPECT_EQ(content()->width(), 250);
    EXPECT_FALSE(timeline->horizontalScrollBar()->isVisible());
    EXPECT_EQ(timeline->height(), TimelineLayout::viewHeight);
}

}  // namespace
}  // namespace kestrova
