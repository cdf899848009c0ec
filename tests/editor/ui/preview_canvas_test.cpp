// The preview canvas on a real editor window and player: the same pixels as
// the export's exact renderer, the focus-point editor, the zoom badge, the
// loading placeholder and the dual-recording slot. Screenshots go to the test
// output folder.

#include "editor/window/canvas_caption.h"
#include "editor/window/focus_point_editor.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/preview_look_ahead.h"
#include "editor/window/preview_render_queue.h"
#include "editor_view_fixture.h"
#include "export/exact_frame_renderer.h"
#include "export/export_frame_plan.h"
#include "export/export_settings_factory.h"
#include "platform/media/frame_image.h"
#include "platform/media/video_frame_reader.h"
#include "support/stepped_clock.h"

#include <QLabel>
#include <QTest>
#include <QUndoStack>

namespace kestrova {
namespace {

using testing::waitUntil;

class PreviewCanvasTest : public testing::EditorViewTest {
protected:
    // A canvas of its own on `view`, `size` points, in a window of its own.
    PreviewCanvas& canvasOn(EditorView& view, QSize size) {
        canvas = std::make_unique<PreviewCanvas>(view);
        canvas->resize(size);
        canvas->show();
        return *canvas;
    }

    // Waits until the player shows the frame at `time` and the canvas has
    // drawn the state of that moment.
    bool showsTime(double time) {
        const auto& player = view->player();
        return waitUntil([&] {
            return std::abs(player->currentFrame().time() - time) < 1e-3 && canvas && canvas->isUpToDate();
        });
    }

    // A recording whose mouse track moves right and down and clicks at 0.95 s.
    std::filesystem::path trackedMovie(const std::string& name, const testing::GeneratedMovie& movie) {
        const std::filesystem::path video = recording(name, movie);
        MouseTrackData track;
        track.frameWidth = movie.width;
        track.frameHeight = movie.height;
        for (int i = 0; i <= 60; ++i) {
            const double t = i * 0.05;
            track.positions.push_back({t, QPointF(40 + 80 * t, 60 + 30 * t), MouseCursorShape::arrow});
        }
        track.clicks.push_back({0.95, QPointF(200, 100), true});
        track.write(MouseTrackData::sideFileURL(video));
        return video;
    }

    // A 160x90 movie of `frames` frames at 60 fps, each flat picture
    // carrying its frame's index, opened on a blue background padded around
    // it; its canvas shown at 320x180.
    PreviewCanvas& canvasOfIndexedFrames(const std::string& name, int frames) {
        testing::GeneratedMovie movie;
        movie.width = 160;
        movie.height = 90;
        movie.frameRate = 60;
        movie.frames = frames;
        EditorView& opened = open(recording(name, movie));
        EXPECT_TRUE(loaded());
        EditorViewModel& model = opened.viewModel();
        model.setBackgroundType(BackgroundType::color);
        model.setCustomBackgroundColor(QColor(0, 0, 200));
        model.setBackgroundPadding(10);
        return canvasOn(opened, {320, 180});
    }

    // Moves the stepped clock of the player playing on one tick, once the
    // frames of every time the canvas asks for at that tick are decoded, and
    // waits until the model reads the tick.
    bool stepTick(testing::SteppedClock& ticks) {
        constexpr double tick = EditorViewModel::tickInterval;
        const double next = view->player()->currentTime() + tick;
        const double furthest = next + PreviewLookAhead::mostTicks * tick;
        if (!waitUntil([&] { return view->player()->hasDecodedThrough(furthest); })) return false;
        ticks.step(tick);
        return waitUntil([&] { return std::abs(view->viewModel().currentTime() - next) < 1e-6; });
    }

