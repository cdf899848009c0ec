/*
 * Tests EditorViewModel's clip commands: split, speed, delete, and how the combined selection
 * commands choose what to act on, plus the rule that an off-speed clip mutes the recording's
 * sound. Most tests use a CommandFixture, whose undo stack shows whether an edit adds a named step
 * or none. Its settable clock f.now shows when repeated speed edits merge into one step. The spans
 * helper reduces clips to start and end pairs, so a whole timeline can be compared in one
 * expectation.
 */
#include "editor/model/editor_test_support.h"
#include "support/generated_media.h"

#include <QTemporaryDir>

#include <cmath>

namespace kestrova {
namespace {

using testing::clip;

// Keeps only each clip's start and end times, in order, dropping ids and speeds.
std::vector<std::pair<double, double>> spans(const std::vector<TimelineClip>& clips) {
    std::vector<std::pair<double, double>> result;
    for (const TimelineClip& c : clips) result.emplace_back(c.startTime, c.endTime);
    return result;
}

// The source clip carries speed 1.5 and a zoom, so the test can tell what each half inherits. A
// segment and an annotation are selected to see which selections survive the split.
TEST(EditorClipsTest, SplitMakesTwoNewClipsAndSelectsTheRightHalf) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setDuration(60);
    TimelineClip whole = clip(0, 60, 1.5);
    whole.hasZoom = true;
    whole.zoomLevel = 2;
    whole.centerX = 0.3;
    m.setTimelineClips({whole});
    m.setSelectedSegment(testing::segment(SegmentType::zoom, 1, 2));
    m.setSegments({*m.selectedSegment()});
    const QUuid annotation = QUuid::createUuid();
    m.setSelectedAnnotationID(annotation);

    // 0.05 and 59.95 lie within 0.1 s of the recording's ends, so neither may split or add an undo
    // step.
    for (double time : {0.05, 59.95}) f.expectNoStep([&] { m.splitClip(time); }, "too near an end of the recording");
    f.expectStep(QStringLiteral("Split Clip"), [&] { m.splitClip(30); });
    const std::vector<TimelineClip>& clips = m.timelineClips();
    EXPECT_EQ(spans(clips), (std::vector<std::pair<double, double>>{{0, 30}, {30, 60}}));
    // Both halves get new ids, and neither keeps the original's.
    EXPECT_NE(clips[0].id, whole.id);
    EXPECT_NE(clips[1].id, whole.id);
    EXPECT_EQ(clips[0].speed, 1.5);
    EXPECT_EQ(clips[1].speed, 1.5);
    EXPECT_TRUE(clips[0].hasZoom);
    EXPECT_EQ(clips[0].centerX, 0.3);
    // The right half's zoom fields are back at their defaults, a level of 1.0 centred at 0.5,
    // while the left half keeps level 2 at 0.3.
    EXPECT_FALSE(clips[1].hasZoom) << "the right half starts without a zoom";
    EXPECT_EQ(clips[1].zoomLevel, 1.0);
    EXPECT_EQ(clips[1].centerX, 0.5);
    ASSERT_TRUE(m.selectedClip());
    EXPECT_EQ(m.selectedClip()->id, clips[1].id);
    // The split clears the segment selection but keeps the annotation selection.
    EXPECT_FALSE(m.selectedSegment());
    EXPECT_EQ(m.selectedAnnotationID(), annotation);

