#include "editor/model/editor_test_support.h"
#include "editor/timeline/timeline_motions.h"
#include "platform/motion/reduce_motion.h"
#include "segment_timeline_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kestrova {
namespace {

using testing::SegmentTimelineTest;

constexpr auto head = TrimHandleSelection::head;

// A value of the timeline's looks read every few milliseconds while they
// move, with the seconds since the change.
struct Sample {
    double seconds;
    double value;
};

class TimelineMotionTest : public SegmentTimelineTest {
protected:
    void SetUp() override {
        if (platform::ReduceMotion::shared().isOn()) GTEST_SKIP() << "the desktop asks for reduced motion";
        SegmentTimelineTest::SetUp();
    }

    const TimelineMotions& motions() const { return timeline->motions(); }

    // Makes the change, then reads `value` until the looks stand still.
    std::vector<Sample> sample(const std::function<void()>& change, const std::function<double()>& value) {
        std::vector<Sample> samples;
        QElapsedTimer clock;
        clock.start();
        change();
        samples.push_back({0, value()});
        while (motions().isMoving() && clock.elapsed() < 2000) {
            QTest::qWait(8);
            samples.push_back({clock.elapsed() / 1000.0, value()});
        }
        return samples;
    }

    // The samples went from `from` to `to` through values in between and
    // stood at `to` once the motion ended, no sooner than `atLeast` seconds.
    static void expectTravel(const std::vector<Sample>& samples, double from, double to, double atLeast) {
        ASSERT_GE(samples.size(), 3u);
        EXPECT_DOUBLE_EQ(samples.front().value, from);
        EXPECT_DOUBLE_EQ(samples.back().value, to);
        EXPECT_GE(samples.back().seconds, atLeast * 0.9);
        int between = 0;
        for (const Sample& s : samples) {
            if ((s.value - from) * (to - s.value) > 0) ++between;
        }
        EXPECT_GE(between, 2);
    }
};

TEST_F(TimelineMotionTest, ASelectedBlockSpringsUpAndItsPictureGoesWithIt) {
    const EditSegment segment = testing::segment(SegmentType::zoom, 10, 30);
    v.segments = {segment};
    timeline->refresh();
    const QImage resting = picture();

    std::vector<Sample> samples;
    QImage onTheWay;
    samples = sample(
        [&] {
            v.selectedSegment = segment;
            timeline->refresh();
        },
        [&] {
            const double value = motions().blockSelection(segment.id, true);
            if (onTheWay.isNull() && value > 0.3 && value < 0.9) onTheWay = picture();
            return value;
        });
    // Response 0.25 s, damping 0.85: settled within 0.1 % after about 0.35 s.
    expectTravel(samples, 0, 1, 0.3);
    const QImage selected = picture();
    ASSERT_FALSE(onTheWay.isNull());
    // The block rises 3 pt: its top edge at y 53 moves up to 50 on the way.
    const QRect block = QRect(QPoint(124, 40), QPoint(312, 90));
    EXPECT_NE(onTheWay.copy(block), resting.copy(block));
    EXPECT_NE(onTheWay.copy(block), selected.copy(block));

    // Deselected, it springs back down.
    expectTravel(sample(
                     [&] {
                         v.selectedSegment.reset();
                         timeline->refresh();
                     },
                     [&] { return motions().blockSelection(segment.id, false); }),
                 1, 0, 0.3);
    EXPECT_EQ(picture().copy(block), resting.copy(block));
}

TEST_F(TimelineMotionTest, AnAnnotationBlockSpringsOnSelectionAndNewBlocksStandStill) {
    const Annotation note = testing::annotation(AnnotationType::text, 40, 50);
    v.annotations = {note};
    timeline->refresh();
    // A block the timeline has not shown before appears as it is.
    EXPECT_FALSE(motions().isMoving());
    EXPECT_DOUBLE_EQ(motions().blockSelection(note.id, false), 0);

    expectTravel(sample(
                     [&] {
                         v.selectedAnnotationID = note.id;
                         timeline->refresh();
                     },
                     [&] { return motions().blockSelection(note.id, true); }),
                 0, 1, 0.3);
}

TEST_F(TimelineMotionTest, ATappedTrimHandleSpringsIntoItsSelectedLook) {
    const std::vector<Sample> samples =
        sample([&] { click({21, 70}); }, [&] { return motions().trimHandleSelection(head); });
    // Response 0.22 s, damping 0.86: settled after about 0.31 s.
    expectTravel(samples, 0, 1, 0.28);
    EXPECT_EQ(timeline->state().selectedTrimHandle, head);
}

TEST_F(TimelineMotionTest, TheTrimmedRangeEasesOutToANewTrim) {
    const std::vector<Sample> samples = sample(
        [&] {
            v.headTrim = 10;
            timeline->refresh();
        },
        [&] { return motions().shownHeadTrim(); });
    expectTravel(samples, 0, 10, 0.11);
    EXPECT_LT(samples.back().seconds, 0.5);
    // Easing out, it slows down on its way: it moves faster between its
    // first two steps than between its last two.
    std::vector<Sample> moving;
    for (const Sample& s : samples) {
        if (s.value > 0 && (moving.empty() || s.value > moving.back().value)) moving.push_back(s);
    }
    ASSERT_GE(moving.size(), 4u);
    const auto speed = [](const Sample& a, const Sample& b) { return (b.value - a.value) / (b.seconds - a.seconds); };
    EXPECT_GT(speed(moving[0], moving[1]), speed(moving[moving.size() - 2], moving.back()));

    // The tail likewise, and a handle's badge highlight with its selection.
    expectTravel(sample(
                     [&] {
                         v.tailTrim = 80;
                         timeline->refresh();
                     },
                     [&] { return motions().shownKeptEnd(); }),
                 100, 80, 0.11);
    expectTravel(sample([&] { click({115, 70}); }, [&] { return motions().badgeHighlight(head); }), 0, 1, 0.11);
}

}  // namespace
}  // namespace kestrova
