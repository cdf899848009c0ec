/*
 * Tests the mirroring-window helpers: scoring shareable windows by name, hint, shape and size and
 * picking the best one; estimating and detecting the phone screen inside a window picture;
 * recognising the not-connected notice from text and from colours; and the whole chain on real X
 * windows through ScreenCaptureManager. Pictures are drawn with QPainter and copied row by row
 * into VideoFrames, so the detectors read the same pixel layout as captured frames. Some pixel
 * views are shortened or given a false height to check that reading stops at the copied bytes.
 */
#include "capture/iphone_mirroring_detection.h"
#include "capture/iphone_mirroring_window.h"
#include "capture/screen_capture_manager.h"

#include "platform/screen/x_test_window.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

namespace kestrova {
namespace {

// Builds a window at the origin with only the fields the scorers read; the application's numeric
// field is fixed at 1.
platform::ShareableWindow windowOf(QString app, QString title, QString bundle, double width, double height) {
    platform::ShareableWindow window;
    window.frame = QRectF(0, 0, width, height);
    window.title = title;
    window.owningApplication = platform::ShareableApplication{1, bundle, app};
    return window;
}

platform::VideoFrame frameOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    platform::VideoFrame frame = platform::VideoFrame::allocate(rgb.width(), rgb.height());
    // Copies row by row because the frame's stride may be wider than the image; each RGB32 pixel
    // takes four bytes.
    for (int y = 0; y < rgb.height(); ++y) memcpy(frame.data() + y * frame.stride(), rgb.constScanLine(y), rgb.width() * 4);
    return frame;
}

// A phone picture: a dark title bar, then a coloured screen inside black margins.
QImage phoneWindowImage(int width, int height, QRect screen) {
    QImage image(width, height, QImage::Format_RGB32);
    // The near-black fill forms both the margins and the top strip around the coloured screen.
    image.fill(QColor(8, 8, 8));
    QPainter painter(&image);
    painter.fillRect(screen, QColor(60, 120, 200));
    return image;
}

TEST(MirroringWindow, ScoresNamesShapeAndSize) {
    const auto phone = windowOf("iPhone Mirroring", "iPhone Mirroring", "com.apple.ScreenContinuity", 400, 800);
    // The expected 20.8 adds 14 and 4 for the names, 2.0 for the exact fit of 400x800 to an aspect
    // of 0.5, and 0.8 for size, which is the area divided by 400000.
    EXPECT_NEAR(*mirroringWindowScore(phone, std::nullopt, 0.5), 14 + 4 + 2.0 + 0.8, 1e-9);
    EXPECT_NEAR(*mirroringWindowScore(windowOf("Viewer", "my ipad", "org.viewer", 1000, 800), std::nullopt, std::nullopt),
                3.5, 1e-9);
    // Against an aspect of 2.0, a 400x600 window earns 0.75 for shape plus 0.6 for size; the
    // expected 1.2 for 400x1200 is its size term alone.
    EXPECT_NEAR(*mirroringWindowScore(windowOf("x", "", "y", 400, 600), std::nullopt, 2.0), 0.75 + 0.6, 1e-9);
    EXPECT_NEAR(*mirroringWindowScore(windowOf("x", "", "y", 400, 1200), std::nullopt, 2.0), 1.2, 1e-9);
    // A width of 119 yields no score at all rather than a low one.
    EXPECT_FALSE(mirroringWindowScore(windowOf("iPhone Mirroring", "", "", 119, 800), std::nullopt, std::nullopt));
    // Hint trimmed and lower-cased; one-letter tokens add nothing; repeated tokens count again.
    const auto titled = windowOf("x", "pixel aa aa", "y", 120, 120);
    const double base = *mirroringWindowScore(titled, std::nullopt, std::nullopt);
    // Each "aa" adds 1 against the title and "b" adds nothing; "pixel" matches as the whole hint
    // (+3) and again as a token (+1).
    EXPECT_NEAR(*mirroringWindowScore(titled, QStringLiteral("  AA b AA \n"), std::nullopt) - base, 1 + 1, 1e-9);
    EXPECT_NEAR(*mirroringWindowScore(titled, QStringLiteral(" PIXEL "), std::nullopt) - base, 3 + 1, 1e-9);

    std::vector<platform::ShareableWindow> list{windowOf("iPhone Mirroring", "a", "", 400, 800),
                                                windowOf("iPhone Mirroring", "b", "", 400, 800)};
    // With equal scores the first window wins, whether the list is passed as the first or the
    // second argument.
    EXPECT_EQ(bestMirroringWindow(list, {}, std::nullopt, 0.5)->title, QStringLiteral("a"));
    EXPECT_EQ(bestMirroringWindow({}, list, std::nullopt, 0.5)->title, QStringLiteral("a"));
    EXPECT_FALSE(bestMirroringWindow({windowOf("Viewer", "ipad", "v", 1000, 800)}, {}, std::nullopt, std::nullopt));
}

TEST(MirroringWindow, EstimatesTheScreenFromTheWindowSize) {
    // For 500x1000 at 0.45 the estimate trims 32 from each side and 34 from the top, leaving
    // 436x966; without an aspect, only a 28-pixel top strip is removed from 1000x600.
    EXPECT_EQ(estimatedMirroringScreenRect(500, 1000, 0.45), QRectF(32, 34, 436, 966));
    EXPECT_EQ(estimatedMirroringScreenRect(1000, 600, std::nullopt), QRectF(0, 28, 1000, 572));
    // A window too narrow to trim is returned whole.
    EXPECT_EQ(estimatedMirroringScreenRect(80, 500, 0.5), QRectF(0, 0, 80, 500));
}

TEST(MirroringWindow, FindsThePhoneScreenInAScreenshot) {
    const QImage image = phoneWindowImage(400, 800, QRect(40, 60, 320, 700));
    const auto frame = frameOf(image);
    // The aspect passed matches the painted screen, 320/700, and the found rectangle may be off by
    // two or three pixels.
    const auto rect = detectPhoneScreenRect(PixelBytesView::of(frame), 320.0 / 700);
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->x(), 40, 2);
    EXPECT_NEAR(rect->y(), 60, 2);
    EXPECT_NEAR(rect->width(), 320, 3);
    EXPECT_NEAR(rect->height(), 700, 3);
    // Content over at most half the height gives nothing.
    const auto low = frameOf(phoneWindowImage(400, 800, QRect(40, 60, 320, 380)));
    EXPECT_FALSE(detectPhoneScreenRect(PixelBytesView::of(low), 0.5));
}

