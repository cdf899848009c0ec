// The dual-recording preview on a real editor window with two generated
// movies: its divider and picture-in-picture drags (thresholds, clamps, what
// is written when), drags on a preview without area, and the settings the
// model holds as what is drawn. A screenshot goes to the test output folder.

#include "editor/panels/dual_video_preview_view.h"
#include "editor/window/preview_canvas.h"
#include "editor_view_fixture.h"
#include "platform/media/media_player.h"
#include "project/dual_video_settings.h"

#include <QTest>

#include <cmath>

namespace kestrova {
namespace {

using testing::waitUntil;

// Each test works on a 1000×600 preview of a dual recording: a landscape 320×180 movie and a
// portrait copy with width and height swapped. All pixel positions in the tests are in the
// preview's own coordinates.
class DualVideoPreviewTest : public testing::EditorViewTest {
protected:
    void SetUp() override {
        // Both movies share one shape and a moving bar, so each has changing frames to show.
        testing::GeneratedMovie mac;
        mac.width = 320;
        mac.height = 180;
        mac.frameRate = 10;
        mac.frames = 10;
        mac.movingBar = true;
        testing::GeneratedMovie ios = mac;
        std::swap(ios.width, ios.height);
        const std::filesystem::path video = recording("Demo_mac.mp4", mac);
        recording("Demo_ios.mp4", ios);
        open(video);
        ASSERT_TRUE(loaded());
        // The preview is built only once both players show a valid frame, so drags and grabs act
        // on drawn pictures.
        ASSERT_TRUE(waitUntil([&] {
            return model().isDualRecording() && model().iosVideoPlayer() && view->player() &&
                   view->player()->currentFrame().isValid() && model().iosVideoPlayer()->currentFrame().isValid();
        }));
        canvas = std::make_unique<PreviewCanvas>(*view);
        canvas->resize(640, 360);
        preview = std::make_unique<DualVideoPreviewView>(*view, *canvas);
        // The size 1000×600 fixes the geometry that every expected ratio, box edge and pixel below
        // is worked out from.
        preview->resize(1000, 600);
        preview->show();
        // Mouse events sent before the window is exposed could miss it, so this is asserted before
        // any test runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    }

    EditorViewModel& model() { return view->viewModel(); }

    // Resets every setting a test reads to a known start: ratio 0.5 and the box centred at a
    // quarter scale. With no device frame and no shadow, the box's edges and border pixels are
    // plain to probe.
    void arrange(DualVideoLayout layout) {
        DualVideoSettings settings = model().dualVideoSettings();
        settings.layout = layout;
        settings.sideBySideRatio = 0.5;
        settings.pipScale = 0.25;
        settings.pipCustomPosition = {0.5, 0.5};
        settings.pipPosition = DualVideoPipPosition::bottomRight;
        settings.iosDeviceFrameType = DeviceFrameType::none;
        settings.pipShadowEnabled = false;
        model().setDualVideoSettings(settings);
    }

    // Presses at `from`, moves through every point of `path` and releases at
    // the last.
    void drag(QPoint from, const std::vector<QPoint>& path) {
        QTest::mousePress(preview.get(), Qt::LeftButton, {}, from);
        for (const QPoint& point : path) QTest::mouseMove(preview.get(), point);
        // With an empty path the release lands on the press point, so only a press and a release
        // are sent.
        QTest::mouseRelease(preview.get(), Qt::LeftButton, {}, path.empty() ? from : path.back());
    }

    std::unique_ptr<PreviewCanvas> canvas;
    std::unique_ptr<DualVideoPreviewView> preview;
};

TEST_F(DualVideoPreviewTest, TheDividerFollowsThePointerFromTheRatioAtThePress) {
    arrange(DualVideoLayout::sideBySide);
    struct Case {
        const char* name;
        QPoint from;
        // Each move is measured from the press point, not from the move before it. For example,
        // {50, 100, 30, 0} from 500 visits 550, 600, 530 and finally 500.
        std::vector<int> moves;  // horizontal translations, in order
        double ratio;
    };
    // The divider is 8 wide between two panes of 496: 496...504.
    const std::vector<Case> cases{
        {"+100", {497, 300}, {20, 100}, 0.6},
        {"+600 clamps", {503, 300}, {20, 600}, 0.8},
        {"-600 clamps", {500, 300}, {-20, -600}, 0.2},
        {"there and back", {500, 300}, {50, 100, 30, 0}, 0.5},
        {"9 px is no drag", {500, 300}, {9}, 0.5},
        {"left pane is no divider", {494, 300}, {100}, 0.5},
        {"right pane is no divider", {505, 300}, {100}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Re-arranged on each pass so one case's written ratio does not become the next case's
        // start.
        arrange(DualVideoLayout::sideBySide);
        std::vector<QPoint> path;
        for (int dx : c.moves) path.push_back(c.from + QPoint(dx, 0));
        drag(c.from, path);
        EXPECT_DOUBLE_EQ(model().dualVideoSettings().sideBySideRatio, c.ratio);
    }
}

TEST_F(DualVideoPreviewTest, TheBoxMovesAloneUntilItsDropWritesACustomPlace) {
    arrange(DualVideoLayout::pipIosOnMac);
    // 250 wide and 480 (0.8 of the height) tall, centred: 375...625 × 60...540.
    const DualVideoSettings before = model().dualVideoSettings();
    // Pressing at y 59 and x 374 probes one pixel outside the box's top and left edges.
    drag({500, 59}, {{500, 200}});
    EXPECT_EQ(model().dualVideoSettings(), before) << "above the box";
    drag({374, 300}, {{300, 300}});
    EXPECT_EQ(model().dualVideoSettings(), before) << "left of the box";

    // The press at 376,61 is just inside the top-left corner.
    QTest::mousePress(preview.get(), Qt::LeftButton, {}, {376, 61});
    // A 9 px move stays under the drag threshold, so no offset is reported yet.
    QTest::mouseMove(preview.get(), {376 + 9, 61});
    EXPECT_EQ(preview->pipDragOffset(), QPointF()) << "under the threshold";
    QTest::mouseMove(preview.get(), {376 + 450, 61});
    // The full 450 px counts from the press point; the part under the threshold is not lost.
    EXPECT_EQ(preview->pipDragOffset(), QPointF(450, 0));
    EXPECT_EQ(model().dualVideoSettings(), before) << "untouched until the drop";
    QTest::mouseRelease(preview.get(), Qt::LeftButton, {}, {376 + 450, 61});
    const DualVideoSettings after = model().dualVideoSettings();
    // The box centre would reach 500 + 450 = 950 of 1000 (0.95). The expected 0.9 shows the stored
    // place is held at that value.
    EXPECT_EQ(after.pipCustomPosition, QPointF(0.9, 0.5));
    EXPECT_EQ(after.pipPosition, DualVideoPipPosition::custom);
    // The live offset is cleared once the drop is written.
    EXPECT_EQ(preview->pipDragOffset(), QPointF());
}

TEST_F(DualVideoPreviewTest, DragsOnAPreviewWithoutAreaChangeNothing) {
    for (const QSize empty : {QSize(1000, 0), QSize(0, 600)}) {
        SCOPED_TRACE(empty.width());
        // Pressed at full size, the preview collapses during the drag.
        arrange(DualVideoLayout::sideBySide);
        DualVideoSettings before = model().dualVideoSettings();
        QTest::mousePress(preview.get(), Qt::LeftButton, {}, {500, 300});
        // For the divider, the size collapses before the first move. For the box, it collapses
        // after the move but before the release.
        preview->resize(empty);
        QTest::mouseMove(preview.get(), {700, 300});
        QTest::mouseRelease(preview.get(), Qt::LeftButton, {}, {700, 300});
        EXPECT_EQ(model().dualVideoSettings(), before) << "divider";

        preview->resize(1000, 600);
        arrange(DualVideoLayout::pipIosOnMac);
        before = model().dualVideoSettings();
        QTest::mousePress(preview.get(), Qt::LeftButton, {}, {500, 300});
        QTest::mouseMove(preview.get(), {700, 400});
        preview->resize(empty);
        QTest::mouseRelease(preview.get(), Qt::LeftButton, {}, {700, 400});
        const DualVideoSettings after = model().dualVideoSettings();
        EXPECT_EQ(after, before) << "box";
        // Dividing by a zero width or height could give an infinite or NaN place, so the stored
        // coordinates are also checked to be finite.
        EXPECT_TRUE(std::isfinite(after.pipCustomPosition.x()) && std::isfinite(after.pipCustomPosition.y()));
        preview->resize(1000, 600);
    }
}

TEST_F(DualVideoPreviewTest, DrawsTheBoxWhereTheModelPutsIt) {
    arrange(DualVideoLayout::pipIosOnMac);
    DualVideoSettings settings = model().dualVideoSettings();
    settings.pipBorderWidth = 6;
    settings.pipBorderColor = {1, 0, 0, 1};
    settings.pipCornerRadius = 0;
    settings.pipCustomPosition = {0.3, 0.5};
    model().setDualVideoSettings(settings);
    // Repainting now makes the grab below show the new settings.
    preview->repaint();
    // The box spans 175...425 × 60...540; its border straddles the edges.
    const QImage drawn = preview->grab().toImage();
    // With the centre at 0.3 × 1000 = 300, the 250-wide box spans 175…425. Pixels one inside each
    // edge, 176 and 424, fall on the 6 px border.
    EXPECT_EQ(drawn.pixelColor(176, 300), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(424, 300), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(300, 61), QColor(Qt::red));
    // 376 lies on the left edge of the centred place from arrange, which is no longer drawn.
    EXPECT_NE(drawn.pixelColor(376, 300), QColor(Qt::red)) << "the place before";

    // During a drag the box is drawn at its live place in the accent colour.
    QTest::mousePress(preview.get(), Qt::LeftButton, {}, {300, 300});
    // A 200 px drag carries the box back to 375…625, so pixel 376 lies on its live edge again.
    // There it must be neither red nor the colour it had before the drag.
    QTest::mouseMove(preview.get(), {500, 300});
    preview->repaint();
    const QImage dragged = preview->grab().toImage();
    EXPECT_NE(dragged.pixelColor(376, 300), QColor(Qt::red));
    EXPECT_NE(dragged.pixelColor(376, 300), drawn.pixelColor(376, 300));
    testing::saveScreenshot(preview.get(), "dual_video_preview_dragging");
    QTest::mouseRelease(preview.get(), Qt::LeftButton, {}, {500, 300});
    // The drop writes the centre 300 + 200 = 500 of 1000, which is 0.5.
    EXPECT_EQ(model().dualVideoSettings().pipCustomPosition, QPointF(0.5, 0.5));
}

}  // namespace
}  // namespace kestrova
