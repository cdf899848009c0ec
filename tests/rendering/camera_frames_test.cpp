#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"
#include "platform/media/movie_writer.h"
#include "platform/media/video_transform.h"
#include "platform/media/frame_image.h"
#include "records/camera_overlay_frames.h"
#include "rendering/camera_frame_reader.h"
#include "rendering/compositor/frame_compositor.h"
#include "rendering/exact/morvel_frame_renderer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace kestrova {
namespace {

constexpr int kFrames = 20;
constexpr double kFrameRate = 10;  // a slow camera, so that a 1/30 s tolerance picks exact frames
constexpr int kLevelStep = 12;     // frame n is grey n × 12

class CameraFramesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        writeMovie(file("camera.mp4"), {});
        writeMovie(file("turned.mp4"), platform::VideoTransform::quarterTurn(1, 64, 48));
    }
    static void TearDownTestSuite() { delete folder_; }

    static std::filesystem::path file(const std::string& name) {
        return std::filesystem::path(folder_->path().toStdString()) / name;
    }

    // Frame n shows grey n × 12 on its left half and blue on its right half.
    static void writeMovie(const std::filesystem::path& path, platform::VideoTransform transform) {
        platform::MovieWriterSettings s;
        s.path = path;
        s.width = 64;
        s.height = 48;
        s.frameRate = int(kFrameRate);
        s.bitrate = 400'000;
        s.dropWhenBusy = false;
        s.transform = transform;
        platform::MovieWriter writer(s);
        writer.start();
        writer.startSession(0);
        for (int n = 0; n < kFrames; ++n) {
            platform::VideoFrame frame = testing::solidFrame(64, 48, 0, 0, 255, n / kFrameRate);
            const auto level = uint8_t(n * kLevelStep);
            for (int y = 0; y < 48; ++y) {
                uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
                for (int x = 0; x < 32; ++x) row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = level;
            }
            ASSERT_TRUE(writer.appendVideo(frame));
        }
        writer.finish().waitForFinished();
    }

    // The frame number a picture shows, read from the grey of its top-left area.
    static int frameNumber(const QImage& picture) {
        return int(std::lround(qGreen(picture.pixel(4, 4)) / double(kLevelStep)));
    }

    static QTemporaryDir* folder_;
};

QTemporaryDir* CameraFramesTest::folder_ = nullptr;

TEST_F(CameraFramesTest, ReadsTheFrameShownWithinTheToleranceInOrderAndOutOfOrder) {
    CameraFrameReader reader(file("camera.mp4"), 1.0 / 30);
    EXPECT_NEAR(reader.duration(), kFrames / kFrameRate, 0.11);
    // The frame taken for t is the last one starting at most 1/30 s after t.
    const auto expected = [](double t) {
        return std::clamp(int(std::floor((t + 1.0 / 30) * kFrameRate + 1e-6)), 0, kFrames - 1);
    };
    // An export at 60 frames per second walks the file forward.
    for (int i = 0; i < 120; ++i) {
        const double t = i / 60.0;
        const QImage picture = reader.frameAt(t);
        ASSERT_FALSE(picture.isNull()) << t;
        EXPECT_EQ(frameNumber(picture), expected(t)) << "t = " << t;
    }
    // Jumps back and forth seek exactly.
    for (double t : {1.25, 0.02, 1.93, 0.5, 0.48, 3.0, 0.0}) {
        EXPECT_EQ(frameNumber(reader.frameAt(t)), expected(t)) << "t = " << t;
    }
}

TEST_F(CameraFramesTest, TurnsFramesUprightByTheDisplayMatrix) {
    // Coded 64 × 48 with the grey half on the left, turned a quarter clockwise
    // for display: 48 × 64 with the grey half on top.
    CameraFrameReader reader(file("turned.mp4"), 1.0 / 30);
    const QImage picture = reader.frameAt(1.0);
    ASSERT_EQ(picture.size(), QSize(48, 64));
    EXPECT_EQ(frameNumber(picture), 10);
    EXPECT_NEAR(qBlue(picture.pixel(24, 56)), 255, 8);
    EXPECT_NEAR(qRed(picture.pixel(24, 56)), 0, 8);
    EXPECT_NEAR(qBlue(picture.pixel(24, 8)), 10 * kLevelStep, 8);
}

