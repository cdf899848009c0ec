/*
 * Rebuilds the typed text from the keyboard and mouse tracks. Each key event becomes a fragment (a
 * character, whitespace or an erase marker), fragments are grouped into bursts split by pauses,
 * and the burst covering the requested time is replayed up to that time. The result is cut to its
 * last 80 graphemes and paired with an anchor taken from a nearby click or the pointer position.
 * Each function is static and keeps nothing between calls.
 */
#include "overlays/device_typing_overlay.h"

#include "overlays/graphemes.h"

#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"


#include <algorithm>
#include <array>
#include <utility>

// Rebuilding the typed text of a device recording from its tracks.

namespace kestrova {
namespace {

// Times closer than this are the same time.
constexpr double timeTolerance = 0.0001;
constexpr double burstGap = 1.25;        // longer pauses start a new burst
constexpr double burstLinger = 1.6;      // a burst stays shown after its last key
constexpr double anchorClickBefore = 3.0;
constexpr double anchorClickAfter = 0.2;

// What Shift types on the non-letter keys of a US layout.
constexpr std::array<std::pair<char16_t, char16_t>, 21> shiftedCharacters{{
    {u'1', u'!'}, {u'2', u'@'}, {u'3', u'#'}, {u'4', u'$'}, {u'5', u'%'}, {u'6', u'^'}, {u'7', u'&'},
    {u'8', u'*'}, {u'9', u'('}, {u'0', u')'}, {u'-', u'_'}, {u'=', u'+'}, {u'[', u'{'}, {u']', u'}'},
    {u'\\', u'|'}, {u';', u':'}, {u'\'', u'"'}, {u',', u'<'}, {u'.', u'>'}, {u'/', u'?'}, {u'`', u'~'},
}};

using overlay_detail::graphemeStarts;

// An erase truncates the text to the start of its last grapheme, so a combined character goes as a
// whole; erasing empty text does nothing.
void applyFragment(QString& text, const QString& fragment) {
    if (fragment != QString(DeviceTypingOverlay::eraseMarker)) {
        text += fragment;
    } else if (!text.isEmpty()) {
        text.truncate(graphemeStarts(text).back());
    }
}

QString lastGraphemes(const QString& text, int count) {
    const std::vector<qsizetype> starts = graphemeStarts(text);
    // With 85 graphemes and a count of 80, the text is kept from starts[5].
    if (qsizetype(starts.size()) <= count) return text;
    return text.mid(starts[starts.size() - size_t(count)]);
}

struct TypingEvent {
    double timestamp;
    QString fragment;
};

}  // namespace

std::optional<QString> DeviceTypingOverlay::typedCharacter(const QString& key, bool shift) {
    // Key names longer than one grapheme (such as "F1") type nothing.
    if (key.isEmpty() || graphemeStarts(key).size() != 1) return std::nullopt;
    // Letter keys are upper case, so they are lowered unless Shift is held; other single keys with
    // Shift go through the table, so "1" gives "!". Keys not in the table come back as they are.
    if (key.size() == 1 && key[0] >= u'A' && key[0] <= u'Z') return shift ? key : key.toLower();
    if (shift && key.size() == 1) {
        for (const auto& [plain, shifted] : shiftedCharacters) {
            if (key[0] == plain) return QString(QChar(shifted));
        }
    }
    return key;
}

std::optional<QString> DeviceTypingOverlay::typedFragment(const KeyboardEvent& event) {
    const QStringList& keys = event.keys;
    // Command, Control or Option make a shortcut, which types nothing.
    for (const char* modifier : {"⌘", "⌃", "⌥"}) {
        if (keys.contains(QString::fromUtf8(modifier))) return std::nullopt;
    }
    const QString shiftGlyph = QStringLiteral("⇧");
    // The key is the last entry that is not Shift; a press of Shift alone types nothing.
    const auto key = std::find_if(keys.rbegin(), keys.rend(), [&](const QString& k) { return k != shiftGlyph; });
    if (key == keys.rend()) return std::nullopt;
    if (*key == u"Space") return QStringLiteral(" ");
    if (*key == u"Tab") return QStringLiteral("    ");
    if (*key == u"Enter") return QStringLiteral("\n");
    // Backspace and forward delete both erase the last character.
    if (*key == u"⌫" || *key == u"Delete") return QString(eraseMarker);
    for (const char16_t* silent : {u"Esc", u"←", u"→", u"↑", u"↓"}) {
        if (*key == silent) return std::nullopt;
    }
    // Shift counts as held if it appears anywhere among the keys.
    return typedCharacter(*key, keys.contains(shiftGlyph));
}

std::optional<QPointF> DeviceTypingOverlay::typingAnchor(const MouseTrackData& mouse, double burstStart) {
    const MouseClickEvent* chosen = nullptr;
    for (const MouseClickEvent& click : mouse.clicks) {
        if (click.timestamp < burstStart - anchorClickBefore - timeTolerance
            || click.timestamp > burstStart + anchorClickAfter + timeTolerance) {
            continue;
        }
        // Keeps the latest click in the window; on equal timestamps the first one found stays.
        if (!chosen || click.timestamp > chosen->timestamp) chosen = &click;
    }
    if (chosen) return chosen->position;
    // With no click in the window, the pointer's position at the burst start is used; this may be
    // empty.
    return mouse.position(burstStart);
}

std::optional<DeviceTypingOverlay::TypedText> DeviceTypingOverlay::typedText(const KeyboardTrackData* keyboard,
                                                                              const MouseTrackData* mouse, double time) {
    if (!keyboard || !mouse) return std::nullopt;
    std::vector<const KeyboardEvent*> ordered;
    for (const KeyboardEvent& event : keyboard->events) ordered.push_back(&event);
    // The stable sort keeps the recorded order of events with equal timestamps.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const KeyboardEvent* a, const KeyboardEvent* b) { return a->timestamp < b->timestamp; });

    std::vector<std::vector<TypingEvent>> bursts;
    for (const KeyboardEvent* event : ordered) {
        std::optional<QString> fragment = typedFragment(*event);
        // Keys that type nothing neither extend nor split a burst.
        if (!fragment) continue;
        // A new burst starts when more than 1.25 s have passed since the last typing event: keys
        // at 0, 1 and 3 s form two bursts.
        if (bursts.empty() || event->timestamp - bursts.back().back().timestamp > burstGap + timeTolerance) bursts.emplace_back();
        bursts.back().push_back({event->timestamp, std::move(*fragment)});
    }
    // Searching from the back finds the latest burst that has begun by `time` and whose last key
    // is at most 1.6 s before it.
    const auto burst = std::find_if(bursts.rbegin(), bursts.rend(), [&](const std::vector<TypingEvent>& b) {
        return b.front().timestamp <= time + timeTolerance && b.back().timestamp + burstLinger >= time - timeTolerance;
    });
    if (burst == bursts.rend()) return std::nullopt;

    QString text;
    for (const TypingEvent& event : *burst) {
        // Only fragments up to `time` are applied, so the burst plays back as it was typed.
        if (event.timestamp <= time + timeTolerance) applyFragment(text, event.fragment);
    }
    // The cut comes after erasures are applied, so an erase can reach text that is not shown.
    text = lastGraphemes(text, maximumShownCharacters);
    // Text that is only whitespace, or was fully erased, shows no bubble.
    if (text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<QPointF> anchor = typingAnchor(*mouse, burst->front().timestamp);
    if (!anchor) return std::nullopt;
    return TypedText{text, *anchor};
}

}  // namespace kestrova
