#include "export/exact_frame_renderer.h"
#include "export/export_frame_plan.h"
#include "platform/media/frame_image.h"
#include "platform/media/frame_picture.h"
#include "platform/media/video_converter.h"
#include "support/same_planes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kestrova {
namespace {

// The grey of a pixel of a row.
int greyAt(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

// A zoomed frame is sharpened as a whole: the canvas around the video gets
// the dark halo of the video's bright edge; unzoomed, nothing is sharpened.
TEST(ExactFrameRendererTest, AZoomedFrameIsSharpenedAsAWhole) {
    auto settings = std::make_shared<ExportSettings>();
    settings->background = ExportBackground::solidColor(QColor(100, 100, 100));
    settings->padding = 0.2;
    settings->showShadow = false;
    settings->cornerRadius = 0;
    QImage white(320, 180, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);

    for (const double zoom : {1.0, 2.0}) {
        ExportFramePlan plan;
        plan.source = platform::frameOfImage(white);
        plan.zoom = {zoom, 0.5, 0.5};
        const std::optional<platform::VideoFrame> frame = ExactFrameRenderer(settings, QSizeF(320, 180)).render(plan);
        ASSERT_TRUE(frame);
        const QImage picture = platform::imageOfFrame(*frame).convertToFormat(QImage::Format_RGB32);
        const int y = picture.height() / 2;
        int edge = 0;
        while (edge < picture.width() && greyAt(picture, edge, y) < 200) ++edge;
        ASSERT_GT(edge, 4) << "zoom " << zoom;
        ASSERT_LT(edge, picture.width() / 2) << "zoom " << zoom;
        EXPECT_EQ(greyAt(picture, 1, y), 100) << "zoom " << zoom << ": the canvas far from the video";
        const int besideVideo = greyAt(picture, edge - 1, y);
        if (zoom > 1) {
            EXPECT_LT(besideVideo, 95) << "the canvas beside the video is sharpened too";
        } else {
            EXPECT_GE(besideVideo, 99) << "nothing is sharpened without a zoom";
        }
    }
}

// The largest difference of a colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Frames drawn one after the other by one renderer from decoded pictures
// (converted only where a zoom shows them, each frame started from the
// backdrop but where the video covers it) look like frames drawn each by a
// new renderer from the whole converted picture.
TEST(ExactFrameRendererTest, FramesFromDecodedPicturesLookLikeFramesFromWholePictures) {
    auto settings = std::make_shared<ExportSettings>();
    settings->background = ExportBackground::gradient({QColor(200, 40, 90), QColor(30, 90, 220)}, 45);
    settings->padding = 0.2;
    QImage drawn(320, 180, QImage::Format_RGB32);
    drawn.fill(QColor(240, 240, 230));
    {
        QPainter painter(&drawn);
        for (int i = 0; i < 12; ++i) painter.fillRect(QRect(i * 27, (i * 41) % 150, 19, 23), QColor::fromHsv(i * 30, 200, 180));
        painter.setPen(Qt::black);
        painter.drawText(QRect(10, 60, 300, 40), QStringLiteral("Lines of small text to zoom into"));
    }
    const platform::VideoFrame decoded =
        platform::VideoConverter(320, 180, platform::PixelFormat::yuv420p).convert(platform::frameOfImage(drawn));
    const platform::VideoFrame whole =
        platform::frameOfImage(platform::FramePictureConverter().picture(decoded, QRect(0, 0, 320, 180)).image);

    const ZoomState zooms[] = {{1, 0.5, 0.5}, {2, 0.3, 0.4}, {1.6, 0.95, 0.05}, {2.7, 0.5, 0.9}, {1, 0.5, 0.5}};
    ExactFrameRenderer renderer(settings, QSizeF(360, 204));
    for (const ZoomState& zoom : zooms) {
        ExportFramePlan plan;
        plan.zoom = zoom;
        plan.source = decoded;
        std::optional<platform::VideoFrame> frame = renderer.render(plan);
        ASSERT_TRUE(frame);
        // A copy: the renderer then draws the next frame into the same picture.
        const QImage fromDecoded = platform::imageOfFrame(*frame).convertToFormat(QImage::Format_RGB32);
        frame.reset();
        plan.source = whole;
        const std::optional<platform::VideoFrame> reference = ExactFrameRenderer(settings, QSizeF(360, 204)).render(plan);
        ASSERT_TRUE(reference);
        EXPECT_LE(largestDifference(fromDecoded, platform::imageOfFrame(*reference).convertToFormat(QImage::Format_RGB32)),
                  2)
            << "zoom " << zoom.zoom << " at " << zoom.centerX << ", " << zoom.centerY;
    }
}

// A frame for the encoder is drawn, sharpened and converted only where it
// differs from the backdrop, over the backdrop's own conversion, which the
// workers share: it is still the whole frame converted, with the pointer and
// its ripple reaching out of the video onto the padding (and moving, so that
// what a frame before drew there is gone), a steady zoom sharpening it (its
// sharpened backdrop converted from its third frame on), a zoom in motion,
// and a text on the padding.
TEST(ExactFrameRendererTest, FramesForTheEncoderAreTheWholeFramesConverted) {
    ExportSettings edit;
    edit.background = ExportBackground::gradient({QColor(200, 40, 90), QColor(30, 90, 220)}, 45);
    edit.padding = 0.2;
    edit.clickEffect = ClickEffect::ripple;
    edit.mouseTrackData = MouseTrackData();
    edit.mouseTrackData->frameWidth = 320;
    edit.mouseTrackData->frameHeight = 180;
    edit.mouseTrackData->sourceKind = MouseTrackSourceKind::screen;
    for (int i = 0; i <= 120; ++i) edit.mouseTrackData->positions.push_back({i / 60.0, QPointF(2, 2), std::nullopt});
    for (const double click : {0.0, 0.45, 0.9, 1.35}) edit.mouseTrackData->clicks.push_back({click, QPointF(2, 2), true});
    ExportSettings annotated = edit;
    Annotation text;
    text.id = QUuid::createUuid();
    text.type = AnnotationType::text;
    text.text = QStringLiteral("On the padding");
    text.position = QPointF(0.5, 0.04);
    text.startTime = 0;
    text.endTime = 2;
    annotated.annotations.push_back(text);
    // The sharpening's halo around the screen is strongest here.
    ExportSettings contrasting = edit;
    contrasting.background = ExportBackground::solidColor(Qt::black);
    contrasting.showShadow = false;
    contrasting.cornerRadius = 0;

    QImage screen(320, 180, QImage::Format_RGB32);
    screen.fill(QColor(240, 240, 230));
    {
        QPainter painter(&screen);
        for (int i = 0; i < 12; ++i) painter.fillRect(QRect(i * 27, (i * 41) % 150, 19, 23), QColor::fromHsv(i * 30, 200, 180));
    }
    QImage white(320, 180, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QSize size(360, 204);
    // Zooms and pointers frame after frame: the pointer in the recording's
    // corners and edges.
    struct Step {
        ZoomState zoom;
        QPointF pointer;
    };
    const std::vector<Step> steps = {
        {{1, 0.5, 0.5}, {2, 2}},       {{1, 0.5, 0.5}, {318, 178}},  {{2, 0.25, 0.25}, {1, 1}},
        {{2, 0.25, 0.25}, {40, 2}},      {{2, 0.25, 0.25}, {2, 30}},     {{2, 0.25, 0.25}, {20, 20}},
        {{2, 0.25, 0.25}, {3, 3}},       {{1.3, 0.5, 0.5}, {319, 90}}, {{1.55, 0.6, 0.5}, {300, 179}},
        {{1.8, 0.7, 0.5}, {160, 1}},   {{3.2, 0.5, 0.5}, {160, 90}}, {{3.2, 0.5, 0.5}, {150, 90}},
        {{3.2, 0.5, 0.5}, {140, 90}},  {{3.2, 0.5, 0.5}, {130, 90}}, {{1, 0.5, 0.5}, {1, 179}},
    };
    struct Case {
        const char* name;
        ExportSettings settings;
        const QImage& screen;
    };
    const Case cases[] = {{"pointer and ripple", edit, screen},
                          {"with a text", annotated, screen},
                          {"a white screen on black", contrasting, white}};
    for (const auto& [name, settings, screen] : cases) {
        const auto shared = std::make_shared<const ExportSettings>(settings);
        ExactFrameRenderer renderer(shared, QSizeF(size));
        platform::VideoConverter converter(size.width(), size.height(), platform::PixelFormat::yuv420p);
        for (size_t i = 0; i < steps.size(); ++i) {
            ExportFramePlan plan;
            plan.sourceTime = 0.05 + 0.1 * double(i);
            plan.source = platform::frameOfImage(screen);
            plan.zoom = steps[i].zoom;
            plan.pointer = steps[i].pointer;
            const std::optional<platform::VideoFrame> frame = renderer.renderForEncoder(plan, converter);
            ASSERT_TRUE(frame);
            const std::optional<platform::VideoFrame> drawn = ExactFrameRenderer(shared, QSizeF(size)).render(plan);
            ASSERT_TRUE(drawn);
            platform::VideoConverter whole(size.width(), size.height(), platform::PixelFormat::yuv420p);
            EXPECT_TRUE(testing::samePlanes(*frame, whole.convert(*drawn))) << name << ", frame " << i;
        }
    }
}

}  // namespace
}  // namespace kestrova
