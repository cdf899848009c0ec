/*
 * Drives the whole onboarding window over fake permission states and recorded actions. The tests
 * check the hero, progress and completion cards, each step card's state, the footer and the enter
 * button as grants change. The view picks up state changes on its own ticks and on application
 * activation, so tests change the fake states and then poll with waitUntil. settle lets queued
 * layout and the scroll glide finish before positions are read. ReduceMotion decides whether the
 * list glides or jumps. Screenshots are saved in both palettes along the way.
 */
#include "onboarding_fixture.h"
#include "capture/screen_recording_permission.h"
#include "platform/motion/reduce_motion.h"
#include "settings/permission_section_header.h"
#include "settings/permission_step_card.h"
#include "settings/permissions_completion_card.h"
#include "settings/permissions_hero_card.h"
#include "settings/permissions_onboarding_view.h"
#include "settings/setup_progress_card.h"
#include "settings/symbol_label.h"
#include "support/notification_counter.h"
#include "support/xsettings_manager.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using State = PermissionStepCardState;
using testing::waitUntil;

// An onboarding view on fake permission states and recorded step actions.
class OnboardingViewTest : public ::testing::Test {
protected:
    // Builds a new view from the fixture's current states, so those states must be set before
    // calling this. The palette is set before show so the first paint already uses it.
    void open(const QPalette& palette = testing::lightPalette()) {
        view = std::make_unique<PermissionsOnboardingView>(permissions.manager, recorded.actions());
        view->setPalette(palette);
        view->show();
        ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
        // Showing the window activates Kestrova, which checks for a moment.
        (void)QTest::qWaitForWindowActive(view.get(), 1000);
        // Then waits out the check indicator that activation triggers, up to 2 s, so the status
        // text is back to its steady wording.
        waitUntil([&] { return !view->isRefreshing(); }, 2s);
        settle();
    }

    // Lets queued layout and scrolling finish.
    void settle() {
        // Spinning for 20 ms delivers posted layout events, and any scroll they start, before the
        // test checks whether the list is scrolling.
        testing::spinEventLoop(20ms);
        waitUntil([&] { return !view->isScrolling(); }, 3s);
    }

    std::vector<State> cardStates() const {
        std::vector<State> states;
        // Cards are collected in the view's order, which is the step order.
        for (const PermissionStepCard* card : view->stepCards()) states.push_back(card->state());
        return states;
    }

    // The card's centre in the list's viewport, against the viewport's centre;
    // 0 when the list cannot scroll that far.
    int offCentre(PermissionStepKind kind) const {
        QScrollArea* list = view->stepList();
        const PermissionStepCard* card = view->stepCard(kind);
        // Maps the card's centre into viewport coordinates. For example, a viewport 400 px tall
        // with the card centre at y = 300 gives a wanted offset of 100.
        const int centre = card->mapTo(list->viewport(), card->rect().center()).y();
        const int wanted = centre - list->viewport()->height() / 2;
        const QScrollBar* bar = list->verticalScrollBar();
        // A card above centre while the bar is already at its minimum cannot come any closer, so
        // it counts as centred.
        if (wanted < 0 && bar->value() == bar->minimum()) return 0;
        // The same applies below centre while the bar is at its maximum.
        if (wanted > 0 && bar->value() == bar->maximum()) return 0;
        return wanted;
    }

    testing::FakePermissions permissions;
    testing::RecordedActions recorded;
    std::unique_ptr<PermissionsOnboardingView> view;
};

