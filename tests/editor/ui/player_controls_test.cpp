// The player controls bar of a real editor window: its eleven children, the
// transport buttons and the scrubber driving the real player, the window
// shortcuts, the time read-out and the trim preview badge.

#include "editor/window/format_time.h"
#include "editor/window/playback_scrubber.h"
#include "editor/window/player_controls_bar.h"
#include "editor_view_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace kestrova {
namespace {

using testing::waitUntil;

// Every case truncates rather than rounds: 65.37 gives 1:05.3 and 59.99 gives 0:59.9, not 1:00.0.
// 2.3 gives 0:02.2 because its double value lies just below 2.3. Minutes have no upper limit (3600
// s gives 60:00.0), negatives and NaN read 0:00.0, and infinity yields a finite minute count.
TEST(PlayerControls, FormatTimeTruncatesEveryPart) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00.0"},     {65.37, "1:05.3"},  {3600, "60:00.0"}, {2.3, "0:02.2"},
        {59.99, "0:59.9"}, {-4, "0:00.0"},     {NAN, "0:00.0"},   {INFINITY, "16666666666:40.0"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(formatTime(seconds), text) << seconds;
}

// The offsets match fraction × (width − 14): 0.5 × 286 = 143, and 1 × 286 = 286. A track narrower
// than that, such as width 10, gives 0. `fractionAt` clamps to 0 … 1 (150/300 = 0.5) and returns
// nothing for a zero width or a NaN position.
TEST(PlayerControls, TheKnobStaysInsideAndAZeroWideScrubberSeeksNothing) {
    EXPECT_EQ(PlaybackScrubber::knobOffset(0, 300), 0);
    EXPECT_EQ(PlaybackScrubber::knobOffset(0.5, 300), 143);
    EXPECT_EQ(PlaybackScrubber::knobOffset(1, 300), 286);
    EXPECT_EQ(PlaybackScrubber::knobOffset(1, 10), 0);
    EXPECT_EQ(PlaybackScrubber::fractionAt(-20, 300), 0);
    EXPECT_EQ(PlaybackScrubber::fractionAt(150, 300), 0.5);
    EXPECT_EQ(PlaybackScrubber::fractionAt(900, 300), 1);
    EXPECT_FALSE(PlaybackScrubber::fractionAt(0, 0));
    EXPECT_FALSE(PlaybackScrubber::fractionAt(NAN, 300));
}

class PlayerControlsTest : public testing::EditorViewTest {
protected:
    // A twelve-second recording, open and loaded.
    EditorViewModel& openTwelveSeconds() {
        // 120 frames at 10 fps make 12 s; the small frame size keeps generation and loading quick.
        testing::GeneratedMovie movie;
        movie.width = 160;
        movie.height = 90;
        movie.frameRate = 10;
        movie.frames = 120;
        open(recording("Twelve.mp4", movie));
        EXPECT_TRUE(loaded());
        return view->viewModel();
    }

    // Looks only inside the controls bar and returns null for an unknown name; `T` defaults to
    // `QToolButton`.
    template <typename T = QToolButton>
    T* child(const char* name) const {
        return view->findChild<PlayerControlsBar*>()->findChild<T*>(name);
    }

