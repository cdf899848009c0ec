/*
 * Stores, compares and rebuilds global shortcut records, which round-trip through compact JSON. A
 * record kept only as display text is rebuilt in two steps. Leading modifier glyphs are split off
 * one grapheme at a time, and the key name that remains is mapped to a key code through fixed
 * digit and letter tables.
 */
#include "records/hot_key_shortcut.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include "platform/core/json.h"
#include "platform/input/key_map.h"

#include <array>
#include <limits>

namespace kestrova {

namespace {

constexpr uint32_t escapeKeyCode = 53;

// kVK_ANSI_0 … kVK_ANSI_9, then kVK_ANSI_A … kVK_ANSI_Z.
constexpr std::array<uint32_t, 10> digitKeyCodes{29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
constexpr std::array<uint32_t, 26> letterKeyCodes{0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                                  45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};

// Splits text into user-perceived characters, so a letter with combining marks stays one entry;
// empty spans are skipped.
QStringList graphemes(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start) result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

// Zero means the glyph is no modifier, which ends the modifier prefix in parseLegacyDisplayString.
uint64_t modifierFlagOfGlyph(const QString& glyph) {
    if (glyph == QStringLiteral("⌘")) return platform::EventModifier::command;
    if (glyph == QStringLiteral("⌥")) return platform::EventModifier::option;
    if (glyph == QStringLiteral("⌃")) return platform::EventModifier::control;
    if (glyph == QStringLiteral("⇧")) return platform::EventModifier::shift;
    return 0;
}

// Reads the member as a 64-bit integer so that values outside 0 … 4294967295 are rejected instead
// of wrapped. The thrown JsonError names the key.
uint32_t unsigned32(const platform::JsonReader& in, std::string_view key) {
    const int64_t value = in.required<int64_t>(key);
    if (value < 0 || value > int64_t(std::numeric_limits<uint32_t>::max()))
        throw platform::JsonError(platform::JsonErrorKind::invalidValue, QString::fromUtf8(key.data(), key.size()));
    return uint32_t(value);
}

}  // namespace

bool operator==(const HotKeyShortcut& a, const HotKeyShortcut& b) {
    // Comparing in decomposed form makes text with precomposed accents equal to the same text
    // written with combining marks.
    return a.keyCode == b.keyCode && a.carbonModifiers == b.carbonModifiers &&
           a.display.normalized(QString::NormalizationForm_D) == b.display.normalized(QString::NormalizationForm_D);
}

QByteArray HotKeyShortcut::encoded() const {
    const platform::Json json = platform::JsonObjectWriter()
                                    .set("keyCode", keyCode)
                                    .set("carbonModifiers", carbonModifiers)
                                    .set("display", display)
                                    .take();
    return QByteArray::fromStdString(json.dump());
}

std::optional<HotKeyShortcut> HotKeyShortcut::decoded(const QByteArray& data) {
    // Any JsonError thrown while parsing or reading members, including the range check, turns into
    // no value.
    try {
        const platform::Json json = platform::parseJson(std::string_view(data.constData(), size_t(data.size())));
        const platform::JsonReader in(json);
        return HotKeyShortcut{unsigned32(in, "keyCode"), unsigned32(in, "carbonModifiers"),
                              in.required<QString>("display")};
    } catch (const platform::JsonError&) {
        return std::nullopt;
    }
}

std::optional<HotKeyShortcut> HotKeyShortcut::parseLegacyDisplayString(const QString& text) {
    const QStringList characters = graphemes(text);
    uint64_t flags = 0;
    qsizetype keyStart = 0;
    for (const QString& character : characters) {
        const uint64_t flag = modifierFlagOfGlyph(character);
        if (flag == 0) break;
        flags |= flag;
        // keyStart counts UTF-16 units, the units that text.mid works in. A repeated glyph just
        // sets its flag again.
        keyStart += character.size();
    }
    // The key name is everything after the prefix: "⌘⇧R" sets command and shift and leaves "R".
    // With no key left, or a name that is not understood, there is no record.
    const auto keyCode = keyCodeFromKeyName(text.mid(keyStart));
    if (!keyCode) return std::nullopt;
    return HotKeyShortcut{*keyCode, carbonModifiersFromEventFlags(flags), text};
}

uint32_t carbonModifiersFromEventFlags(uint64_t flags) {
    uint32_t result = 0;
    if (flags & platform::EventModifier::command) result |= platform::CarbonModifier::command;
    if (flags & platform::EventModifier::option) result |= platform::CarbonModifier::option;
    if (flags & platform::EventModifier::control) result |= platform::CarbonModifier::control;
    if (flags & platform::EventModifier::shift) result |= platform::CarbonModifier::shift;
    return result;
}

std::optional<uint32_t> keyCodeFromKeyName(const QString& name) {
    // Upper-casing lets "r" and "escape" match as "R" and "ESCAPE".
    const QString upper = name.toUpper();
    if (upper == QStringLiteral("ESCAPE") || upper == QStringLiteral("⎋")) return escapeKeyCode;
    const QStringList characters = graphemes(upper);
    // Exactly one grapheme is accepted, so "RR" or an empty name gives none.
    if (characters.size() != 1) return std::nullopt;
    const char32_t scalar = characters.front().toUcs4().value(0);
    if (scalar >= U'0' && scalar <= U'9') return digitKeyCodes[scalar - U'0'];
    if (scalar >= U'A' && scalar <= U'Z') return letterKeyCodes[scalar - U'A'];
    return std::nullopt;
}

}  // namespace kestrova
