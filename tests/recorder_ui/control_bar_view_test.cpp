/*
 * Tests the control bar, its options menu and the camera preview panel against a real recording
 * coordinator and the shared app state. BarFixture builds a 380 by 44 bar with permissions granted
 * and no selected source, and the tests change the coordinator's lifecycle state or the shared
 * settings before reading back the bar. An item counts as shown when its rectangle is not empty,
 * so layouts are compared as ordered lists of items. The options-menu test keeps its preferences
 * under a scoped home. The camera-panel test works directly on the shared panel manager and checks
 * how menu interactions nest.
 */
#include "capture/device_manager.h"
#include "recorder_ui/camera_preview_window_manager.h"
#include "recorder_ui/control_bar_options_menu_button.h"
#include "recorder_ui/control_bar_view.h"
#include "recorder_ui/project_library_window_manager.h"
#include "recording/recording_coordinator.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "support/test_environment.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using State = RecordingCoordinator::RecordingLifecycleState;
using Item = ControlBarView::Item;

// The scoped home is declared first so it is in place before the coordinator and bar are built,
// since members are constructed in declaration order.
struct BarFixture : ::testing::Test {
    testing::ScopedXdgHome home;
    RecordingCoordinator coordinator{RecordingCoordinator::Services::system()};
    std::unique_ptr<ControlBarView> bar;

    BarFixture() {
        ControlBarView::Services services;
        services.coordinator = &coordinator;
        services.permissionsGranted = [] { return true; };
        bar = std::make_unique<ControlBarView>(services);
        bar->resize(380, 44);
        // AppState::shared() outlives each fixture, so a source left by an earlier test is cleared
        // and the title starts from "Select Source".
        AppState::shared().setSelectedSource(std::nullopt);
    }
    // Tests leave the coordinator in states such as paused, so it is returned to idle before the
    // fixture goes away.
    ~BarFixture() override { coordinator.setLifecycleState(State::idle); }

    // The loop order matches the order of the expected vectors in EachStateHasItsLayout, so whole
    // lists can be compared with one EXPECT_EQ.
    std::vector<Item> shown() const {
        std::vector<Item> items;
        for (Item item : {Item::sourceButton, Item::systemAudio, Item::microphone, Item::camera, Item::options,
                          Item::statusIndicator, Item::pauseResume, Item::stop, Item::hide, Item::stopSharing,
                          Item::startRecording}) {
            if (!bar->itemRect(item).isEmpty()) items.push_back(item);
        }
        return items;
    }
};

TEST_F(BarFixture, EachStateHasItsLayout) {
    const std::vector<Item> idle{Item::sourceButton, Item::systemAudio, Item::microphone, Item::camera, Item::options};
    const std::vector<Item> previewing{Item::statusIndicator, Item::stopSharing, Item::startRecording};
    const std::vector<Item> recording{Item::statusIndicator, Item::pauseResume, Item::stop, Item::hide};
    // Preparing shares the previewing layout, paused shares the recording one, and stopping falls
    // back to the idle layout.
    const std::pair<State, std::vector<Item>> cases[] = {
        {State::idle, idle},           {State::previewing, previewing}, {State::preparing, previewing},
        {State::recording, recording}, {State::paused, recording},      {State::stopping, idle},
    };
    for (const auto& [state, items] : cases) {
        coordinator.setLifecycleState(state);
        // The state's integer value is printed on failure to show which case broke.
        EXPECT_EQ(shown(), items) << int(state);
        // The options button is a child widget rather than a drawn item, so its visibility is
        // checked on its own: only in idle and stopping.
        EXPECT_EQ(bar->optionsButton()->isVisibleTo(bar.get()), state == State::idle || state == State::stopping);
        // Everything lies inside the bar, 12 points from its sides.
        for (Item item : items) {
            // With the fixture's width of 380, every shown item must start at x 12 or more and end
            // at x 368 or less.
            EXPECT_GE(bar->itemRect(item).left(), 12);
            EXPECT_LE(bar->itemRect(item).right(), 380 - 12);
        }
    }
    // The tooltips are checked while paused, where the pause button offers "Resume".
    coordinator.setLifecycleState(State::paused);
    EXPECT_EQ(bar->toolTipFor(Item::pauseResume), QStringLiteral("Resume"));
    EXPECT_EQ(bar->toolTipFor(Item::hide), QStringLiteral("Hide Control Bar"));
}

