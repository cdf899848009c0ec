// Camera overlays on the real preview canvas: the camera movie played by the
// canvas's synced camera player, in the frame each framing gives it, moved
// by its offsets, and resting on its last picture past its end.

#include "editor/window/preview_canvas.h"
#include "editor/window/synced_camera_view.h"
#include "editor_view_fixture.h"

#include "platform/shell/window_undo_stack.h"

#include <QTest>
#include <QUndoStack>

namespace kestrova {
namespace {

using testing::waitUntil;

class CameraOverlayCanvasTest : public testing::EditorViewTest {
protected:
    CameraOverlayCanvasTest() {
        clock = [this] { return now; };
    }

    // A ten-second recording at 10 frames per second and a two-second camera
    // movie at 30: at any time the two show frames of other colours.
    void SetUp() override {
        testing::GeneratedMovie screen;
        screen.frameRate = 10;
        screen.frames = 100;
        EditorView& opened = open(recording("Screen.mp4", screen));
        ASSERT_TRUE(loaded());
        testing::GeneratedMovie face;
        face.frameRate = 30;
        face.frames = 60;
        cameraMovie = recording("Face.mp4", face);
        model = &opened.viewModel();
        model->setBackgroundType(BackgroundType::none);
        canvas = std::make_unique<PreviewCanvas>(opened);
        canvas->resize(1000, 600);
        canvas->show();
    }

    // A camera overlay over the whole recording, square, without border or
    // shadow.
    Annotation cameraOverlay(CameraDisplayMode mode) const {
        Annotation camera = testing::annotation(AnnotationType::camera, 0, 10);
        camera.cameraDisplayMode = mode;
        camera.cameraShape = CameraShapeStyle::rectangle;
        camera.cameraBorderWidth = 0;
        camera.cameraShadowOpacity = 0;
        camera.cameraVideoURL = cameraMovie;
        camera.position = {0.5, 0.5};
        camera.overlaySize = {200, 150};
        return camera;
    }

    // Waits until the camera shows its frame `index`, the editor's player
    // stands where the model's playhead is, and the canvas has drawn both.
    bool showsCameraFrame(const QUuid& id, int index) const {
        return waitUntil([&] {
            const SyncedCameraView* camera = canvas->cameraView(id);
            return camera && camera->currentFrame().isValid() &&
                   testing::frameIndexOf(camera->currentFrame()) == index &&
                   std::abs(view->player()->currentTime() - model->currentTime()) < 1e-6 &&
                   std::abs(view->player()->currentFrame().time() - std::min(model->currentTime(), 9.9)) < 0.11 &&
                   canvas->isUpToDate();
        });
    }

    // Whether the picture shows the camera's current colour at `point`.
    bool showsCamera(const QUuid& id, QPoint point) const {
        const platform::VideoFrame& frame = canvas->cameraView(id)->currentFrame();
        const uint8_t* centre =
            frame.data() + size_t(frame.height() / 2) * size_t(frame.stride()) + 4 * size_t(frame.width() / 2);
        const QColor shown = canvas->picture().pixelColor(point);
        return std::abs(shown.red() - centre[2]) <= 6 && std::abs(shown.green() - centre[1]) <= 6 &&
               std::abs(shown.blue() - centre[0]) <= 6;
    }

    // Whether the picture shows the selection's yellow at `point`.
    bool isYellow(QPoint point) const {
        const QColor c = canvas->picture().pixelColor(point);
        return std::abs(c.red() - 255) <= 3 && std::abs(c.green() - 204) <= 3 && c.blue() <= 3;
    }

