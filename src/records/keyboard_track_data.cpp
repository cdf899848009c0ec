/*
 * Classifies recorded key combinations and stores the keyboard track in its JSON side file. The
 * shared side-file helpers wrap an atomic file writer, or a size-bounded reader, around a caller's
 * JSON step, and turn JSON and I/O failures into a TrackFileException carrying one TrackFileError
 * case. Key lists are trimmed and stripped of blank entries before they are classified. The
 * shortcut and typing tests then drive KeyboardTrackData's time lookups, which scan events from
 * the newest back. Encoding, decoding, writing and reading all go through the field list declared
 * in jsonFields.
 */
#include "records/keyboard_track_data.h"

#include "platform/core/atomic_file.h"
#include "platform/core/bounded_file.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <initializer_list>
#include <istream>
#include <system_error>

namespace kestrova {

namespace {

// Exact string comparison with each member, with no case folding or trimming, so callers pass
// normalized keys.
bool isOneOf(const QString& key, std::initializer_list<const char16_t*> set) {
    return std::any_of(set.begin(), set.end(), [&](const char16_t* member) {
        return key == QStringView(member);
    });
}

// Command, option and control: any one of these makes a combination a shortcut and rules it out as
// plain typing.
bool isShortcutModifierKey(const QString& key) { return isOneOf(key, {u"⌘", u"⌥", u"⌃"}); }

// Shift, fn and the globe key count as modifiers too, but a combination made only of modifiers is
// never a shortcut.
bool isModifierKey(const QString& key) {
    return isOneOf(key, {u"⌘", u"⌥", u"⌃", u"⇧", u"fn", u"🌐"});
}

// Keys that make a shortcut when shift is the only modifier: {"⇧", "Tab"} is a shortcut, {"⇧",
// "a"} is not.
bool isSpecialKey(const QString& key) {
    return isOneOf(key, {u"Tab", u"Enter", u"Esc", u"Space", u"⌫", u"Delete", u"←", u"→",
                         u"↓", u"↑", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8",
                         u"F9", u"F10", u"F11", u"F12"});
}

// Editing keys that count as typing even though their names are not single characters.
bool isTypingEditKey(const QString& key) {
    return isOneOf(key, {u"Space", u"Tab", u"Enter", u"⌫", u"Delete"});
}

// As the last non-modifier key, these stop a combination from counting as typing.
bool isNavigationKey(const QString& key) { return isOneOf(key, {u"Esc", u"←", u"→", u"↑", u"↓"}); }

// Blank entries are dropped after trimming, so {" ⌘ ", "", "c"} becomes {"⌘", "c"}.
QStringList normalizedKeys(const QStringList& keys) {
    QStringList result;
    for (const QString& key : keys) {
        const QString trimmed = key.trimmed();
        if (!trimmed.isEmpty()) result.append(trimmed);
    }
    return result;
}

// True when the first grapheme boundary is the end of the text, so a letter with a combining
// accent counts as one character while "Tab" does not.
bool isSingleGrapheme(const QString& text) {
    if (text.isEmpty()) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return finder.toNextBoundary() == text.size();
}

}  // namespace

// The switch covers every enumerator; the empty string is returned only for a value outside the
// enum.
QString trackFileErrorMessage(TrackFileError error) {
    switch (error) {
    case TrackFileError::nonFiniteValue:
        return QStringLiteral("The track holds a time or coordinate that is not a finite number.");
    case TrackFileError::malformedFile:
        return QStringLiteral("The track file is not a valid track.");
    case TrackFileError::cannotReadFile:
        return QStringLiteral("The track file could not be read.");
    case TrackFileError::cannotWriteFile:
        return QStringLiteral("The track file could not be written.");
    case TrackFileError::tooManyEntries:
        return QStringLiteral("The track file holds more entries than ten hours of recording make.");
    }
    return {};
}

TrackFileException::TrackFileException(TrackFileError error)
    : std::runtime_error(trackFileErrorMessage(error).toStdString()), error_(error) {}

// The reason follows a space, for example the file reader's own message.
TrackFileException::TrackFileException(TrackFileError error, const QString& reason)
    : std::runtime_error((trackFileErrorMessage(error) + QLatin1Char(' ') + reason).toStdString()), error_(error) {}

// The JSON is streamed block by block into the atomic writer. commit runs only after `write` and
// `finish` have both succeeded, so a throw from either reaches the catch clauses first.
void writeTrackSideFile(const std::filesystem::path& file, const std::function<void(platform::JsonTextWriter&)>& write) {
    try {
        platform::AtomicFileWriter out(file);
        platform::JsonTextWriter text(platform::JsonLayout::pretty, platform::JsonKeyOrder::insertion,
                                      [&out](std::string_view block) { out.write(block); });
        write(text);
        text.finish();
        out.commit();
    } catch (const platform::JsonError&) {
        throw TrackFileException(TrackFileError::nonFiniteValue);
    } catch (const std::system_error&) {
        throw TrackFileException(TrackFileError::cannotWriteFile);
    }
}

// Only FileReadException is translated here; anything `decode` throws, such as a
// TrackFileException from decoding, passes through unchanged.
void readTrackSideFile(const platform::ReadableFile& file, const std::function<void(std::istream&)>& decode) {
    try {
        // The byte limit is applied while the file is opened, so an oversized file fails before
        // `decode` sees any text.
        platform::RegularFile in(file, kTrackFileByteLimit);
        platform::RegularFileBuffer buffer(in);
        std::istream text(&buffer);
        decode(text);
    } catch (const platform::FileReadException& error) {
        throw TrackFileException(TrackFileError::cannotReadFile, QString::fromUtf8(error.what()));
    }
}

// Examples: {"⌘", "⇧"} is all modifiers and gives false; {"⌘", "c"} gives true; {"⇧", "←"} gives
// true through the shift rule; {"⇧", "a"} gives false.
bool isShortcutKeyCombination(const QStringList& keys) {
    const QStringList normalized = normalizedKeys(keys);
    if (normalized.isEmpty()) return false;
    if (std::all_of(normalized.begin(), normalized.end(), isModifierKey)) return false;
    if (std::any_of(normalized.begin(), normalized.end(), isShortcutModifierKey)) return true;
    return normalized.contains(QStringLiteral("⇧")) &&
           std::any_of(normalized.begin(), normalized.end(), isSpecialKey);
}

// Decides on the last non-modifier key. {"⇧", "A"} is true because "A" is one grapheme; {"⌃", "a"}
// is false; {"⇧", "Esc"} is false; {"F5"} is false because "F5" is two graphemes; {"⇧"} has no
// such key and is false.
bool isPlainTypingKeyCombination(const QStringList& keys) {
    const QStringList normalized = normalizedKeys(keys);
    if (normalized.isEmpty()) return false;
    if (std::any_of(normalized.begin(), normalized.end(), isShortcutModifierKey)) return false;
    const auto last = std::find_if(normalized.rbegin(), normalized.rend(),
                                   [](const QString& key) { return !isModifierKey(key); });
    if (last == normalized.rend()) return false;
    if (isTypingEditKey(*last)) return true;
    if (isNavigationKey(*last)) return false;
    return isSingleGrapheme(*last);
}

// Scanning from the back returns the latest event that matches. Both window ends are inclusive, so
// an event at 10.0 s is shown from 10.0 to 11.5 s.
std::optional<KeyboardEvent> KeyboardTrackData::shortcutEvent(double time) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->timestamp <= time && time <= it->timestamp + shortcutDisplayWindow &&
            isShortcutKeyCombination(it->keys))
            return *it;
    }
    return std::nullopt;
}

