/*
 * Tests the value rules of Annotation: what equality compares, how a placement turns a relative
 * position into canvas pixels, how presentation progress ramps in and out over an annotation's
 * time span, and how camera and spotlight keyframes interpolate. Each test builds its annotations
 * through annotationFrom or directly, so the tests share no state.
 */
#include "project/annotation.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

Annotation annotationFrom(double start, double end, double duration) {
    Annotation annotation;
    // Each call makes a new id, so two annotations built separately never compare equal. A copy
    // keeps the id.
    annotation.id = QUuid::createUuid();
    annotation.startTime = start;
    annotation.endTime = end;
    annotation.animationDuration = duration;
    return annotation;
}

TEST(AnnotationTest, EqualityLooksAtIdentityAndPositionOnly) {
    Annotation a = annotationFrom(0, 1, 0.3);
    Annotation b = a;
    b.text = "other";
    b.endTime = 9;
    // Text and endTime differ, yet the two still compare equal.
    EXPECT_EQ(a, b);
    b.position = QPointF(0.1, 0.2);
    EXPECT_NE(a, b);
}

TEST(AnnotationTest, PlacementAnchorsAllKindsButArrowsAndCameras) {
    Annotation text;
    text.placement = AnnotationPlacement::bottomRight;
    text.position = QPointF(0.1, 0.1);
    // The position scaled by the size alone would be (100, 50), which free placement gives below.
    // The bottomRight anchor moves it to (820, 420).
    EXPECT_EQ(text.resolvedPosition(1000, 500), QPointF(820, 420));

    // Arrow and camera annotations ignore placement, even center, and keep the plain scaled
    // position.
    for (AnnotationType type : {AnnotationType::arrow, AnnotationType::camera}) {
        Annotation anchored = text;
        anchored.type = type;
        anchored.placement = AnnotationPlacement::center;
        EXPECT_EQ(anchored.resolvedPosition(1000, 500), QPointF(100, 50));
    }
    text.placement = AnnotationPlacement::free;
    EXPECT_EQ(text.resolvedPosition(1000, 500), QPointF(100, 50));
}

TEST(AnnotationTest, PresentationRampsInAndOut) {
    const Annotation a = annotationFrom(1.0, 3.0, 0.3);
    struct Sample {
        double t;
        double progress;
    };
    // Start 1.0, end 3.0, ramp 0.3: progress is 0 before the start, reaches 0.5 at 1.15 and 1 at
    // 1.3, holds at 1, then falls to 0.5 at 2.85 and to 0 at the end.
    for (const Sample& s : {Sample{0.5, 0}, Sample{1.0, 0}, Sample{1.15, 0.5}, Sample{1.3, 1}, Sample{2.0, 1},
                            Sample{2.7, 1}, Sample{2.85, 0.5}, Sample{3.0, 0}, Sample{4.0, 0}}) {
        EXPECT_NEAR(a.presentationProgress(s.t), s.progress, 1e-9) << "t = " << s.t;
    }
}

TEST(AnnotationTest, ShortSpansPeakInTheMiddleAndEmptySpansNeverShow) {
    // A 0.2 s span cannot fit two 1 s ramps, so progress rises to 1 only at the midpoint 1.1 and
    // is below 1 on either side.
    const Annotation brief = annotationFrom(1.0, 1.2, 1.0);
    EXPECT_NEAR(brief.presentationProgress(1.1), 1.0, 1e-9);
    EXPECT_LT(brief.presentationProgress(1.08), 1.0);
    EXPECT_LT(brief.presentationProgress(1.12), 1.0);

    const Annotation empty = annotationFrom(2.0, 2.0, 0.3);
    // A zero-length span gives 0 just before, at and just after its time.
    for (double t : {1.99, 2.0, 2.01}) EXPECT_EQ(empty.presentationProgress(t), 0);

    // A duration below 0.05 s still ramps over 0.05 s.
    const Annotation quick = annotationFrom(0, 10, 0.0);
    // A zero duration ramps over 0.05 s, so at 0.025 s it is halfway, giving 0.5.
    EXPECT_NEAR(quick.presentationProgress(0.025), 0.5, 1e-9);
}

TEST(AnnotationTest, CameraAndSpotlightFollowTheirKeys) {
    Annotation camera;
    camera.type = AnnotationType::camera;
    // With no keyframes there is nothing to interpolate, and the optional is empty.
    EXPECT_FALSE(camera.interpolatedCameraKeyframe(1));
    camera.cameraKeyframes = {{QUuid::createUuid(), 5, QPointF(0.2, 0.3), QSizeF(10, 20), KeyframeEasing::linear}};
    // A single key at t = 5 holds its values both before it (t = 0) and after it (t = 9).
    EXPECT_EQ(camera.interpolatedCameraKeyframe(0)->position, QPointF(0.2, 0.3));
    EXPECT_EQ(camera.interpolatedCameraKeyframe(9)->size, QSizeF(10, 20));

    Annotation spotlight;
    spotlight.spotlightKeyframes = {{QUuid::createUuid(), 0, 100, 0.2, KeyframeEasing::linear},
                                    {QUuid::createUuid(), 2, 200, 0.6, KeyframeEasing::linear}};
    // Linear keys at t = 0 and t = 2: at t = 1, the midpoint, radius 100→200 gives 150 and dimming
    // 0.2→0.6 gives 0.4.
    EXPECT_DOUBLE_EQ(spotlight.interpolatedSpotlightKeyframe(1)->radius, 150);
    EXPECT_DOUBLE_EQ(spotlight.interpolatedSpotlightKeyframe(1)->dimming, 0.4);
}

}  // namespace
}  // namespace kestrova
