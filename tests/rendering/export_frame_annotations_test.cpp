#include "project/annotation.h"
#include "rendering/exact/annotation_pictures.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_frame_fixtures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrova {
namespace {

const QColor kBackground(40, 40, 40);
const QColor kVideo(200, 200, 200);
const QSizeF kOutput(1920, 1080);

// A 1080p frame of a 1080p recording with padding 0.2, authored on a preview
// of the output's size: one preview point is one output pixel, and the video
// window is (76.8, 43.2, 1766.4, 993.6) in both.
ExportSettings settingsWith(std::vector<Annotation> annotations) {
    ExportSettings settings;
    settings.background = ExportBackground::solidColor(kBackground);
    settings.padding = 0.2;
    settings.cornerRadius = 0;
    settings.showShadow = false;
    settings.sourcePreviewWidth = kOutput.width();
    settings.sourcePreviewHeight = kOutput.height();
    settings.annotations = std::move(annotations);
    return settings;
}

ExportFrameState frameAt(double time, ExportSettings settings) {
    ExportFrameState frame = testing::exportFrame(testing::solidPicture({1920, 1080}, kVideo), kOutput, std::move(settings));
    frame.time = time;
    return frame;
}

QImage rendered(const ExportFrameState& frame) { return ExportFrameView(frame).render(); }

// An annotation shown from 0 to 10 s without an entrance, centred on the
// frame.
Annotation shown(AnnotationType type) {
    Annotation a;
    a.id = QUuid::createUuid();
    a.type = type;
    a.startTime = 0;
    a.endTime = 10;
    a.animationStyle = AnnotationAnimationStyle::none;
    a.position = {0.5, 0.5};
    return a;
}

bool near(QColor actual, QColor expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QColor blend(QColor over, QColor under, double opacity) {
    return QColor::fromRgbF(float(over.redF() * opacity + under.redF() * (1 - opacity)),
                            float(over.greenF() * opacity + under.greenF() * (1 - opacity)),
                            float(over.blueF() * opacity + under.blueF() * (1 - opacity)));
}

// Where the drawing centred on the frame begins in row `y`: going left from
// the centre, the first column followed by four of `background` (a single
// antialiased pixel of text may match it by chance).
int leftEdge(const QImage& image, int y, QColor background) {
    const auto bare = [&](int x) {
        for (int i = 1; i <= 4; ++i)
            if (x - i < 0 || !near(image.pixelColor(x - i, y), background)) return false;
        return true;
    };
    int x = image.width() / 2;
    while (x > 0 && !bare(x)) --x;
    return x;
}

#define EXPECT_COLOR(image, x, y, expected) \
    EXPECT_TRUE(near((image).pixelColor(x, y), expected)) << "at " << (x) << ", " << (y) << ": " \
                                                          << (image).pixelColor(x, y).name().toStdString()

// Preview points keep their place relative to the video window: the preview
// (1440 × 900 when not known) shows the window at (57.6, 77.4, 1324.8,
// 745.2), the output at (76.8, 43.2, 1766.4, 993.6).
TEST(ExportFrameAnnotations, PreviewPointToOutput) {
    ExportSettings settings = settingsWith({});
    settings.sourcePreviewWidth = 0;
    settings.sourcePreviewHeight = -5;
    const ExportFrameState frame = frameAt(0, settings);
    const ExportFrameView view(frame);
    const std::vector<std::pair<QPointF, QPointF>> cases = {
        {{0.5, 0.5}, {960, 540}},
        {{57.6 / 1440, 77.4 / 900}, {76.8, 43.2}},
        {{0, 0}, {0, -60}},
        {{1, 1}, {1920, 1140}},
    };
    for (const auto& [preview, output] : cases) {
        const QPointF mapped = view.previewPointToOutput(preview);
        EXPECT_NEAR(mapped.x(), output.x(), 1e-6) << preview.x() << ", " << preview.y();
        EXPECT_NEAR(mapped.y(), output.y(), 1e-6) << preview.x() << ", " << preview.y();
    }
}

// A mask lies on the video: a zoom moves and enlarges it with the picture.
// A solid white 100 × 100 mask placed on the canvas at (0.25, 0.5), that is
// (480, 540), zoomed 2 about 0.2 across: the video's point there goes to
// (1059.84, 540) and the mask to 200 × 200 about it. One whose size is no
// number draws nothing.
TEST(ExportFrameAnnotations, APrivacyMaskMovesWithTheZoomedVideo) {
    Annotation mask = shown(AnnotationType::privacyMask);
    mask.position = {0.25, 0.5};
    mask.privacyMaskStyle = PrivacyMaskStyle::solid;
    mask.privacyMaskColor = Qt::white;
    mask.privacyMaskOpacity = 1;
    mask.privacyMaskCornerRadius = 0;
    mask.overlaySize = {100, 100};
    ExportFrameState frame = frameAt(5, settingsWith({mask}));
    EXPECT_COLOR(rendered(frame), 480 + 45, 540 + 45, Qt::white) << "at rest";
    frame.zoom = 2;
    frame.centerX = 0.2;
    const QImage zoomed = rendered(frame);
    EXPECT_COLOR(zoomed, 1060 - 95, 540 - 95, Qt::white);
    EXPECT_COLOR(zoomed, 1060 + 95, 540 + 95, Qt::white);
    EXPECT_COLOR(zoomed, 1060 + 105, 540, kVideo);
    EXPECT_COLOR(zoomed, 480, 540, kVideo) << "nothing left where it lay unzoomed";
    const ExportFrameView view(frame);
    const QRectF shown = view.privacyMaskPlacement(mask).shownRect();
    EXPECT_NEAR(shown.center().x(), 1059.84, 1e-6);
    EXPECT_NEAR(shown.width(), 200, 1e-6);

    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        mask.overlaySize = {bad, 100};
        EXPECT_EQ(rendered(frameAt(5, settingsWith({mask}))), rendered(frameAt(5, settingsWith({}))));
    }
}

// A mask anchored to the recording lies on its pixels of the recorded frame,
// its lengths points of that frame drawn 1440 wide: at (0.25, 0.5) of the
// 1766.4-wide content, 240 points are 294.4 pixels. A crop that keeps those
// pixels where they were keeps the mask there, though the video window moved.
TEST(ExportFrameAnnotations, AMaskOnTheRecordingKeepsToItsPixels) {
    Annotation mask = shown(AnnotationType::privacyMask);
    mask.anchoredToRecording = true;
    mask.position = {0.25, 0.5};  // (518.4, 540)
    mask.privacyMaskStyle = PrivacyMaskStyle::solid;
    mask.privacyMaskColor = Qt::white;
    mask.privacyMaskOpacity = 1;
    mask.privacyMaskCornerRadius = 0;
    mask.overlaySize = {240, 60};
    ExportSettings whole = settingsWith({mask});
    ExportSettings cropped = whole;
    cropped.canvasCropEnabled = true;
    cropped.canvasCropRegion = {0.25, 0, 0.5, 1};  // the window 518.4...1401.6, the content as before
    for (const ExportSettings& settings : {whole, cropped}) {
        const QImage image = rendered(frameAt(5, settings));
        EXPECT_COLOR(image, 518 + 140, 540, Qt::white);
        EXPECT_COLOR(image, 520, 540 + 25, Qt::white);
        EXPECT_COLOR(image, 518 + 152, 540, kVideo);
    }
}

TEST(ExportFrameAnnotations, KeystrokeKeysWithAndWithoutAKeyboardTrack) {
    const auto keys = [](KeystrokeMode mode, std::vector<QString> stored, const KeyboardTrackData* track) {
        Annotation a = shown(AnnotationType::keystroke);
        a.keystrokeMode = mode;
        a.keys = std::move(stored);
        return exact_detail::keystrokeKeys(a, 5, track);
    };
    using K = std::vector<QString>;
    const KeyboardTrackData track{{KeyboardEvent{QUuid(), 4.2, {"⌥", "Tab"}}}};
    const KeyboardTrackData quiet{{KeyboardEvent{QUuid(), 1, {"⌥", "Tab"}}}};
    EXPECT_EQ(keys(KeystrokeMode::automatic, {"a"}, nullptr), K{});
    EXPECT_EQ(keys(KeystrokeMode::automatic, {"⌘", "K"}, nullptr), (K{"⌘", "K"}));
    EXPECT_EQ(keys(KeystrokeMode::automatic, {"⌘", "K"}, &track), (K{"⌥", "Tab"}));
    EXPECT_EQ(keys(KeystrokeMode::automatic, {"⌘", "K"}, &quiet), (K{"⌘", "K"}));
    EXPECT_EQ(keys(KeystrokeMode::automatic, {"a"}, &quiet), K{});
    EXPECT_EQ(keys(KeystrokeMode::custom, {"a"}, &track), K{"a"});
}

// The light badge is one fixed light grey (sRGB 0.93) whatever the desktop's
// palette; the dark one is black at 85 %. An automatic badge without keys
// draws nothing; a custom one without keys draws its empty box.
TEST(ExportFrameAnnotations, KeystrokeBadge) {
    const auto badgeAt = [](int keyStyle, KeystrokeMode mode, std::vector<QString> stored) {
        Annotation a = shown(AnnotationType::keystroke);
        a.keyStyle = keyStyle;
        a.keystrokeMode = mode;
        a.keys = std::move(stored);
        a.keySize = 28;
        return rendered(frameAt(5, settingsWith({a})));
    };
    // Inside the badge's left padding (16 px), past its shadow.
    const QImage light = badgeAt(0, KeystrokeMode::custom, {"⌘", "K"});
    const QImage classic = badgeAt(1, KeystrokeMode::custom, {"⌘", "K"});
    const QImage dark = badgeAt(2, KeystrokeMode::custom, {"⌘", "K"});
    const int left = leftEdge(light, 540, kVideo);
    EXPECT_COLOR(light, left + 12, 540, QColor(237, 237, 237));
    EXPECT_COLOR(classic, left + 12, 540, QColor(237, 237, 237));
    // Its shadow (black 0.5 of its 0.85) shows through it.
    EXPECT_COLOR(dark, left + 12, 540, blend(Qt::black, blend(Qt::black, kVideo, 0.5 * 0.85), 0.85));
    EXPECT_LT(left, 930) << "the keys widen the badge";

    const QImage plain = rendered(frameAt(5, settingsWith({})));
    EXPECT_EQ(badgeAt(0, KeystrokeMode::automatic, {"a"}), plain);
    const QImage empty = badgeAt(0, KeystrokeMode::custom, {});
    EXPECT_COLOR(empty, 960, 540, QColor(237, 237, 237));
    EXPECT_COLOR(empty, 960 - 20, 540, kVideo) << "32 px wide";

    // On the editor's canvas an empty custom badge shows only while edited.
    Annotation custom = shown(AnnotationType::keystroke);
    custom.keystrokeMode = KeystrokeMode::custom;
    ExportFrameState onCanvas = frameAt(5, settingsWith({custom}));
    onCanvas.editorCanvas = true;
    EXPECT_EQ(rendered(onCanvas), plain);
}

// A box 200 × 100 at the centre, 0.25 s into a 0.5 s draw animation: the left
// and bottom edges are drawn, the right and top not yet.
TEST(ExportFrameAnnotations, DrawBoxHalfDrawnAtHalfItsAnimation) {
    Annotation box = shown(AnnotationType::drawBox);
    box.drawBoxSize = {200, 100};
    box.drawBoxWidth = 4;
    box.drawBoxColor = Qt::red;
    box.drawAnimationDuration = 0.5;
    const QImage half = rendered(frameAt(0.25, settingsWith({box})));
    EXPECT_COLOR(half, 860, 540, Qt::red);
    EXPECT_COLOR(half, 960, 590, Qt::red);
    EXPECT_COLOR(half, 1060, 540, kVideo);
    EXPECT_COLOR(half, 960, 490, kVideo);
    const QImage whole = rendered(frameAt(0.5, settingsWith({box})));
    EXPECT_COLOR(whole, 1060, 540, Qt::red);
    EXPECT_COLOR(whole, 960, 490, Qt::red);
}

// Radius 5 at scale 1 opens a hole of 20; dimming 1 darkens by 0.95. The
// spotlight lies beneath a mask listed before it, and follows the pointer.
TEST(ExportFrameAnnotations, SpotlightRadiusFloorOrderAndPointer) {
    Annotation spotlight = shown(AnnotationType::spotlight);
    spotlight.spotlightRadius = 5;
    spotlight.spotlightDimming = 1;
    Annotation mask = shown(AnnotationType::privacyMask);
    mask.position = {0.25, 0.25};
    mask.privacyMaskStyle = PrivacyMaskStyle::solid;
    mask.privacyMaskColor = Qt::white;
    mask.privacyMaskOpacity = 1;
    mask.overlaySize = {100, 100};
    ExportFrameState frame = frameAt(5, settingsWith({mask, spotlight}));
    const QImage image = rendered(frame);
    EXPECT_COLOR(image, 960 + 17, 540, kVideo);
    EXPECT_COLOR(image, 960 + 23, 540, blend(Qt::black, kVideo, 0.95));
    EXPECT_COLOR(image, 480, 270, Qt::white) << "the mask is not dimmed";

    frame.cursorPosition = QPointF(0.75, 0.25);
    frame.showCursorOverlay = false;
    const QImage following = rendered(frame);
    EXPECT_COLOR(following, 1440, 270, kVideo);
    EXPECT_COLOR(following, 960, 540, blend(Qt::black, kVideo, 0.95));
}

// A camera picture red above and blue below its middle, 400 × 300 at the
// centre.
struct CameraCase {
    Annotation annotation = shown(AnnotationType::camera);
    QImage picture{400, 300, QImage::Format_RGB32};

