#include "rendering/exact/export_frame_view.h"
#include "rendering/export_frame_fixtures.h"

#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::exportFrame;
using testing::solidPicture;

const QColor kVideo(40, 160, 90);

// The bounding box of the pixels of `image` that differ from `base`.
QRect changedBounds(const QImage& image, QColor base, int tolerance = 8) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (std::abs(qRed(row[x]) - base.red()) > tolerance || std::abs(qGreen(row[x]) - base.green()) > tolerance ||
                std::abs(qBlue(row[x]) - base.blue()) > tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The bounding box of the black pixels of `image` (a pointer without its
// white rim).
QRect blackBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 30) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A screen-filling video of one colour at the output's own size, the
// pointer at `position` (fractions). The editor's preview is `preview`
// points wide, so an authored point is output width / preview width pixels.
ExportFrameState pointerFrame(QSize output, QPointF position, ExportSettings settings, double previewWidth) {
    settings.preserveSourceResolution = true;
    settings.sourcePreviewWidth = previewWidth;
    settings.sourcePreviewHeight = previewWidth * output.height() / output.width();
    settings.showShadow = false;
    ExportFrameState frame = exportFrame(solidPicture(output, kVideo), QSizeF(output), std::move(settings));
    frame.cursorPosition = position;
    frame.time = 5;
    return frame;
}

ExportSettings pointerSettings(CursorStyle style, CursorClickEffect effect = CursorClickEffect::none) {
    ExportSettings settings;
    settings.cursorStyle = style;
    settings.clickEffect = effect;
    settings.ringColor = QColor(255, 0, 0);
    return settings;
}

MouseTrackData track(MouseTrackSourceKind kind, QSizeF frame, std::optional<MouseCursorShape> shape = {}) {
    MouseTrackData mouse;
    mouse.sourceKind = kind;
    mouse.frameWidth = frame.width();
    mouse.frameHeight = frame.height();
    mouse.positions = {{0, QPointF(100, 200), shape}, {10, QPointF(100, 200), shape}};
    return mouse;
}

KeyboardTrackData typedHello(double start) {
    KeyboardTrackData keyboard;
    const QString word = QStringLiteral("HELLO");
    for (int i = 0; i < word.size(); ++i) {
        KeyboardEvent event;
        event.timestamp = start + 0.1 * i;
        event.keys = {QString(word[i])};
        keyboard.events.push_back(event);
    }
    return keyboard;
}

// The arrow's black tip lands on the pointer's output pixel; its height is 24
// points × cursorSize × output pixels per point, and the frame's zoom does not
// enlarge it.
TEST(ExportFramePointer, PointerAtItsOutputPixelSizedByThePreviewScale) {
    ExportSettings settings = pointerSettings(CursorStyle::defaultArrow);
    settings.cursorSize = 1.5;
    // A 960-point preview of a 1920-pixel output: two pixels per point.
    ExportFrameState frame = pointerFrame({1920, 1080}, {0.5, 0.25}, settings, 960);
    QRect atZoomOne;
    for (const double zoom : {1.0, 2.0}) {
        frame.zoom = zoom;
        const ExportFrameView view(frame);
        ASSERT_TRUE(view.cursorOverlayLayer());
        EXPECT_DOUBLE_EQ(view.cursorOverlayLayer()->size, 3) << "zoom " << zoom;

        const QImage image = view.render();
        const QRect tip = blackBounds(image);
        EXPECT_NEAR(tip.left(), 960, 1) << "zoom " << zoom;
        EXPECT_NEAR(tip.top(), 270, 1) << "zoom " << zoom;
        const QRect arrow = changedBounds(image, kVideo);
        EXPECT_GT(arrow.height(), 0.75 * 72) << "zoom " << zoom;
        EXPECT_LE(arrow.height(), 72 + 3) << "zoom " << zoom;
        if (zoom == 1) atZoomOne = arrow;
        else EXPECT_EQ(arrow, atZoomOne);
    }
}

// Every size the size control offers is drawn, whatever the canvas: the
// lens at the largest size on a canvas smaller than the lens, and on a 1080p
// output of a small preview (an overlay size of 12.8). A stored size beyond
// the control's range comes from a damaged project and draws nothing.
TEST(ExportFramePointer, EveryOfferedSizeOnEveryCanvas) {
    struct Case {
        std::string name;
        QSize output;
        double previewWidth;
        CursorStyle style;
        double cursorSize;
        bool drawn;
    };
    const Case cases[] = {
        {"lens 2 on a 300-point canvas", {300, 168}, 300, CursorStyle::liquidLens, 2, true},
        {"lens 2 on 1080p of a 300-point preview", {1920, 1080}, 300, CursorStyle::liquidLens, 2, true},
        {"big arrow 2 on a 120-point canvas", {120, 68}, 120, CursorStyle::bigArrow, 2, true},
        {"hand 0.5 on a 120-point canvas", {120, 68}, 120, CursorStyle::pointer, 0.5, true},
        {"beacon 2 on 1080p of a 300-point preview", {1920, 1080}, 300, CursorStyle::beaconArrow, 2, true},
        {"lens 2.5 (damaged)", {640, 360}, 640, CursorStyle::liquidLens, 2.5, false},
        {"arrow 1e9 (damaged)", {640, 360}, 640, CursorStyle::defaultArrow, 1e9, false},
        {"arrow not a number", {640, 360}, 640, CursorStyle::defaultArrow, std::nan(""), false},
    };
    for (const Case& c : cases) {
        ExportSettings settings = pointerSettings(c.style, CursorClickEffect::ring);
        settings.cursorSize = c.cursorSize;
        ExportFrameState frame = pointerFrame(c.output, {0.5, 0.5}, settings, c.previewWidth);
        frame.recentClick = MouseClickEvent{4.9, QPointF(0.5, 0.5), true};
        const ExportFrameView view(frame);
        EXPECT_EQ(view.cursorOverlayLayer().has_value(), c.drawn) << c.name;
        const QRect drawn = changedBounds(view.render(), kVideo);
        EXPECT_EQ(!drawn.isNull(), c.drawn) << c.name;
        if (c.drawn) {
            EXPECT_TRUE(drawn.contains(c.output.width() / 2, c.output.height() / 2)) << c.name;
        }
    }
}

// When the cursor layer exists, and which look it draws.
TEST(ExportFramePointer, LayerOnlyWithAPointerAndSomethingToDraw) {
    const MouseClickEvent click{4.9, QPointF(0.25, 0.5), true};
    struct Case {
        std::string name;
        bool showCursorOverlay;
        bool hasPosition;
        CursorStyle style;
        CursorClickEffect effect;
        std::optional<MouseTrackSourceKind> recording;
        bool layer;
    };
    const Case cases[] = {
        {"overlay off, with a click", false, true, CursorStyle::bigArrow, CursorClickEffect::ripple, {}, false},
        {"no pointer position", true, false, CursorStyle::bigArrow, CursorClickEffect::ripple, {}, false},
        {"hidden without an effect", true, true, CursorStyle::hidden, CursorClickEffect::none, {}, false},
        {"device recording without an effect", true, true, CursorStyle::bigArrow, CursorClickEffect::none,
         MouseTrackSourceKind::iosDevice, false},
        {"hidden with a ripple", true, true, CursorStyle::hidden, CursorClickEffect::ripple, {}, true},
        {"device recording with a ripple", true, true, CursorStyle::bigArrow, CursorClickEffect::ripple,
         MouseTrackSourceKind::iosDevice, true},
    };
    for (const Case& c : cases) {
        ExportSettings settings = pointerSettings(c.style, c.effect);
        if (c.recording) settings.mouseTrackData = track(*c.recording, {1280, 720});
        ExportFrameState frame = pointerFrame({1280, 720}, {0.75, 0.25}, settings, 1280);
        frame.showCursorOverlay = c.showCursorOverlay;
        if (!c.hasPosition) frame.cursorPosition.reset();
        frame.recentClick = click;
        const ExportFrameView view(frame);
        const QRect drawn = changedBounds(view.render(), kVideo);
        EXPECT_EQ(view.cursorOverlayLayer().has_value(), c.layer) << c.name;
        if (!c.layer) {
            EXPECT_TRUE(drawn.isNull()) << c.name;
            continue;
        }
        // No pointer: only the ripple, centred on the click at (320, 360),
        // which keeps its time.
        EXPECT_EQ(view.cursorOverlayLayer()->style, CursorStyle::hidden) << c.name;
        EXPECT_EQ(view.cursorOverlayLayer()->recentClick->position, QPointF(320, 360)) << c.name;
        EXPECT_EQ(view.cursorOverlayLayer()->recentClick->timestamp, 4.9) << c.name;
        EXPECT_FALSE(drawn.isNull()) << c.name;
        EXPECT_NEAR(drawn.center().x(), 320, 1.5) << c.name;
        EXPECT_NEAR(drawn.center().y(), 360, 1.5) << c.name;
    }
}

// A screen recording shows its pointer (auto following the recorded shape)
// and never a typing bubble; a phone recording shows no pointer, and its
// typed text beside the point where it was typed.
TEST(ExportFramePointer, ScreenAndDeviceRecordings) {
    const QSize output(1280, 720);
    const QPointF pointer(0.5, 0.5);  // (640, 360)
    struct Case {
        std::string name;
        CursorStyle style;
        std::optional<MouseTrackSourceKind> recording;
        std::optional<MouseCursorShape> shape;
        bool typed;
        CursorStyle effective;
        bool centredOnPointer;  // the I-beam; the arrows start at their tip
        bool bubble;
    };
    const Case cases[] = {
        {"auto without a mouse track", CursorStyle::automatic, {}, {}, false, CursorStyle::automatic, false, false},
        {"auto over text", CursorStyle::automatic, MouseTrackSourceKind::screen, MouseCursorShape::iBeam, false,
         CursorStyle::iBeam, true, false},
        {"auto over an arrow", CursorStyle::automatic, MouseTrackSourceKind::screen, MouseCursorShape::arrow, false,
         CursorStyle::bigArrow, false, false},
        {"big arrow, screen, typing", CursorStyle::bigArrow, MouseTrackSourceKind::screen, {}, true,
         CursorStyle::bigArrow, false, false},
        {"big arrow, phone, typing", CursorStyle::bigArrow, MouseTrackSourceKind::iosDevice, {}, true,
         CursorStyle::hidden, false, true},
    };
    for (const Case& c : cases) {
        ExportSettings settings = pointerSettings(c.style);
        // The track's frame is half the output: its point (100, 200) is the
        // output's (200, 400).
        if (c.recording) settings.mouseTrackData = track(*c.recording, {640, 360}, c.shape);
        if (c.typed) settings.keyboardTrackData = typedHello(4.5);
        const ExportFrameState frame = pointerFrame(output, pointer, settings, 1280);
        const ExportFrameView view(frame);
        EXPECT_EQ(view.effectiveCursorStyle(), c.effective) << c.name;
        EXPECT_EQ(view.typingOverlayLayer().has_value(), c.bubble) << c.name;

        const QImage image = view.render();
        const QRect nearPointer = changedBounds(image.copy(540, 260, 200, 200), kVideo).translated(540, 260);
        if (c.effective == CursorStyle::hidden) {
            EXPECT_TRUE(nearPointer.isNull()) << c.name;
        } else if (c.centredOnPointer) {
            EXPECT_NEAR(nearPointer.center().x(), 640, 2) << c.name;
            EXPECT_NEAR(nearPointer.center().y(), 360, 2) << c.name;
        } else {
            const QRect tip = blackBounds(image.copy(540, 260, 200, 200)).translated(540, 260);
            EXPECT_NEAR(tip.left(), 640, 1) << c.name;
            EXPECT_NEAR(tip.top(), 360, 1) << c.name;
        }
        // The bubble lies right of and above its anchor at (200, 400).
        const QRect bubbleArea = changedBounds(image.copy(0, 0, 500, 500), kVideo);
        if (c.bubble) {
            ASSERT_FALSE(bubbleArea.isNull()) << c.name;
            EXPECT_GT(bubbleArea.left(), 200) << c.name;
            EXPECT_LT(bubbleArea.left(), 200 + 30) << c.name;
            EXPECT_LT(bubbleArea.bottom(), 400) << c.name;
            EXPECT_GT(bubbleArea.bottom(), 400 - 40) << c.name;
        } else {
            EXPECT_TRUE(bubbleArea.isNull()) << c.name;
        }
    }
}

// The liquid lens magnifies the composed frame (background, video and
// annotations); no other look gets it. Drawing the frame from the lens's copy
// leaves the frame outside the lens as it is.
TEST(ExportFramePointer, LiquidLensMagnifiesTheComposedFrame) {
    const QColor background(200, 30, 30);
    ExportSettings settings = pointerSettings(CursorStyle::liquidLens);
    settings.background = ExportBackground::solidColor(background);
    settings.padding = 0.2;
    settings.cornerRadius = 0;
    settings.showShadow = false;
    ExportFrameState frame = exportFrame(solidPicture({640, 360}, kVideo), {640, 360}, settings);
    // The video window is (25.6, 14.4, 588.8, 331.2); the pointer 10 pixels
    // right of its left edge.
    frame.cursorPosition = QPointF(35.6 / 640, 0.5);

    const ExportFrameView lens(frame);
    const std::optional<CursorEffectOverlay> layer = lens.cursorOverlayLayer();
    ASSERT_TRUE(layer && layer->liquidLensSourceContent);
    QImage source(640, 360, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        QPainter painter(&source);
        layer->liquidLensSourceContent(painter);
    }
    EXPECT_EQ(QColor(source.pixel(5, 5)), background);
    EXPECT_EQ(QColor(source.pixel(320, 180)), kVideo);
    EXPECT_EQ(QColor(source.pixel(20, 180)), background);

    // The same frame with other settings (the lens's view reads this frame's
    // own until it has drawn).
    std::shared_ptr<ExportSettings> others = std::make_shared<ExportSettings>(*frame.settings);
    ExportFrameState other = frame;
    other.settings = others;
    for (const CursorStyle style : {CursorStyle::defaultArrow, CursorStyle::beaconArrow, CursorStyle::pointer}) {
        others->cursorStyle = style;
        EXPECT_FALSE(ExportFrameView(other).cursorOverlayLayer()->liquidLensSourceContent) << enumText(style).toStdString();
    }
    others->cursorStyle = CursorStyle::liquidLens;
    others->mouseTrackData = track(MouseTrackSourceKind::iosDevice, {640, 360});
    EXPECT_FALSE(ExportFrameView(other).liquidLensSourceView());

    // Magnified 1.85 times: 14 pixels left of the lens centre shows the
    // video 7.6 left of the pointer, 24 left shows the background 13 left.
    const QImage image = lens.render();
    const QRgb video = image.pixel(36 - 14, 190);
    const QRgb beyond = image.pixel(36 - 24, 190);
    EXPECT_GT(qGreen(video), qRed(video));
    EXPECT_GT(qRed(beyond), qGreen(beyond));
    // Outside the lens the frame is the composed one.
    EXPECT_EQ(QColor(image.pixel(5, 5)), background);
    EXPECT_EQ(QColor(image.pixel(634, 354)), background);
    EXPECT_EQ(QColor(image.pixel(320, 180)), kVideo);
}

// Mouse-track pixels follow the zoomed video: scaled about the window's
// centre and panned to the zoom centre, both held as the video holds them, so
// the pointer stays on its pixel of the video.
TEST(ExportFramePointer, MouseTrackPointsFollowTheZoomedVideo) {
    // Padding 0.2: the window is (76.8, 43.2, 1766.4, 993.6); the track's
    // frame is the source's 1920 × 1080, so 480 track pixels are a quarter
    // of the window's width.
    struct Case {
        std::string name;
        QSizeF trackFrame;
        double zoom, centerX, centerY;
        QPointF point;
        QPointF expected;
    };
    const Case cases[] = {
        {"zoom 1, the frame's corner", {1920, 1080}, 1, 0.5, 0.5, {0, 0}, {76.8, 43.2}},
        {"zoom 2, the middle stays", {1920, 1080}, 2, 0.5, 0.5, {960, 540}, {960, 540}},
        {"zoom 2, a quarter left moves to a half", {1920, 1080}, 2, 0.5, 0.5, {480, 540}, {960 - 883.2, 540}},
        {"a zoom below 1 is none", {1920, 1080}, 0.5, 0.5, 0.5, {0, 0}, {76.8, 43.2}},
        {"a centre beyond the edge is held at the edge", {1920, 1080}, 2, 1.2, 0.5, {960, 540}, {960 - 1766.4, 540}},
        {"a centre that is not a number is the middle", {1920, 1080}, 2, NAN, 0.5, {480, 540}, {960 - 883.2, 540}},
        {"a frame without size is one pixel", {0, -5}, 1, 0.5, 0.5, {0.5, 0.25}, {76.8 + 883.2, 43.2 + 248.4}},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.background = ExportBackground::solidColor(Qt::blue);
        settings.padding = 0.2;
        MouseTrackData mouse;
        mouse.frameWidth = c.trackFrame.width();
        mouse.frameHeight = c.trackFrame.height();
        settings.mouseTrackData = mouse;
        ExportFrameState frame = exportFrame(solidPicture({1920, 1080}, kVideo), {1920, 1080}, settings);
        frame.zoom = c.zoom;
        frame.centerX = c.centerX;
        frame.centerY = c.centerY;
        const QPointF mapped = ExportFrameView(frame).mouseTrackPointToOutput(c.point);
        EXPECT_NEAR(mapped.x(), c.expected.x(), 1e-6) << c.name;
        EXPECT_NEAR(mapped.y(), c.expected.y(), 1e-6) << c.name;
    }
    ExportFrameState untracked = exportFrame(solidPicture({64, 36}, kVideo), {1920, 1080}, ExportSettings{});
    EXPECT_EQ(ExportFrameView(untracked).mouseTrackPointToOutput({300, 300}), QPointF(0, 0));
}

}  // namespace
}  // namespace kestrova
