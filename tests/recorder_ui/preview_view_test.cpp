#include "recorder_ui/preview_view.h"
#include "recorder_ui/screen_preview_window.h"
#include "support/test_environment.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace kestrova {
namespace {

using testing::waitUntil;

platform::VideoFrame solidFrame(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = frame.data() + y * frame.stride();
        for (int x = 0; x < width; ++x) {
            line[x * 4] = blue;
            line[x * 4 + 1] = green;
            line[x * 4 + 2] = red;
            line[x * 4 + 3] = 255;
        }
    }
    return frame;
}

TEST(PreviewView, SmallFramesAreShownAsTheyAre) {
    PreviewView view;
    view.resize(320, 180);
    const platform::VideoFrame frame = solidFrame(160, 90, 0, 0, 255);
    view.enqueue(frame);
    ASSERT_FALSE(view.currentImage().isNull());
    EXPECT_EQ(view.currentImage().size(), QSize(160, 90));
    // The picture shares the frame's pixels.
    EXPECT_EQ(view.currentImage().constBits(), frame.data());
    // Whole frame, centred, black bars: a wide frame in a square view.
    view.resize(200, 200);
    view.enqueue(solidFrame(100, 50, 0, 255, 0));
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(100, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(100, 100)), QColor(0, 255, 0));
}

TEST(PreviewView, LargeFramesAreScaledOffTheMainThreadNewestOnly) {
    PreviewView view;
    view.resize(320, 180);
    int shown = 0;
    QObject::connect(&view, &PreviewView::frameShown, [&] { ++shown; });
    // Three frames at once: the first is being scaled, the second is replaced
    // by the third before its turn.
    view.enqueue(solidFrame(1920, 1080, 255, 0, 0));
    view.enqueue(solidFrame(1920, 1080, 0, 255, 0));
    view.enqueue(solidFrame(1920, 1080, 0, 0, 255));
    EXPECT_TRUE(view.currentImage().isNull());  // nothing was scaled on this thread
    ASSERT_TRUE(waitUntil([&] { return shown == 2; }));
    testing::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(view.droppedFrames(), 1);
    EXPECT_LE(view.currentImage().width(), 320);
    const QColor center(view.currentImage().pixel(view.currentImage().width() / 2, view.currentImage().height() / 2));
    EXPECT_GT(center.red(), 240);
    EXPECT_LT(center.green(), 15);
}

platform::VideoFrame told(platform::VideoFrame frame, uint64_t sequence, platform::PixelSpan rows) {
    frame.setChange(platform::FrameChange{5, sequence, rows, {0, frame.width()}});
    return frame;
}

// A frame that says it changed nothing since the one before it is not scaled
// at all (these frames lie, to show it), and a picture equal to the one shown
// is not shown again: a preview on the display it shows stops repainting
// itself once the screen is still.
TEST(PreviewView, UnchangedFramesAndPicturesShownAlreadyCostNothing) {
    PreviewView view;
    view.resize(320, 180);
    int shown = 0;
    QObject::connect(&view, &PreviewView::frameShown, [&] { ++shown; });
    const auto centre = [&] {
        const QImage& image = view.currentImage();
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    };
    view.enqueue(told(solidFrame(1920, 1080, 0, 0, 255), 1, {0, 1080}));
    ASSERT_TRUE(waitUntil([&] { return shown == 1; }));

    view.enqueue(told(solidFrame(1920, 1080, 0, 255, 0), 2, {}));
    testing::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(centre(), QColor(255, 0, 0));

    // After a frame the view never saw, nothing is known: scaled.
    view.enqueue(told(solidFrame(1920, 1080, 0, 255, 0), 4, {}));
    ASSERT_TRUE(waitUntil([&] { return shown == 2; }));
    EXPECT_EQ(centre(), QColor(0, 255, 0));

    view.enqueue(solidFrame(1920, 1080, 0, 255, 0));
    testing::spinEventLoop(std::chrono::milliseconds(200));
    EXPECT_EQ(shown, 2) << "the same picture again";
}

