#include "export/exact_frame_renderer.h"
#include "export/export_frame_plan.h"
#include "platform/media/frame_image.h"
#include "platform/media/frame_picture.h"
#include "platform/media/video_converter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrova
