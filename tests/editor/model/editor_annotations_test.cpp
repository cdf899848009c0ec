/*
 * Tests for the annotation and marker editing commands of the editor view model. Each case builds
 * a command fixture whose undo stack records named steps and whose clock `f.now` the test moves.
 * It then checks the list order, selection, undo behaviour and keyframe changes after each
 * command. Several checks rely on edits to one annotation within a quarter second merging into one
 * step. Commands with no target, such as no selection, a stale id or no markers, register no step.
 * Non-finite numbers are refused.
 */
#include "editor/model/editor_test_support.h"

#include <functional>
#include <limits>

namespace kestrova {
namespace {

using testing::annotation;

// Each call gets a fresh id, so two keys made at the same time are still distinct; position, size
// and linear easing are fixed.
CameraKeyframe cameraKey(double time) {
    return CameraKeyframe{QUuid::createUuid(), time, QPointF(0.5, 0.5), QSizeF(100, 75), KeyframeEasing::linear};
}

// Radius 140 and dimming 0.55 match the spotlight defaults checked in the defaults test.
SpotlightKeyframe spotlightKey(double time) {
    return SpotlightKeyframe{QUuid::createUuid(), time, 140, 0.55, KeyframeEasing::linear};
}

TEST(EditorAnnotationsTest, AddedAnnotationsAreAppendedAndSelected) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setDuration(60);
    m.setCurrentTime(10);
    const Annotation earlier = annotation(AnnotationType::arrow, 1, 2);
    m.setAnnotations({earlier});
    m.setSelectedAnnotationID(earlier.id);

    // The new annotation is appended after the existing one and takes the selection.
    f.expectStep(QStringLiteral("Add Annotation"), [&] { m.addAnnotation(AnnotationType::text); });
    ASSERT_EQ(m.annotations().size(), 2u);
    EXPECT_EQ(m.annotations()[1].type, AnnotationType::text);
    EXPECT_EQ(m.annotations()[1].text, QStringLiteral("Highlight"));
    EXPECT_EQ(m.selectedAnnotationID(), m.annotations()[1].id);
    // Undo restores the selection that existed before the add, not just the list; redo puts the
    // text annotation back for the preset step that follows.
    f.stack.undo();
    EXPECT_EQ(m.selectedAnnotationID(), earlier.id) << "undo gives back the earlier selection";
    f.stack.redo();

