/*
 * Drives the shortcut recorder with real key presses typed on the X display and checks four
 * things: a capture stores the pressed chord as display names, the captured key never reaches the
 * focused field or the window's Space shortcut, modifiers appear in one fixed order, and pressing
 * modifiers alone keeps the recorder waiting. Each test must call showWindow before record,
 * because record relies on an active window with the field focused. keysRecorded is wired back to
 * setKeys, so keys() shows what an owner keeping each capture would hold.
 */
#include "editor/inspectors/key_shortcut_recorder.h"
#include "platform/input/input_xtest.h"
#include "support/test_environment.h"
#include "support/x_display_child.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
namespace ks = testing::keysym;

// A window with a text field that has the keyboard, a plain widget that can
// have it, a Space shortcut (the editor's play key) and the recorder, whose owner stores what it records;
// keys typed on the X display.
struct KeyShortcutRecorderTest : ::testing::Test {
    // Lays out the widgets, then waits first for the window to become active and then for the
    // field to take focus. If either wait fails, the ASSERT stops this helper at that point.
    void showWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(pad);
        layout->addWidget(recorder);
        pad->setFocusPolicy(Qt::StrongFocus);
        // The shortcut belongs to the window, so every Space that gets past the recorder adds to
        // plays. plays is the only sign the tests use that Space was not captured.
        auto* play = new QShortcut(QKeySequence(Qt::Key_Space), &window);
        QObject::connect(play, &QShortcut::activated, [this] { ++plays; });
        // Each recorded list is stored straight back into the recorder, so keys() shows what an
        // owner would hold after each capture.
        QObject::connect(recorder, &KeyShortcutRecorder::keysRecorded, recorder, &KeyShortcutRecorder::setKeys);
        window.resize(320, 120);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(testing::waitUntil([&] { return QApplication::activeWindow() == &window; }));
        field->setFocus();
        ASSERT_TRUE(testing::waitUntil([&] { return field->hasFocus(); }));
    }

    // Clicks to start a capture only when none is running, because a click on a running recorder
    // stops it. It then types the chord and waits up to 2 s for recording to end. The wait's
    // result is not asserted, so callers check isRecording themselves.
    void record(std::initializer_list<uint32_t> modifiers, uint32_t key) {
        if (!recorder->isRecording()) QTest::mouseClick(recorder, Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        x.type(modifiers, key);
        testing::waitUntil([&] { return !recorder->isRecording(); }, 2s);
    }

    testing::XTestDriver x;
    QWidget window;
    // The three widgets start without a parent and become children of window when showWindow lays
    // them out.
    QLineEdit* field = new QLineEdit;
    QWidget* pad = new QWidget;  // takes the keyboard, types nothing
    KeyShortcutRecorder* recorder = new KeyShortcutRecorder;
    int plays = 0;
};

// Every case types one chord on the same recorder and expects the complete list of names, with
// modifiers first in the order ⌘ ⌃ ⌥ ⇧. For example, Shift, Alt, Control and Super with k give ⌘ ⌃
// ⌥ ⇧ K.
TEST_F(KeyShortcutRecorderTest, RecordsTheNextKeyPressByItsNamesAndKeepsItFromEveryoneElse) {
    KESTROVA_RUN_ON_X_DISPLAY();
    showWindow();
    testing::saveScreenshot(&window, "key_shortcut_recorder_empty");

    struct Case {
        std::initializer_list<uint32_t> modifiers;
        uint32_t key;
        std::vector<QString> keys;
    };
    const Case cases[] = {
        {{ks::superL, ks::shiftL}, 'k', {"⌘", "⇧", "K"}},
        {{ks::shiftL, ks::altL, ks::controlL, ks::superL}, 'k', {"⌘", "⌃", "⌥", "⇧", "K"}},
        {{}, ks::space, {"SPACE"}},
        {{}, ks::returnKey, {"ENTER"}},
        {{}, ks::escape, {"ESC"}},
        {{}, ks::backSpace, {"⌫"}},
        {{}, ks::tab, {"TAB"}},
        {{}, ks::deleteKey, {"DELETE"}},
        {{}, 0xffbe, {"F1"}},
        {{ks::controlL}, 0xffc9, {"⌃", "F12"}},
        {{}, 0xff50, {"HOME"}},
        {{}, 0xff57, {"END"}},
        {{}, 0xff55, {"PAGE UP"}},
        {{}, 0xff56, {"PAGE DOWN"}},
        {{}, 0xff52, {"↑"}},
        {{}, ks::left, {"←"}},
        {{ks::altL}, '7', {"⌥", "7"}},
        {{}, '/', {"/"}},
    };
    for (const Case& c : cases) {
        record(c.modifiers, c.key);
        // The message names the failing case by its last key.
        EXPECT_FALSE(recorder->isRecording()) << c.keys.back().toStdString();
        EXPECT_EQ(recorder->keys(), c.keys) << "a new capture replaces the whole list";
    }
    // These are checked once after all eighteen captures. None of the captures, including Space,
    // Tab and the letters, may have played, typed text or moved focus.
    EXPECT_EQ(plays, 0) << "the captured Space did not play";
    EXPECT_EQ(field->text(), "") << "no captured key reached the focused field";
    EXPECT_TRUE(field->hasFocus()) << "the captured Tab moved no focus";
    testing::saveScreenshot(&window, "key_shortcut_recorder_keys");
}

