/*
 * Tests keyboard-track data: the rules that tell shortcuts from plain typing, which shortcut is
 * shown at a given time, whether typing happened recently, and the JSON side file beside a video,
 * which must round-trip exactly and be decoded strictly. The side-file readers of both the
 * keyboard and mouse tracks must refuse anything that is not a small regular file with
 * cannotReadFile, without blocking.
 */
#include "records/keyboard_track_data.h"

#include "records/mouse_track_data.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

namespace kestrova {
namespace {

// The expected results of both rules for one key list.
struct KeyRuleCase {
    QStringList keys;
    bool shortcut;
    bool typing;
};

TEST(KeyCombinationRules, TellShortcutsFromTyping) {
    // The last key decides. A non-modifier key after ⌘, ⌃ or ⌥ is a shortcut, while ⇧ makes a
    // shortcut only with keys such as → or Tab. Letters, digits, Space, Enter and ⌫ are typing.
    // Function keys, Esc, arrows, lone modifiers, blank names and fn are neither. Spaces around a
    // name are ignored.
    const std::vector<KeyRuleCase> cases = {
        {{"⌘", "C"}, true, false},
        {{"⇧", "Tab"}, true, true},  // Tab is an editing key
        {{"⇧", "A"}, false, true},
        {{"A"}, false, true},
        {{"F"}, false, true},
        {{"F5"}, false, false},
        {{"Esc"}, false, false},
        {{"←"}, false, false},
        {{"Space"}, false, true},
        {{"Enter"}, false, true},
        {{"⌫"}, false, true},
        {{"⌘"}, false, false},
        {{"⇧"}, false, false},
        {{" ", "\n", ""}, false, false},
        {{}, false, false},
        {{"⌃", "⌥"}, false, false},
        {{"⌥", "Space"}, true, false},
        {{" ⌘ ", "C"}, true, false},
        {{"fn", "🌐"}, false, false},
        {{"⇧", "1"}, false, true},
        {{"⇧", "→"}, true, false},
        {{"é"}, false, true},
        {{"e\u0301"}, false, true},  // one grapheme of two code points
        {{"A", "Esc"}, false, false},  // the last key decides
    };
    for (const KeyRuleCase& c : cases) {
        SCOPED_TRACE(c.keys.join(QStringLiteral(",")).toStdString());
        EXPECT_EQ(isShortcutKeyCombination(c.keys), c.shortcut);
        EXPECT_EQ(isPlainTypingKeyCombination(c.keys), c.typing);
    }
}

// Builds an event with only the timestamp and keys set, so the id and duration keep their
// defaults.
KeyboardEvent event(double timestamp, QStringList keys) {
    KeyboardEvent e;
    e.timestamp = timestamp;
    e.keys = std::move(keys);
    return e;
}

TEST(KeyboardTrackData, ShortcutIsShownForOneAndAHalfSecondsAndLaterWins) {
    KeyboardTrackData track;
    track.events = {event(10.0, {"⌘", "C"})};
    // A shortcut shows from its timestamp to 1.5 s later, both ends included: here from 10.0 to
    // 11.5.
    EXPECT_FALSE(track.shortcutEvent(9.99));
    EXPECT_TRUE(track.shortcutEvent(10.0));
    EXPECT_TRUE(track.shortcutEvent(11.5));
    EXPECT_FALSE(track.shortcutEvent(11.6));

    track.events.push_back(event(10.5, {"A"}));  // typing is never a shortcut
    track.events.push_back(event(10.8, {"⌘", "V"}));
    // At 11.0 both shortcuts are showing and the later ⌘V is returned. At 10.6, ⌘V has not started
    // yet.
    const auto shown = track.shortcutEvent(11.0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->keys, (QStringList{"⌘", "V"}));
    EXPECT_EQ(track.shortcutEvent(10.6)->keys, (QStringList{"⌘", "C"}));
}

TEST(KeyboardTrackData, RecentTypingLooksBackOverTheWindowOnly) {
    KeyboardTrackData track;
    track.events = {event(5.0, {"H"})};
    // The window runs back from the time given. 6.0 − 1.1 = 4.9 ≤ 5.0, so the event counts; 6.2 −
    // 1.1 = 5.1 excludes it; and at 4.9 the event still lies ahead.
    EXPECT_TRUE(track.hasRecentTyping(6.0, 1.1));
    EXPECT_FALSE(track.hasRecentTyping(6.2, 1.1));
    EXPECT_FALSE(track.hasRecentTyping(4.9, 1.1));

    KeyboardTrackData later;
    later.events = {event(6.5, {"H"})};
    // An event after the time asked about does not count.
    EXPECT_FALSE(later.hasRecentTyping(6.0, 1.1));

    // A shortcut inside the window does not count as typing.
    KeyboardTrackData shortcut;
    shortcut.events = {event(5.0, {"H"}), event(5.5, {"⌘", "S"})};
    EXPECT_TRUE(shortcut.hasRecentTyping(6.0, 1.1));
    // At 6.3 the window starts at 5.2, past the H at 5.0, and the ⌘S left inside it is not typing.
    EXPECT_FALSE(shortcut.hasRecentTyping(6.3, 1.1));

    const KeyboardTrackData empty;
    // An empty track has no shortcut and no typing.
    EXPECT_FALSE(empty.shortcutEvent(0));
    EXPECT_FALSE(empty.hasRecentTyping(0, 1.1));
}

TEST(KeyboardTrackData, SideFileSitsBesideTheVideo) {
    // Only the last extension is replaced by _keyboard.json, so "a.b.mp4" keeps "a.b".
    EXPECT_EQ(KeyboardTrackData::sideFileURL("/videos/Take 3.mov"),
              std::filesystem::path("/videos/Take 3_keyboard.json"));
    EXPECT_EQ(KeyboardTrackData::sideFileURL("/videos/a.b.mp4"),
              std::filesystem::path("/videos/a.b_keyboard.json"));
}

TEST(KeyboardTrackData, SideFileRoundTripsWithUpperCaseIdentities) {
    testing::ScopedXdgHome home;
    KeyboardTrackData track;
    // 1/3 has no exact decimal form, so equality after reading shows that timestamps come back
    // unchanged through the JSON.
    track.events = {event(0.25, {"⌘", "⇧", "4"}), event(1.0 / 3.0, {"Space"})};
    const auto file = home.root() / "Demo_keyboard.json";
    track.write(file);
    track.write(file);  // replaces the existing file

    const KeyboardTrackData back = KeyboardTrackData::read(file);
    EXPECT_EQ(back.events, track.events);

    const QByteArray bytes = track.encoded();
    // Event identities are written as upper-case UUIDs without braces.
    EXPECT_TRUE(bytes.contains(track.events[0].id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
    EXPECT_TRUE(bytes.contains('\n'));  // pretty-printed
}

TEST(KeyboardTrackData, DecodingIsStrict) {
    // Unknown keys are ignored, both inside an event and at the top level.
    const char* valid = R"({"events":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","timestamp":1,"keys":["A"],"duration":0.5,"extra":1}],"other":2})";
    EXPECT_EQ(KeyboardTrackData::decoded(valid).events.size(), 1u);
    EXPECT_EQ(KeyboardTrackData::decoded(R"({"events":[]})").events.size(), 0u);