    f.expectStep(QStringLiteral("Add Annotation Preset"), [&] { m.addAnnotationPreset(AnnotationPreset::tip); });
    EXPECT_EQ(m.annotations().back().text, QStringLiteral("Tip"));
    EXPECT_EQ(m.selectedAnnotation()->id, m.annotations().back().id);
}

TEST(EditorAnnotationsTest, DuplicateGoesRightAfterTheOriginalAtThePlayhead) {
    struct Case {
        const char* what;
        Annotation original;
        double playhead;
        double start, end;
    };
    // A free annotation near the right edge shows the duplicate's offset being held inside the
    // margin.
    Annotation free = annotation(AnnotationType::text, 10, 13);
    free.placement = AnnotationPlacement::free;
    free.position = QPointF(0.94, 0.5);
    // Only 0.1 s long, to show the copy's minimum duration of 0.2 s.
    Annotation centred = annotation(AnnotationType::text, 10, 10.1);
    centred.placement = AnnotationPlacement::center;
    centred.position = QPointF(0.3, 0.3);
    Annotation arrow = annotation(AnnotationType::arrow, 10, 13);
    arrow.placement = AnnotationPlacement::center;
    arrow.arrowStart = QPointF(0.4, 0.5);
    arrow.arrowEnd = QPointF(0.6, 0.5);
    // The copy keeps the original's length, starting at the playhead. At 59 a 3 s copy would end
    // at 62, so it is moved back to 57–60.
    const Case cases[] = {
        {"3 s at the playhead", free, 20, 20, 23},
        {"moved back to end with the recording", free, 59, 57, 60},
        {"at least 0.2 s", centred, 20, 20, 20.2},
        {"an arrow", arrow, 20, 20, 23},
    };
    for (const Case& c : cases) {
        testing::CommandFixture f;
        EditorViewModel& m = f.model;
        m.setDuration(60);
        m.setCurrentTime(c.playhead);
        // A second annotation after the original shows the copy is inserted right after it, not
        // appended.
        const Annotation last = annotation(AnnotationType::overlay, 0, 1);
        m.setAnnotations({c.original, last});
        m.setSelectedAnnotationID(c.original.id);
        f.expectStep(QStringLiteral("Duplicate Annotation"), [&] { m.duplicateAnnotation(); });
        ASSERT_EQ(m.annotations().size(), 3u) << c.what;
        const Annotation& copy = m.annotations()[1];
        EXPECT_EQ(m.annotations()[2].id, last.id) << c.what << ": the copy sits right after its original";
        EXPECT_NE(copy.id, c.original.id);
        EXPECT_EQ(m.selectedAnnotationID(), copy.id);
        EXPECT_NEAR(copy.startTime, c.start, 1e-9) << c.what;
        EXPECT_NEAR(copy.endTime, c.end, 1e-9) << c.what;
        if (c.original.placement == AnnotationPlacement::free) {
            // Free placement moves the copy by 0.04 on each axis: 0.5 becomes 0.54, while 0.94 +
            // 0.04 is held at 0.95. Placed annotations keep their position.
            EXPECT_EQ(copy.position, QPointF(0.95, 0.54)) << "moved, within the margin";
        } else {
            EXPECT_EQ(copy.position, c.original.position) << c.what;
        }
        // Both arrow ends move by the same 0.04 offset, so the copy stays parallel and the same
        // length.
        if (c.original.type == AnnotationType::arrow) {
            EXPECT_NEAR(copy.arrowStart.x(), 0.44, 1e-9);
            EXPECT_NEAR(copy.arrowStart.y(), 0.54, 1e-9);
            EXPECT_NEAR(copy.arrowEnd.x(), 0.64, 1e-9);
            EXPECT_NEAR(copy.arrowEnd.y(), 0.54, 1e-9);
        }
    }

    // A fresh fixture with an empty list covers the cases with nothing to act on.
    testing::CommandFixture f;
    f.expectNoStep([&] { f.model.duplicateAnnotation(); }, "nothing selected");
    f.model.setSelectedAnnotationID(QUuid::createUuid());
    f.expectNoStep([&] { f.model.duplicateAnnotation(); }, "the selection is gone");
    f.expectStep(QStringLiteral("Add Annotation"), [&] { f.model.addAnnotation(AnnotationType::overlay); });
    // Deleting removes the selected annotation and clears the selection, so a second delete has
    // nothing to act on.
    f.expectStep(QStringLiteral("Delete Annotation"), [&] { f.model.deleteAnnotation(); });
    EXPECT_TRUE(f.model.annotations().empty());
    EXPECT_FALSE(f.model.selectedAnnotationID());
    f.expectNoStep([&] { f.model.deleteAnnotation(); }, "nothing selected");
}

TEST(EditorAnnotationsTest, MovingAKeyframedCameraOrSpotlightRecordsAKeyframeAtThePlayhead) {
    struct Case {
        const char* what;
        double playhead;
        std::vector<double> times;  // after the edit
        bool replaced;
    };
    // The camera runs 1–6 s with keyframes at 2 and 3. At 3.02 the playhead is close enough to 3
    // to replace that keyframe. At 4 a new keyframe is inserted in time order. At 9 the time is
    // clamped to the annotation's end, 6.
    const Case cases[] = {
        {"0.02 s from a keyframe: replaces it", 3.02, {2, 3.02}, true},
        {"1 s from every keyframe: added in time order", 4, {2, 3, 4}, false},
        {"after the end: at the end", 9, {2, 3, 6}, false},
    };
    for (const Case& c : cases) {
        testing::CommandFixture f;
        EditorViewModel& m = f.model;
        m.setDuration(10);
        m.setCurrentTime(c.playhead);
        Annotation camera = annotation(AnnotationType::camera, 1, 6);
        camera.cameraKeyframes = {cameraKey(2), cameraKey(3)};
        m.setAnnotations({camera});
        Annotation moved = camera;
        moved.position = QPointF(0.2, 0.3);
        f.expectStep(QStringLiteral("Edit Annotation"), [&] { m.updateAnnotation(moved); });
        const std::vector<CameraKeyframe>& keys = m.annotations()[0].cameraKeyframes;
        std::vector<double> times;
        for (const CameraKeyframe& key : keys) times.push_back(key.time);
        EXPECT_EQ(times, c.times) << c.what;
        const auto recorded = std::find_if(keys.begin(), keys.end(), [&](const CameraKeyframe& k) {
            // The recorded keyframe is looked for at the playhead clamped into the annotation's
            // 1–6 s range.
            return std::abs(k.time - std::clamp(c.playhead, 1.0, 6.0)) < 1e-9;
        });
        ASSERT_NE(recorded, keys.end()) << c.what;
        EXPECT_EQ(recorded->position, QPointF(0.2, 0.3));
        EXPECT_EQ(recorded->easing, KeyframeEasing::easeInOut);
        // In every case the recorded keyframe's id differs from the original keyframe at 3,
        // including when it replaced that keyframe.
        EXPECT_NE(recorded->id, camera.cameraKeyframes[1].id) << "a replaced keyframe gets a new identity";
        EXPECT_EQ(m.annotations()[0].position, QPointF(0.2, 0.3));
    }

    // Spotlights: a dimming change counts from 0.001 on.
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setDuration(10);
    m.setCurrentTime(4);
    // With the playhead at 4 and a single keyframe at 2, a counted change adds a second keyframe
    // after it.
    Annotation spotlight = annotation(AnnotationType::spotlight, 1, 6);
    spotlight.spotlightDimming = 0.5;
    spotlight.spotlightKeyframes = {spotlightKey(2)};
    Annotation plain = annotation(AnnotationType::camera, 1, 6);
    m.setAnnotations({spotlight, plain});
    Annotation edit = spotlight;
    // A change of 0.0005 in dimming is below the threshold, so no keyframe is added.
    edit.spotlightDimming = 0.5005;
    m.updateAnnotation(edit);
    EXPECT_EQ(m.annotations()[0].spotlightKeyframes.size(), 1u);
    edit.spotlightDimming = 0.51;
    m.updateAnnotation(edit);
    ASSERT_EQ(m.annotations()[0].spotlightKeyframes.size(), 2u);
    EXPECT_EQ(m.annotations()[0].spotlightKeyframes[1].dimming, 0.51);
    // The camera annotation has no keyframes yet, so moving it only changes its position.
    plain.position = QPointF(0.1, 0.1);
    m.updateAnnotation(plain);
    EXPECT_TRUE(m.annotations()[1].cameraKeyframes.empty()) << "no first keyframe from a move";
    // Gives the camera one keyframe without moving it, so the next update starts from one
    // keyframe.
    plain.cameraKeyframes = {cameraKey(2)};
    m.updateAnnotation(plain);
    // Even a 1e-12 move records a keyframe at the playhead, bringing the count to two.
    plain.position += QPointF(1e-12, 0);
    m.updateAnnotation(plain);
    EXPECT_EQ(m.annotations()[1].cameraKeyframes.size(), 2u) << "the smallest move counts";
    // An annotation whose id is not in the list is ignored entirely.
    f.expectNoStep([&] { m.updateAnnotation(annotation(AnnotationType::text, 0, 1)); }, "not in the list");
}

// A number that is not finite would be written to project.json as null:
// such an edit changes nothing and registers no step.
TEST(EditorAnnotationsTest, AnEditWithANumberThatIsNotFiniteIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<const char*, std::function<void(Annotation&)>> edits[] = {
        {"position from a canvas 0 wide", [&](Annotation& a) { a.position = QPointF(inf, 0.5); }},
        {"arrow end", [&](Annotation& a) { a.arrowEnd = QPointF(0.5, nan); }},
        {"box size", [&](Annotation& a) { a.drawBoxSize = QSizeF(nan, 10); }},
        {"end time", [&](Annotation& a) { a.endTime = inf; }},
        {"camera keyframe", [&](Annotation& a) { a.cameraKeyframes = {cameraKey(nan)}; }},
        {"spotlight keyframe",
         [&](Annotation& a) {
             a.spotlightKeyframes = {spotlightKey(1)};
             a.spotlightKeyframes[0].dimming = nan;
         }},
    };
    // Each edit gets a fresh fixture and a finite camera annotation, so one refused edit cannot
    // affect the next case.
    for (const auto& [what, edit] : edits) {
        testing::CommandFixture f;
        EditorViewModel& m = f.model;
        const Annotation stored = annotation(AnnotationType::camera, 0, 2);
        m.setAnnotations({stored});
        Annotation edited = stored;
        edit(edited);
        f.expectNoStep([&] { m.updateAnnotation(edited); }, what);
        EXPECT_EQ(m.annotations()[0].position, stored.position) << what;
        EXPECT_EQ(m.annotations()[0].endTime, stored.endTime) << what;
        EXPECT_TRUE(m.annotations()[0].hasFiniteNumbers()) << what;
    }
}

// Two annotations, edited at set clock times, to trace when edits merge into one undo step.
TEST(EditorAnnotationsTest, EditsCoalescePerAnnotation) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    const Annotation a = annotation(AnnotationType::text, 0, 1);
    const Annotation b = annotation(AnnotationType::text, 0, 1);
    m.setAnnotations({a, b});
    struct Call {
        double time;
        const Annotation& annotation;
        int steps;
    };
    // Trace: edits to a at 100, 100.1 and 100.24 stay within 0.25 s of the step's first edit, so
    // there is one step. At 100.26 a is 0.26 s past that start, so a second step begins. b at
    // 100.3 is a different annotation and makes a third. a again at 100.35 makes a fourth, even
    // though a's step began only 0.09 s earlier, because b's edit came between.
    for (const Call& call : {Call{100, a, 1}, Call{100.1, a, 1}, Call{100.24, a, 1}, Call{100.26, a, 2},
                             Call{100.3, b, 3}, Call{100.35, a, 4}}) {
        f.now = call.time;
        Annotation edit = call.annotation;
        edit.text = QString::number(call.time);
        m.updateAnnotation(edit);
        EXPECT_EQ(f.stack.count(), call.steps) << call.time;
    }
}