    // Lets the bar catch up with the model.
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(PlayerControlsTest, ElevenChildrenWithTheirSymbolsAndHelpTexts) {
    openTwelveSeconds();
    auto* bar = view->findChild<PlayerControlsBar*>();
    ASSERT_TRUE(bar);
    QStringList names;
    // Dividers are bare `QFrame`s, listed as "divider" because they have no object name to
    // compare.
    for (int i = 0; i < bar->layout()->count(); ++i) {
        QWidget* widget = bar->layout()->itemAt(i)->widget();
        names << (qobject_cast<QFrame*>(widget) ? QStringLiteral("divider") : widget->objectName());
    }
    EXPECT_EQ(names, (QStringList{"goToStartButton", "rewindButton", "playPauseButton", "fastForwardButton",
                                  "goToEndButton", "divider", "timeReadout", "trimPreviewBadge", "playbackScrubber",
                                  "divider", "fullscreenPreviewButton"}));
    // Each entry holds the object name, icon theme name, tooltip and square icon size.
    const std::tuple<const char*, const char*, const char*, int> buttons[] = {
        {"goToStartButton", "backward.end.fill", "Go to Start", 12},
        {"rewindButton", "gobackward.15", "Rewind 15s", 16},
        {"playPauseButton", "play.fill", "Play/Pause", 18},
        {"fastForwardButton", "goforward.15", "Fast Forward 15s", 16},
        {"goToEndButton", "forward.end.fill", "Go to End", 12},
        {"fullscreenPreviewButton", "arrow.up.left.and.arrow.down.right", "Fullscreen Preview (Ctrl+Shift+F)", 14},
    };
    for (const auto& [name, symbol, help, size] : buttons) {
        QToolButton* button = child(name);
        EXPECT_EQ(button->icon().name(), symbol) << name;
        EXPECT_EQ(button->toolTip(), help) << name;
        EXPECT_EQ(button->iconSize(), QSize(size, size)) << name;
    }
    EXPECT_EQ(child<PlaybackScrubber>("playbackScrubber")->height(), 18);
    EXPECT_FALSE(child<QWidget>("trimPreviewBadge")->isVisible());
    // The row keeps room for the bar: its measured height, at least 56.
    EXPECT_GE(view->playerControlsReservedHeight(), 56);
    testing::saveScreenshot(bar, "player_controls_bar");
}

// Under a tall canvas the controls keep their readable width: the whole
// time read-out, a scrubber to drag and every button.
TEST_F(PlayerControlsTest, APortraitCanvasLeavesTheControlsTheirWidth) {
    EditorViewModel& model = openTwelveSeconds();
    // A 9:16 canvas makes the preview narrower than the bar's minimum width. Seeking to 2.5 gives
    // the read-out a known text to wait for.
    model.setCanvasAspectRatio(CaptureAspectRatio::ratio9x16);
    model.seek(2.5);
    auto* bar = view->findChild<PlayerControlsBar*>();
    auto* canvas = view->findChild<QWidget*>("previewCanvas");
    // Waits for both the new canvas shape and the updated read-out, since each settles through
    // queued layout and events.
    ASSERT_TRUE(waitUntil([&] {
        return std::abs(double(canvas->width()) / canvas->height() - 9.0 / 16.0) < 0.01 &&
               child<QLabel>("elapsedTime")->text() == "0:02.5";
    }));
    ASSERT_LT(canvas->width(), bar->minimumSizeHint().width()) << "the canvas is narrower than the controls";

    for (const char* name : {"elapsedTime", "totalTime"}) {
        const QLabel* time = child<QLabel>(name);
        // At least as wide as its text, so the time is shown in full rather than cut off.
        EXPECT_GE(time->width(), time->fontMetrics().horizontalAdvance(time->text())) << name;
    }
    EXPECT_GE(child<PlaybackScrubber>("playbackScrubber")->width(), 100);
    for (const char* name : {"goToStartButton", "rewindButton", "playPauseButton", "fastForwardButton",
                             "goToEndButton", "fullscreenPreviewButton"}) {
        const QToolButton* button = child(name);
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        // Each button lies wholly inside the bar, and the bar wholly inside the view.
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << name;
    }
    EXPECT_TRUE(view->rect().contains(QRect(bar->mapTo(view, QPoint()), bar->size())));
    testing::saveScreenshot(host, "player_controls_portrait_canvas");
}

TEST_F(PlayerControlsTest, TransportButtonsAndTheScrubberSeekWithinTheKeptRange) {
    EditorViewModel& model = openTwelveSeconds();
    // "Go to Start" goes to the head trim (3), not to 0.
    model.setHeadTrim(3);
    QTest::mouseClick(child("goToStartButton"), Qt::LeftButton);
    EXPECT_EQ(model.currentTime(), 3);
    model.setHeadTrim(0);
    model.seek(10);
    // A 15 s jump clamps: back from 10 lands on 0, and forward from 7 lands on the 12 s duration.
    QTest::mouseClick(child("rewindButton"), Qt::LeftButton);
    EXPECT_EQ(model.currentTime(), 0);
    model.seek(7);
    QTest::mouseClick(child("fastForwardButton"), Qt::LeftButton);
    EXPECT_EQ(model.currentTime(), model.duration());
    model.seek(2);
    QTest::mouseClick(child("goToEndButton"), Qt::LeftButton);
    EXPECT_EQ(model.currentTime(), model.duration());
    model.setTailTrim(9);
    // With a tail trim of 9, "Go to End" stops at 9.
    QTest::mouseClick(child("goToEndButton"), Qt::LeftButton);
    EXPECT_EQ(model.currentTime(), 9);

    // A click on the scrubber seeks at once: a quarter across a kept range of
    // 2 ... 10 s is 4 s; dragging past the end goes to the end.
    model.setHeadTrim(2);
    model.setTailTrim(10);
    auto* scrubber = child<PlaybackScrubber>("playbackScrubber");
    const int width = scrubber->width();
    QTest::mousePress(scrubber, Qt::LeftButton, {}, QPoint(width / 4, 9));
    // `width / 4` truncates to whole pixels, so the expected time uses the same pixel. For a width
    // of 400: 2 + 8 × 100/400 = 4 s.
    EXPECT_NEAR(model.currentTime(), 2 + 8 * double(width / 4) / width, 1e-9);
    // A move event with the left button held, sent straight to the scrubber so that it counts as a
    // drag past the right edge.
    QMouseEvent drag(QEvent::MouseMove, QPointF(width + 50, 9), scrubber->mapToGlobal(QPointF(width + 50, 9)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(scrubber, &drag);
    EXPECT_EQ(model.currentTime(), 10);
    QTest::mouseRelease(scrubber, Qt::LeftButton, {}, QPoint(width + 50, 9));
    settle();
    // At the end of the kept range the progress is 1 and the elapsed time is 10 − 2 = 8 s, counted
    // from the head trim.
    EXPECT_EQ(scrubber->progress(), 1);
    EXPECT_EQ(child<QLabel>("elapsedTime")->text(), "0:08.0");
}

TEST_F(PlayerControlsTest, SpaceAndSuperShiftFAreWindowShortcutsThatATextFieldKeeps) {
    EditorViewModel& model = openTwelveSeconds();
    // Adding the field to the host's layout reparents it, so the host owns it.
    auto* field = new QLineEdit;
    host->layout()->addWidget(field);
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));

    QTest::keyClick(host, Qt::Key_Space);
    EXPECT_TRUE(model.isPlaying());
    settle();
    EXPECT_EQ(child("playPauseButton")->icon().name(), "pause.fill");
    QTest::keyClick(host, Qt::Key_Space);
    EXPECT_FALSE(model.isPlaying());

    field->setFocus();
    // With the field focused, Space is typed into it instead of toggling playback.
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), " ");
    EXPECT_FALSE(model.isPlaying());

