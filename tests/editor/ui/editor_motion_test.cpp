// The editor's motion: the fullscreen switch fading between the layouts, a
// camera overlay gliding to the place of its new display, and none of it,
// nor the timeline's springs or the arrows' drawing-on, while the desktop's
// animation switch is off.

#include "editor/timeline/segment_timeline.h"
#include "editor/window/camera_placement_motion.h"
#include "editor/window/layout_cross_fade.h"
#include "editor/window/preview_canvas.h"
#include "editor_view_fixture.h"
#include "platform/motion/animation_transaction.h"
#include "platform/motion/reduce_motion.h"
#include "support/stepped_animation_driver.h"
#include "support/xsettings_manager.h"

#include <functional>
#include <vector>

namespace kestrova {
namespace {

using testing::waitUntil;

struct Sample {
    double seconds;
    double value;
};

// Reads `value` now and after every 8 ms of animation time while `moving`
// holds, for at most two seconds: the animations move on only as `clock`
// is stepped, so the samples do not depend on how busy the machine is.
std::vector<Sample> sampleWhile(testing::SteppedAnimationDriver& clock, const std::function<bool()>& moving,
                                const std::function<double()>& value) {
    constexpr int stepMs = 8;
    std::vector<Sample> samples{{0, value()}};
    for (int step = 1; moving() && step * stepMs <= 2000; ++step) {
        clock.step(stepMs);
        samples.push_back({step * stepMs / 1000.0, value()});
    }
    return samples;
}

class EditorMotionTest : public testing::EditorViewTest {
protected:
    void SetUp() override {
        open(recording("Demo.mp4"));
        ASSERT_TRUE(loaded());
        model = &view->viewModel();
        model->setBackgroundType(BackgroundType::none);
        fade = view->findChild<LayoutCrossFade*>(QStringLiteral("layoutCrossFade"));
        ASSERT_NE(fade, nullptr);
        canvas = view->findChild<PreviewCanvas*>();
        ASSERT_NE(canvas, nullptr);
        timeline = view->findChild<SegmentTimeline*>();
        ASSERT_NE(timeline, nullptr);
    }

    // A picture-in-picture camera overlay over the whole recording.
    Annotation cameraOverlay() const {
        Annotation camera = testing::annotation(AnnotationType::camera, 0, 2);
        camera.cameraDisplayMode = CameraDisplayMode::pip;
        camera.position = {0.5, 0.5};
        camera.overlaySize = {200, 150};
        return camera;
    }

    void switchDisplay(Annotation camera, CameraDisplayMode mode) {
        camera.cameraDisplayMode = mode;
        platform::withAnimation(platform::MotionCurve::easeInOut(0.25), [&] { model->updateAnnotation(camera); });
    }

    EditorViewModel* model = nullptr;
    LayoutCrossFade* fade = nullptr;
    PreviewCanvas* canvas = nullptr;
    SegmentTimeline* timeline = nullptr;
};

TEST_F(EditorMotionTest, TheFullscreenSwitchFadesTheFormerLayoutOutEasingInAndOut) {
    if (platform::ReduceMotion::shared().isOn()) GTEST_SKIP() << "the desktop asks for reduced motion";
    testing::SteppedAnimationDriver clock;
    for (const bool entering : {true, false}) {
        SCOPED_TRACE(entering ? "entering" : "leaving");
        view->togglePreviewFullscreen();
        EXPECT_EQ(view->isPreviewFullscreen(), entering);
        EXPECT_TRUE(fade->isVisible());
        const std::vector<Sample> samples =
            sampleWhile(clock, [&] { return fade->isVisible(); }, [&] { return fade->opacity(); });
        ASSERT_GE(samples.size(), 4u);
        EXPECT_NEAR(samples.front().value, 1, 0.05);
        EXPECT_DOUBLE_EQ(samples.back().value, 0);
        int between = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            EXPECT_LE(samples[i].value, samples[i - 1].value);
            if (samples[i].value > 0 && samples[i].value < 1) ++between;
        }
        EXPECT_GE(between, 2);
    }
    testing::saveScreenshot(host, "editor_after_fullscreen_switch");
}

TEST_F(EditorMotionTest, ACameraOverlayGlidesToThePlaceOfItsNewDisplay) {
    if (platform::ReduceMotion::shared().isOn()) GTEST_SKIP() << "the desktop asks for reduced motion";
    const Annotation camera = cameraOverlay();
    model->setAnnotations({camera});
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    const QSizeF size(canvas->size());
    const QRectF pip(size.width() / 2 - 100, size.height() / 2 - 75, 200, 150);

    testing::SteppedAnimationDriver clock;
    switchDisplay(camera, CameraDisplayMode::fullScreen);
    ASSERT_TRUE(waitUntil([&] { return canvas->cameraMotion().movingID() == camera.id; }, std::chrono::seconds(1)));
    std::vector<QRectF> places;
    sampleWhile(clock, [&] { return canvas->cameraMotion().movingID().has_value(); },
                [&] {
                    if (const std::optional<QRectF> place = canvas->cameraMotion().drawnPlace()) places.push_back(*place);
                    return 0.0;
                });
    ASSERT_GE(places.size(), 3u);
    // It sets off from the box and grows on its way, staying centred.
    EXPECT_NEAR(places.front().width(), pip.width(), 20);
    int between = 0;
    for (size_t i = 1; i < places.size(); ++i) {
        EXPECT_GE(places[i].width(), places[i - 1].width());
        EXPECT_NEAR(places[i].center().x(), pip.center().x(), 1);
        if (places[i].width() > pip.width() + 1 && places[i].height() < 0.72 * size.height() - 1) ++between;
    }
    EXPECT_GE(between, 2);

    // A change outside an animated one moves it at once.
    Annotation moved = camera;
    moved.cameraDisplayMode = CameraDisplayMode::halfLeft;
    model->updateAnnotation(moved);
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    EXPECT_FALSE(canvas->cameraMotion().movingID());
}

TEST_F(EditorMotionTest, WithTheDesktopsAnimationsOffNothingInTheEditorMoves) {
    platform::ReduceMotion& reduce = platform::ReduceMotion::shared();
    testing::XSettingsManager desktop;
    if (!desktop.isConnected()) GTEST_SKIP() << "needs the test session's X display";
    desktop.publishAnimations(false);
    ASSERT_TRUE(waitUntil([&] { return reduce.isOn(); }));

    // The layouts switch at once.
    view->togglePreviewFullscreen();
    EXPECT_FALSE(fade->isVisible());
    EXPECT_DOUBLE_EQ(fade->opacity(), 0);
    view->togglePreviewFullscreen();
    EXPECT_FALSE(fade->isVisible());

    // A selected block stands selected at once.
    const EditSegment segment = testing::segment(SegmentType::zoom, 0.5, 1.5);
    model->setSegments({segment});
    model->selectSegment(segment);
    timeline->refresh();
    EXPECT_FALSE(timeline->motions().isMoving());
    EXPECT_DOUBLE_EQ(timeline->motions().blockSelection(segment.id, false), 1);

    // The camera jumps to its new place.
    const Annotation camera = cameraOverlay();
    model->setAnnotations({camera});
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    switchDisplay(camera, CameraDisplayMode::fullScreen);
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    EXPECT_FALSE(canvas->cameraMotion().movingID());

    testing::saveScreenshot(host, "editor_reduced_motion");
}

}  // namespace
}  // namespace kestrova
