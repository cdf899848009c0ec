#include "overlays/device_typing_overlay.h"

#include "overlays/overlay_pixels.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace kestrova {
namespace {

using Overlay = DeviceTypingOverlay;

KeyboardEvent press(double t, QStringList keys) {
    KeyboardEvent event;
    event.timestamp = t;
    event.keys = std::move(keys);
    return event;
}

MouseTrackData deviceTrack() {
    MouseTrackData mouse;
    mouse.sourceKind = MouseTrackSourceKind::iosDevice;
    mouse.frameWidth = 1170;
    mouse.frameHeight = 2532;
    mouse.positions = {{0, QPointF(10, 10), {}}, {10, QPointF(110, 210), {}}};
    return mouse;
}

std::optional<QString> textAt(const KeyboardTrackData& keyboard, double t) {
    const MouseTrackData mouse = deviceTrack();
    const auto typed = Overlay::typedText(&keyboard, &mouse, t);
    if (!typed) return std::nullopt;
    return typed->text;
}

TEST(DeviceTypingOverlay, FragmentsOfKeyPresses) {
    const QString erase(Overlay::eraseMarker);
    const struct {
        QStringList keys;
        std::optional<QString> typed;
    } cases[] = {
        {{"A"}, "a"},
        {{"⇧", "A"}, "A"},
        {{"⇧", "1"}, "!"},
        {{"⇧", "'"}, "\""},
        {{"7"}, "7"},
        {{"."}, "."},
        {{"Space"}, " "},
        {{"⇧", "Space"}, " "},
        {{"Tab"}, "    "},
        {{"Enter"}, "\n"},
        {{"⌫"}, erase},
        {{"Delete"}, erase},
        {{"⇧", "é"}, "é"},
        {{"⌘", "C"}, std::nullopt},
        {{"⌃", "⇧", "A"}, std::nullopt},
        {{"⌥", "2"}, std::nullopt},
        {{"⇧"}, std::nullopt},
        {{"Esc"}, std::nullopt},
        {{"←"}, std::nullopt},
        {{"F1"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlay::typedFragment(press(0, c.keys)), c.typed) << c.keys.join(u'+').toStdString();
    }
}

TEST(DeviceTypingOverlay, ShiftTypesTheUpperSignOfEveryUsKey) {
    const QString plain = QStringLiteral("1234567890-=[]\\;',./`");
    const QString shifted = QStringLiteral("!@#$%^&*()_+{}|:\"<>?~");
    ASSERT_EQ(plain.size(), 21);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(Overlay::typedCharacter(plain.mid(i, 1), true), shifted.mid(i, 1)) << plain.mid(i, 1).toStdString();
        EXPECT_EQ(Overlay::typedCharacter(plain.mid(i, 1), false), plain.mid(i, 1));
    }
}

TEST(DeviceTypingOverlay, BurstsSplitAfterPausesAndLingerAfterTheLastKey) {
    KeyboardTrackData keyboard;
    keyboard.events = {
        press(2.75, {"X"}),           // out of order in the file: sorted by time
        press(1.0, {"H"}),
        press(1.5, {"⇧", "I"}),
        press(2.5, {"⌘", "C"}),       // a shortcut neither types nor extends the burst
        press(2.6, {"⇧"}),
        press(4.1, {"Y"}),           // 1.35 s after X: a new burst
        press(5.7, {"F5"}),
    };
    const struct {
        double t;
        std::optional<QString> text;
    } cases[] = {
        {0.9, std::nullopt},
        {1.0, "h"},
        {1.6, "hI"},       // later keys of the burst are not typed yet
        {2.75, "hIx"},     // exactly 1.25 s after the previous key: the same burst
        {4.0, "hIx"},
        {4.1, "y"},
        {5.7, "y"},        // exactly 1.6 s after the last key: still shown
        {5.701, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(textAt(keyboard, c.t), c.text) << c.t;
}

TEST(DeviceTypingOverlay, ErasingBlankTextsAndTheShownLength) {
    KeyboardTrackData keyboard;
    keyboard.events = {press(1.0, {"⌫"}), press(1.1, {"A"}), press(1.2, {"B"}), press(1.3, {"Delete"}),
                       press(1.4, {"⌫"}), press(1.5, {"⌫"}), press(1.6, {"Space"}), press(1.7, {"C"}),
                       press(1.8, {"Space"})};
    EXPECT_EQ(textAt(keyboard, 1.2), "ab");
    EXPECT_EQ(textAt(keyboard, 1.3), "a");
    EXPECT_EQ(textAt(keyboard, 1.6), std::nullopt);   // a lone space: nothing to show
    EXPECT_EQ(textAt(keyboard, 1.8), " c ");          // shown with its spaces

    KeyboardTrackData blank;
    blank.events = {press(1.0, {"Space"}), press(1.1, {"Enter"}), press(1.2, {"Tab"})};
    EXPECT_EQ(textAt(blank, 1.2), std::nullopt);

    // 85 characters, the last typed one a two-code-point emoji: the last 80
    // user-perceived characters are shown, the emoji whole.
    KeyboardTrackData longText;
    for (int i = 0; i < 84; ++i) longText.events.push_back(press(1 + i * 0.01, {QString(QChar(u'A' + i % 26))}));
    longText.events.push_back(press(2, {QStringLiteral("👍🏽")}));
    const QString shown = *textAt(longText, 2);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("👍🏽")));
    EXPECT_EQ(shown.size(), 79 + QStringLiteral("👍🏽").size());
    EXPECT_EQ(shown[0], QChar(u'a' + 5 % 26));
}

TEST(DeviceTypingOverlay, AnchorIsTheLastClickNearTheBurstStartElseThePointer) {
    KeyboardTrackData keyboard;
    keyboard.events = {press(5.0, {"A"})};
    MouseTrackData mouse = deviceTrack();
    auto anchor = [&] { return Overlay::typedText(&keyboard, &mouse, 5.0)->anchor; };

    EXPECT_EQ(anchor(), QPointF(60, 110));  // interpolated at the burst start
    mouse.clicks = {{1.99, QPointF(1, 1), true}, {5.21, QPointF(2, 2), true}};
    EXPECT_EQ(anchor(), QPointF(60, 110));  // both outside [2, 5.2]
    mouse.clicks = {{2.0, QPointF(3, 3), false}, {5.2, QPointF(4, 4), true}, {5.2, QPointF(5, 5), true}};
    EXPECT_EQ(anchor(), QPointF(4, 4));     // the latest, the first of equal times
    mouse.clicks = {{2.0, QPointF(3, 3), false}};
    EXPECT_EQ(anchor(), QPointF(3, 3));

    mouse.clicks.clear();
    mouse.positions.clear();
    EXPECT_FALSE(Overlay::typedText(&keyboard, &mouse, 5.0));
    EXPECT_FALSE(Overlay::typedText(nullptr, &mouse, 5.0));
    EXPECT_FALSE(Overlay::typedText(&keyboard, nullptr, 5.0));
}

TEST(DeviceTypingOverlay, BubbleLayout) {
    const QSizeF hd(1920, 1080);
    EXPECT_EQ(Overlay("hello", QPointF(100, 500), 0, 1, hd).bubbleCenter(), QPointF(162, 451));

    // Scales outside 0.7...1.8 lay out like the nearest end.
    for (auto [given, used] : {std::pair{0.5, 0.7}, {2.5, 1.8}, {1.2, 1.2}}) {
        const Overlay overlay("hello\nworld", QPointF(400, 500), 0, given, hd);
        EXPECT_DOUBLE_EQ(overlay.scale(), used);
        EXPECT_EQ(overlay.bubbleCenter(), Overlay("hello\nworld", QPointF(400, 500), 0, used, hd).bubbleCenter());
    }
    // Two lines of five: 88 wide (the minimum), 60 high.
    EXPECT_EQ(Overlay("hello\nworld", QPointF(), 0, 1, hd).estimatedBubbleSize(), QSizeF(88, 60));
    // Long lines are capped at 360k, many lines at 104k.
    EXPECT_EQ(Overlay(QString(80, u'x') + "\n\n\n\n", QPointF(), 0, 1, hd).estimatedBubbleSize(), QSizeF(360, 104));
    EXPECT_DOUBLE_EQ(Overlay("x", QPointF(), 0, 1, QSizeF(300, 200)).maxBubbleWidth(), 276);
    EXPECT_DOUBLE_EQ(Overlay("x", QPointF(), 0, 1, QSizeF(100, 200)).maxBubbleWidth(), 120);

    // Near the bottom-right corner the bubble is pushed 12k inside the frame.
    EXPECT_EQ(Overlay("hello", QPointF(1910, 1075), 0, 1, hd).bubbleCenter(), QPointF(1920 - 44 - 12, 1075 - 30 - 19));
    EXPECT_EQ(Overlay("hello", QPointF(1910, 5), 0, 1, hd).bubbleCenter(), QPointF(1920 - 44 - 12, 19 + 12));
    // A frame smaller than the bubble keeps its left and top edges 12k inside.
    const Overlay tiny("hello", QPointF(50, 50), 0, 1.5, QSizeF(60, 40));
    EXPECT_EQ(tiny.bubbleCenter(), QPointF(66 + 18, 28.5 + 18));
}

QRect darkBubble(const QImage& image) {
    // The fill is black at 0.74; the shadow never gets that dark.
    return testing::opaqueBounds(image, 150);
}

TEST(DeviceTypingOverlay, DrawsTheBubbleAtItsCentreWithABlinkingCaret) {
    auto paint = [](double time) {
        return testing::paintedImage(QSize(1920, 1080), [&](QPainter& painter) {
            Overlay("hello", QPointF(100, 500), time, 1, QSizeF(1920, 1080)).paint(painter);
        });
    };
    const QImage on = paint(0);
    const QRect bubble = darkBubble(on);
    ASSERT_FALSE(bubble.isNull());
    EXPECT_NEAR((bubble.left() + bubble.right() + 1) / 2.0, 162, 1);
    EXPECT_NEAR((bubble.top() + bubble.bottom() + 1) / 2.0, 451, 1);
    EXPECT_GT(bubble.width(), 50);
    EXPECT_LT(bubble.width(), 120);
    // The shadow falls below the bubble, not above it.
    EXPECT_GT(qAlpha(on.pixel(162, bubble.bottom() + 4)), 10);
    EXPECT_LT(qAlpha(on.pixel(162, bubble.top() - 4)), qAlpha(on.pixel(162, bubble.bottom() + 4)));

    // The caret is the 2 point bar 12 points inside the right edge: on for
    // 1/2.4 s, then dim.
    auto caretBrightness = [&](const QImage& image) {
        int brightest = 0;
        for (int y = bubble.top(); y <= bubble.bottom(); ++y) brightest = std::max(brightest, qGreen(image.pixel(bubble.right() - 12, y)));
        return brightest;
    };
    EXPECT_GT(caretBrightness(on), 240);
    EXPECT_LT(caretBrightness(paint(0.5)), 80);
    EXPECT_GT(caretBrightness(paint(0.9)), 240);

    QImage sheet = on.copy(QRect(40, 380, 260, 140));
    sheet.save(QString::fromStdString((testing::testOutputDirectory() / "typing-bubble.png").string()));
}

}  // namespace
}  // namespace kestrova