TEST_F(OnboardingViewTest, NothingGrantedStartsAtScreenRecording) {
    permissions.grantAll(false);
    open();
    EXPECT_EQ(view->heroCard()->title(), "Set up Kestrova");
    // The optional count stays hidden because every step is required.
    EXPECT_EQ(view->heroCard()->requiredCount()->text(), "0 of 6 required ready");
    EXPECT_FALSE(view->heroCard()->optionalCount()->isVisible());
    ASSERT_TRUE(view->progressCard()->isVisible());
    EXPECT_EQ(view->progressCard()->currentStepTitle(), "Screen Recording");
    EXPECT_EQ(view->progressCard()->fraction(), "0/6");
    EXPECT_FALSE(view->completionCard()->isVisible());
    EXPECT_EQ(view->requiredHeader()->title(), "Required");
    EXPECT_EQ(view->requiredHeader()->subtitle(), "Needed before Kestrova can enter the recorder.");
    EXPECT_FALSE(view->optionalHeader()->isVisible());
    // Only the first card is active; each of the others is up next with its position as its
    // number.
    EXPECT_EQ(cardStates(), (std::vector<State>{State::active(1), State::upNext(2), State::upNext(3), State::upNext(4),
                                                State::upNext(5), State::upNext(6)}));
    EXPECT_EQ(view->stepCard(PermissionStepKind::screenRecording)->stateChipText(), "Step 1");
    EXPECT_EQ(view->footerMessage()->text(), "Complete the required setup, then continue into Kestrova.");
    EXPECT_EQ(view->statusText()->text(), "Permissions update automatically");
    EXPECT_FALSE(view->enterButton()->isEnabled());
    EXPECT_EQ(view->enterButton()->text(), "Enter Kestrova");
    testing::saveScreenshot(view.get(), "onboarding_nothing_granted_light");

    // A theme change recolours the open window.
    view->setPalette(testing::darkPalette());
    // grab paints on demand, so the new palette must take effect at once, without spinning the
    // event loop.
    const QImage dark = view->grab().toImage();
    // The top-left pixel is the background's dark corner colour, the same value pinned in the
    // background test.
    EXPECT_EQ(dark.pixelColor(0, 0).rgb(), QColor::fromRgbF(0.08f, 0.10f, 0.14f).rgb());
    // A point 6 px in from the left and 60 px down inside the first card, mapped to view
    // coordinates for the grabbed image.
    const QPoint inCard = view->stepCard(PermissionStepKind::screenRecording)->mapTo(view.get(), QPoint(6, 60));
    EXPECT_LT(dark.pixelColor(inCard).lightness(), 80) << "the cards take the dark fills";
    testing::saveScreenshot(view.get(), "onboarding_nothing_granted_dark");
}

// A refused camera on Linux: the active card says what was checked and what
// to do in Linux's terms.
TEST_F(OnboardingViewTest, TheCardsSpeakLinux) {
    // Only screen recording is granted, so camera becomes the current step.
    permissions.grantAll(false);
    permissions.screen = true;
    open();
    ASSERT_EQ(view->currentStepKind(), PermissionStepKind::camera);
    const PermissionStepCard* camera = view->stepCard(PermissionStepKind::camera);
    ASSERT_TRUE(camera->details()->isVisible());
    const QStringList shown = camera->instructionTexts();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].contains("/dev/video*")) << shown[0].toStdString();
    // The second line tells the user how to join the video group.
    EXPECT_TRUE(shown[1].contains("sudo usermod -aG video $USER")) << shown[1].toStdString();
    EXPECT_EQ(shown[2], "Click Request Access to check again. This page also updates automatically.");
    EXPECT_EQ(view->stepCard(PermissionStepKind::microphone)->footnoteLabel()->text(),
              "With no audio server running, the control bar shows System Audio and the microphone as unavailable, "
              "and recordings have no sound.");
    for (const PermissionStepCard* card : view->stepCards()) {
        // Texts from every card, the inactive ones included, are searched for words from another
        // system.
        const QString texts = card->instructionTexts().join(' ') + card->footnoteLabel()->text();
        EXPECT_FALSE(texts.contains("Privacy & Security") || texts.contains("macOS") || texts.contains("Finder"))
            << texts.toStdString();
    }
    testing::saveScreenshot(view.get(), "onboarding_camera_refused");
}