TEST(MirroringWindow, PixelsBeyondTheCopiedBytesCountAsBackground) {
    const auto frame = frameOf(phoneWindowImage(400, 800, QRect(40, 60, 320, 700)));
    PixelBytesView truncated = PixelBytesView::of(frame);
    // Keeps the claimed height but shortens the bytes to 300 rows, so rows 300 onward must read as
    // background.
    truncated.byteCount = size_t(truncated.bytesPerRow) * 300;  // only the first 300 rows were copied
    EXPECT_DOUBLE_EQ(rowContentFraction(truncated, 500, 50, 350), 0.0);
    // Row 200 lies within the copied rows and inside the painted screen, so nearly every column
    // between 50 and 350 counts as content.
    EXPECT_GT(rowContentFraction(truncated, 200, 50, 350), 0.9);
    // With the lower part of the screen cut away, the content no longer spans enough height, so
    // nothing is detected.
    EXPECT_FALSE(detectPhoneScreenRect(truncated, 320.0 / 700));
    PixelBytesView lying = PixelBytesView::of(frame);
    lying.height = 5000;  // claims more rows than there are bytes
    // Rows past the bytes read as background: the column's share is that of the real rows.
    EXPECT_NEAR(columnContentFraction(lying, 200, 0, 5000), 700.0 / 5000, 0.02);
    (void)detectPhoneScreenRect(lying, 0.5);  // scans all 5000 claimed rows without reading past the bytes
}