    // The undo steps' clock.
    double now = 100;
    std::filesystem::path cameraMovie;
    EditorViewModel* model = nullptr;
    std::unique_ptr<PreviewCanvas> canvas;
};

TEST_F(CameraOverlayCanvasTest, EachFramingPlacesTheCameraByItsRule) {
    struct Case {
        CameraDisplayMode mode;
        QRect frame;
    };
    const Case cases[] = {
        {CameraDisplayMode::halfLeft, {20, 412, 224, 168}},
        {CameraDisplayMode::halfRight, {756, 412, 224, 168}},
        {CameraDisplayMode::fullScreen, {212, 84, 576, 432}},
        {CameraDisplayMode::pip, {400, 225, 200, 150}},
    };
    model->seek(1.0);
    for (const Case& c : cases) {
        const Annotation camera = cameraOverlay(c.mode);
        model->setAnnotations({camera});
        ASSERT_TRUE(showsCameraFrame(camera.id, 30)) << int(c.mode);
        for (const QPoint corner : {c.frame.topLeft(), c.frame.topRight(), c.frame.bottomLeft(), c.frame.bottomRight()}) {
            const QPoint inward(corner.x() == c.frame.left() ? 2 : -2, corner.y() == c.frame.top() ? 2 : -2);
            EXPECT_TRUE(showsCamera(camera.id, corner + inward)) << int(c.mode) << " inside at " << corner.x() << ", "
                                                                 << corner.y();
            EXPECT_FALSE(showsCamera(camera.id, corner - 2 * inward))
                << int(c.mode) << " outside at " << corner.x() << ", " << corner.y();
        }
    }
    testing::saveScreenshot(canvas.get(), "camera_overlay_pip");
}

TEST_F(CameraOverlayCanvasTest, APositiveVerticalOffsetMovesThePictureUp) {
    Annotation camera = cameraOverlay(CameraDisplayMode::pip);
    camera.cameraOffsetY = 1;
    model->setAnnotations({camera});
    model->seek(0.5);
    ASSERT_TRUE(showsCameraFrame(camera.id, 15));
    // The 200 × 150 frame at (400, 225): the picture moved up by half of it.
    EXPECT_TRUE(showsCamera(camera.id, {500, 240}));
    EXPECT_TRUE(showsCamera(camera.id, {500, 295}));
    EXPECT_FALSE(showsCamera(camera.id, {500, 305}));
    EXPECT_FALSE(showsCamera(camera.id, {500, 365}));
}

TEST_F(CameraOverlayCanvasTest, TheCameraFollowsThePlayheadAndRestsOnItsEndWithoutSeeking) {
    const Annotation camera = cameraOverlay(CameraDisplayMode::halfRight);
    model->setAnnotations({camera});
    model->seek(1.5);
    ASSERT_TRUE(showsCameraFrame(camera.id, 45));

    // Past the camera's end: its last picture, and then the canvas stays
    // still (no seek on every build).
    model->seek(5);
    ASSERT_TRUE(showsCameraFrame(camera.id, 59));
    int pictures = 0;
    QObject::connect(canvas.get(), &PreviewCanvas::pictureChanged, [&] { ++pictures; });
    EXPECT_FALSE(waitUntil([&] { return pictures > 0 || !canvas->isUpToDate(); }, std::chrono::milliseconds(300)));
    EXPECT_DOUBLE_EQ(canvas->cameraView(camera.id)->player().currentTime(), 2.0);

    // It plays and pauses with the editor.
    model->seek(0.2);
    model->play();
    ASSERT_TRUE(waitUntil([&] { return canvas->cameraView(camera.id)->player().rate() == 1; }));
    model->pause();
    ASSERT_TRUE(waitUntil([&] { return canvas->cameraView(camera.id)->player().rate() == 0; }));

    // Camera overlays switched off: the overlay and its player are gone.
    model->setIncludeCameraOverlay(false);
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    EXPECT_EQ(canvas->cameraView(camera.id), nullptr);
}

// Overlays one after the other on the same camera file share its player:
// the next goes on with it instead of opening the file again.
TEST_F(CameraOverlayCanvasTest, OverlaysOnOneFileShareItsPlayer) {
    Annotation first = cameraOverlay(CameraDisplayMode::halfLeft);
    first.endTime = 1;
    Annotation second = cameraOverlay(CameraDisplayMode::halfRight);
    second.startTime = 1;
    model->setAnnotations({first, second});
    model->seek(0.5);
    ASSERT_TRUE(showsCameraFrame(first.id, 15));
    const SyncedCameraView* player = canvas->cameraView(first.id);
    EXPECT_EQ(canvas->cameraView(second.id), nullptr);

    model->seek(1.1);
    ASSERT_TRUE(showsCameraFrame(second.id, 33));
    EXPECT_EQ(canvas->cameraView(first.id), player) << "the first still fades out";
    EXPECT_EQ(canvas->cameraView(second.id), player);
    model->seek(1.5);
    ASSERT_TRUE(showsCameraFrame(second.id, 45));
    EXPECT_EQ(canvas->cameraView(first.id), nullptr);
    EXPECT_EQ(canvas->cameraView(second.id), player);
    EXPECT_TRUE(showsCamera(second.id, {868, 496}));
    EXPECT_FALSE(showsCamera(second.id, {132, 496}));
}

// A camera in a fixed framing cannot be moved, but a click selects it: then
// a yellow line 2 points wide runs inside its frame's edge.
TEST_F(CameraOverlayCanvasTest, AClickSelectsAFixedCameraWhichThenShowsItsOutline) {
    const Annotation camera = cameraOverlay(CameraDisplayMode::halfLeft);
    model->setAnnotations({camera});
    model->seek(1.0);
    ASSERT_TRUE(showsCameraFrame(camera.id, 30));
    // The frame is (20, 412, 224, 168).
    EXPECT_FALSE(isYellow({20, 500}));
    EXPECT_TRUE(showsCamera(camera.id, {20, 500}));

    QTest::mousePress(canvas.get(), Qt::LeftButton, {}, QPoint(100, 500));
    QTest::mouseMove(canvas.get(), QPoint(160, 450));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, QPoint(160, 450));
    EXPECT_FALSE(model->selectedAnnotationID()) << "a drag neither selects nor moves it";
    QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, QPoint(100, 500));
    EXPECT_EQ(model->selectedAnnotationID(), camera.id);
    EXPECT_EQ(model->annotations().front().position, camera.position);
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate() && isYellow({20, 500}); }));
    EXPECT_TRUE(isYellow({21, 500}));
    EXPECT_TRUE(showsCamera(camera.id, {23, 500}));
    EXPECT_TRUE(isYellow({120, 412}));
    EXPECT_TRUE(isYellow({243, 500}));
    EXPECT_TRUE(isYellow({120, 579}));
    EXPECT_FALSE(isYellow({19, 500}));
    testing::saveScreenshot(canvas.get(), "camera_overlay_fixed_selected");
}