TEST_F(OnboardingViewTest, GrantingTheCurrentStepMovesOnAndScrollsToTheNext) {
    permissions.grantAll(false);
    permissions.screen = true;
    permissions.microphone = true;
    open();
    ASSERT_EQ(view->currentStepKind(), PermissionStepKind::camera);
    // Camera is the current step when the view opens, so the list is already centred on it, or
    // cannot scroll any closer.
    EXPECT_EQ(offCentre(PermissionStepKind::camera), 0);

    // Granted elsewhere: the next tick picks it up, the next missing step
    // becomes active and the list glides to it.
    permissions.camera = true;
    // Microphone is already granted, so once camera is granted the next missing step is
    // accessibility, step 4.
    ASSERT_TRUE(waitUntil([&] { return view->currentStepKind() == PermissionStepKind::accessibility; }, 3s));
    EXPECT_EQ(view->stepCard(PermissionStepKind::camera)->state(), State::completed());
    EXPECT_EQ(view->stepCard(PermissionStepKind::accessibility)->state(), State::active(4));
    // The glide is checked only when motion is not reduced, because otherwise the list jumps
    // without animating.
    if (!platform::ReduceMotion::shared().isOn()) {
        EXPECT_TRUE(waitUntil([&] { return view->isScrolling(); }, 1s));
    }
    settle();
    // A non-zero position shows the list really moved away from the top.
    EXPECT_NE(view->stepList()->verticalScrollBar()->value(), 0);
    // Within 1 px allows for rounding in the glide's final position.
    EXPECT_LE(std::abs(offCentre(PermissionStepKind::accessibility)), 1);

    // A later step granted first: its card completes, nothing moves.
    const int scrolled = view->stepList()->verticalScrollBar()->value();
    permissions.setFolderGranted(true);
    ASSERT_TRUE(waitUntil([&] { return view->stepCard(PermissionStepKind::projectsFolder)->state() == State::completed(); },
                          3s));
    settle();
    // A later step being granted changes neither the current step nor the scroll position.
    EXPECT_EQ(view->currentStepKind(), PermissionStepKind::accessibility);
    EXPECT_EQ(view->stepList()->verticalScrollBar()->value(), scrolled);
    // Screen, camera, microphone and the folder make 4 of 6.
    EXPECT_EQ(view->heroCard()->requiredCount()->text(), "4 of 6 required ready");
    EXPECT_EQ(view->progressCard()->fraction(), "4/6");
    EXPECT_EQ(view->progressCard()->currentStepTitle(), "Accessibility");
    EXPECT_FALSE(view->enterButton()->isEnabled());
    testing::saveScreenshot(view.get(), "onboarding_some_granted_light");
    view->setPalette(testing::darkPalette());
    testing::saveScreenshot(view.get(), "onboarding_some_granted_dark");
}

// The glide goes through the editor's motion: with the desktop's
// animations off, the list stands at the next step at once.
TEST_F(OnboardingViewTest, WithTheDesktopsAnimationsOffTheListJumpsToTheNextStep) {
    platform::ReduceMotion& reduce = platform::ReduceMotion::shared();
    // Saved so the end of the test can wait for ReduceMotion to return to this state.
    const bool reducedBefore = reduce.isOn();
    testing::XSettingsManager desktop;
    // Publishing desktop settings needs a connection to the test session's X display; without one
    // the test is skipped.
    if (!desktop.isConnected()) GTEST_SKIP() << "needs the test session's X display";
    desktop.publishAnimations(false);
    // Waits until ReduceMotion has received the published setting before the view is built.
    ASSERT_TRUE(waitUntil([&] { return reduce.isOn(); }));

    permissions.grantAll(false);
    permissions.screen = true;
    permissions.microphone = true;
    open();
    ASSERT_EQ(view->currentStepKind(), PermissionStepKind::camera);
    std::vector<int> positions;
    // Records every scroll position. Using the view as context disconnects the slot when the view
    // is destroyed.
    QObject::connect(view->stepList()->verticalScrollBar(), &QScrollBar::valueChanged, view.get(),
                     [&](int value) { positions.push_back(value); });

    permissions.camera = true;
    ASSERT_TRUE(waitUntil([&] { return view->currentStepKind() == PermissionStepKind::accessibility; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return !positions.empty(); }, 1s));
    EXPECT_FALSE(view->isScrolling());
    testing::spinEventLoop(100ms);
    // A single valueChanged after 100 ms of quiet means one jump rather than a series of glide
    // steps.
    EXPECT_EQ(positions.size(), 1u) << "one jump, no glide";
    EXPECT_LE(std::abs(offCentre(PermissionStepKind::accessibility)), 1);
    testing::saveScreenshot(view.get(), "onboarding_reduced_motion");

    // Restores the desktop setting so later tests start from the state they had before.
    desktop.publishAnimations(true);
    EXPECT_TRUE(waitUntil([&] { return reduce.isOn() == reducedBefore; }));
}