    std::unique_ptr<PreviewCanvas> canvas;
};

testing::GeneratedMovie movieOf(int width, int height) {
    testing::GeneratedMovie movie;
    movie.width = width;
    movie.height = height;
    movie.frameRate = 10;
    movie.frames = 30;
    movie.movingBar = true;
    return movie;
}

// The exact renderer's frame of the model's moment on a `canvas`-sized
// output, as an export of that canvas draws it.
QImage exportedFrame(const EditorViewModel& model, const std::filesystem::path& video, QSizeF canvas) {
    auto settings = std::make_shared<ExportSettings>(makeExportSettings(model, canvas.width(), canvas.height()));
    platform::VideoFrameReader reader(video);
    ExportFramePlan plan;
    plan.sourceTime = model.currentTime();
    plan.source = *reader.frameAt(model.currentTime());
    plan.pointer = model.currentCursorPosition();
    plan.zoom = {model.currentZoom(), model.currentCenterX(), model.currentCenterY()};
    const std::optional<platform::VideoFrame> frame = ExactFrameRenderer(settings, canvas).render(plan);
    return frame ? platform::imageOfFrame(*frame).convertToFormat(QImage::Format_RGB32) : QImage();
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

TEST_F(PreviewCanvasTest, DrawsTheSamePixelsAsTheExactRendererForOneMoment) {
    // Padding 25 on a 400 × 240 canvas leaves the video its own 360 × 216.
    const std::filesystem::path video = trackedMovie("Bars.mp4", movieOf(360, 216));
    EditorView& view = open(video);
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    model.setBackgroundType(BackgroundType::gradient);
    model.setBackgroundPadding(25);
    model.setClickEffect(ClickEffect::ring);
    canvasOn(view, {400, 240});
    for (const CursorStyle style : {CursorStyle::bigArrow, CursorStyle::liquidLens}) {
        model.setCursorStyle(style);
        model.seek(1.0);
        ASSERT_TRUE(showsTime(1.0));
        ASSERT_TRUE(model.recentClick());
        const QImage exported = exportedFrame(model, video, {400, 240});
        const QImage shown = canvas->picture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(differingPixels(shown, exported), 0) << cursorStyleDisplayName(style).toStdString();
        // The video window, its bar and the pointer are where the layout puts them.
        EXPECT_EQ(canvas->videoLayout().videoRect, QRectF(20, 12, 360, 216));
    }
    testing::saveScreenshot(canvas.get(), "preview_canvas_single");
}

// The frame index a generated movie's flat picture carries, read off the
// canvas's picture at `point`.
int frameIndexShownAt(const QImage& picture, QPoint point) {
    const QColor c = picture.pixelColor(point);
    return int(std::lround(c.red() / 8.0)) + 32 * int(std::lround(c.green() / 8.0));
}

// The pictures a canvas of indexed frames shows, each with the playhead
// then, the frame it shows and its background's colour.
struct ShownPictures {
    struct Picture {
        double playhead;
        int frame;
        QColor background;
    };

    ShownPictures(PreviewCanvas& shown, const EditorViewModel& model) {
        QObject::connect(&shown, &PreviewCanvas::pictureChanged, [this, &shown, &model] {
            const QImage& picture = shown.picture();
            list.push_back({model.currentTime(), frameIndexShownAt(picture, {160, 90}), picture.pixelColor(2, 2)});
        });
    }
    // The frame a picture's playhead makes due.
    static int dueFrame(const Picture& p) { return int(std::floor((p.playhead + 0.5 / 60) * 60 + 1e-6)); }
    static bool isGreen(QColor c) { return c.green() > 150 && c.blue() < 50; }

    std::vector<Picture> list;
};

// Playing, the canvas draws the pictures of ticks to come: none shows
// before its tick (the video's frame is never ahead of the playhead), they
// come in order, a change while playing shows in every picture from then on,
// a jump back shows no picture drawn for before it, and a pause shows the
// player's paused frame.
TEST_F(PreviewCanvasTest, PlayingShowsEachPictureAtItsTickAndAChangeAJumpOrAPauseAtOnce) {
    PreviewCanvas& shown = canvasOfIndexedFrames("Playing.mp4", 180);
    EditorViewModel& model = view->viewModel();
    ASSERT_TRUE(showsTime(0));

    ShownPictures recorded(shown, model);
    std::vector<ShownPictures::Picture>& pictures = recorded.list;
    const auto showsChange = [&] { return !pictures.empty() && ShownPictures::isGreen(pictures.back().background); };

    model.play();
    ASSERT_TRUE(waitUntil([&] { return model.currentTime() > 0.8; }));
    const size_t beforeChange = pictures.size();
    model.setCustomBackgroundColor(QColor(0, 200, 0));
    ASSERT_TRUE(waitUntil(showsChange));
    ASSERT_TRUE(waitUntil([&] { return model.currentTime() > 1.2; }));
    const size_t beforeJump = pictures.size();
    model.seek(0.3);
    ASSERT_TRUE(waitUntil([&] { return pictures.size() > beforeJump + 5; }));
    ASSERT_TRUE(model.isPlaying());
    const size_t beforePause = pictures.size();
    model.pause();
    // Paused, the canvas shows the player's frame (which may still change
    // to one decoded as it paused).
    EXPECT_TRUE(waitUntil([&] {
        return shown.isUpToDate() && frameIndexShownAt(shown.picture(), {160, 90}) ==
                                         testing::frameIndexOf(view->player()->currentFrame());
    }));
    testing::saveScreenshot(&shown, "preview_canvas_playing");

    ASSERT_GT(beforeChange, 10u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const ShownPictures::Picture& p = pictures[i];
        EXPECT_LE(p.frame, ShownPictures::dueFrame(p)) << "picture " << i << " at " << p.playhead;
        if (i > 0 && i != beforeJump && i < beforePause) {
            EXPECT_GE(p.frame, pictures[i - 1].frame) << "picture " << i;
        }
        if (i >= beforeChange) {
            EXPECT_TRUE(ShownPictures::isGreen(p.background)) << "picture " << i;
        }
    }
    EXPECT_LT(pictures[beforeJump].frame, 60) << "after the jump back";
}

// Still, the canvas draws the pictures of the first ticks of playing from
// the playhead, so that they show from the first tick: the press of play
// keeps them, a jump or an edit while still draws them anew, and none shows
// before playing (the still picture shows the playhead's own frame). The
// player's clock moves a tick at a time, so every picture shows the frame of
// its own tick however slowly a loaded machine decodes and draws.
TEST_F(PreviewCanvasTest, StillItDrawsTheFirstTicksOfPlayingWhichThePressOfPlayKeeps) {
    testing::SteppedClock ticks;
    playerClock = ticks.source();
    PreviewCanvas& shown = canvasOfIndexedFrames("FirstTicks.mp4", 120);
    EditorViewModel& model = view->viewModel();
    const auto* queue = shown.findChild<PreviewRenderQueue*>();
    ASSERT_TRUE(queue);
    const auto drawnAheadAt = [&](double time) {
        return showsTime(time) && waitUntil([&] { return shown.isUpToDate() && queue->heldAhead() > 0; });
    };
    ASSERT_TRUE(drawnAheadAt(0));

    const size_t held = queue->heldAhead();
    EXPECT_LE(held, size_t(PreviewLookAhead::mostTicks)) << "each tick drawn once";
    model.play();
    EXPECT_EQ(queue->heldAhead(), held) << "the press of play keeps the pictures drawn ahead";
    while (model.currentTime() < 0.5) ASSERT_TRUE(stepTick(ticks)) << "at " << model.currentTime();
    model.pause();

    // A jump back and an edit while still.
    model.seek(0.2);
    model.setCustomBackgroundColor(QColor(0, 200, 0));
    ASSERT_TRUE(drawnAheadAt(0.2));
    EXPECT_EQ(frameIndexShownAt(shown.picture(), {160, 90}), 12) << "still, the playhead's own frame shows";

    ShownPictures recorded(shown, model);
    const std::vector<ShownPictures::Picture>& pictures = recorded.list;
    model.play();
    // A loaded machine may draw a tick's picture too late for it, or not at
    // all (the queue keeps one waiting frame, the newest): each tick is
    // stepped once the canvas has drawn what it asked for.
    constexpr size_t playedPictures = 3;
    for (int tick = 1; pictures.size() < playedPictures && tick <= 4 * PreviewLookAhead::mostTicks; ++tick) {
        ASSERT_TRUE(stepTick(ticks)) << "tick " << tick;
        ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); })) << "tick " << tick;
    }
    ASSERT_GE(pictures.size(), playedPictures);
    model.pause();
    testing::saveScreenshot(&shown, "preview_canvas_first_ticks");

    for (size_t i = 0; i < pictures.size(); ++i) {
        const ShownPictures::Picture& p = pictures[i];
        EXPECT_GT(p.frame, i == 0 ? 12 : pictures[i - 1].frame) << "picture " << i;
        EXPECT_EQ(p.frame, ShownPictures::dueFrame(p)) << "picture " << i << " at " << p.playhead;
        EXPECT_TRUE(ShownPictures::isGreen(p.background)) << "picture " << i;
    }
}

