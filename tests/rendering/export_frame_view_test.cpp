#include "project/annotation.h"
#include "project/dual_video_settings.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_frame_fixtures.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::coordinatePicture;
using testing::exportFrame;
using testing::solidPicture;

const QColor kBlue(0, 0, 255);
const QSize kSmallSource(256, 144);  // each source pixel one step of its colours

ExportSettings on(ExportBackground background, double padding, double cornerRadius = 0) {
    ExportSettings settings;
    settings.background = std::move(background);
    settings.padding = padding;
    settings.cornerRadius = cornerRadius;
    settings.showShadow = false;
    return settings;
}

QImage rendered(const ExportFrameState& frame) { return ExportFrameView(frame).render(); }

bool same(QColor actual, QColor expected, int tolerance = 2) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The source point shown at output pixel `at` for a source laid on `image`
// (output rectangle), pixel centres to pixel centres.
QPointF expectedSourcePoint(QPoint at, const QRectF& image, QSize source) {
    return {(at.x() + 0.5 - image.x()) * source.width() / image.width() - 0.5,
            (at.y() + 0.5 - image.y()) * source.height() / image.height() - 0.5};
}

void expectShows(const QImage& frame, QPoint at, const QRectF& image, const std::string& name) {
    const QPointF expected = expectedSourcePoint(at, image, kSmallSource);
    const QPointF shown = testing::sourcePointOf(frame.pixel(at), kSmallSource);
    EXPECT_NEAR(shown.x(), expected.x(), 1.5) << name << " at " << at.x() << ", " << at.y();
    EXPECT_NEAR(shown.y(), expected.y(), 1.5) << name << " at " << at.x() << ", " << at.y();
}

// Padding 0.2 puts the window at (76.8, 43.2, 1766.4, 993.6); a crop shows
// only its region, scaled to the box; zoom 2 centred at (0.75, 0.5) doubles
// the picture and moves it left by half the window (its centre to x 76.8).
TEST(ExportFrameView, PlacesTheVideo) {
    struct Case {
        std::string name;
        ExportSettings settings;
        double zoom, centerX, centerY;
        QRectF window;   // where the video shows
        QRectF picture;  // where the whole source lies
    };
    ExportSettings crop = on(ExportBackground::solidColor(kBlue), 0.2);
    crop.canvasCropEnabled = true;
    crop.canvasCropRegion = {0.5, 0, 0.5, 1};
    const QRectF padded(76.8, 43.2, 1766.4, 993.6);
    const Case cases[] = {
        {"padding 0.2", on(ExportBackground::solidColor(kBlue), 0.2), 1, 0.5, 0.5, padded, padded},
        {"crop of the right half", crop, 1, 0.5, 0.5, {518.4, 43.2, 883.2, 993.6}, {-364.8, 43.2, 1766.4, 993.6}},
        {"zoom 2 at (0.75, 0.5)", on(ExportBackground::solidColor(kBlue), 0.2), 2, 0.75, 0.5, padded,
         {76.8 - 1766.4, 540 - 993.6, 3532.8, 1987.2}},
    };
    for (const Case& c : cases) {
        ExportFrameState frame = exportFrame(coordinatePicture(kSmallSource), {1920, 1080}, c.settings);
        frame.zoom = c.zoom;
        frame.centerX = c.centerX;
        frame.centerY = c.centerY;
        const QImage image = rendered(frame);
        const QRect inside = c.window.toAlignedRect().adjusted(1, 1, -2, -2);
        for (const QPoint at : {inside.topLeft(), inside.bottomRight(), inside.center(), QPoint(inside.left(), 540)})
            expectShows(image, at, c.picture, c.name);
        // Just outside the window lies the background.
        for (const QPoint at : {QPoint(inside.left() - 3, 540), QPoint(inside.right() + 3, 540),
                                QPoint(960, inside.top() - 3), QPoint(960, inside.bottom() + 3)})
            EXPECT_TRUE(same(image.pixelColor(at), kBlue)) << c.name << " at " << at.x() << ", " << at.y();
    }
}