TEST_F(CameraFramesTest, ExactRendererReadsTheCameraAtTheFramesSourceTime) {
    MorvelFrameRenderer renderer({1920, 1080}, ExportSettings());
    Annotation camera;
    camera.type = AnnotationType::camera;
    camera.startTime = 1.0;
    camera.endTime = 1.9;
    camera.cameraVideoURL = file("camera.mp4");
    Annotation sameFile = camera;
    sameFile.startTime = 0.2;

    // At 1.5 s the camera shows its frame of 1.5 s, as the preview does,
    // not the frame 1.5 s after the annotation's start.
    EXPECT_EQ(frameNumber(renderer.extractCameraFrames(camera, 1.5)), 15);
    EXPECT_EQ(frameNumber(renderer.extractCameraFrames(sameFile, 1.5)), 15);
    EXPECT_EQ(frameNumber(renderer.extractCameraFrames(camera, 0.3)), 3);
    EXPECT_EQ(renderer.cameraGenerator(file("camera.mp4")), renderer.cameraGenerator(file("camera.mp4")));

    // Before 0 and past the file's end there is no picture, and no message.
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(renderer.extractCameraFrames(camera, -0.1).isNull());
    EXPECT_TRUE(renderer.extractCameraFrames(camera, 2.5).isNull());
    Annotation noFile = camera;
    noFile.cameraVideoURL.reset();
    EXPECT_TRUE(renderer.extractCameraFrames(noFile, 1.5).isNull());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The compositor's camera overlay: the frame at the source time filling the
// overlay's shape (moved by its offset), with its border; nothing past the
// file's end. Over black, on a 640 × 360 frame at one pixel per point.
TEST_F(CameraFramesTest, CompositorDrawsTheCameraInItsShape) {
    Annotation camera;
    camera.type = AnnotationType::camera;
    camera.startTime = 1.0;
    camera.endTime = 1.9;
    camera.cameraVideoURL = file("camera.mp4");
    camera.position = {0.5, 0.5};
    camera.overlaySize = {200, 150};  // (220, 105) to (420, 255) on the picture
    camera.cameraShape = CameraShapeStyle::rectangle;
    const auto render = [](const Annotation& a, double t) {
        ExportSettings settings;
        settings.preserveSourceResolution = true;
        settings.sourcePreviewWidth = 640;
        settings.annotations = {a};
        FrameCompositor compositor({640, 360}, settings);
        compositor.updateAnnotationLayers(t, QRectF(0, 0, 640, 360));
        return platform::imageOfFrame(*compositor.renderToPixelBuffer()).copy();
    };
    const QImage plain = render(camera, 1.5);
    EXPECT_NEAR(qGreen(plain.pixel(250, 180)), 15 * kLevelStep, 6);  // the left half: frame 15
    EXPECT_GT(qBlue(plain.pixel(400, 180)), 200);
    EXPECT_LT(qGray(plain.pixel(215, 180)), 5);

    // Moved right by half its half-width, cut to its frame; a border of 4.
    Annotation moved = camera;
    moved.cameraOffsetX = 0.5;
    moved.cameraBorderWidth = 4;
    moved.cameraBorderColor = Qt::red;
    const QImage shifted = render(moved, 1.5);
    EXPECT_LT(qGray(shifted.pixel(260, 180)), 5);
    EXPECT_NEAR(qGreen(shifted.pixel(330, 180)), 15 * kLevelStep, 6);
    EXPECT_GT(qRed(shifted.pixel(221, 180)), 200);
    EXPECT_LT(qGray(shifted.pixel(425, 180)), 5);

    // A circle leaves the frame's corners.
    Annotation round = camera;
    round.cameraShape = CameraShapeStyle::circle;
    const QImage circle = render(round, 1.5);
    EXPECT_LT(qGray(circle.pixel(225, 110)), 5);
    EXPECT_NEAR(qGreen(circle.pixel(250, 180)), 15 * kLevelStep, 6);

    // Past the camera file's end: nothing, and no message.
    Annotation late = camera;
    late.endTime = 3;
    ::testing::internal::CaptureStdout();
    const QImage after = render(late, 2.5);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_LT(qGray(after.pixel(250, 180)), 5);
}

// Without a file, a grey placeholder; the overlay stays for its fade 0.18 s
// past its end, and half-screen modes take their corner whatever the
// position.
TEST(FrameCompositorCamera, PlaceholderFadeAndCornerFrames) {
    Annotation camera;
    camera.type = AnnotationType::camera;
    camera.startTime = 1;
    camera.endTime = 5;
    camera.cameraShape = CameraShapeStyle::rectangle;
    camera.position = {0.1, 0.1};
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.sourcePreviewWidth = 640;
    std::unique_ptr<FrameCompositor> compositor;
    // The camera's container layer at `t`, or null.
    const auto container = [&](const Annotation& a, double t) -> const Layer* {
        settings.annotations = {a};
        compositor = std::make_unique<FrameCompositor>(QSizeF(640, 360), settings);
        compositor->updateAnnotationLayers(t, QRectF(0, 0, 640, 360));
        const auto& layers = compositor->annotationLayer().sublayers();
        return layers.empty() ? nullptr : layers.front().get();
    };
    const Layer* during = container(camera, 3);
    ASSERT_NE(during, nullptr);
    EXPECT_DOUBLE_EQ(during->opacity, 1);
    const Layer& placeholder = *during->sublayers().front();
    EXPECT_NEAR(placeholder.backgroundColor.alphaF(), 0.3, 0.001);
    EXPECT_EQ(placeholder.frame, during->bounds());

    const Layer* fading = container(camera, 5.1);
    ASSERT_NE(fading, nullptr);
    EXPECT_GT(fading->opacity, 0.3);
    EXPECT_LT(fading->opacity, 0.6);
    EXPECT_EQ(container(camera, 5.2), nullptr);

    camera.cameraDisplayMode = CameraDisplayMode::halfRight;
    const QRectF corner = cameraCornerFrame(true, 640, 360);
    const Layer* right = container(camera, 3);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->frame, QRectF(corner.x(), 360 - corner.bottom(), corner.width(), corner.height()));
    EXPECT_GT(right->frame.center().x(), 320);
    EXPECT_LT(right->frame.center().y(), 180);  // the bottom of the picture, y up
}

