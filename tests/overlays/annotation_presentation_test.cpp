/*
 * Tests how annotations are animated on and off screen. presentationEffect turns an annotation's
 * style, a time and a travel distance into an opacity, a scale and x and y offsets, and
 * AnnotationPresentationModifier applies that effect to a painter. annotationFadeOpacity and
 * isVisible give camera annotations a fade past their span. normalizedPosition maps placements to
 * fixed anchors, and annotationKeyframeState blends keyframes at a time. Each test builds its
 * annotations with spanning and checks the results within 1e-9.
 */
#include "overlays/annotation_presentation.h"
#include "overlays/overlay_pixels.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

// The fixed 0.4 s animation duration sets every expected value below: with the default span of 1
// to 3, p reaches 0.5 at 1.2 s and 2.8 s.
Annotation spanning(AnnotationType type, AnnotationAnimationStyle style, double start = 1, double end = 3) {
    Annotation a;
    a.type = type;
    a.animationStyle = style;
    a.animationDuration = 0.4;
    a.startTime = start;
    a.endTime = end;
    return a;
}

// Checks all four fields to within 1e-9 and tags any failure with the case name.
void expectEffect(const AnnotationPresentationEffect& actual, const AnnotationPresentationEffect& expected,
                  const std::string& name) {
    EXPECT_NEAR(actual.opacity, expected.opacity, 1e-9) << name;
    EXPECT_NEAR(actual.scale, expected.scale, 1e-9) << name;
    EXPECT_NEAR(actual.offsetX, expected.offsetX, 1e-9) << name;
    EXPECT_NEAR(actual.offsetY, expected.offsetY, 1e-9) << name;
}