TEST_F(BarFixture, SourceTitleAndAudioTooltipFollowTheSelection) {
    EXPECT_EQ(bar->sourceTitle(), QStringLiteral("Select Source"));
    EXPECT_EQ(bar->toolTipFor(Item::systemAudio), QStringLiteral("System Audio"));
    // A device chosen through the shared state reaches the bar: the title takes its display name
    // and the audio tooltip becomes "Device Audio".
    AppState::shared().setSelectedSource(CaptureSource::iosDevice(QStringLiteral("id"), QStringLiteral("Ada's iPhone")));
    EXPECT_EQ(bar->sourceTitle(), CaptureSource::iosDevice(QStringLiteral("id"), QStringLiteral("Ada's iPhone")).displayName());
    EXPECT_EQ(bar->toolTipFor(Item::systemAudio), QStringLiteral("Device Audio"));
    // A region chosen through the bar itself must also update the title, so both ways of selecting
    // are covered.
    const CaptureSource own = CaptureSource::region(3, QRectF(0, 0, 0.5, 0.5));
    bar->selectSource(own);
    EXPECT_EQ(bar->sourceTitle(), own.displayName());
}

TEST_F(BarFixture, DeviceMenusListOffAndTheDevices) {
    // Microphone recording is turned off first, so "Off" must be the ticked first entry, and
    // triggering it leaves the setting off.
    RecordingSettings settings = AppState::shared().settings();
    settings.recordMicrophone = false;
    AppState::shared().setSettings(settings);
    std::unique_ptr<QMenu> microphone(bar->makeMicrophoneMenu());
    ASSERT_FALSE(microphone->actions().isEmpty());
    EXPECT_EQ(microphone->actions().front()->text(), QStringLiteral("Off"));
    EXPECT_TRUE(microphone->actions().front()->isChecked());
    microphone->actions().front()->trigger();
    EXPECT_FALSE(AppState::shared().settings().recordMicrophone);

    // No camera runs here: the menu says "Off", and no preview is ticked
    // although the preview stays on for the next camera.
    ASSERT_FALSE(DeviceManager::shared().selectedVideoDevice());
    std::unique_ptr<QMenu> camera(bar->makeCameraMenu());
    const QList<QAction*> items = camera->actions();
    // At least the preview toggle, a separator and "Off" are expected; any device entries come
    // after them.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Camera Preview"));
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_FALSE(items[0]->isEnabled());
    // The preview preference stays true although its menu entry is unticked and disabled.
    EXPECT_TRUE(bar->isCameraPreviewVisible());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Off"));
    EXPECT_TRUE(items[2]->isChecked());
}

TEST_F(BarFixture, SystemAudioFlipsWithAClick) {
    const bool before = AppState::shared().settings().recordSystemAudio;
    // The click lands at the centre of the item's rectangle, so the bar's own hit testing is
    // exercised instead of a setter.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->itemRect(Item::systemAudio).center());
    EXPECT_NE(AppState::shared().settings().recordSystemAudio, before);
}

