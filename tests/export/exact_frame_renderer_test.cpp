#include "export/exact_frame_renderer.h"
#include "export/export_frame_plan.h"
#include "platform/media/frame_image.h"

#include <QImage>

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

}  // namespace
}  // namespace kestrova