    // Each text breaks one rule: not JSON; no events; events that are not an array; an event
    // without an id; an id that is not a UUID or has braces; a quoted timestamp; a non-string key;
    // or no duration.
    const std::vector<const char*> broken = {
        "not json",
        "{}",
        R"({"events":{}})",
        R"({"events":[{"timestamp":1,"keys":["A"],"duration":0.5}]})",
        R"({"events":[{"id":"nope","timestamp":1,"keys":["A"],"duration":0.5}]})",
        R"({"events":[{"id":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}","timestamp":1,"keys":["A"],"duration":0.5}]})",
        R"({"events":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","timestamp":"1","keys":["A"],"duration":0.5}]})",
        R"({"events":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","timestamp":1,"keys":[1],"duration":0.5}]})",
        R"({"events":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","timestamp":1,"keys":["A"]}]})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        try {
            KeyboardTrackData::decoded(text);
            ADD_FAILURE() << "decoded";
        } catch (const TrackFileException& e) {
            // Every kind of break reports the same error, malformedFile.
            EXPECT_EQ(e.error(), TrackFileError::malformedFile);
        }
    }
}

TEST(KeyboardTrackData, NonFiniteTimeLeavesNoFile) {
    testing::ScopedXdgHome home;
    KeyboardTrackData track;
    // JSON has no form for an infinite number, so write must throw and leave no file behind.
    track.events = {event(std::numeric_limits<double>::infinity(), {"A"})};
    const auto file = home.root() / "x_keyboard.json";
    EXPECT_THROW(track.write(file), TrackFileException);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Reading a missing file throws as well.
    EXPECT_THROW(KeyboardTrackData::read(home.root() / "missing.json"), TrackFileException);
}

// Side files a user was sent: a pipe, a link to an endless device, a folder
// or a huge file are refused at once, with the reason, for either track.
TEST(TrackSideFiles, WhatIsNoSmallRegularFileIsRefusedAtOnce) {
    testing::ScopedXdgHome home;
    const std::filesystem::path root = home.root();
    // Opening a named pipe for reading waits for a writer, so the two-second limit below catches a
    // reader that opens it.
    ASSERT_EQ(mkfifo((root / "pipe_mouse.json").c_str(), 0600), 0);
    // A link to /dev/zero, which never ends.
    std::filesystem::create_symlink("/dev/zero", root / "zero_keyboard.json");
    std::filesystem::create_directory(root / "folder_mouse.json");
    std::ofstream(root / "huge_keyboard.json") << "{";
    // One byte over kTrackFileByteLimit, with "{" as its first byte.
    std::filesystem::resize_file(root / "huge_keyboard.json", kTrackFileByteLimit + 1);
    const std::pair<std::string, std::string> cases[] = {{"pipe_mouse.json", "is not a regular file"},
                                                         {"zero_keyboard.json", "is not a regular file"},
                                                         {"folder_mouse.json", "is a folder"},
                                                         {"huge_keyboard.json", "is too large"},
                                                         {"missing_mouse.json", "is missing"}};
    // Names containing "mouse" go to the mouse reader, and the rest go to the keyboard reader.
    for (const auto& [name, reason] : cases) {
        const auto start = std::chrono::steady_clock::now();
        try {
            if (name.find("mouse") != std::string::npos) {
                MouseTrackData::read(root / name);
            } else {
                KeyboardTrackData::read(root / name);
            }
            ADD_FAILURE() << name << " was read";
        } catch (const TrackFileException& error) {
            EXPECT_EQ(error.error(), TrackFileError::cannotReadFile) << name;
            // The message must contain the file name, a closing ” and the reason.
            EXPECT_NE(std::string(error.what()).find(name + "” " + reason), std::string::npos) << error.what();
        }
        // Each refusal must come within 2 s, so no reader may wait on the pipe or read the endless
        // device.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << name;
    }
}

}  // namespace
}  // namespace kestrova