    CameraCase() {
        annotation.cameraShape = CameraShapeStyle::rectangle;
        annotation.overlaySize = {400, 300};
        annotation.cameraShadowOpacity = 0;
        annotation.cameraDisplayMode = CameraDisplayMode::pip;
        picture.fill(Qt::blue);
        QPainter(&picture).fillRect(0, 0, 400, 150, Qt::red);
    }

    QImage render(double time, bool withPicture = true) const {
        ExportFrameState frame = frameAt(time, settingsWith({annotation}));
        if (withPicture) frame.cameraFrames[annotation.id] = picture;
        return rendered(frame);
    }
};

TEST(ExportFrameAnnotations, CameraPlacementOffsetAndFade) {
    CameraCase camera;
    // A positive vertical offset moves the picture up: by 300 × 0.5 × 0.5.
    camera.annotation.cameraOffsetY = 0.5;
    const QImage raised = camera.render(5);
    EXPECT_COLOR(raised, 960, 540 - 85, Qt::red);
    EXPECT_COLOR(raised, 960, 540 - 65, Qt::blue);
    EXPECT_COLOR(raised, 960, 540 + 140, kVideo) << "uncovered below";
    camera.annotation.cameraOffsetY = 0;

    // 0.09 s after its start and after its end: half faded, at 97 % about
    // the frame's centre.
    for (const double t : {0.09, 10.09}) {
        const QImage fading = camera.render(t);
        EXPECT_COLOR(fading, 960, 600, blend(Qt::blue, kVideo, 0.5)) << t;
        EXPECT_COLOR(fading, 960 + 197, 600, kVideo) << t << ": 0.97 of 200";
        EXPECT_COLOR(fading, 960 + 190, 600, blend(Qt::blue, kVideo, 0.5)) << t;
    }
    EXPECT_EQ(camera.render(10.18), rendered(frameAt(10.18, settingsWith({}))));

    // Without a picture: the shape in the system grey at 30 %.
    EXPECT_COLOR(camera.render(5, false), 960, 540, blend(QColor(142, 142, 147), kVideo, 0.3));

    // Half right on 1080p: the bottom-right 403.2 × 302.4 frame 38.4 from the
    // edges, whatever its own position.
    camera.annotation.cameraDisplayMode = CameraDisplayMode::halfRight;
    camera.annotation.position = {0.1, 0.1};
    const QImage corner = camera.render(5);
    EXPECT_COLOR(corner, 1482, 745, Qt::red);
    EXPECT_COLOR(corner, 1878, 1038, Qt::blue);
    EXPECT_COLOR(corner, 1474, 900, kVideo);
    EXPECT_COLOR(corner, 1884, 900, kBackground);
}

// The editor's stand-ins: the "No Video" card (black at 80 %, a white camera
// symbol over grey text) for an overlay without a camera file, an empty frame
// for one whose file gave no picture; the export keeps its grey one.
TEST(ExportFrameAnnotations, CameraPlaceholdersOfTheEditor) {
    CameraCase camera;
    camera.annotation.cameraBorderWidth = 4;
    camera.annotation.cameraBorderColor = Qt::green;
    ExportFrameState frame = frameAt(5, settingsWith({camera.annotation}));
    frame.editorCanvas = true;
    const QImage card = rendered(frame);
    // The frame is (760, 390, 400, 300); the symbol's 24-point square and,
    // 8 below it, the caption sit in a column centred on it.
    EXPECT_COLOR(card, 780, 410, blend(Qt::black, kVideo, 0.8));
    EXPECT_COLOR(card, 760, 540, Qt::green) << "the border";
    const auto count = [&](QRect area, QColor color, int tolerance) {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) found += near(card.pixelColor(x, y), color, tolerance);
        return found;
    };
    const QRect symbol(948, 518, 24, 24);
    const QRect caption(920, 550, 80, 16);
    EXPECT_GT(count(symbol, Qt::white, 10), 40);
    EXPECT_EQ(count(caption, Qt::white, 10), 0);
    EXPECT_GT(count(caption, QColor(142, 142, 147), 20), 10);
    EXPECT_EQ(count(symbol.translated(0, -40), Qt::white, 10) + count(caption.translated(0, 30), Qt::white, 10), 0)
        << "nothing above the symbol or below the caption";