TEST_F(OnboardingViewTest, EverythingGrantedLetsTheUserInOnce) {
    permissions.grantAll(true);
    open();
    EXPECT_EQ(view->currentStepKind(), std::nullopt);
    EXPECT_EQ(view->heroCard()->title(), "Kestrova is ready");
    EXPECT_FALSE(view->progressCard()->isVisible());
    ASSERT_TRUE(view->completionCard()->isVisible());
    // The completion card sits above the Required header.
    EXPECT_LT(view->completionCard()->y(), view->requiredHeader()->y()) << "the completion card heads the list";
    EXPECT_EQ(view->completionCard()->pathLabel()->text(), QString::fromStdString(permissions.projects.string()));
    // There is no current step to scroll to, so the list stays at the top.
    EXPECT_EQ(view->stepList()->verticalScrollBar()->value(), 0);
    for (const PermissionStepCard* card : view->stepCards()) {
        EXPECT_EQ(card->state(), State::completed());
        EXPECT_EQ(card->grantedNote()->text(), "Required access is ready.");
        // Granted cards hide their primary button.
        EXPECT_FALSE(card->primaryButton()->isVisible());
    }
    EXPECT_EQ(view->footerMessage()->text(), "All required permissions are ready. You can enter Kestrova now.");
    ASSERT_TRUE(view->enterButton()->isEnabled());
    testing::saveScreenshot(view.get(), "onboarding_all_granted_light");
    view->setPalette(testing::darkPalette());
    testing::saveScreenshot(view.get(), "onboarding_all_granted_dark");

    // Counts posts of the completed command from this point on, so only the click below can add to
    // it.
    testing::NotificationCounter completed(commands::permissionsOnboardingCompleted);
    view->enterButton()->click();
    // Exactly one post for one click.
    EXPECT_EQ(completed.count, 1);
}

TEST_F(OnboardingViewTest, APermissionRevokedBeforeEnteringPostsNothing) {
    permissions.grantAll(true);
    open();
    ASSERT_TRUE(view->enterButton()->isEnabled());
    testing::NotificationCounter completed(commands::permissionsOnboardingCompleted);
    // The state changes after the view's last tick, so the view has not seen it yet.
    permissions.microphone = false;  // before the next tick
    // The click reads the states again before posting. Because the microphone is now missing,
    // nothing is posted and the view goes straight back to its in-progress layout, with no wait
    // needed.
    view->enterButton()->click();
    EXPECT_EQ(completed.count, 0);
    EXPECT_FALSE(view->enterButton()->isEnabled());
    EXPECT_TRUE(view->progressCard()->isVisible());
    EXPECT_FALSE(view->completionCard()->isVisible());
    EXPECT_EQ(view->currentStepKind(), PermissionStepKind::microphone);
    EXPECT_EQ(view->footerMessage()->text(), "Complete the required setup, then continue into Kestrova.");
}

TEST_F(OnboardingViewTest, AnActivationShowsTheCheckForThreeQuartersOfASecond) {
    permissions.grantAll(false);
    open();
    permissions.screen = true;
    QElapsedTimer clock;
    clock.start();
    // Emitting the signal directly simulates the application becoming active.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(view->isRefreshing());
    EXPECT_EQ(view->statusText()->text(), "Checking permissions...");
    // The states are read at the moment of activation; only the indicator lasts for a while.
    EXPECT_EQ(view->currentStepKind(), PermissionStepKind::camera) << "the states are read at once";
    ASSERT_TRUE(waitUntil([&] { return !view->isRefreshing(); }, 3s));
    // 5 ms of slack allows for timer granularity.
    EXPECT_GE(clock.elapsed(), PermissionsOnboardingView::activationIndicatorMs - 5);
    EXPECT_EQ(view->statusText()->text(), "Permissions update automatically");
}

TEST_F(OnboardingViewTest, StepButtonsRunTheirActions) {
    permissions.grantAll(false);
    open();
    const auto press = [&](PermissionStepKind kind) {
        recorded.calls.clear();
        PermissionStepCard* card = view->stepCard(kind);
        card->primaryButton()->click();
        // The tertiary is clicked only when visible, since the projects folder card has none.
        if (card->tertiaryButton()->isVisible()) card->tertiaryButton()->click();
        return recorded.calls;
    };
    EXPECT_EQ(press(PermissionStepKind::inputMonitoring),
              (QStringList{"asked", "activate", "listen request", "listen preflight", "settings Input Monitoring",
                           "refresh in 0.6", "settings Input Monitoring"}));
    EXPECT_EQ(press(PermissionStepKind::accessibility), (QStringList{"request Accessibility", "reveal"}));
    EXPECT_EQ(press(PermissionStepKind::projectsFolder), QStringList{"request Projects Folder"});
    // The projects folder's primary button says Choose Folder rather than Request Access.
    EXPECT_EQ(view->stepCard(PermissionStepKind::projectsFolder)->primaryButton()->text(), "Choose Folder");
}

}  // namespace
}  // namespace kestrova