// This depends on ascending order: events after `time` are skipped, and the first event older than
// the window ends the scan. With time 5 and window 1.1, an event at 6 is skipped, one at 4.5 is
// tested, and one at 3.8 stops the scan.
bool KeyboardTrackData::hasRecentTyping(double time, double window) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->timestamp > time) continue;
        if (it->timestamp < time - window) return false;
        if (isPlainTypingKeyCombination(it->keys)) return true;
    }
    return false;
}

// For example, "/clips/demo.mov" gives "/clips/demo_keyboard.json".
std::filesystem::path KeyboardTrackData::sideFileURL(const std::filesystem::path& videoFile) {
    return videoFile.parent_path() / (videoFile.stem().string() + "_keyboard.json");
}

// All four fields are required, including id, which is written out rather than made anew on
// reading.
template <typename Fields>
void KeyboardEvent::jsonFields(Fields& fields) {
    fields.required("id", &KeyboardEvent::id);
    fields.required("timestamp", &KeyboardEvent::timestamp);
    fields.required("keys", &KeyboardEvent::keys);
    fields.required("duration", &KeyboardEvent::duration);
}
KESTROVA_JSON_FIELDS(KeyboardEvent)

template <typename Fields>
void KeyboardTrackData::jsonFields(Fields& fields) {
    // A list longer than kTrackEntryLimit stops decoding as soon as the limit is passed.
    fields.required("events", &KeyboardTrackData::events, platform::JsonListLimit{kTrackEntryLimit});
}
KESTROVA_JSON_FIELDS(KeyboardTrackData)

QByteArray KeyboardTrackData::encoded() const { return encodeTrackSideFile(*this); }

KeyboardTrackData KeyboardTrackData::decoded(const QByteArray& bytes) {
    // The string_view wraps the bytes without copying them; bytes stays alive for the whole call.
    return decodeTrackSideFile<KeyboardTrackData>(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void KeyboardTrackData::write(const std::filesystem::path& file) const {
    // The track is serialised straight into the file's writer, with no whole-text copy in memory.
    writeTrackSideFile(file, [this](platform::JsonTextWriter& out) { platform::writeJsonValue(out, *this); });
}

KeyboardTrackData KeyboardTrackData::read(const platform::ReadableFile& file) {
    return readTrackSideFile<KeyboardTrackData>(file);
}

}  // namespace kestrova
