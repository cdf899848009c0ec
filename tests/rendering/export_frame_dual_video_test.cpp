#include "project/dual_video_settings.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_frame_fixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::exportFrame;
using testing::solidPicture;

// The divider's grey at 0.6 over black, and its handle's white at 0.8 over that.
const QColor kDivider(85, 85, 88);
const QColor kYellow(255, 255, 0);

struct Sample {
    QPoint at;
    QColor color;
};

struct DualCase {
    std::string name;
    DualVideoSettings dual;
    std::vector<Sample> samples;
};

DualVideoSettings dualSettings(DualVideoLayout layout) {
    DualVideoSettings dual;
    dual.layout = layout;
    dual.pipShadowEnabled = false;
    return dual;
}

// A dual frame at source resolution (the window is the whole frame, on
// black): the computer's screen in red, the phone in green unless missing.
QImage dualFrame(const DualVideoSettings& dual, QSize output, QSize phone, bool withPhone = true, double zoom = 1,
                 double centerX = 0.5) {
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.dualVideoSettings = dual;
    ExportFrameState frame = exportFrame(solidPicture(output, Qt::red), output, settings);
    if (withPhone) frame.secondaryVideoImage = solidPicture(phone, Qt::green);
    frame.zoom = zoom;
    frame.centerX = centerX;
    return ExportFrameView(frame).render();
}

void expectSamples(const QImage& image, const DualCase& c) {
    for (const Sample& s : c.samples) {
        const QColor actual = image.pixelColor(s.at);
        const bool close = std::abs(actual.red() - s.color.red()) <= 3 &&
                           std::abs(actual.green() - s.color.green()) <= 3 &&
                           std::abs(actual.blue() - s.color.blue()) <= 3;
        EXPECT_TRUE(close) << c.name << " at " << s.at.x() << ", " << s.at.y() << ": "
                           << actual.name().toStdString() << " for " << s.color.name().toStdString();
    }
}

bool rowHas(const QImage& image, int y, QColor color) {
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == color) return true;
    }
    return false;
}

// On a 1000-wide window the panes and the 8-wide divider add up to 1000; the
// ratio is the left pane's share whichever video is on the left, and a pane
// at a ratio of 0 or 1 is empty rather than negative.
TEST(ExportFrameDualVideo, SideBySide) {
    const auto sideBySide = [](DualVideoLayout layout, double ratio) {
        DualVideoSettings dual = dualSettings(layout);
        dual.sideBySideRatio = ratio;
        return dual;
    };
    const DualCase cases[] = {
        {"0.5: 496 | 8 | 496",
         sideBySide(DualVideoLayout::sideBySide, 0.5),
         {{{494, 300}, Qt::red}, {{497, 300}, kDivider}, {{500, 300}, QColor(221, 221, 221)}, {{506, 300}, Qt::green}}},
        {"phone on the left",
         sideBySide(DualVideoLayout::iosSideBySide, 0.5),
         {{{494, 300}, Qt::green}, {{497, 300}, kDivider}, {{506, 300}, Qt::red}}},
        // The phone's picture keeps its shape in the middle of its pane.
        {"0.3", sideBySide(DualVideoLayout::sideBySide, 0.3),
         {{{290, 300}, Qt::red}, {{297, 300}, kDivider}, {{310, 300}, Qt::black}, {{650, 300}, Qt::green}}},
        {"0: the left pane is empty", sideBySide(DualVideoLayout::sideBySide, 0),
         {{{5, 300}, kDivider}, {{500, 300}, Qt::green}}},
        {"1: the right pane is empty", sideBySide(DualVideoLayout::sideBySide, 1),
         {{{5, 300}, Qt::red}, {{990, 300}, Qt::red}, {{995, 300}, kDivider}}},
    };
    for (const DualCase& c : cases) {
        const QImage image = dualFrame(c.dual, {1000, 600}, {496, 600});
        expectSamples(image, c);
        if (c.dual.sideBySideRatio == 0) { EXPECT_FALSE(rowHas(image, 300, Qt::red)) << c.name; }
        if (c.dual.sideBySideRatio == 1) { EXPECT_FALSE(rowHas(image, 300, Qt::green)) << c.name; }
    }
}