TEST_F(PreviewCanvasTest, FocusPointClicksMoveTheSelectedZoomSegmentsCentreInOneUndoStep) {
    EditorView& view = open(recording("Wide.mp4", movieOf(320, 180)));
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    QUndoStack* undo = platform::windowUndoStack(host);
    ASSERT_TRUE(waitUntil([&] { return model.undoManager() == undo; }));
    model.setBackgroundType(BackgroundType::none);
    EditSegment zoom = testing::segment(SegmentType::zoom, 0.5, 1.5);
    zoom.zoomLevel = 2;
    zoom.origin = SegmentOrigin::autoGenerated;
    model.setSegments({zoom});
    model.setSelectedSegment(zoom);
    PreviewCanvas& shown = canvasOn(view, {800, 450});
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    FocusPointEditor* editor = shown.focusPointEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), QRect(0, 0, 800, 450));
    EXPECT_EQ(editor->markerCenter(), QPointF(400, 225));

    const int steps = undo->count();
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(200, 225));
    EXPECT_EQ(model.segments().front().centerX, 0.25);
    EXPECT_EQ(model.segments().front().centerY, 0.5);
    EXPECT_EQ(model.segments().front().origin, SegmentOrigin::manual);
    EXPECT_EQ(model.selectedSegment()->centerX, 0.25);
    EXPECT_EQ(undo->count(), steps + 1);
    EXPECT_EQ(undo->undoText(), "Edit Segment");
    // Two more clicks within the quarter second join that step.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(600, 225));
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(800, 450));
    EXPECT_EQ(undo->count(), steps + 1);
    EXPECT_EQ(model.segments().front().centerX, 1);
    // The ring jumps to the stored point once the canvas is built again.
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    EXPECT_EQ(editor->markerCenter(), QPointF(800, 450));

    undo->undo();
    EXPECT_EQ(model.segments().front().centerX, 0.5);
    EXPECT_EQ(model.segments().front().origin, SegmentOrigin::autoGenerated);

    // Only a selected zoom segment gets the editor.
    model.setSelectedSegment(testing::segment(SegmentType::trim, 0, 1));
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    EXPECT_FALSE(editor->isVisible());
    model.setSelectedSegment(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(PreviewCanvasTest, TheZoomBadgeShowsAboveOnePointZeroOne) {
    EXPECT_EQ(zoomBadgeText(1.5), "1.5x");
    EXPECT_EQ(zoomBadgeText(1.04), "1.0x");
    EXPECT_FALSE(zoomBadgeText(1.01));
    EXPECT_FALSE(zoomBadgeText(NAN));

    // A zoom segment selected at its middle: the zoomed picture, the ring,
    // the caption at the top and the badge in the top-right corner.
    EditorView& view = open(trackedMovie("Zoom.mp4", movieOf(320, 180)));
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    model.setBackgroundType(BackgroundType::gradient);
    model.setBackgroundPadding(10);
    EditSegment zoom = testing::segment(SegmentType::zoom, 0, 3);
    zoom.zoomLevel = 2;
    zoom.centerX = 0.3;
    zoom.centerY = 0.4;
    model.setSegments({zoom});
    model.setSelectedSegment(zoom);
    model.seek(1.5);
    ASSERT_TRUE(waitUntil([&] { return model.currentZoom() > 1.9; }));
    PreviewCanvas& shown = canvasOn(view, {640, 360});
    ASSERT_TRUE(showsTime(1.5));
    const QImage withBadge = shown.grab().toImage();
    const QPoint plate(640 - 8 - 3, 8 + 3);
    EXPECT_LT(qGray(withBadge.pixel(plate)), 80);
    testing::saveScreenshot(&shown, "preview_canvas_zoomed");

    model.setSelectedSegment(std::nullopt);
    model.setCurrentZoom(1.01);
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    EXPECT_GT(qGray(shown.grab().toImage().pixel(plate)), 80);
}

TEST_F(PreviewCanvasTest, ShowsTheVideoInsideADeviceFrame) {
    EditorView& view = open(trackedMovie("Phone.mp4", movieOf(180, 320)));
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    model.setBackgroundType(BackgroundType::gradient);
    model.setBackgroundPadding(10);
    model.setDeviceFrameType(DeviceFrameType::iphone17Pro);
    PreviewCanvas& shown = canvasOn(view, {360, 640});
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    // The screen is smaller than the padded box: the bezel takes the rest.
    const QRectF screen = shown.videoLayout().videoRect;
    EXPECT_LT(screen.height(), 640 * 0.96 - 20);
    EXPECT_NEAR(screen.width() / screen.height(), 180.0 / 320.0, 1e-9);
    const QImage picture = shown.picture();
    const QColor bezel = picture.pixelColor(int(screen.left() - 3), int(screen.center().y()));
    EXPECT_LT(bezel.lightness(), 60);
    testing::saveScreenshot(&shown, "preview_canvas_device_frame");
}

TEST_F(PreviewCanvasTest, ShowsItsBackgroundUnderALoadingIndicatorUntilThereIsAPlayer) {
    // A window not yet shown has not made its player.
    view = new EditorView(recording("Later.mp4"), std::nullopt, false, services());
    view->viewModel().setBackgroundType(BackgroundType::color);
    view->viewModel().setCustomBackgroundColor(Qt::red);
    PreviewCanvas& shown = canvasOn(*view, {320, 180});
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    auto* placeholder = shown.findChild<QWidget*>("videoLoadingPlaceholder");
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->findChild<QLabel*>()->text(), "Loading video...");
    EXPECT_EQ(shown.picture().pixelColor(160, 90), QColor(Qt::red));
    canvas.reset();
    delete view;
    view = nullptr;
}

TEST_F(PreviewCanvasTest, TheDualRecordingPreviewLiesOverTheVideoRectangle) {
    const std::filesystem::path mac = recording("Demo_mac.mp4", movieOf(320, 180));
    recording("Demo_ios.mp4", movieOf(180, 320));
    EditorView& view = open(mac);
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    ASSERT_TRUE(waitUntil([&] { return model.isDualRecording() && model.iosVideoPlayer(); }));
    PreviewCanvas& shown = canvasOn(view, {640, 360});
    auto* slot = new QWidget;
    shown.setDualVideoPreview(slot);
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(slot->geometry(), shown.videoLayout().videoRect.toAlignedRect());
    testing::saveScreenshot(&shown, "preview_canvas_dual");

    // A device frame shows the main video alone.
    model.setDeviceFrameType(DeviceFrameType::iphone17Pro);
    ASSERT_TRUE(waitUntil([&] { return shown.isUpToDate(); }));
    EXPECT_FALSE(slot->isVisible());
}

}  // namespace
}  // namespace kestrova