    // 30.05 is only 0.05 s from the new boundary at 30, inside the 0.1 s margin.
    f.expectNoStep([&] { m.splitClip(30.05); }, "within 0.1 s of the clips' ends");
    m.setTimelineClips({clip(0, 20), clip(40, 60)});
    // 30 lies in the 20 to 40 gap, which no clip covers.
    f.expectNoStep([&] { m.splitClip(30); }, "in a cut between two clips");
}

TEST(EditorClipsTest, SpeedIsHeldToItsRangeAndADragIsOneStepPerClip) {
    struct Case {
        double asked, stored;
        bool speedEdits;
    };
    const Case cases[] = {{20, 8.0, true}, {0.01, 0.1, true}, {1.0005, 1.0005, false}, {NAN, 1, false}, {2.5, 2.5, true}};
    for (const Case& c : cases) {
        testing::CommandFixture f;
        EditorViewModel& m = f.model;
        m.setTimelineClips({clip(0, 10), clip(10, 20)});
        const QUuid id = m.timelineClips()[1].id;
        m.setSelectedClip(m.timelineClips()[1]);
        m.setClipSpeed(id, c.asked);
        EXPECT_EQ(m.timelineClips()[1].speed, c.stored) << c.asked;
        EXPECT_EQ(m.selectedClip()->speed, c.stored) << "the selected copy follows";
        EXPECT_EQ(m.hasSpeedEdits(), c.speedEdits) << c.asked;
    }

    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setTimelineClips({clip(0, 10), clip(10, 20)});
    const QUuid first = m.timelineClips()[0].id;
    const QUuid second = m.timelineClips()[1].id;
    struct Call {
        double time;
        QUuid clip;
        int steps;
    };
    // Traced steps: 100 adds step 1 and 100.1 on the same clip merges into it. 100.2 on the other
    // clip adds step 2. Returning to the first clip at 100.3 adds step 3, and 100.4 merges.
    // 100.56, 0.26 s after step 3 was registered, adds step 4.
    for (const Call& call : {Call{100, first, 1}, Call{100.1, first, 1}, Call{100.2, second, 2},
                             Call{100.3, first, 3}, Call{100.4, first, 3}, Call{100.56, first, 4}}) {
        f.now = call.time;
        m.setClipSpeed(call.clip, 2);
        EXPECT_EQ(f.stack.count(), call.steps) << call.time;
    }
    f.now = 200;
    f.expectStep(QStringLiteral("Edit Clip Speed"), [&] { m.setClipSpeed(second, 0.5); });
    const int steps = f.stack.count();
    // An id that matches no clip still adds a step, because the step is registered before the clip
    // is looked up.
    m.setClipSpeed(QUuid::createUuid(), 2);
    EXPECT_EQ(f.stack.count(), steps + 1) << "registered before the clip is looked up";
}

// No CommandFixture is used here, so there is no undo stack; only the player's mute state and rate
// are checked.
TEST(EditorClipsTest, ClipEditsApplyTheMuteRuleAndAPlayingClipTakesItsNewSpeedAtOnce) {
    QTemporaryDir dir;
    const std::filesystem::path movie = std::filesystem::path(dir.path().toStdString()) / "movie.mp4";
    testing::GeneratedMovie generated;
    generated.frames = 90;
    testing::writeGeneratedMovie(movie, generated);
    const auto player = testing::readyPlayer(movie);

    EditorViewModel m;
    m.setTimelineClips({clip(0, 1.5), clip(1.5, 3)});
    m.setupPlayer(player, player->duration());
    EXPECT_FALSE(player->isMuted());
    const QUuid first = m.timelineClips()[0].id;
    // Any clip at a speed other than 1 mutes the recording's own sound.
    m.setClipSpeed(first, 2);
    EXPECT_TRUE(player->isMuted()) << "another speed silences the recording's sound";
    m.setClipSpeed(first, 1);
    EXPECT_FALSE(player->isMuted());

    // The second clip goes to speed 3, then the first clip, still at speed 1, is split at 0.75.
    // The back clip, 1.5 to 3, is then the only one off speed, so deleting it unmutes.
    m.setClipSpeed(m.timelineClips()[1].id, 3);
    m.splitClip(0.75);
    EXPECT_TRUE(player->isMuted()) << "after a split";
    m.setSelectedClip(m.timelineClips().back());
    m.deleteClip();
    EXPECT_FALSE(player->isMuted()) << "after deleting the only clip at another speed";

    m.play();
    ASSERT_TRUE(testing::waitUntil([&] { return player->rate() > 0; }));
    // The first clip, 0 to 0.75, is the one under the playhead at the start, so its new speed
    // becomes the player's rate at once.
    m.setClipSpeed(m.timelineClips()[0].id, 2);
    EXPECT_DOUBLE_EQ(player->rate(), 2.0) << "the playing clip plays at its new speed";
    m.pause();
    m.teardownPlayer();
}

// Each case deletes the middle or the last of three 10 s clips. The remaining clips keep their
// times, so the deleted span is left out rather than closed up.
TEST(EditorClipsTest, DeleteLeavesTheSpanOutAndSelectsANeighbour) {
    struct Case {
        const char* what;
        int deleted;
        std::vector<std::pair<double, double>> left;
        std::optional<std::pair<double, double>> selected;
    };
    const Case cases[] = {
        {"the middle one: the next is selected, nothing moves", 1, {{0, 10}, {20, 30}}, std::pair{20.0, 30.0}},
        {"the last one: the one before it", 2, {{0, 10}, {10, 20}}, std::pair{10.0, 20.0}},
    };
    // A fresh fixture per case, so each case's step count and clips start from the same three
    // clips.
    for (const Case& c : cases) {
        testing::CommandFixture f;
        EditorViewModel& m = f.model;
        m.setTimelineClips({clip(0, 10), clip(10, 20), clip(20, 30)});
        m.setSelectedClip(m.timelineClips()[size_t(c.deleted)]);
        f.expectStep(QStringLiteral("Delete Clip"), [&] { m.deleteClip(); });
        EXPECT_EQ(spans(m.timelineClips()), c.left) << c.what;
        ASSERT_TRUE(m.selectedClip()) << c.what;
        EXPECT_EQ(std::pair(m.selectedClip()->startTime, m.selectedClip()->endTime), *c.selected) << c.what;

        // The second delete takes the selected neighbour, leaving one clip, and the selection is
        // cleared.
        f.expectStep(QStringLiteral("Delete Clip"), [&] { m.deleteClip(); });
        EXPECT_EQ(m.timelineClips().size(), 1u);
        EXPECT_FALSE(m.selectedClip()) << "down to one clip: nothing selected";

        m.setSelectedClip(m.timelineClips()[0]);
        // The last clip cannot be deleted, either through deleteClip or through deleteSelection.
        EXPECT_FALSE(m.canDeleteSelection()) << "the last clip cannot be deleted";
        f.expectNoStep([&] { m.deleteClip(); }, "the last clip");
        f.expectNoStep([&] { m.deleteSelection(); }, "the last clip, through the selection");
        EXPECT_EQ(m.timelineClips().size(), 1u);
    }
}

// Priority traced below: a segment comes first, then a clip when there are at least two, then an
// annotation, then a marker. Clips are never duplicated, so duplicating skips them.
TEST(EditorClipsTest, SelectionCommandsFollowTheirPriority) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setDuration(60);
    m.setCurrentTime(40);
    const EditSegment zoom = testing::segment(SegmentType::zoom, 1, 2);
    const Annotation text = testing::annotation(AnnotationType::text, 3, 4);
    const TimelineMarker marker{QUuid::createUuid(), 5, QStringLiteral("Intro")};
    m.setSegments({zoom});
    m.setAnnotations({text});
    m.setMarkers({marker});
    m.setTimelineClips({clip(0, 30), clip(30, 60)});