TEST(EditorAnnotationsTest, CameraAndSpotlightKeyframeCommands) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    Annotation camera = annotation(AnnotationType::camera, 0, 5);
    camera.cameraKeyframes = {cameraKey(1), cameraKey(2)};
    Annotation spotlight = annotation(AnnotationType::spotlight, 0, 5);
    spotlight.spotlightKeyframes = {spotlightKey(1), spotlightKey(2)};
    m.setAnnotations({camera, spotlight});

    // Each keyframe command is found by annotation id and keyframe id and registers its own named
    // step.
    f.expectStep(QStringLiteral("Edit Camera Keyframe"), [&] {
        m.updateCameraKeyframe(camera.id, camera.cameraKeyframes[1].id, KeyframeEasing::easeOut);
    });
    EXPECT_EQ(m.annotations()[0].cameraKeyframes[1].easing, KeyframeEasing::easeOut);
    f.now += 1;
    f.expectStep(QStringLiteral("Edit Spotlight Keyframe"), [&] {
        m.updateSpotlightKeyframe(spotlight.id, spotlight.spotlightKeyframes[0].id, KeyframeEasing::easeOut);
    });
    EXPECT_EQ(m.annotations()[1].spotlightKeyframes[0].easing, KeyframeEasing::easeOut);
    f.expectStep(QStringLiteral("Delete Camera Keyframe"),
                 [&] { m.deleteCameraKeyframe(camera.id, camera.cameraKeyframes[0].id); });
    EXPECT_EQ(m.annotations()[0].cameraKeyframes.size(), 1u);
    f.expectStep(QStringLiteral("Delete Spotlight Keyframe"),
                 [&] { m.deleteSpotlightKeyframe(spotlight.id, spotlight.spotlightKeyframes[1].id); });
    EXPECT_EQ(m.annotations()[1].spotlightKeyframes.size(), 1u);

    // Registered before the lookup, so an unknown keyframe still makes a step.
    const int steps = f.stack.count();
    // Advancing the clock keeps these two commands from merging with the earlier steps.
    f.now += 1;
    m.updateCameraKeyframe(camera.id, QUuid::createUuid(), KeyframeEasing::linear);
    m.deleteSpotlightKeyframe(QUuid::createUuid(), QUuid::createUuid());
    EXPECT_EQ(f.stack.count(), steps + 2);
}

