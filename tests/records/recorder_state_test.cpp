/*
 * Tests the recorder's state types: RecordingState and CaptureSource equality, CaptureSource
 * display names, and AppState, the object that holds settings, the selected source, permissions
 * and a duration timer. AppState reads stored settings on construction and sends both a specific
 * signal and changed from its setters. Its timer is a child QTimer created by start, dropped by
 * pause and stop, and advanced by the event loop, so the timer tests spin or wait on that loop.
 */
#include "records/app_state.h"

#include "support/test_environment.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kestrova;
using Kind = RecordingState::Kind;

TEST(RecordingState, EqualityComparesCasesAndErrorMessages) {
    EXPECT_EQ(RecordingState(Kind::idle), RecordingState(Kind::idle));
    EXPECT_NE(RecordingState(Kind::idle), RecordingState(Kind::paused));
    EXPECT_EQ(RecordingState::error("Disk full"), RecordingState::error("Disk full"));
    EXPECT_NE(RecordingState::error("Disk full"), RecordingState::error("No display"));
    // An error with an empty message still differs from idle, so the kind is compared as well as
    // the message.
    EXPECT_NE(RecordingState::error(""), RecordingState(Kind::idle));
}

TEST(CaptureSource, EqualityFollowsEachKindsIdentity) {
    const platform::DisplayInfo display{7, "DP-1", QRect(0, 0, 1920, 1080), true};
    platform::DisplayInfo sameDisplayMoved = display;
    sameDisplayMoved.frame = QRect(1920, 0, 2560, 1440);
    const AppCaptureTarget editor{4242, QString("org.example.editor"), "Editor"};
    AppCaptureTarget noBundle = editor;
    noBundle.bundleIdentifier.reset();

    struct Case {
        CaptureSource a, b;
        bool equal;
        const char* what;
    };
    // Screens match by display id even when the frame moves, windows by id whatever the title,
    // regions by display and exact rectangle, where a 1e-10 difference counts; iOS devices match
    // by their first string, applications differ on display or bundle presence, and different
    // kinds never match.
    const std::vector<Case> cases = {
        {CaptureSource::screen(display), CaptureSource::screen(sameDisplayMoved), true, "same display id"},
        {CaptureSource::screen(display), CaptureSource::screen({8, "DP-1", display.frame, true}), false, "other id"},
        {CaptureSource::window({11, QString("A"), {}}), CaptureSource::window({11, QString("B"), {}}), true,
         "same window id"},
        {CaptureSource::window({11, {}, {}}), CaptureSource::window({12, {}, {}}), false, "other window"},
        {CaptureSource::application(editor, 7), CaptureSource::application(editor, 7), true, "same app"},
        {CaptureSource::application(editor, 7), CaptureSource::application(editor, 8), false, "other display"},
        {CaptureSource::application(editor, 7), CaptureSource::application(noBundle, 7), false, "bundle absent"},
        {CaptureSource::region(7, {0.1, 0.2, 0.5, 0.5}), CaptureSource::region(7, {0.1, 0.2, 0.5, 0.5}), true,
         "same region"},
        {CaptureSource::region(7, {0.1, 0.2, 0.5, 0.5}), CaptureSource::region(7, {0.1, 0.2, 0.5, 0.5000000001}),
         false, "region differs slightly"},
        {CaptureSource::region(7, {0.1, 0.2, 0.5, 0.5}), CaptureSource::region(8, {0.1, 0.2, 0.5, 0.5}), false,
         "region on another display"},
        {CaptureSource::iosDevice("U1", "iPhone"), CaptureSource::iosDevice("U1", "Renamed"), true, "same device"},
        {CaptureSource::iosDevice("U1", "iPhone"), CaptureSource::iosDevice("U2", "iPhone"), false, "other device"},
        {CaptureSource::screen(display), CaptureSource::region(7, {0, 0, 1, 1}), false, "different kinds"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Each case is checked both ways, so operator== must be symmetric.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
}

TEST(CaptureSource, DisplayNames) {
    // A missing title gives "Untitled Window", but an empty title stays empty, so absent and empty
    // differ.
    EXPECT_EQ(CaptureSource::window({1, {}, {}}).displayName(), "Untitled Window");
    EXPECT_EQ(CaptureSource::window({1, QString(""), {}}).displayName(), "");
    EXPECT_EQ(CaptureSource::window({1, QString("Notes"), {}}).displayName(), "Notes");
    EXPECT_EQ(CaptureSource::application({1, {}, "Terminal"}, 0).displayName(), "Terminal");
    EXPECT_EQ(CaptureSource::iosDevice("U1", "Ada's iPad").displayName(), "Ada's iPad");
    // The id is above the signed 32-bit range and must print in full as an unsigned number.
    EXPECT_EQ(CaptureSource::region(4000000000u, {0, 0, 1, 1}).displayName(), "Region on Display 4000000000");
    // The screen's name is built from its id, not from the DisplayInfo's own name "gone".
    EXPECT_EQ(CaptureSource::screen({4000000000u, "gone", {}, false}).displayName(), "Display 4000000000");
}

TEST(AppState, StartsIdleWithTheStoredSettings) {
    kestrova::testing::ScopedXdgHome home;
    RecordingSettings stored = RecordingSettings::defaultSettings();
    stored.frameRate = 24;
    // Settings saved under the scratch home before construction must be the ones that AppState
    // loads.
    stored.save();
    AppState state;
    EXPECT_EQ(state.recordingState(), RecordingState(Kind::idle));
    EXPECT_EQ(state.recordingDuration(), 0);
    EXPECT_EQ(state.settings(), stored);
    EXPECT_FALSE(state.selectedSource());
    EXPECT_FALSE(state.hasScreenRecordingPermission());
    EXPECT_EQ(state.recordingTimer(), nullptr);
    EXPECT_FALSE(state.recordingStartTime());
}

TEST(AppState, SettersPublishThePropertyAndTheObjectChange) {
    kestrova::testing::ScopedXdgHome home;
    AppState state;
    QSignalSpy changed(&state, &AppState::changed);
    QSignalSpy sourceChanged(&state, &AppState::selectedSourceChanged);
    state.setSelectedSource(CaptureSource::iosDevice("U1", "iPhone"));
    state.setHasCameraPermission(true);
    // setSelectedSource sends both selectedSourceChanged and changed, while the camera setter
    // sends only changed, so changed counts 2.
    EXPECT_EQ(sourceChanged.count(), 1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(state.hasCameraPermission());
    // Passes despite the other device name, because iOS device sources compare by id.
    EXPECT_EQ(state.selectedSource(), CaptureSource::iosDevice("U1", "other name"));
}

TEST(AppState, DurationTimerRunsPausesAndStops) {
    kestrova::testing::ScopedXdgHome home;
    AppState state;
    state.startRecordingTimer();
    EXPECT_TRUE(state.recordingStartTime());
    EXPECT_EQ(state.recordingDuration(), 0);  // the first tick comes 0.1 s later
    // waitUntil runs the event loop until the ticks have moved the duration past a quarter second.
    ASSERT_TRUE(kestrova::testing::waitUntil([&] { return state.recordingDuration() >= 0.25; }));

    state.pauseRecordingTimer();
    // Pausing drops the timer but keeps the start time.
    EXPECT_EQ(state.recordingTimer(), nullptr);
    EXPECT_TRUE(state.recordingStartTime());
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(30));  // a tick already queued may still land
    const double paused = state.recordingDuration();
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(250));
    // After the queued tick has had its chance, a further 250 ms must leave the duration
    // unchanged.
    EXPECT_EQ(state.recordingDuration(), paused);

    const QDateTime pausedStart = *state.recordingStartTime();
    state.startRecordingTimer();  // resume counts again from about 0
    EXPECT_GT(*state.recordingStartTime(), pausedStart);
    // The duration falling below the paused value shows the count restarted instead of continuing.
    ASSERT_TRUE(kestrova::testing::waitUntil([&] { return state.recordingDuration() < paused; }));

    state.stopRecordingTimer();
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(250));
    // Stopping resets the duration to 0 and clears the start time, and 250 ms later no tick has
    // raised it again.
    EXPECT_EQ(state.recordingDuration(), 0);
    EXPECT_FALSE(state.recordingStartTime());
    EXPECT_EQ(state.recordingTimer(), nullptr);
}

TEST(AppState, ASecondStartReplacesTheRunningTimerInsteadOfOrphaningIt) {
    kestrova::testing::ScopedXdgHome home;
    AppState state;
    state.startRecordingTimer();
    state.startRecordingTimer();
    // The timer is a child of AppState, and after two starts exactly one child timer remains, the
    // one recordingTimer reports.
    const auto timers = state.findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers.front(), state.recordingTimer());

    state.stopRecordingTimer();
    EXPECT_TRUE(state.findChildren<QTimer*>().isEmpty());
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(250));
    EXPECT_EQ(state.recordingDuration(), 0);  // nothing keeps ticking after the stop
}

TEST(AppState, SharedInstanceIsCreatedOnce) {
    AppState* seen[2] = {nullptr, nullptr};
    // Two threads race to the first call; both must get the same object, and it must belong to the
    // application's main thread whichever thread created it.
    std::thread other([&] { seen[0] = &AppState::shared(); });
    seen[1] = &AppState::shared();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1]->thread(), QCoreApplication::instance()->thread());
}