// pipScale 0.3 of a 1600 x 900 window: 480 wide and min(480 x 13/6, 720) =
// 720 high, centred on the corner preset's point, cut by the window.
TEST(ExportFrameDualVideo, PictureInPicture) {
    const auto pip = [](DualVideoLayout layout, QPointF centre) {
        DualVideoSettings dual = dualSettings(layout);
        dual.pipCustomPosition = centre;
        return dual;
    };
    DualVideoSettings bordered = pip(DualVideoLayout::pipIosOnMac, {0.5, 0.5});
    bordered.pipBorderWidth = 4;
    bordered.pipBorderColor = {1, 1, 0, 1};
    bordered.pipCornerRadius = 30;
    DualVideoSettings shadowed = pip(DualVideoLayout::pipIosOnMac, {0.05, 0.05});
    shadowed.pipShadowEnabled = true;
    const DualCase cases[] = {
        {"bottom right: 1280...1760 by 495...1215",
         pip(DualVideoLayout::pipIosOnMac, {0.95, 0.95}),
         {{{1290, 600}, Qt::green}, {{1270, 600}, Qt::red}, {{1290, 485}, Qt::red}, {{1595, 895}, Qt::green}}},
        {"top left: -160...320 by -315...405",
         pip(DualVideoLayout::pipIosOnMac, {0.05, 0.05}),
         {{{5, 5}, Qt::green}, {{310, 395}, Qt::green}, {{330, 300}, Qt::red}, {{300, 415}, Qt::red}}},
        // The computer's 16:9 picture sits 270 high in the middle of the box;
        // the phone's 2:3 picture is 600 wide in the middle of the window.
        {"computer over phone",
         pip(DualVideoLayout::pipMacOnIos, {0.95, 0.95}),
         {{{800, 450}, Qt::green}, {{1300, 800}, Qt::red}, {{1300, 600}, Qt::black}, {{400, 450}, Qt::black}}},
        // Only the border is rounded: the picture shows in its corners.
        {"border of radius 30 around the box 560...1040 by 90...810",
         bordered,
         {{{560, 450}, kYellow}, {{800, 91}, kYellow}, {{561, 91}, Qt::green}, {{570, 450}, Qt::green}}},
        // Half a pixel below the shadow's edge, 5 below the box's: 0.4 x 46 %.
        {"shadow 5 down beneath the box", shadowed, {{{100, 410}, QColor(208, 0, 0)}}},
    };
    for (const DualCase& c : cases) expectSamples(dualFrame(c.dual, {1600, 900}, {480, 720}), c);
}

TEST(ExportFrameDualVideo, MissingPhonePictureIsBlack) {
    DualVideoSettings sideBySide = dualSettings(DualVideoLayout::sideBySide);
    DualVideoSettings inset = dualSettings(DualVideoLayout::pipIosOnMac);
    inset.pipCustomPosition = {0.95, 0.95};
    const DualCase cases[] = {
        {"phone only", dualSettings(DualVideoLayout::iosOnly), {{{800, 450}, Qt::black}, {{5, 5}, Qt::black}}},
        {"side by side", sideBySide, {{{400, 450}, Qt::red}, {{1200, 450}, Qt::black}, {{1595, 5}, Qt::black}}},
        {"picture-in-picture", inset, {{{1300, 600}, Qt::black}, {{1270, 600}, Qt::red}}},
    };
    for (const DualCase& c : cases) expectSamples(dualFrame(c.dual, {1600, 900}, {480, 720}, false), c);
}