// A picture-in-picture camera is moved and resized on the canvas in one step
// at the end of the drag, never below 50 × 50; with keyframes, the move is
// keyed at the playhead.
TEST_F(CameraOverlayCanvasTest, APictureInPictureCameraMovesAndResizesInOneStepKeyedAtThePlayhead) {
    QUndoStack* undo = platform::windowUndoStack(host);
    ASSERT_TRUE(waitUntil([&] { return model->undoManager() == undo; }));
    Annotation camera = cameraOverlay(CameraDisplayMode::pip);
    camera.cameraKeyframes = {
        {QUuid::createUuid(), 1, {0.3, 0.5}, {200, 150}, KeyframeEasing::easeInOut},
        {QUuid::createUuid(), 3, {0.7, 0.5}, {200, 150}, KeyframeEasing::easeInOut},
    };
    model->setAnnotations({camera});
    model->seek(2);
    ASSERT_TRUE(showsCameraFrame(camera.id, 59));
    ASSERT_TRUE(waitUntil([&] { return std::abs(model->currentTime() - 2) < 1e-9 && canvas->isUpToDate(); }));
    // Halfway between its keyframes: centred on the canvas.
    EXPECT_TRUE(showsCamera(camera.id, {405, 300}));
    EXPECT_FALSE(showsCamera(camera.id, {395, 300}));

    const int steps = undo->count();
    QTest::mousePress(canvas.get(), Qt::LeftButton, {}, QPoint(500, 300));
    QTest::mouseMove(canvas.get(), QPoint(550, 330));
    QTest::mouseMove(canvas.get(), QPoint(600, 360));
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    EXPECT_TRUE(showsCamera(camera.id, {505, 300})) << "the live box, at the pointer";
    EXPECT_FALSE(showsCamera(camera.id, {495, 300}));
    EXPECT_EQ(model->annotations().front().cameraKeyframes.size(), 2u) << "nothing written during the drag";
    EXPECT_EQ(undo->count(), steps);
    EXPECT_EQ(model->selectedAnnotationID(), camera.id) << "the drag selects it";
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, QPoint(600, 360));

    EXPECT_EQ(undo->count(), steps + 1);
    EXPECT_EQ(undo->undoText(), "Edit Annotation");
    const Annotation& moved = model->annotations().front();
    ASSERT_EQ(moved.cameraKeyframes.size(), 3u);
    const CameraKeyframe& keyed = moved.cameraKeyframes[1];
    EXPECT_DOUBLE_EQ(keyed.time, 2);
    EXPECT_NEAR(keyed.position.x(), 0.6, 1e-9);
    EXPECT_NEAR(keyed.position.y(), 0.6, 1e-9);
    EXPECT_EQ(keyed.size, QSizeF(200, 150));
    EXPECT_EQ(moved.cameraKeyframes[0].time, 1);
    EXPECT_EQ(moved.cameraKeyframes[2].time, 3);
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    EXPECT_TRUE(showsCamera(camera.id, {505, 300}));
    // Selected: the box's yellow line along the inside of its edge.
    EXPECT_TRUE(isYellow({500, 360}));
    EXPECT_TRUE(isYellow({501, 360}));
    EXPECT_FALSE(isYellow({499, 360}));

    // The bottom-right corner dragged far up and left: 50 × 50, its top-left
    // corner kept. The frame is now (500, 285, 200, 150).
    now += 1;
    QTest::mousePress(canvas.get(), Qt::LeftButton, {}, QPoint(698, 433));
    QTest::mouseMove(canvas.get(), QPoint(650, 400));
    QTest::mouseMove(canvas.get(), QPoint(300, 100));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_EQ(undo->count(), steps + 2);
    EXPECT_EQ(model->annotations().front().cameraKeyframes[1].size, QSizeF(50, 50));
    EXPECT_NEAR(model->annotations().front().cameraKeyframes[1].position.x(), 0.525, 1e-9);
    EXPECT_NEAR(model->annotations().front().cameraKeyframes[1].position.y(), 310 / 600.0, 1e-9);
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    testing::saveScreenshot(canvas.get(), "camera_overlay_pip_resized");
}

}  // namespace
}  // namespace kestrova
