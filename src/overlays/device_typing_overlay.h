#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kestrova {

struct KeyboardEvent;
struct KeyboardTrackData;
struct MouseTrackData;

// The bubble that shows, in recordings of a phone or tablet, the text typed in
// the current typing burst with a blinking caret, beside the point where the
// user clicked before typing. A pure function of its fields: the same fields
// always draw the same picture.
class DeviceTypingOverlay {
public:
    // Removes the last typed character.
    static constexpr QChar eraseMarker = QChar(0x08);
    // Only this many characters (graphemes) of a burst are shown.
    static constexpr int maximumShownCharacters = 80;

    struct TypedText {
        QString text;
        QPointF anchor;  // pixels of the recorded frame
    };

    // The text typed in the burst around `time` up to that time, with the
    // point it belongs to; nothing outside a burst or when it is blank.
    static std::optional<TypedText> typedText(const KeyboardTrackData* keyboard, const MouseTrackData* mouse,
                                              double time);
    // What one key press types; nothing for shortcuts and keys that do not type.
    static std::optional<QString> typedFragment(const KeyboardEvent& event);
    // What one key types with or without Shift on a US layout.
    static std::optional<QString> typedCharacter(const QString& key, bool shift);
    // The last click from 3 s before to 0.2 s after the burst start, else the
    // pointer position at the burst start.
    static std::optional<QPointF> typingAnchor(const MouseTrackData& mouse, double burstStart);

    DeviceTypingOverlay(QString text, QPointF position, double currentTime, double contentScale, QSizeF frameSize);

    // Lengths of the bubble per nominal point (the content scale kept within
    // 0.7...1.8).
    double scale() const;
    double maxBubbleWidth() const;
    // The size that places the bubble; the drawn bubble takes the size of its
    // content.
    QSizeF estimatedBubbleSize() const;
    // Right of and above the anchor, kept 12 points inside the frame.
    QPointF bubbleCenter() const;

    void paint(QPainter& painter) const;

private:
    QString text_;
    QPointF position_;
    double currentTime_;
    double contentScale_;
    QSizeF frameSize_;
};

}  // namespace kestrova