TEST(MirroringWindow, RecognisesTheNotConnectedNotice) {
    // The notice needs the lock or reconnect line as well; case, spacing and a trailing full stop
    // don't matter.
    EXPECT_FALSE(mirroringTextSaysNotConnected({"iPhone in Use"}));
    EXPECT_TRUE(mirroringTextSaysNotConnected({"iPhone in Use", "Lock your iPhone to continue"}));
    EXPECT_TRUE(mirroringTextSaysNotConnected({"IPHONEINUSE", "LockYouriPhone"}));
    EXPECT_TRUE(mirroringTextSaysNotConnected({"iPhone in use.", "Connect again"}));
    EXPECT_FALSE(mirroringTextSaysNotConnected({}));

    // A light page with a small blue button.
    QImage page(400, 800, QImage::Format_RGB32);
    page.fill(QColor(245, 245, 247));
    QPainter(&page).fillRect(QRect(150, 500, 100, 30), QColor(20, 110, 240));
    // The light page with a blue button is flagged; the left 160 columns keep only a sliver of the
    // button and aren't flagged, nor is the dark phone picture.
    EXPECT_TRUE(mirroringColoursLookNotConnected(PixelBytesView::of(frameOf(page))));
    EXPECT_FALSE(mirroringColoursLookNotConnected(PixelBytesView::of(frameOf(page.copy(0, 0, 160, 800)))));
    EXPECT_FALSE(mirroringColoursLookNotConnected(
        PixelBytesView::of(frameOf(phoneWindowImage(400, 800, QRect(40, 60, 320, 700))))));
}

// A real window that presents itself as a mirroring window, inspected through
// its screenshot and Tesseract.
TEST(MirroringWindow, InspectsARealWindow) {
    testing::ScopedXdgHome home;
    QImage notice(420, 840, QImage::Format_RGB32);
    notice.fill(Qt::white);
    {
        QPainter painter(&notice);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 300, 420, 50), Qt::AlignCenter, QStringLiteral("iPhone in Use"));
        painter.drawText(QRect(0, 360, 420, 50), Qt::AlignCenter, QStringLiteral("Lock your iPhone to connect"));
    }
    // Two real windows: one titled as the mirroring app and showing the notice text, the other a
    // phone picture under an unrelated name.
    testing::XTestWindow noticeWindow(100, 100, 420, 840, 0xFFFFFF, QStringLiteral("iPhone Mirroring"),
                                      "iPhone Mirroring");
    noticeWindow.setBackgroundImage(notice);
    testing::XTestWindow phoneWindow(600, 100, 400, 800, 0x080808, QStringLiteral("Phone"), "Phone Viewer");
    phoneWindow.setBackgroundImage(phoneWindowImage(400, 800, QRect(40, 60, 320, 700)));

    ScreenCaptureManager manager;
    manager.refreshAvailableContent();
    // Both windows are candidates, and the one named as the mirroring app must win.
    const auto found = manager.findIPhoneMirroringWindow(std::nullopt, 0.5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->windowID, noticeWindow.id());
    // The notice is read from the window's screenshot by text recognition, so the window is
    // flagged not connected.
    EXPECT_TRUE(manager.inspectMirroringWindow(*found, 0.5).looksNotConnected);

    const auto& all = manager.allWindows();
    const auto phone = *std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.windowID == phoneWindow.id(); });
    // The dark phone picture isn't flagged, and its screen is found near the painted position.
    const MirroringInspection inspection = manager.inspectMirroringWindow(phone, 320.0 / 700);
    EXPECT_FALSE(inspection.looksNotConnected);
    ASSERT_TRUE(inspection.screenRect);
    EXPECT_NEAR(inspection.screenRect->x(), 40, 2);
    EXPECT_NEAR(inspection.screenRect->height(), 700, 3);
    EXPECT_NEAR(manager.detectMirroringScreenCrop(phone, 320.0 / 700).width(), 320, 3);

    // A window that is gone: no rectangle, not flagged, and the estimate as the crop.
    platform::ShareableWindow gone = phone;
    // An id that no window has, so no screenshot can be taken of it.
    gone.windowID = 0x7ffffff;
    const MirroringInspection none = manager.inspectMirroringWindow(gone, 0.5);
    EXPECT_FALSE(none.screenRect);
    EXPECT_FALSE(none.looksNotConnected);
    // Without a screenshot the crop falls back to the size estimate for the 400x800 frame.
    EXPECT_EQ(manager.detectMirroringScreenCrop(gone, 0.45), estimatedMirroringScreenRect(400, 800, 0.45));
}

}  // namespace
}  // namespace kestrova