// Rounded corners only on a background; the source resolution and a frame
// without background are square.
TEST(ExportFrameView, CornerRadius) {
    struct Case {
        std::string name;
        ExportSettings settings;
        QPoint corner;     // a pixel just inside the window's corner
        bool rounded;
    };
    ExportSettings preserved = on(ExportBackground::solidColor(kBlue), 0.2, 40);
    preserved.preserveSourceResolution = true;
    const Case cases[] = {
        {"background", on(ExportBackground::solidColor(kBlue), 0.2, 40), {78, 45}, true},
        {"no background", on(ExportBackground::none(), 0.2, 40), {1, 1}, false},
        {"source resolution", preserved, {1, 1}, false},
    };
    for (const Case& c : cases) {
        const QImage image = rendered(exportFrame(solidPicture(kSmallSource, Qt::white), {1920, 1080}, c.settings));
        EXPECT_EQ(!same(image.pixelColor(c.corner), Qt::white), c.rounded) << c.name;
        EXPECT_TRUE(same(image.pixelColor(c.corner + QPoint(40, 40)), Qt::white)) << c.name;
    }
}

TEST(ExportFrameView, Backgrounds) {
    // A 4:3 picture in a 16:9 frame leaves the background at the sides.
    const QImage video = solidPicture({400, 300}, Qt::white);
    const QSize output(1920, 1080);
    const auto cornerColours = [&](ExportSettings settings) {
        const QImage image = rendered(exportFrame(video, output, std::move(settings)));
        return std::array{image.pixelColor(0, 0), image.pixelColor(1919, 0), image.pixelColor(1919, 1079)};
    };

    // Any angle runs from the top-left to the bottom-right corner: the
    // top-right corner lies 0.76 of the way.
    const auto gradient = cornerColours(on(ExportBackground::gradient({Qt::red, Qt::blue}, 90), 0.2));
    EXPECT_TRUE(same(gradient[0], Qt::red));
    EXPECT_TRUE(same(gradient[1], QColor(61, 0, 194), 3)) << gradient[1].name().toStdString();
    EXPECT_TRUE(same(gradient[2], Qt::blue));

    EXPECT_TRUE(same(cornerColours(on(ExportBackground::solidColor(kBlue), 0.2))[0], kBlue));
    EXPECT_TRUE(same(cornerColours(on(ExportBackground::none(), 0.2))[0], Qt::black));
    ExportSettings preserved = on(ExportBackground::solidColor(kBlue), 0.2);
    preserved.preserveSourceResolution = true;
    EXPECT_TRUE(same(cornerColours(preserved)[0], Qt::black));

    // A picture fills the frame keeping its shape: a 2:1 picture, left half
    // red, on a square frame overflows to the sides and splits in the middle.
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    QPainter(&halves).fillRect(0, 0, 100, 100, Qt::red);
    const QImage filled = rendered(exportFrame(video, {1000, 1000}, on(ExportBackground::image(halves), 2)));
    EXPECT_TRUE(same(filled.pixelColor(480, 10), Qt::red));
    EXPECT_TRUE(same(filled.pixelColor(520, 10), Qt::blue));
}

// The video's shadow: black 0.33, radius 20, centred on a background; with a
// device frame black 0.28, radius 20, 10 down. 10 pixels past a centred edge
// the shadow darkens white by 0.33 x 16 %.
TEST(ExportFrameView, ShadowRules) {
    ExportSettings plain = on(ExportBackground::solidColor(Qt::white), 0.2);
    plain.showShadow = true;
    const QImage shadowed = rendered(exportFrame(solidPicture(kSmallSource, Qt::black), {1920, 1080}, plain));
    EXPECT_NEAR(qRed(shadowed.pixel(960, 33)), 242, 3);    // window from y 43.2
    EXPECT_NEAR(qRed(shadowed.pixel(960, 1046)), 242, 3);  // window to y 1036.8
    EXPECT_NEAR(qRed(shadowed.pixel(66, 540)), 242, 3);

    plain.showShadow = false;
    const QImage bare = rendered(exportFrame(solidPicture(kSmallSource, Qt::black), {1920, 1080}, plain));
    EXPECT_EQ(qRed(bare.pixel(960, 33)), 255);

    // The phone's frame spans y 43.2...1036.8; its shadow falls 10 below.
    ExportSettings device = on(ExportBackground::solidColor(Qt::white), 0.2);
    device.showShadow = true;
    device.deviceFrameType = DeviceFrameType::iphone17Pro;
    const QImage framed = rendered(exportFrame(solidPicture({1179, 2556}, Qt::black), {1920, 1080}, device));
    EXPECT_NEAR(qRed(framed.pixel(960, 1057)), 243, 3);
    EXPECT_GE(qRed(framed.pixel(960, 23)), 253);
}

