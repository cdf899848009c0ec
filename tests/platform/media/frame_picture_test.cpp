#include "platform/media/frame_image.h"
#include "platform/media/frame_picture.h"
#include "platform/media/video_frame_reader.h"
#include "support/generated_media.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

// A part of a decoded picture converted alone holds the very pixels of the
// whole picture's conversion there; a BGRA frame's part is its own pixels.
TEST(FramePictureConverterTest, APartHoldsThePixelsOfTheWholePictureThere) {
    QTemporaryDir dir;
    const std::filesystem::path movie = std::filesystem::path(dir.path().toStdString()) / "bars.mp4";
    testing::GeneratedMovie spec;
    spec.frames = 3;
    spec.movingBar = true;
    spec.checkerboard = QRect(20, 10, 90, 70);
    testing::writeGeneratedMovie(movie, spec);

    VideoFrameReaderOptions asDecoded;
    asDecoded.keepDecodedYuv = true;
    const std::optional<VideoFrame> decoded = VideoFrameReader(movie, asDecoded).frameAt(2.0 / 30);
    const std::optional<VideoFrame> converted = VideoFrameReader(movie).frameAt(2.0 / 30);
    ASSERT_TRUE(decoded && converted);
    ASSERT_EQ(decoded->format(), PixelFormat::yuv420p);
    const QImage whole = imageOfFrame(*converted);

    // Odd edges, a part at the far corner, a thin one and the whole frame,
    // each made while the part before is still held; then smaller parts,
    // each made in the memory of the larger one let go before it.
    struct Step {
        QRect area;
        bool heldOn;
    };
    const Step steps[] = {{{5, 7, 33, 21}, true},  {{151, 113, 9, 7}, true}, {{0, 59, 160, 1}, true},
                          {{0, 0, 160, 120}, false}, {{3, 3, 40, 40}, false}, {{2, 2, 20, 20}, false}};
    FramePictureConverter pictures;
    FramePicture held;
    for (const auto& [area, heldOn] : steps) {
        const FramePicture part = pictures.picture(*decoded, area);
        ASSERT_TRUE(part.area.contains(area)) << area.x() << "," << area.y();
        ASSERT_EQ(part.image.size(), part.area.size());
        EXPECT_EQ(part.image, whole.copy(part.area)) << area.x() << "," << area.y();
        if (!held.image.isNull()) {
            EXPECT_EQ(held.image, whole.copy(held.area)) << "the part before, still held";
        }

        const FramePicture shared = pictures.picture(*converted, area);
        EXPECT_EQ(shared.area, area);
        EXPECT_EQ(shared.image, whole.copy(area));
        held = heldOn ? part : FramePicture{};
    }
    EXPECT_EQ(pictures.picture(*decoded, QRect(200, 0, 10, 10)).image, QImage()) << "outside the frame";
}

}  // namespace
}  // namespace kestrova::platform