// Captured letters are stored in upper case, and modifiers keep the order ⌘ ⌃ ⌥ ⇧. The accessible
// description spells the same chord in a different fixed order: Ctrl, Alt, Shift, Super.
TEST_F(KeyShortcutRecorderTest, ShowsTheModifiersInOneOrderWhateverTheirStoredOrder) {
    KESTROVA_RUN_ON_X_DISPLAY();
    showWindow();
    struct Case {
        std::initializer_list<uint32_t> modifiers;
        uint32_t key;
        std::vector<QString> keys;
        const char* shown;
    };
    const Case cases[] = {
        {{ks::controlL, ks::altL}, 'r', {"⌃", "⌥", "R"}, "Ctrl+Alt+R"},
        {{ks::superL, ks::shiftL}, 'p', {"⌘", "⇧", "P"}, "Shift+Super+P"},
        {{ks::shiftL, ks::altL, ks::controlL, ks::superL}, 'k', {"⌘", "⌃", "⌥", "⇧", "K"}, "Ctrl+Alt+Shift+Super+K"},
    };
    for (const Case& c : cases) {
        record(c.modifiers, c.key);
        EXPECT_EQ(recorder->keys(), c.keys) << c.shown;
        EXPECT_EQ(recorder->accessibleDescription(), c.shown);
    }
    testing::saveScreenshot(&window, "key_shortcut_recorder_modifier_order");
    // Keys stored in another order (an older project, the keystroke track) read alike.
    recorder->setKeys({"⇧", "⌘", "⌥", "⌃", "K"});
    // The stored list begins with ⇧, yet the description still comes out Ctrl, Alt, Shift, Super,
    // so the description sorts the modifiers itself.
    EXPECT_EQ(recorder->accessibleDescription(), "Ctrl+Alt+Shift+Super+K");
}

// Three phases share one window. First, Space plays while the plain widget has focus. Second, a
// captured Space does not play. Third, modifiers alone keep the recorder waiting, and a second
// click ends the capture without emitting anything or clearing the keys.
TEST_F(KeyShortcutRecorderTest, TheCapturedSpaceDoesNotPlayModifiersAloneWaitAndASecondClickStops) {
    KESTROVA_RUN_ON_X_DISPLAY();
    showWindow();
    // Where nothing takes typed text, Space plays.
    pad->setFocus();
    // The pad takes focus but no text, so Space falls through to the window's shortcut. This
    // proves the shortcut works before the later checks rely on it staying silent.
    ASSERT_TRUE(testing::waitUntil([&] { return pad->hasFocus(); }));
    x.type({}, ks::space);
    ASSERT_TRUE(testing::waitUntil([&] { return plays == 1; }));

    record({}, ks::space);
    EXPECT_EQ(recorder->keys(), std::vector<QString>{"SPACE"});
    // Waits 100 ms so that a late play would still be counted before plays is checked.
    testing::spinEventLoop(100ms);
    EXPECT_EQ(plays, 1) << "the captured Space did not play";

    // The spy starts after the Space capture, so it counts only what this second capture emits.
    QSignalSpy recorded(recorder, &KeyShortcutRecorder::keysRecorded);
    QTest::mouseClick(recorder, Qt::LeftButton);
    // Shift alone, then Shift with Super held: neither chord has a non-modifier key.
    x.type({}, ks::shiftL);
    x.type({ks::superL}, ks::shiftL);
    testing::spinEventLoop(100ms);
    EXPECT_TRUE(recorder->isRecording()) << "modifiers pressed alone wait for a key";
    testing::saveScreenshot(&window, "key_shortcut_recorder_recording");
    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorded.count(), 0);
    EXPECT_EQ(recorder->keys(), std::vector<QString>{"SPACE"}) << "stopping keeps the keys";

    // With recording off, Space reaches the shortcut again and plays a second time.
    x.type({}, ks::space);
    EXPECT_TRUE(testing::waitUntil([&] { return plays == 2; })) << "while not recording every key passes on";
}

}  // namespace
}  // namespace kestrova