    camera.annotation.cameraVideoURL = "camera.mp4";
    frame.settings = std::make_shared<ExportSettings>(settingsWith({camera.annotation}));
    const QImage empty = rendered(frame);
    EXPECT_COLOR(empty, 960, 540, kVideo) << "no picture yet: the frame is empty";
    EXPECT_COLOR(empty, 760, 540, Qt::green);
    frame.editorCanvas = false;
    EXPECT_COLOR(rendered(frame), 960, 540, blend(QColor(142, 142, 147), kVideo, 0.3));
}

// The picture is cut to the shape with soft edges: a circle 300 wide shows
// partly covered pixels along its outline. The shadow falls below, and a
// picture moved by a whole offset leaves its side of the frame empty rather
// than repeating.
TEST(ExportFrameAnnotations, CameraShapeEdgesAndOffsets) {
    CameraCase camera;
    camera.annotation.cameraShape = CameraShapeStyle::circle;
    const QImage circle = camera.render(5);
    int partial = 0;
    for (int x = 800; x < 960; ++x) {
        const QColor c = circle.pixelColor(x, 450);
        partial += !near(c, kVideo) && !near(c, Qt::red);
    }
    EXPECT_GE(partial, 1);
    EXPECT_COLOR(circle, 815, 440, kVideo) << "outside the circle of radius 150";
    EXPECT_COLOR(circle, 825, 500, Qt::red);

    // Its shadow, blurred over 10 and cast 5 down: darker below the frame
    // than above it, gone 20 away.
    camera.annotation.cameraShape = CameraShapeStyle::rectangle;
    camera.annotation.cameraShadowOpacity = 1;
    const QImage shadowed = camera.render(5);
    EXPECT_LT(shadowed.pixelColor(960, 690 + 4).red() + 40, shadowed.pixelColor(960, 390 - 4).red());
    EXPECT_LT(shadowed.pixelColor(960, 390 - 4).red(), kVideo.red());
    EXPECT_COLOR(shadowed, 960, 690 + 5 + 20, kVideo);
    camera.annotation.cameraShadowOpacity = 0;

    camera.annotation.cameraOffsetX = 1;
    const QImage moved = camera.render(5);
    EXPECT_COLOR(moved, 770, 450, kVideo) << "the left half is empty";
    EXPECT_COLOR(moved, 970, 450, Qt::red);
    EXPECT_COLOR(moved, 1150, 650, Qt::blue);
}