// The editor's live preview paints the same arrangement with its own look: a
// video without a picture is left out (side by side its pane stays black), a
// computer video in the box is rounded by the box's corners, and the divider
// is blue while dragged. Painted on transparency, so "left out" shows as
// nothing.
TEST(ExportFrameDualVideo, PreviewLook) {
    const QColor none(0, 0, 0, 0);
    const QColor blue = QColor(0, 122, 255);
    struct Case {
        std::string name;
        DualVideoSettings dual;
        bool withComputer, withPhone, dividerDragged;
        std::vector<Sample> samples;
    };
    DualVideoSettings inset = dualSettings(DualVideoLayout::pipIosOnMac);
    inset.pipCustomPosition = {0.5, 0.5};
    DualVideoSettings rounded = dualSettings(DualVideoLayout::pipMacOnIos);
    rounded.pipCustomPosition = {0.5, 0.5};
    rounded.pipCornerRadius = 40;
    rounded.pipScale = 0.8;  // a 1280 x 720 box the computer's 16:9 picture fills
    const std::vector<Case> cases = {
        {"phone only without a phone", dualSettings(DualVideoLayout::iosOnly), true, false, false,
         {{{800, 450}, none}, {{5, 5}, none}}},
        {"computer only without a computer", dualSettings(DualVideoLayout::macOnly), false, true, false,
         {{{800, 450}, none}}},
        {"box without a phone: the computer alone", inset, true, false, false,
         {{{800, 450}, Qt::red}, {{561, 91}, Qt::red}}},
        {"side by side without a phone: a black pane", dualSettings(DualVideoLayout::sideBySide), true, false,
         false, {{{400, 450}, Qt::red}, {{1200, 450}, Qt::black}}},
        // The box 160...1440 by 90...810: its corners show the phone (a
        // 16:9 picture here, green all over) beneath.
        {"computer in the box rounded by its corners", rounded, true, true, false,
         {{{162, 92}, Qt::green}, {{1437, 807}, Qt::green}, {{200, 450}, Qt::red}, {{800, 92}, Qt::red}}},
        {"divider while dragged", dualSettings(DualVideoLayout::sideBySide), true, true, true,
         {{{797, 200}, blue}, {{803, 700}, blue}}},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.preserveSourceResolution = true;
        ExportFrameState frame =
            exportFrame(c.withComputer ? solidPicture({1600, 900}, Qt::red) : QImage(), {1600, 900}, settings);
        if (c.withPhone) frame.secondaryVideoImage = solidPicture({1600, 900}, Qt::green);
        QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            ExportFrameView(frame).paintDualVideo(painter, c.dual, QRectF(0, 0, 1600, 900), 0,
                                                  ExportFrameView::DualVideoPreviewLook{c.dividerDragged});
        }
        for (const Sample& sample : c.samples) {
            const QColor actual = image.pixelColor(sample.at);
            EXPECT_NEAR(actual.alpha(), sample.color.alpha(), 3) << c.name << " at " << sample.at.x() << ", " << sample.at.y();
            if (sample.color.alpha() == 0) continue;
            EXPECT_NEAR(actual.red(), sample.color.red(), 3) << c.name << " at " << sample.at.x() << ", " << sample.at.y();
            EXPECT_NEAR(actual.green(), sample.color.green(), 3) << c.name << " at " << sample.at.x() << ", " << sample.at.y();
            EXPECT_NEAR(actual.blue(), sample.color.blue(), 3) << c.name << " at " << sample.at.x() << ", " << sample.at.y();
        }
    }
}

// Zoom 2 at (0.25, 0.5) doubles the arrangement about the window's centre and
// moves it right by 0.25 x W x 2: the left pane fills the window and the
// divider lands on the right edge.
TEST(ExportFrameDualVideo, ZoomsTheWholeArrangement) {
    const QImage image = dualFrame(dualSettings(DualVideoLayout::sideBySide), {1000, 600}, {496, 600}, true, 2, 0.25);
    expectSamples(image, {"zoom 2", {}, {{{5, 300}, Qt::red}, {{985, 300}, Qt::red}, {{993, 300}, kDivider}}});
    EXPECT_FALSE(rowHas(image, 300, Qt::green));
}

// Full-size panes are rounded on a background only; a phone pane with a
// device frame fits the whole device into the pane.
TEST(ExportFrameDualVideo, PaneShapes) {
    struct Case {
        std::string name;
        ExportBackground background;
        DualVideoSettings dual;
        std::vector<Sample> samples;
    };
    DualVideoSettings framedPhone = dualSettings(DualVideoLayout::iosOnly);
    framedPhone.iosDeviceFrameType = DeviceFrameType::iphone17Pro;
    const Case cases[] = {
        {"rounded on a background",
         ExportBackground::solidColor(Qt::white),
         dualSettings(DualVideoLayout::macOnly),
         {{{2, 2}, Qt::white}, {{42, 42}, Qt::red}}},
        {"square without one", ExportBackground::none(), dualSettings(DualVideoLayout::macOnly), {{{1, 1}, Qt::red}}},
        // A 271.3 x 588.1 screen in a 288.7-wide phone, 355.7...644.3.
        {"phone in its frame",
         ExportBackground::solidColor(Qt::white),
         framedPhone,
         {{{500, 300}, Qt::green}, {{350, 300}, Qt::white}, {{650, 300}, Qt::white}}},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.background = c.background;
        settings.padding = 0;
        settings.cornerRadius = 40;
        settings.showShadow = false;
        settings.dualVideoSettings = c.dual;
        ExportFrameState frame = exportFrame(solidPicture({1000, 600}, Qt::red), {1000, 600}, settings);
        frame.secondaryVideoImage = solidPicture({430, 932}, Qt::green);
        const QImage image = ExportFrameView(frame).render();
        expectSamples(image, {c.name, {}, c.samples});
        if (c.dual.iosDeviceFrameType != DeviceFrameType::none) {
            const QColor bezel = image.pixelColor(360, 300);
            EXPECT_TRUE(bezel != Qt::white && bezel != Qt::green) << bezel.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrova
