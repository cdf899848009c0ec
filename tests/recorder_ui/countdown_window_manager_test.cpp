/*
 * Tests the countdown overlay manager: showing a number in a centred, click-through panel, drawing
 * its card, and timed runs. A panel is reused while it is shown; after hiding it is deleted later,
 * and the next show builds a new one. runCountdown emits each remaining second, hides the card and
 * then calls back after a pause. A count of zero calls back at once, and a run replaced by a newer
 * one never calls back.
 */
#include "recorder_ui/countdown_overlay_view.h"
#include "recorder_ui/countdown_window_manager.h"
#include "shell_test_home.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

// Uses integer halves of the primary screen's available area: for a 1920 by 1080 area at the
// origin this gives (960, 540).
QPoint visibleCentre() {
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    return {visible.x() + visible.width() / 2, visible.y() + visible.height() / 2};
}

TEST(CountdownWindowManager, ShowsTheNumberCentredAndRebuildsThePanelAfterHiding) {
    CountdownWindowManager manager;
    manager.showCountdown(3);
    QWidget* panel = manager.window();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->size(), CountdownOverlayView::panelSize);
    const QRect frame = panel->geometry();
    // Centres are compared within one pixel to allow for rounding when the width or height is
    // halved.
    EXPECT_LE(std::abs(frame.x() + frame.width() / 2 - visibleCentre().x()), 1);
    EXPECT_LE(std::abs(frame.y() + frame.height() / 2 - visibleCentre().y()), 1);
    // Clicks pass through the card, and showing it does not take the focus.
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_FALSE(panel->isActiveWindow());

    auto* view = panel->findChild<CountdownOverlayView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->numberText(), "3");
    // Without a compositor only the card is left of the translucent panel.
    const QRect card = view->cardShape().boundingRect().toAlignedRect();
    EXPECT_TRUE(panel->mask().contains(card.center()));
    // The panel origin, the card's bounding corner and a point two pixels past its far corner must
    // all be masked out.
    for (const QPoint outside : {QPoint(0, 0), card.topLeft(), card.bottomRight() + QPoint(2, 2)}) {
        EXPECT_FALSE(panel->mask().contains(outside)) << outside.x() << "," << outside.y();
    }
    testing::saveScreenshot(panel, "countdown_window");

    // Showing again reuses the panel with the new number.
    manager.showCountdown(2);
    EXPECT_EQ(manager.window(), panel);
    EXPECT_EQ(view->numberText(), "2");

    // A QPointer becomes null when the hidden panel is deleted, so the deletion can be seen
    // without a dangling pointer.
    QPointer<QWidget> old(panel);
    manager.hideCountdown();
    EXPECT_EQ(manager.window(), nullptr);
    // The hidden panel goes through deferred deletion, so those deletes are flushed on each poll
    // until the pointer clears.
    EXPECT_TRUE(waitUntil([&] { return testing::flushDeferredDeletes(), old.isNull(); }));

    // Numbers the caller passes are shown unchanged, also 0 and below.
    manager.showCountdown(-2);
    ASSERT_NE(manager.window(), nullptr);
    EXPECT_EQ(manager.window()->findChild<CountdownOverlayView*>()->numberText(), "-2");
    manager.hideCountdown();
}

TEST(CountdownWindowManager, CardDrawsCaptionAndNumberOverATranslucentBackground) {
    CountdownWindowManager manager;
    manager.showCountdown(1);
    auto* view = manager.window()->findChild<CountdownOverlayView*>();
    // The view is drawn into a transparent image the size of the panel, so untouched pixels keep
    // zero alpha.
    QImage image(CountdownOverlayView::panelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Corners stay clear around the card; the card itself is mostly opaque
    // and carries light text.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(218, 178)), 0);
    int lightPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) > 200) ++lightPixels;
        }
    }
    // Pixels with gray and alpha both above 200 count as light, opaque text; more than 300 of them
    // show the caption and number were drawn.
    EXPECT_GT(lightPixels, 300);
    manager.hideCountdown();
}

TEST(CountdownWindowManager, RunCountsDownEachSecondThenCallsBackAfterThePause) {
    CountdownWindowManager manager;
    std::vector<int> shown;
    QObject::connect(&manager, &CountdownWindowManager::remainingSecondsChanged,
                     [&](int seconds) { shown.push_back(seconds); });
    QElapsedTimer clock;
    clock.start();
    std::optional<qint64> hiddenAt;
    std::optional<qint64> finishedAt;
    manager.runCountdown(2, nullptr, [&] { finishedAt = clock.elapsed(); });
    EXPECT_EQ(manager.remainingSeconds(), 2);
    ASSERT_NE(manager.window(), nullptr);
    ASSERT_TRUE(waitUntil(
        [&] {
            // The time at which the window first disappears is recorded during the same polling
            // that waits for the callback.
            if (!hiddenAt && manager.window() == nullptr) hiddenAt = clock.elapsed();
            return finishedAt.has_value();
        },
        5s));
    EXPECT_EQ(shown, (std::vector<int>{2, 1}));
    ASSERT_TRUE(hiddenAt);
    // Two seconds of display, with 100 ms of slack for timer jitter, gives the bound of 1900.
    EXPECT_GE(*hiddenAt, 1900);
    // The caller is called back only after the card is gone and the pause has passed.
    EXPECT_GE(*finishedAt - *hiddenAt, 120);
}

TEST(CountdownWindowManager, NoCountdownCallsBackAtOnceAndAReplacedRunNeverCallsBack) {
    CountdownWindowManager manager;
    int finished = 0;
    // With zero seconds the callback runs before runCountdown returns and no window is made.
    manager.runCountdown(0, nullptr, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(manager.window(), nullptr);

    int replaced = 0;
    // The second run starts before the first one's second is up, so it replaces it. The 300 ms
    // spin then gives any stray callback of the first run time to fire.
    manager.runCountdown(1, nullptr, [&] { ++replaced; });
    manager.runCountdown(1, nullptr, [&] { ++finished; });
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }, 3s));
    testing::spinEventLoop(300ms);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace kestrova