TEST(PreviewView, AScaledPictureOfAViewThatIsGoneIsDropped) {
    int goneShown = 0;
    auto* gone = new PreviewView;
    gone->resize(320, 180);
    QObject::connect(gone, &PreviewView::frameShown, [&] { ++goneShown; });
    gone->enqueue(solidFrame(1920, 1080, 255, 0, 0));
    delete gone;  // while its frame is being scaled

    // Views share one serial scaling queue: once a later view's frame is
    // shown, the gone view's scaling is over and its picture went nowhere.
    PreviewView later;
    later.resize(320, 180);
    int laterShown = 0;
    QObject::connect(&later, &PreviewView::frameShown, [&] { ++laterShown; });
    later.enqueue(solidFrame(1920, 1080, 0, 255, 0));
    ASSERT_TRUE(waitUntil([&] { return laterShown == 1; }));
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(goneShown, 0);
    EXPECT_EQ(laterShown, 1);
    const QImage& image = later.currentImage();
    const QColor center(image.pixel(image.width() / 2, image.height() / 2));
    EXPECT_GT(center.green(), 240);
    EXPECT_LT(center.blue(), 15);
}

TEST(PreviewCameraBubble, DragZonesAndLimits) {
    using camera_bubble::resizeModeAt;
    const QSizeF bubble(200, 150);  // zone 18
    EXPECT_EQ(resizeModeAt({18, 60}, bubble), CameraResizeMode::left);
    EXPECT_EQ(resizeModeAt({5, 5}, bubble), CameraResizeMode::topLeft);
    EXPECT_EQ(resizeModeAt({195, 145}, bubble), CameraResizeMode::bottomRight);
    EXPECT_EQ(resizeModeAt({100, 140}, bubble), CameraResizeMode::bottom);
    EXPECT_FALSE(resizeModeAt({100, 75}, bubble));

    const QSizeF view(800, 450);
    EXPECT_EQ(camera_bubble::defaultCenter(bubble, view), QPointF(680, 355));
    // Past the edge: 20 points from it; in a tiny window the top-left bound wins.
    EXPECT_EQ(camera_bubble::clampedCenter({2000, -50}, bubble, view), QPointF(680, 95));
    EXPECT_EQ(camera_bubble::clampedCenter({0, 0}, bubble, QSizeF(100, 100)), QPointF(120, 95));
    // The left edge dragged right past the minimum keeps the right edge.
    auto [center, size] = camera_bubble::resized(CameraResizeMode::left, {400, 200}, bubble, {150, 0}, view);
    EXPECT_EQ(size, QSizeF(120, 150));
    EXPECT_EQ(center.x() + size.width() / 2, 500);
    // The right edge dragged left keeps the left edge.
    std::tie(center, size) = camera_bubble::resized(CameraResizeMode::right, {400, 200}, bubble, {-150, 0}, view);
    EXPECT_EQ(center.x() - size.width() / 2, 300);
    EXPECT_EQ(size.width(), 120);
    // A corner pushed past the window stops 20 points from it.
    std::tie(center, size) = camera_bubble::resized(CameraResizeMode::bottomRight, {400, 200}, bubble, {900, 900}, view);
    EXPECT_EQ(center.x() + size.width() / 2, 780);
    EXPECT_EQ(center.y() + size.height() / 2, 430);
}

TEST(PreviewWindow, ShowReusesTheWindowUntilClosed) {
    showScreenPreview();
    QWidget* window = screenPreviewWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Screen Preview"));
    EXPECT_EQ(window->size(), QSize(800, 450));
    auto* content = window->findChild<PreviewContainerView*>();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->hintText(), QStringLiteral("Waiting for preview..."));
    window->close();  // the close button only hides it
    showScreenPreview();
    EXPECT_EQ(screenPreviewWindow(), window);
    closeScreenPreview();
    EXPECT_FALSE(screenPreviewWindow());
}

}  // namespace
}  // namespace kestrova