// A device frame holds the main video; a dual arrangement set as well is not
// drawn (no picture-in-picture over the screen).
TEST(ExportFrameView, DeviceFrameShowsTheMainVideoOnly) {
    ExportSettings settings = on(ExportBackground::solidColor(Qt::white), 0.2);
    settings.deviceFrameType = DeviceFrameType::iphone17Pro;
    DualVideoSettings dual;
    dual.layout = DualVideoLayout::pipIosOnMac;
    dual.pipCustomPosition = QPointF(0.5, 0.5);
    settings.dualVideoSettings = dual;
    ExportFrameState frame = exportFrame(solidPicture({1179, 2556}, Qt::green), {1920, 1080}, settings);
    frame.secondaryVideoImage = solidPicture({1179, 2556}, Qt::red);
    const QImage image = rendered(frame);
    // Screen 735.4...1184.6 by 53.1...1026.9; the frame 721...1199.
    EXPECT_TRUE(same(image.pixelColor(960, 540), Qt::green));
    EXPECT_TRUE(same(image.pixelColor(760, 900), Qt::green));
    EXPECT_FALSE(same(image.pixelColor(728, 540), Qt::green));
    EXPECT_FALSE(same(image.pixelColor(728, 540), Qt::white));
    EXPECT_TRUE(same(image.pixelColor(715, 540), Qt::white));
}

// Export draws its frames on several workers at once: each draws the same
// picture as the main thread, also while they fill the shared picture cache.
TEST(ExportFrameView, WorkersDrawTheSamePicture) {
    ExportSettings settings = on(ExportBackground::gradient({Qt::yellow, Qt::darkCyan}, 0), 0.25, 16);
    settings.showShadow = true;
    settings.deviceFrameType = DeviceFrameType::ipadMini;
    settings.deviceFrameColor = DeviceFrameColor::slateTitanium;
    ExportFrameState frame = exportFrame(testing::coordinatePicture({744, 1133}), {997, 601}, settings);
    frame.zoom = 1.7;
    frame.centerX = 0.3;
    const std::vector<ExportFrameState> frames(8, frame);
    const std::vector<QImage> onWorkers = QtConcurrent::blockingMapped(frames, [](const ExportFrameState& f) {
        return ExportFrameView(f).render();
    });
    const QImage onMain = rendered(frame);
    for (const QImage& image : onWorkers) EXPECT_EQ(image, onMain);
}

TEST(ExportFrameView, VisibleAnnotations) {
    const auto annotation = testing::timedAnnotation;
    ExportSettings settings;
    settings.annotations = {
        annotation(AnnotationType::text, 0, 4),         // 0
        annotation(AnnotationType::spotlight, 1, 3),    // 1
        annotation(AnnotationType::camera, 0, 4.9),     // 2: 0.1 s past its end
        annotation(AnnotationType::camera, 0, 4.8),     // 3: 0.2 s past its end
        annotation(AnnotationType::arrow, 5, 6),        // 4: not yet
        annotation(AnnotationType::spotlight, 0, 5),    // 5
        annotation(AnnotationType::text, 0, 4.95),      // 6: ended
    };
    ExportFrameState frame = exportFrame(solidPicture(kSmallSource, Qt::white), {640, 360}, settings);
    frame.time = 5;
    std::vector<QUuid> shown;
    for (const Annotation* a : ExportFrameView(frame).visibleAnnotations()) shown.push_back(a->id);
    const auto& all = frame.settings->annotations;
    EXPECT_EQ(shown, (std::vector<QUuid>{all[5].id, all[2].id, all[4].id}));
    frame.time = 2;
    shown.clear();
    for (const Annotation* a : ExportFrameView(frame).visibleAnnotations()) shown.push_back(a->id);
    EXPECT_EQ(shown, (std::vector<QUuid>{all[1].id, all[5].id, all[0].id, all[2].id, all[3].id, all[6].id}));
}

TEST(ExportFrameView, LiquidLensSeesTheComposedFrame) {
    ExportSettings settings = on(ExportBackground::solidColor(kBlue), 0.2);
    ExportFrameState frame = exportFrame(solidPicture(kSmallSource, Qt::white), {640, 360}, settings);
    EXPECT_FALSE(ExportFrameView(frame).liquidLensSourceView());
    settings.cursorStyle = CursorStyle::liquidLens;
    frame.settings = std::make_shared<const ExportSettings>(settings);
    const std::optional<QImage> source = ExportFrameView(frame).liquidLensSourceView();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->size(), QSize(640, 360));
    EXPECT_TRUE(same(source->pixelColor(5, 5), kBlue));
    EXPECT_TRUE(same(source->pixelColor(320, 180), Qt::white));
}

}  // namespace
}  // namespace kestrova