// The editor's canvas edits one annotation: it shows at any time, without its
// entrance or exit, a camera whole and a spotlight at its own place.
TEST(ExportFrameAnnotations, TheAnnotationBeingEditedShowsAsEdited) {
    CameraCase camera;
    camera.annotation.animationStyle = AnnotationAnimationStyle::rise;
    Annotation text = shown(AnnotationType::text);
    text.text = QStringLiteral("Edited");
    text.startTime = 2;
    text.endTime = 4;
    Annotation spotlight = shown(AnnotationType::spotlight);
    spotlight.position = {0.25, 0.25};
    spotlight.spotlightRadius = 60;
    spotlight.spotlightDimming = 0.5;
    Annotation arrow = shown(AnnotationType::arrow);
    arrow.endTime = 4;
    ExportFrameState frame = frameAt(10.09, settingsWith({arrow, spotlight, camera.annotation, text}));
    frame.cameraFrames[camera.annotation.id] = camera.picture;
    frame.cursorPosition = QPointF(0.75, 0.75);
    frame.showCursorOverlay = false;
    const auto shownIDs = [&](double t) {
        frame.time = t;
        std::vector<QUuid> ids;
        for (const Annotation* a : ExportFrameView(frame).visibleAnnotations()) ids.push_back(a->id);
        return ids;
    };
    // Spotlights first, then the others in their order; the 2-4 s text at 4
    // but not at 4.01, the camera until 0.18 s past its end.
    EXPECT_EQ(shownIDs(4), (std::vector<QUuid>{spotlight.id, arrow.id, camera.annotation.id, text.id}));
    EXPECT_EQ(shownIDs(4.01), (std::vector<QUuid>{spotlight.id, camera.annotation.id}));
    EXPECT_EQ(shownIDs(10.18), std::vector<QUuid>{camera.annotation.id});
    frame.editingAnnotationID = text.id;
    EXPECT_EQ(shownIDs(10.18), (std::vector<QUuid>{camera.annotation.id, text.id}));

    // Half faded and at 97 % unless edited.
    frame.time = 10.09;
    frame.editingAnnotationID = std::nullopt;
    EXPECT_COLOR(rendered(frame), 960 + 197, 600, kVideo);
    frame.editingAnnotationID = camera.annotation.id;
    const QImage editedCamera = rendered(frame);
    EXPECT_COLOR(editedCamera, 960 + 197, 600, Qt::blue);
    EXPECT_COLOR(editedCamera, 960, 600, Qt::blue);

    // The spotlight's hole follows the pointer unless edited.
    frame.time = 5;
    frame.editingAnnotationID = std::nullopt;
    const QImage following = rendered(frame);
    EXPECT_COLOR(following, 480, 270, blend(Qt::black, kVideo, 0.5));
    EXPECT_COLOR(following, 1440, 810, kVideo);
    frame.editingAnnotationID = spotlight.id;
    const QImage placed = rendered(frame);
    EXPECT_COLOR(placed, 480, 270, kVideo);
    EXPECT_COLOR(placed, 1440, 810, blend(Qt::black, kVideo, 0.5));
}

// Text is drawn as typed: markup shows as its characters and loads nothing.
TEST(ExportFrameAnnotations, TextIsPlain) {
    QTemporaryDir folder;
    const QString picture = folder.filePath("red.png");
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    Annotation text = shown(AnnotationType::text);
    text.textStyle = TextAnnotationStyle::label;
    text.backgroundColor = Qt::black;
    text.textColor = Qt::white;
    text.text = QStringLiteral("<img src=\"%1\"><b>x</b>").arg(picture);
    const QImage image = rendered(frameAt(5, settingsWith({text})));
    int reddish = 0;
    int white = 0;
    for (int y = 500; y < 580; ++y) {
        for (int x = 0; x < 1920; ++x) {
            const QColor c = image.pixelColor(x, y);
            reddish += c.red() > 150 && c.green() < 80;
            white += c.red() > 250 && c.green() > 250 && c.blue() > 250;
        }
    }
    EXPECT_EQ(reddish, 0);
    EXPECT_GT(white, 200);
    // Every character is drawn: the label is wider than the path alone.
    EXPECT_LT(leftEdge(image, 540, kVideo), 960 - int(picture.size()) * 5);
}

}  // namespace
}  // namespace kestrova
