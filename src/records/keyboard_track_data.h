#pragma once

#include "platform/core/bounded_file.h"
#include "platform/core/json_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kestrova {

// Why a track side file ("_mouse.json", "_keyboard.json") could not be
// written or read.
enum class TrackFileError {
    nonFiniteValue,
    malformedFile,
    cannotReadFile,
    cannotWriteFile,
    tooManyEntries,
};

QString trackFileErrorMessage(TrackFileError error);

class TrackFileException : public std::runtime_error {
public:
    explicit TrackFileException(TrackFileError error);
    // The case's message followed by `reason`.
    TrackFileException(TrackFileError error, const QString& reason);
    TrackFileError error() const { return error_; }

private:
    TrackFileError error_;
};

// Far above any real recording's track: a larger side file is refused unread.
inline constexpr std::uintmax_t kTrackFileByteLimit = 512u << 20;

// More entries in one list of a track (positions, clicks, keystrokes) than
// any recording makes: ten hours of pointer samples at 120 a second, twice
// the trackers' rate. A side file holding more is refused while it is read
// (TrackFileError::tooManyEntries), before the list takes more memory.
inline constexpr size_t kTrackEntryLimit = size_t(10) * 3600 * 120;

// Side-file output shared by the mouse and keyboard tracks, written a piece
// at a time: pretty-printed JSON in field order, replacing any existing file
// atomically (temporary file, then rename), so a crash never leaves a torn
// side file. `write` writes the track into the writer it is given. Throws
// TrackFileException: nonFiniteValue for an infinite or NaN number (which
// has no JSON form; no file is then left), cannotWriteFile.
void writeTrackSideFile(const std::filesystem::path& file, const std::function<void(platform::JsonTextWriter&)>& write);

// The side file's text; throws TrackFileException(nonFiniteValue).
template <typename Track>
QByteArray encodeTrackSideFile(const Track& track) {
    try {
        return QByteArray::fromStdString(platform::writeJson(track, platform::JsonKeyOrder::insertion));
    } catch (const platform::JsonError&) {
        throw TrackFileException(TrackFileError::nonFiniteValue);
    }
}

// Strict decoding of a whole track from its text (a std::string_view or a
// std::istream), read straight into the track without a document: throws
// TrackFileException (malformedFile, or tooManyEntries when a list is longer
// than kTrackEntryLimit).
template <typename Track, typename Input>
Track decodeTrackSideFile(Input&& text) {
    try {
        return platform::readJson<Track>(std::forward<Input>(text));
    } catch (const platform::JsonError& error) {
        throw TrackFileException(error.kind() == platform::JsonErrorKind::tooManyElements
                                     ? TrackFileError::tooManyEntries
                                     : TrackFileError::malformedFile);
    }
}

// Hands `decode` the side file `file` as a stream, read a piece at a time: a
// regular file within kTrackFileByteLimit (platform::RegularFile: a pipe or
// device is refused at once, a package's file is read only from inside it,
// with the reason in the exception's message). Throws
// TrackFileException(cannotReadFile), and what `decode` throws.
void readTrackSideFile(const platform::ReadableFile& file, const std::function<void(std::istream&)>& decode);

// The track of the side file `file`, decoded as decodeTrackSideFile does.
template <typename Track>
Track readTrackSideFile(const platform::ReadableFile& file) {
    std::optional<Track> track;
    readTrackSideFile(file, [&](std::istream& text) { track = decodeTrackSideFile<Track>(text); });
    return std::move(*track);
}

// One key combination pressed while recording: modifier glyphs first
// ("⌃", "⌥", "⇧", "⌘"), then the key's display name.
struct KeyboardEvent {
    QUuid id = QUuid::createUuid();
    double timestamp = 0;
    QStringList keys;
    double duration = 0.5;

    template <typename Fields>
    static void jsonFields(Fields& fields);

    friend bool operator==(const KeyboardEvent&, const KeyboardEvent&) = default;
};

// Whether a combination is shown as a shortcut badge (command, option or
// control held, or shift with a special key).
bool isShortcutKeyCombination(const QStringList& keys);

// Whether a combination is plain text entry (a character, possibly shifted, or
// an editing key such as Space or ⌫).
bool isPlainTypingKeyCombination(const QStringList& keys);

// The keystrokes of one recording, in ascending timestamp order.
struct KeyboardTrackData {
    std::vector<KeyboardEvent> events;

    // How long a shortcut stays on screen after it was pressed.
    static constexpr double shortcutDisplayWindow = 1.5;

    // The shortcut on screen at `time`: the latest shortcut event with
    // timestamp <= time <= timestamp + 1.5 s.
    std::optional<KeyboardEvent> shortcutEvent(double time) const;

    // True when plain typing happened within [time - window, time].
    bool hasRecentTyping(double time, double window) const;

    // "<video name without extension>_keyboard.json" beside the video.
    static std::filesystem::path sideFileURL(const std::filesystem::path& videoFile);

    template <typename Fields>
    static void jsonFields(Fields& fields);

    // The side file's JSON text; throws TrackFileException(nonFiniteValue)
    // when a time is infinite or NaN.
    QByteArray encoded() const;
    // Strict decoding; throws TrackFileException (malformedFile or
    // tooManyEntries).
    static KeyboardTrackData decoded(const QByteArray& bytes);

    // Writes the side file atomically, replacing any existing file; leaves no
    // file when encoding fails. Throws TrackFileException.
    void write(const std::filesystem::path& file) const;
    // Throws TrackFileException (cannotReadFile, malformedFile or
    // tooManyEntries).
    static KeyboardTrackData read(const platform::ReadableFile& file);
};

}  // namespace kestrova
