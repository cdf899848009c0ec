#include "overlay_widgets/glass_lens_ns_view.h"

#include "platform/media/frame_image.h"
#include "platform/screen/display_list.h"
#include "platform/screen/screenshot.h"
#include "support/test_environment.h"
#include "support/x_display_child.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <optional>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

const QColor kOrange(255, 128, 0);
const QColor kTeal(0, 128, 160);
constexpr int kStripe = 8;

// A window of upright stripes, 8 pixels each, orange and teal; `shift` moves
// them to the right.
class StripedWindow : public QWidget {
public:
    int shift = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int x = -2 * kStripe; x < width(); x += kStripe)
            painter.fillRect(QRect(x + shift, 0, kStripe, height()), ((x + 2 * kStripe) / kStripe) % 2 ? kTeal : kOrange);
    }
};

bool isStripeColour(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) < 12 && std::abs(qGreen(pixel) - colour.green()) < 12 &&
           std::abs(qBlue(pixel) - colour.blue()) < 12;
}

// How often the colour changes from orange to teal or back along the middle
// row within `reach` pixels of the picture's centre.
int stripeChangesNearCentre(const QImage& picture, int reach) {
    const int y = picture.height() / 2;
    int changes = 0;
    std::optional<bool> last;  // orange?
    for (int x = picture.width() / 2 - reach; x < picture.width() / 2 + reach; ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (!isStripeColour(pixel, kOrange) && !isStripeColour(pixel, kTeal)) continue;
        const bool orange = isStripeColour(pixel, kOrange);
        if (last && *last != orange) ++changes;
        last = orange;
    }
    return changes;
}

struct LensOverStripes {
    StripedWindow host;
    std::unique_ptr<GlassLensNSView> lens;

    explicit LensOverStripes(double refreshFPS = 30) {
        host.setGeometry(60, 60, 400, 300);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        lens = std::make_unique<GlassLensNSView>(&host);
        lens->setRefreshFPS(refreshFPS);
        lens->setGeometry(QRect(host.mapToGlobal(QPoint(140, 90)), QSize(120, 120)));
    }
};

// The lens shows the host window beneath it, enlarged and bulged in the
// middle, plain at its rim, and never itself (its black arrow would show).
TEST(GlassLensNSView, MagnifiesTheWindowBeneathWithoutItself) {
    KESTROVA_RUN_ON_X_DISPLAY();
    LensOverStripes scene;
    scene.lens->show();
    ASSERT_TRUE(testing::waitUntil([&] { return !scene.lens->picture().isNull(); }));
    testing::spinEventLoop(200ms);  // several refreshes with the lens on screen
    const QImage picture = scene.lens->picture();
    ASSERT_EQ(picture.size(), QSize(120, 120));

    int black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) black += qGray(picture.pixel(x, y)) < 40 ? 1 : 0;
    EXPECT_EQ(black, 0);
    // Centre enlarged 1.22 / (1 - 0.55) ≈ 2.7 times: over the middle 48
    // pixels the 8-pixel stripes change 2 or 3 times instead of 6.
    EXPECT_LE(stripeChangesNearCentre(picture, 24), 3);
    EXPECT_GE(stripeChangesNearCentre(picture, 24), 1);
    // Beyond 0.98 of the radius the plain window: the corner (2, 2) is the
    // host's pixel (142, 92), in its 18th stripe (teal).
    EXPECT_TRUE(isStripeColour(picture.pixel(2, 2), kTeal));
    EXPECT_TRUE(isStripeColour(picture.pixel(2 + 8, 2), kOrange));

    // On screen: the picture in the circle, the arrow's tip at the centre.
    const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
    ASSERT_FALSE(displays.empty());
    QImage screen;
    const QPoint centre = scene.lens->geometry().center() - displays.front().frame.topLeft();
    ASSERT_TRUE(testing::waitUntil([&] {
        screen = platform::imageOfFrame(platform::captureDisplayScreenshot(displays.front().id)).copy();
        return qGray(screen.pixel(centre + QPoint(3, 8))) < 40;
    }));
    EXPECT_GT(qGray(screen.pixel(centre + QPoint(-6, -6))), 40);  // nothing up and left of the tip
    screen.copy(QRect(scene.host.geometry().topLeft() - displays.front().frame.topLeft(), scene.host.size()))
        .save(QString::fromStdString((testing::testOutputDirectory() / "glass-lens.png").string()));
}

// Hidden, the lens stops refreshing; shown again it follows the window as it
// is then. A lens of 4 pixels or less, or without refreshes, never captures.
TEST(GlassLensNSView, RefreshesOnlyWhileShown) {
    KESTROVA_RUN_ON_X_DISPLAY();
    LensOverStripes scene;
    scene.lens->show();
    ASSERT_TRUE(testing::waitUntil([&] { return !scene.lens->picture().isNull(); }));
    const bool cornerWasTeal = isStripeColour(scene.lens->picture().pixel(2, 2), kTeal);

    scene.lens->hide();
    const qint64 hiddenPicture = scene.lens->picture().cacheKey();
    scene.host.shift = kStripe;
    scene.host.update();
    testing::spinEventLoop(200ms);
    EXPECT_EQ(scene.lens->picture().cacheKey(), hiddenPicture);

    scene.lens->show();
    EXPECT_TRUE(testing::waitUntil(
        [&] { return isStripeColour(scene.lens->picture().pixel(2, 2), cornerWasTeal ? kOrange : kTeal); }));

    for (const auto& [fps, size] : {std::pair{30.0, QSize(4, 120)}, std::pair{0.0, QSize(120, 120)}}) {
        LensOverStripes idle(fps);
        idle.lens->resize(size);
        idle.lens->show();
        testing::spinEventLoop(200ms);
        EXPECT_TRUE(idle.lens->picture().isNull()) << "fps " << fps << ", width " << size.width();
    }
}

}  // namespace
}  // namespace kestrova