// A camera file that cannot be read is a failed extraction: the line with the
// camera time and the reason, on every frame, and no camera drawn.
TEST_F(CameraFramesTest, CompositorReportsAnUnreadableCameraFile) {
    std::ofstream(file("broken.mp4")) << "not a movie";
    Annotation camera;
    camera.type = AnnotationType::camera;
    camera.startTime = 0;
    camera.endTime = 5;
    camera.cameraVideoURL = file("broken.mp4");
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.annotations = {camera};
    FrameCompositor compositor(QSizeF(640, 360), settings);
    for (const double t : {1.0, 2.5}) {  // fully faded in
        ::testing::internal::CaptureStdout();
        compositor.updateAnnotationLayers(t, QRectF(0, 0, 640, 360));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        const std::string expected =
            "⚠️ [FrameCompositor] Failed to extract camera frame at time " + QString::number(t).toStdString() + ": ";
        EXPECT_EQ(printed.rfind(expected, 0), 0u) << printed;
        EXPECT_GT(printed.size(), expected.size() + 1) << "the reason follows";
        EXPECT_TRUE(compositor.annotationLayer().sublayers().empty());
    }
}

TEST_F(CameraFramesTest, OpensCameraNamesOnlyAsLocalMovieFiles) {
    // Names a project could hold that would reach other files or protocols:
    // each works as FFmpeg would read it, so only the refusal keeps it out.
    const std::string movie = file("camera.mp4").string();
    std::ofstream(file("list.m3u8")) << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" << movie << "\n#EXT-X-ENDLIST\n";
    std::ofstream(file("list.ffconcat")) << "ffconcat version 1.0\nfile " << movie << "\n";
    MorvelFrameRenderer renderer({1920, 1080}, ExportSettings());
    for (const std::filesystem::path& name : {std::filesystem::path("concat:" + movie + "|" + movie), file("list.m3u8"),
                                              file("list.ffconcat"), file("missing.mp4")}) {
        Annotation camera;
        camera.type = AnnotationType::camera;
        camera.cameraVideoURL = name;
        EXPECT_EQ(renderer.cameraGenerator(name), nullptr) << name;
        EXPECT_TRUE(renderer.extractCameraFrames(camera, 0.5).isNull()) << name;
        EXPECT_THROW(CameraFrameReader(name, 1.0 / 30), platform::MediaError) << name;
    }
}

}  // namespace
}  // namespace kestrova