    f.expectNoStep([&] { m.deleteSelection(); }, "nothing selected");
    f.expectNoStep([&] { m.duplicateSelection(); }, "nothing selected");
    m.setSelectedClip(m.timelineClips()[0]);
    EXPECT_TRUE(m.canDeleteSelection());
    // A selected clip can be deleted but never duplicated, so duplicating with only a clip
    // selected adds no step.
    EXPECT_FALSE(m.canDuplicateSelection()) << "clips are never duplicated";
    f.expectNoStep([&] { m.duplicateSelection(); }, "a clip alone");

    // A segment comes before everything else.
    m.setSelectedSegment(zoom);
    m.setSelectedAnnotationID(text.id);
    m.setSelectedMarkerID(marker.id);
    // With a segment, an annotation and a marker all selected, only the segment is duplicated.
    f.expectStep(QStringLiteral("Duplicate Segment"), [&] { m.duplicateSelection(); });
    EXPECT_EQ(m.segments().size(), 2u);
    EXPECT_EQ(m.annotations().size(), 1u);
    // Selects the annotation, the marker and a clip again, so the delete below shows the segment
    // still wins over all three.
    m.setSelectedAnnotationID(text.id);
    m.setSelectedMarkerID(marker.id);
    m.setSelectedClip(m.timelineClips()[0]);
    f.expectStep(QStringLiteral("Delete Segment"), [&] { m.deleteSelection(); });
    EXPECT_EQ(m.segments().size(), 1u);
    EXPECT_EQ(m.timelineClips().size(), 2u);

    // Then a clip (of two or more), then an annotation, then a marker.
    f.expectStep(QStringLiteral("Delete Clip"), [&] { m.deleteSelection(); });
    EXPECT_EQ(m.annotations().size(), 1u);
    // With one clip left, the clip is reselected, but it can be neither duplicated nor deleted, so
    // both commands fall through to the annotation.
    m.setSelectedClip(m.timelineClips()[0]);
    f.expectStep(QStringLiteral("Duplicate Annotation"), [&] { m.duplicateSelection(); });
    f.expectStep(QStringLiteral("Delete Annotation"), [&] { m.deleteSelection(); });
    EXPECT_EQ(m.timelineClips().size(), 1u) << "a single clip falls through to the annotation";
    f.expectStep(QStringLiteral("Duplicate Marker"), [&] { m.duplicateSelection(); });
    f.expectStep(QStringLiteral("Delete Marker"), [&] { m.deleteSelection(); });
    EXPECT_FALSE(m.canDeleteSelection());
}

}  // namespace
}  // namespace kestrova