// With a 0.4 s ramp over 1...3: p is 0 at the start and end, 0.5 at 1.2 and 1
// in the middle.
TEST(AnnotationPresentation, EffectsAtSampleTimes) {
    using T = AnnotationType;
    using S = AnnotationAnimationStyle;
    struct Case {
        std::string name;
        T type;
        S style;
        double t;
        double distance;
        AnnotationPresentationEffect expected;
    };
    // The pop values are linear in p: scale is 0.92 + 0.08p and the y offset is 4(1 − p), so p =
    // 0.5 gives 0.96 and 2. Rise and slide move by distance × (1 − p), which is 18 × 0.5 = 9.
    // Spotlights only fade, and cameras are never changed.
    const std::vector<Case> cases = {
        {"fade at start", T::text, S::fade, 1, 18, {0, 1, 0, 0}},
        {"fade in the middle", T::text, S::fade, 2, 18, {1, 1, 0, 0}},
        {"fade at end", T::text, S::fade, 3, 18, {0, 1, 0, 0}},
        {"pop at start", T::text, S::pop, 1, 18, {0, 0.92, 0, 4}},
        {"pop halfway in", T::overlay, S::pop, 1.2, 50, {0.5, 0.96, 0, 2}},
        {"rise halfway in", T::text, S::rise, 1.2, 18, {0.5, 1, 0, 9}},
        {"slide halfway out", T::text, S::slideLeft, 2.8, 18, {0.5, 1, 9, 0}},
        {"slide without distance only fades", T::text, S::slideLeft, 1.2, 0, {0.5, 1, 0, 0}},
        {"spotlight pops only by fading", T::spotlight, S::pop, 1.2, 18, {0.5, 1, 0, 0}},
        {"spotlight rises only by fading", T::spotlight, S::rise, 1.2, 18, {0.5, 1, 0, 0}},
        {"none outside the span", T::text, S::none, 5, 18, {1, 1, 0, 0}},
        {"camera never animated", T::camera, S::pop, 1, 18, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) expectEffect(presentationEffect(spanning(c.type, c.style), c.t, c.distance), c.expected, c.name);

    const Annotation popping = spanning(T::text, S::pop);
    // While editing, the modifier returns the default effect even at the start time. When not
    // editing, it matches the "pop at start" case.
    expectEffect(AnnotationPresentationModifier{popping, 1, true, 18}.effect(), {}, "editing");
    expectEffect(AnnotationPresentationModifier{popping, 1, false, 18}.effect(), {0, 0.92, 0, 4}, "not editing");
}

TEST(AnnotationPresentation, CameraFadesAfterItsEndAndStaysVisibleWhileFading) {
    const Annotation camera = spanning(AnnotationType::camera, AnnotationAnimationStyle::pop, 1, 3);
    // A camera fades in over 0.18 s from its start and fades out over 0.18 s after its end.
    // Halfway through each ramp, at 1.09 and 3.09, the opacity is 0.5.
    const std::vector<std::pair<double, double>> samples = {
        {0.9, 0}, {1, 0}, {1.09, 0.5}, {1.18, 1}, {2, 1}, {3, 1}, {3.09, 0.5}, {3.18, 0}, {4, 0}};
    for (const auto& [t, opacity] : samples) EXPECT_NEAR(annotationFadeOpacity(camera, t), opacity, 1e-9) << t;
    // Visibility runs from the start to the end of the fade-out, both ends included.
    EXPECT_TRUE(camera.isVisible(3.18));
    EXPECT_FALSE(camera.isVisible(3.181));
    EXPECT_FALSE(camera.isVisible(0.99));

    // Spans shorter than the fade multiply the two ramps.
    const Annotation brief = spanning(AnnotationType::camera, AnnotationAnimationStyle::pop, 1, 1.09);
    // The span is 1 to 1.09, so at 1.18 the fade-in has finished (1) and the fade-out is 0.09 s
    // into its 0.18 s ramp (0.5).
    EXPECT_NEAR(annotationFadeOpacity(brief, 1.18), 1 * 0.5, 1e-9);

    const Annotation text = spanning(AnnotationType::text, AnnotationAnimationStyle::fade);
    // Types other than camera get no fade: their opacity is 1 even outside the span, and
    // visibility stops at endTime.
    for (double t : {0.0, 1.0, 3.1}) EXPECT_EQ(annotationFadeOpacity(text, t), 1) << t;
    EXPECT_TRUE(text.isVisible(3));
    EXPECT_FALSE(text.isVisible(3.01));
}

TEST(AnnotationPresentation, NormalizedPositionAnchors) {
    using P = AnnotationPlacement;
    // Every placement except free replaces the stored position with its anchor. Free keeps the
    // stored (0.3, 0.7).
    const std::vector<std::pair<P, QPointF>> anchors = {
        {P::free, {0.3, 0.7}},      {P::topLeft, {0.18, 0.16}},    {P::topCenter, {0.5, 0.14}},
        {P::topRight, {0.82, 0.16}}, {P::center, {0.5, 0.5}},       {P::lowerThird, {0.5, 0.78}},
        {P::bottomCenter, {0.5, 0.88}}, {P::bottomRight, {0.82, 0.84}},
    };
    for (const auto& [placement, expected] : anchors) {
        Annotation a;
        a.position = {0.3, 0.7};
        a.placement = placement;
        EXPECT_EQ(a.normalizedPosition(), expected) << enumText(placement).toStdString();
        // Arrows and cameras always stand where they were put.
        for (AnnotationType type : {AnnotationType::arrow, AnnotationType::camera}) {
            a.type = type;
            EXPECT_EQ(a.normalizedPosition(), QPointF(0.3, 0.7));
        }
    }
}

TEST(AnnotationPresentation, KeyframeStateHoldsTheSpansEndsOutsideIt) {
    Annotation camera = spanning(AnnotationType::camera, AnnotationAnimationStyle::none, 1, 3);
    camera.position = {0.9, 0.9};
    camera.overlaySize = {10, 10};
    EXPECT_EQ(annotationKeyframeState(camera, 2).position, QPointF(0.9, 0.9)) << "no keyframes";
    // Keys before and after the span: the state at the span's ends is their
    // blend there, not the keys' own values.
    camera.cameraKeyframes = {{QUuid(), 0, {0, 0}, {100, 100}, KeyframeEasing::linear},
                              {QUuid(), 4, {0.8, 0.4}, {500, 300}, KeyframeEasing::linear}};
    // Times are clamped to the span. At t = 1 the linear blend is a quarter of the way from the
    // key at 0 to the key at 4, giving (0.2, 0.1) and 200 × 150. At t = 3 it is three quarters of
    // the way, giving (0.6, 0.3) and 400 × 250.
    const Annotation before = annotationKeyframeState(camera, 0);
    EXPECT_EQ(before.position, QPointF(0.2, 0.1));
    EXPECT_EQ(before.overlaySize, QSizeF(200, 150));
    const Annotation after = annotationKeyframeState(camera, 10);
    EXPECT_EQ(after.position, QPointF(0.6, 0.3));
    EXPECT_EQ(after.overlaySize, QSizeF(400, 250));
    EXPECT_EQ(camera.position, QPointF(0.9, 0.9)) << "the stored annotation is left alone";

    Annotation spotlight = spanning(AnnotationType::spotlight, AnnotationAnimationStyle::none, 1, 3);
    spotlight.spotlightKeyframes = {{QUuid(), 1, 100, 0.2, KeyframeEasing::linear},
                                    {QUuid(), 3, 300, 0.6, KeyframeEasing::linear}};
    // These keys sit on the span's ends, so the values before and after the span are the keys'
    // own. The midpoint at t = 2 blends the dimming to 0.4.
    EXPECT_DOUBLE_EQ(annotationKeyframeState(spotlight, 0).spotlightRadius, 100);
    EXPECT_DOUBLE_EQ(annotationKeyframeState(spotlight, 2).spotlightDimming, 0.4);
    EXPECT_DOUBLE_EQ(annotationKeyframeState(spotlight, 9).spotlightRadius, 300);
    // Keyframes of another kind do not apply.
    Annotation text = spotlight;
    text.type = AnnotationType::text;
    // A text copy keeps its own spotlightRadius even though it carries spotlight keyframes.
    EXPECT_DOUBLE_EQ(annotationKeyframeState(text, 2).spotlightRadius, text.spotlightRadius);
}

// The modifier shifts by the unscaled offset and draws the picture as one
// group: where its parts overlap, the half-faded group is no denser than
// elsewhere.
TEST(AnnotationPresentation, ModifierShiftsAndFadesThePictureAsOneGroup) {
    const Annotation sliding = spanning(AnnotationType::text, AnnotationAnimationStyle::slideLeft);
    const QRectF content(20, 20, 40, 20);
    // The two fills together cover x from 20 to 60. Shifted by 10, they cover 30 to 70, which is
    // the expected opaque bound.
    const QImage image = testing::paintedImage({120, 60}, [&](QPainter& painter) {
        // p = 0.5 at 1.2 s: half faded and 10 of the distance 20 to the right.
        AnnotationPresentationModifier{sliding, 1.2, false, 20}.apply(painter, content, 0, [&](QPainter& p) {
            p.fillRect(QRectF(20, 20, 30, 20), Qt::blue);
            p.fillRect(QRectF(30, 20, 30, 20), Qt::blue);
        });
    });
    EXPECT_EQ(testing::opaqueBounds(image), QRect(30, 20, 40, 20));
    // Pixel 35 is covered by one fill and pixel 45 by both. Both read about 128, so the 0.5 fade
    // is applied once to the whole group rather than to each fill.
    EXPECT_NEAR(qAlpha(image.pixel(35, 30)), 128, 2);
    EXPECT_NEAR(qAlpha(image.pixel(45, 30)), 128, 2) << "overlap";
}

}  // namespace
}  // namespace kestrova