    // F11 toggles as Ctrl+Shift+F does.
    QTest::keyClick(host, Qt::Key_F11);
    EXPECT_TRUE(view->isPreviewFullscreen());
    QTest::keyClick(host, Qt::Key_F11);
    EXPECT_FALSE(view->isPreviewFullscreen());
    QTest::keyClick(host, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->isPreviewFullscreen());
    settle();
    QToolButton* toggle = child("fullscreenPreviewButton");
    // Fullscreen swaps the icon and tooltip to their exit forms.
    EXPECT_EQ(toggle->icon().name(), "arrow.down.right.and.arrow.up.left");
    EXPECT_EQ(toggle->toolTip(), "Exit Fullscreen Preview (Esc)");
    // In fullscreen the canvas grows past 400 px; the wait lets the layout catch up before the
    // screenshot.
    ASSERT_TRUE(waitUntil([&] {
        auto* canvas = view->findChild<QWidget*>("previewCanvas");
        return canvas && canvas->isVisible() && canvas->height() > 400;
    }));
    testing::spinEventLoop(std::chrono::milliseconds(100));
    testing::saveScreenshot(host, "preview_canvas_fullscreen");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(view->isPreviewFullscreen());
}

TEST_F(PlayerControlsTest, TheReadoutTotalIsTheEffectiveDurationInYellowWhenTrimmed) {
    EditorViewModel& model = openTwelveSeconds();
    model.seek(5);
    settle();
    auto* total = child<QLabel>("totalTime");
    EXPECT_EQ(child<QLabel>("elapsedTime")->text(), "0:05.0");
    EXPECT_EQ(total->text(), "0:12.0");
    const QColor plain = total->palette().color(QPalette::WindowText);

    // A trim from 4 to 6.5 s removes 2.5 s, so the total reads 12 − 2.5 = 9.5 s and changes
    // colour.
    model.setSegments({testing::segment(SegmentType::trim, 4, 6.5)});
    settle();
    EXPECT_EQ(total->text(), "0:09.5");
    EXPECT_NE(total->palette().color(QPalette::WindowText), plain);
    // Before the head trim the elapsed time is 0.
    model.setHeadTrim(6);
    // A time of 1 s lies before the 6 s head trim, so the elapsed time is clamped to 0.
    model.setCurrentTime(1);
    settle();
    EXPECT_EQ(child<QLabel>("elapsedTime")->text(), "0:00.0");
}

TEST_F(PlayerControlsTest, TheTrimPreviewBadgeEndsThePreviewAndStopsPlayback) {
    EditorViewModel& model = openTwelveSeconds();
    // Previewing while playing shows the badge; its button must end the preview and also pause the
    // player, leaving its rate at 0.
    model.setIsPreviewingTrimSegment(true);
    model.play();
    settle();
    auto* badge = child<QWidget>("trimPreviewBadge");
    ASSERT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->findChild<QLabel*>()->text(), "Preview");
    testing::saveScreenshot(view->findChild<PlayerControlsBar*>(), "player_controls_trim_preview");
    QTest::mouseClick(badge->findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_FALSE(model.isPreviewingTrimSegment());
    EXPECT_FALSE(model.isPlaying());
    EXPECT_EQ(model.player()->rate(), 0);
    settle();
    EXPECT_FALSE(badge->isVisible());
}

}  // namespace
}  // namespace kestrova