// A two-second countdown is stored before the menu is built, so the submenu must open with that
// entry ticked.
TEST(ControlBarOptionsMenu, ShowsAndStoresThePreferences) {
    testing::ScopedXdgHome home;
    AppPreferences& preferences = AppPreferences::shared();
    preferences.setRecordingCountdown(CountdownOption::twoSeconds);
    ControlBarOptionsMenuButton button(preferences);
    std::unique_ptr<QMenu> menu(button.makeMenu());
    const QList<QAction*> items = menu->actions();
    QStringList titles;
    for (QAction* item : items) titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // Without a tray (as in the test session) the tray menu's "Projects…" is here too.
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    QStringList expected{"Recording Countdown", "-", "Highlight Recorded Area", "Auto Zoom", "-"};
    if (!tray) expected << "Projects…";
    expected << "Settings..." << "-" << "Quit Kestrova";
    EXPECT_EQ(titles, expected);
    if (!tray) {
        // In the list without a tray, index 5 is "Projects…", after Countdown, a separator,
        // Highlight, Auto Zoom and a second separator.
        items[5]->trigger();
        ASSERT_NE(ProjectLibraryWindowManager::shared().window(), nullptr);
        EXPECT_TRUE(ProjectLibraryWindowManager::shared().window()->isVisible());
        // The library window is closed so it does not stay open for later tests.
        ProjectLibraryWindowManager::shared().window()->close();
    }
    QStringList checked;
    for (QAction* item : items.front()->menu()->actions()) {
        if (item->isChecked()) checked << item->text();
    }
    EXPECT_EQ(checked, QStringList{QStringLiteral("2 seconds")});

    // Missing, non-integer and out-of-range choices change nothing.
    for (const QVariant& bad : {QVariant(), QVariant(QStringLiteral("3")), QVariant(4), QVariant(-1)}) {
        button.selectCountdown(bad);
        EXPECT_EQ(preferences.recordingCountdown(), CountdownOption::twoSeconds);
    }
    // The test relies on the fourth entry of the countdown submenu being the three-second option.
    items.front()->menu()->actions().at(3)->trigger();
    EXPECT_EQ(preferences.recordingCountdown(), CountdownOption::threeSeconds);

    // Each toggle is triggered twice, so the shared preferences end as they began.
    const bool autoZoom = preferences.autoZoomEnabled();
    items[3]->trigger();
    EXPECT_NE(preferences.autoZoomEnabled(), autoZoom);
    items[3]->trigger();
    EXPECT_EQ(preferences.autoZoomEnabled(), autoZoom);
    const bool highlight = preferences.highlightRecordedArea();
    items[2]->trigger();
    EXPECT_NE(preferences.highlightRecordedArea(), highlight);
    items[2]->trigger();
}

// While a panel exists, each begin raises the depth. Above zero the panel drops stay-on-top and
// lets input through, and only the return to zero restores both flags.
TEST(CameraPanel, MenuInteractionsNestAndRestoreOnce) {
    CameraPreviewWindowManager& panel = CameraPreviewWindowManager::shared();
    // Without a panel nothing happens.
    panel.beginMenuInteraction();
    EXPECT_EQ(panel.menuInteractionDepth(), 0);
    panel.endMenuInteraction();

    panel.showCameraPreview(DeviceManager::shared());
    ASSERT_TRUE(panel.window());
    EXPECT_EQ(panel.window()->size(), CameraPreviewWindowManager::windowSize);
    EXPECT_TRUE(panel.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    panel.showCameraPreview(DeviceManager::shared());  // one panel, raised again
    // The window is read after the second show, so the later flag checks use the panel that stays.
    QWidget* window = panel.window();

    panel.beginMenuInteraction();
    panel.beginMenuInteraction();
    EXPECT_EQ(panel.menuInteractionDepth(), 2);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    panel.endMenuInteraction();
    // One of the two begins is still open (depth 1), so input still passes through.
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    panel.endMenuInteraction();
    EXPECT_EQ(panel.menuInteractionDepth(), 0);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    panel.endMenuInteraction();  // unmatched: nothing
    EXPECT_EQ(panel.menuInteractionDepth(), 0);

    // Closing during a menu resets the count.
    panel.beginMenuInteraction();
    panel.closeCameraPreview();
    EXPECT_EQ(panel.menuInteractionDepth(), 0);
    EXPECT_FALSE(panel.window());
}

}  // namespace
}  // namespace kestrova