TEST(EditorAnnotationsTest, Markers) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setDuration(60);
    const TimelineMarker later{QUuid::createUuid(), 40, QStringLiteral("Outro")};
    const TimelineMarker last{QUuid::createUuid(), 50, QStringLiteral("End")};
    // Two markers late in the recording show that a new marker is appended rather than sorted by
    // time.
    m.setMarkers({later, last});
    f.expectNoStep([&] { m.deleteMarker(); }, "no marker selected");
    f.expectNoStep([&] { m.duplicateMarker(); }, "no marker selected");

    m.setCurrentTime(12.5);
    f.expectStep(QStringLiteral("Add Marker"), [&] { m.addMarker(); });
    ASSERT_EQ(m.markers().size(), 3u);
    EXPECT_EQ(m.markers()[2].time, 12.5) << "appended even before later markers";
    EXPECT_EQ(m.markers()[2].title, QStringLiteral("Marker"));
    EXPECT_EQ(m.selectedMarkerID(), m.markers()[2].id);

    m.setSelectedMarkerID(later.id);
    // The playhead at 80 lies past the 60 s recording, so the duplicate is placed at 60; it is
    // inserted right after its original and takes the selection.
    m.setCurrentTime(80);
    f.expectStep(QStringLiteral("Duplicate Marker"), [&] { m.duplicateMarker(); });
    EXPECT_EQ(m.markers()[1].title, QStringLiteral("Outro"));
    EXPECT_EQ(m.markers()[1].time, 60) << "at the playhead, inside the recording";
    EXPECT_EQ(m.selectedMarkerID(), m.markers()[1].id);
    EXPECT_EQ(m.markers()[2].id, last.id);

    TimelineMarker renamed = later;
    renamed.title = QStringLiteral("Chapter 2");
    // The update finds the marker by id and replaces its title.
    f.expectStep(QStringLiteral("Edit Marker"), [&] { m.updateMarker(renamed); });
    EXPECT_EQ(m.markers()[0].title, QStringLiteral("Chapter 2"));

    // The duplicate is still selected, so it is the marker removed, going from four markers back
    // to three, and the selection is cleared.
    f.expectStep(QStringLiteral("Delete Marker"), [&] { m.deleteMarker(); });
    EXPECT_EQ(m.markers().size(), 3u);
    EXPECT_FALSE(m.selectedMarkerID());
    m.setSelectedMarkerID(last.id);
    // Clearing removes every marker along with the selection; with none left, clearing again
    // registers nothing.
    f.expectStep(QStringLiteral("Clear Markers"), [&] { m.clearMarkers(); });
    EXPECT_TRUE(m.markers().empty());
    EXPECT_FALSE(m.selectedMarkerID());
    f.expectNoStep([&] { m.clearMarkers(); }, "no markers");
}

}  // namespace
}  // namespace kestrova
