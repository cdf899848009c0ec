// The preview canvas's geometry, as the canvas reads it from the view model:
// where the video lies (R) and the source frame (F), where the pointer and
// the typing bubble go, and how the player layer filters its picture.

#include "editor/model/editor_view_model.h"
#include "editor/window/canvas_cursor_state.h"
#include "editor/window/player_layer_container_view.h"
#include "editor/window/preview_frame.h"
#include "rendering/exact/export_frame_geometry.h"
#include "rendering/export_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

void expectRect(const QRectF& actual, const QRectF& expected, const std::string& name) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << name;
}

struct CanvasGeometry {
    ExportVideoLayout layout;
    double cornerRadius;
};

// R, F and the video's corner radius of a canvas without a player.
CanvasGeometry geometryOf(const EditorViewModel& model, QSizeF canvas) {
    const PreviewFrame frame = PreviewFrame::make(model, canvas, PlayerLayerContainerView());
    return {videoLayout(*frame.state.settings, frame.state.sourceSize, canvas), videoCornerRadius(*frame.state.settings)};
}

TEST(PreviewGeometry, TheVideoRectangleAndSourceFrameFollowPaddingBackgroundAndCrop) {
    struct Case {
        std::string name;
        BackgroundType background;
        double padding;
        std::optional<VideoCropRegion> crop;
        QSizeF videoSize;
        QRectF videoRect;
        QRectF sourceFrame;
        double cornerRadius;
    };
    const Case cases[] = {
        {"padding 25 on a background", BackgroundType::gradient, 25, std::nullopt, {1920, 1080}, {80, 45, 1440, 810},
         {80, 45, 1440, 810}, 12},
        {"no background: no padding, square corners", BackgroundType::none, 20, std::nullopt, {1920, 1080},
         {0, 0, 1600, 900}, {0, 0, 1600, 900}, 0},
        // 0.02 wide becomes 0.1, and x 0.95 moves back to 0.9: R shows a
        // tenth of the source, F reaches 9 tenths to its left.
        {"a narrow crop is widened and moved inside", BackgroundType::none, 0, VideoCropRegion{0.95, 0, 0.02, 1},
         {1920, 1080}, {720, 0, 160, 900}, {-720, 0, 1600, 900}, 0},
        {"an unknown video size is 16:9", BackgroundType::color, 0, std::nullopt, {0, 0}, {0, 0, 1600, 900},
         {0, 0, 1600, 900}, 12},
        // Padding beyond 250 collapses the box to a point at the centre.
        {"a huge padding", BackgroundType::color, 300, std::nullopt, {1920, 1080}, {800, 450, 0, 0},
         {800, 450, 0, 0}, 12},
    };
    for (const Case& c : cases) {
        EditorViewModel model;
        model.setBackgroundType(c.background);
        model.setBackgroundPadding(c.padding);
        model.setVideoSize(c.videoSize);
        if (c.crop) {
            model.setCanvasCropEnabled(true);
            model.setCanvasCropRegion(*c.crop);
        }
        const CanvasGeometry geometry = geometryOf(model, {1600, 900});
        expectRect(geometry.layout.videoRect, c.videoRect, c.name + ": R");
        expectRect(geometry.layout.contentRect, c.sourceFrame, c.name + ": F");
        EXPECT_EQ(geometry.cornerRadius, c.cornerRadius) << c.name;
        // The crop itself is only drawn so: the model keeps its region.
        if (c.crop) {
            EXPECT_EQ(model.canvasCropRegion().x, c.crop->x) << c.name;
        }
    }
}

