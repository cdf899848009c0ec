#include "records/keyboard_track_data.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kestrova {

namespace {

using Json = nlohmann::ordered_json;

bool isOneOf(const QString& key, std::initializer_list<const char16_t*> set) {
    return std::any_of(set.begin(), set.end(), [&](const char16_t* member) {
        return key == QStringView(member);
    });
}

bool isShortcutModifierKey(const QString& key) { return isOneOf(key, {u"⌘", u"⌥", u"⌃"}); }

bool isModifierKey(const QString& key) {
    return isOneOf(key, {u"⌘", u"⌥", u"⌃", u"⇧", u"fn", u"🌐"});
}

bool isSpecialKey(const QString& key) {
    return isOneOf(key, {u"Tab", u"Enter", u"Esc", u"Space", u"⌫", u"Delete", u"←", u"→",
                         u"↓", u"↑", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8",
                         u"F9", u"F10", u"F11", u"F12"});
}

bool isTypingEditKey(const QString& key) {
    return isOneOf(key, {u"Space", u"Tab", u"Enter", u"⌫", u"Delete"});
}

bool isNavigationKey(const QString& key) { return isOneOf(key, {u"Esc", u"←", u"→", u"↑", u"↓"}); }

QStringList normalizedKeys(const QStringList& keys) {
    QStringList result;
    for (const QString& key : keys) {
        const QString trimmed = key.trimmed();
        if (!trimmed.isEmpty()) result.append(trimmed);
    }
    return result;
}

bool isSingleGrapheme(const QString& text) {
    if (text.isEmpty()) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return finder.toNextBoundary() == text.size();
}

[[noreturn]] void malformed() { throw TrackFileException(TrackFileError::malformedFile); }

const Json& member(const Json& object, const char* key) {
    if (!object.is_object()) malformed();
    const auto it = object.find(key);
    if (it == object.end()) malformed();
    return *it;
}

double numberMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_number()) malformed();
    return value.get<double>();
}

QString stringValue(const Json& value) {
    if (!value.is_string()) malformed();
    return QString::fromStdString(value.get<std::string>());
}

QUuid uuidMember(const Json& object, const char* key) {
    const QString text = stringValue(member(object, key));
    const QUuid id = QUuid::fromString(text);
    if (text.size() != 36 || id.toString(QUuid::WithoutBraces).compare(text, Qt::CaseInsensitive) != 0)
        malformed();
    return id;
}

Json parse(const QByteArray& bytes) {
    Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded()) malformed();
    return json;
}

}  // namespace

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
    }
    return {};
}

TrackFileException::TrackFileException(TrackFileError error)
    : std::runtime_error(trackFileErrorMessage(error).toStdString()), error_(error) {}

void writeTrackSideFile(const std::filesystem::path& file, const QByteArray& bytes) {
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw TrackFileException(TrackFileError::cannotWriteFile);
}

QByteArray readTrackSideFile(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) throw TrackFileException(TrackFileError::cannotReadFile);
    return in.readAll();
}

bool isShortcutKeyCombination(const QStringList& keys) {
    const QStringList normalized = normalizedKeys(keys);
    if (normalized.isEmpty()) return false;
    if (std::all_of(normalized.begin(), normalized.end(), isModifierKey)) return false;
    if (std::any_of(normalized.begin(), normalized.end(), isShortcutModifierKey)) return true;
    return normalized.contains(QStringLiteral("⇧")) &&
           std::any_of(normalized.begin(), normalized.end(), isSpecialKey);
}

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

std::optional<KeyboardEvent> KeyboardTrackData::shortcutEvent(double time) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->timestamp <= time && time <= it->timestamp + shortcutDisplayWindow &&
            isShortcutKeyCombination(it->keys))
            return *it;
    }
    return std::nullopt;
}

bool KeyboardTrackData::hasRecentTyping(double time, double window) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->timestamp > time) continue;
        if (it->timestamp < time - window) return false;
        if (isPlainTypingKeyCombination(it->keys)) return true;
    }
    return false;
}

std::filesystem::path KeyboardTrackData::sideFileURL(const std::filesystem::path& videoFile) {
    return videoFile.parent_path() / (videoFile.stem().string() + "_keyboard.json");
}

QByteArray KeyboardTrackData::encoded() const {
    Json list = Json::array();
    for (const KeyboardEvent& event : events) {
        if (!std::isfinite(event.timestamp) || !std::isfinite(event.duration))
            throw TrackFileException(TrackFileError::nonFiniteValue);
        Json keys = Json::array();
        for (const QString& key : event.keys) keys.push_back(key.toStdString());
        list.push_back(Json{{"id", event.id.toString(QUuid::WithoutBraces).toUpper().toStdString()},
                            {"timestamp", event.timestamp},
                            {"keys", std::move(keys)},
                            {"duration", event.duration}});
    }
    return QByteArray::fromStdString(Json{{"events", std::move(list)}}.dump(2));
}

KeyboardTrackData KeyboardTrackData::decoded(const QByteArray& bytes) {
    const Json json = parse(bytes);
    const Json& list = member(json, "events");
    if (!list.is_array()) malformed();
    KeyboardTrackData track;
    track.events.reserve(list.size());
    for (const Json& object : list) {
        KeyboardEvent event;
        event.id = uuidMember(object, "id");
        event.timestamp = numberMember(object, "timestamp");
        const Json& keys = member(object, "keys");
        if (!keys.is_array()) malformed();
        for (const Json& key : keys) event.keys.append(stringValue(key));
        event.duration = numberMember(object, "duration");
        track.events.push_back(std::move(event));
    }
    return track;
}

void KeyboardTrackData::write(const std::filesystem::path& file) const {
    writeTrackSideFile(file, encoded());
}

KeyboardTrackData KeyboardTrackData::read(const std::filesystem::path& file) {
    return decoded(readTrackSideFile(file));
}

}  // namespace kestrova