TEST(PreviewGeometry, RecordedPointsStayOnTheirPixelOfTheZoomedVideo) {
    struct Case {
        std::string name;
        QSizeF trackFrame;
        double zoom, centerX, centerY;
        QPointF source;
        QPointF canvas;
    };
    // No background on a 1440 × 900 canvas: R = F = (0, 0, 1440, 900).
    const Case cases[] = {
        {"a retina frame at rest", {2880, 1800}, 1, 0.5, 0.5, {1440, 900}, {720, 450}},
        {"zoom 2: the middle stays", {2880, 1800}, 2, 0.5, 0.5, {1440, 900}, {720, 450}},
        {"zoom 2: 100 right of the middle goes to 200", {2880, 1800}, 2, 0.5, 0.5, {1640, 900}, {920, 450}},
        {"zoom 2 at a quarter across: 0.25 × 1440 × 2 more", {2880, 1800}, 2, 0.25, 0.5, {1440, 900}, {1440, 450}},
        // As the video: a zoom under 1 is none, a centre past the edge is the edge.
        {"zoom 0.8 is drawn as 1", {2880, 1800}, 0.8, 0.5, 0.5, {2880, 1800}, {1440, 900}},
        {"centre -0.2 is 0: the left edge comes to the middle", {2880, 1800}, 2, -0.2, 0.5, {0, 900}, {720, 450}},
        {"a centre that is not a number is the middle", {2880, 1800}, 2, NAN, 0.5, {1440, 900}, {720, 450}},
        {"a frame side of 1 or less is 1", {0.5, 1800}, 1, 0.5, 0.5, {0.5, 900}, {720, 450}},
    };
    for (const Case& c : cases) {
        EditorViewModel model;
        model.setBackgroundType(BackgroundType::none);
        model.setVideoSize({2880, 1800});
        MouseTrackData track;
        track.frameWidth = c.trackFrame.width();
        track.frameHeight = c.trackFrame.height();
        model.setMouseTrackData(track);
        model.setCurrentZoom(c.zoom);
        model.setCurrentCenterX(c.centerX);
        model.setCurrentCenterY(c.centerY);
        const ExportVideoLayout layout = geometryOf(model, {1440, 900}).layout;
        const QPointF mapped = canvasPointForSourcePoint(model, c.source, layout);
        EXPECT_NEAR(mapped.x(), c.canvas.x(), 1e-9) << c.name;
        EXPECT_NEAR(mapped.y(), c.canvas.y(), 1e-9) << c.name;
    }
}

TEST(PreviewGeometry, ThePointerStateNeedsAMouseTrackAndMapsTheRecentClick) {
    EditorViewModel model;
    model.setBackgroundType(BackgroundType::none);
    model.setVideoSize({2880, 1800});
    const ExportVideoLayout layout = geometryOf(model, {1440, 900}).layout;
    EXPECT_FALSE(CanvasCursorState::of(model, model.currentMoment(), layout));
    // Without a track the recorded frame counts as 1920 × 1080.
    EXPECT_EQ(canvasPointForSourcePoint(model, {960, 540}, layout), QPointF(720, 450));

    MouseTrackData track;
    track.frameWidth = 2880;
    track.frameHeight = 1800;
    model.setMouseTrackData(track);
    model.setCurrentCursorPosition({288, 180});
    model.setRecentClick(MouseClickEvent{3.25, {2880, 0}, false});
    const std::optional<CanvasCursorState> state = CanvasCursorState::of(model, model.currentMoment(), layout);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->point, QPointF(144, 90));
    ASSERT_TRUE(state->recentClick);
    EXPECT_EQ(state->recentClick->timestamp, 3.25);
    EXPECT_EQ(state->recentClick->position, QPointF(1440, 0));
    EXPECT_FALSE(state->recentClick->isLeftClick);
}

TEST(PreviewGeometry, TheTypingBubbleScalesWithTheVideosWidth) {
    EXPECT_DOUBLE_EQ(typingContentScale(780), 1.35);
    EXPECT_DOUBLE_EQ(typingContentScale(390), 1);
    EXPECT_DOUBLE_EQ(typingContentScale(300), 0.85);

    EditorViewModel model;
    model.setBackgroundType(BackgroundType::none);
    model.setVideoSize({780, 1688});
    const PreviewFrame frame = PreviewFrame::make(model, {780, 1688}, PlayerLayerContainerView());
    EXPECT_DOUBLE_EQ(*frame.state.typingContentScale, 1.35);
}

}  // namespace
}  // namespace kestrova
