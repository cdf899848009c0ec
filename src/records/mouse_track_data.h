#pragma once

#include "platform/core/enum_text.h"
#include "records/cursor_style.h"
#include "records/keyboard_track_data.h"

#include <QByteArray>
#include <QPointF>

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova {

// The cursor shape seen under the pointer at a sample.
enum class MouseCursorShape { arrow, iBeam, pointingHand, crosshair };

template <>
struct EnumTexts<MouseCursorShape> {
    static constexpr std::array<std::pair<MouseCursorShape, std::string_view>, 4> table{{
        {MouseCursorShape::arrow, "arrow"},
        {MouseCursorShape::iBeam, "iBeam"},
        {MouseCursorShape::pointingHand, "pointingHand"},
        {MouseCursorShape::crosshair, "crosshair"},
    }};
};

// Which tracker produced a track: the screen pointer tracker, or the tracker of
// the window mirroring a USB iPhone or iPad.
enum class MouseTrackSourceKind { screen, iosDevice };

template <>
struct EnumTexts<MouseTrackSourceKind> {
    static constexpr std::array<std::pair<MouseTrackSourceKind, std::string_view>, 2> table{{
        {MouseTrackSourceKind::screen, "screen"},
        {MouseTrackSourceKind::iosDevice, "iosDevice"},
    }};
};

struct MousePositionSample {
    double timestamp = 0;
    QPointF position;
    std::optional<MouseCursorShape> cursorShape;

    template <typename Fields>
    static void jsonFields(Fields& fields);
};

struct MouseClickEvent {
    double timestamp = 0;
    QPointF position;
    bool isLeftClick = true;

    template <typename Fields>
    static void jsonFields(Fields& fields);
};

// The pointer track of one recording. Coordinates are pixels of the recorded
// frame (origin top left, y down); times are seconds since tracking started.
// The lookups need `positions` in ascending timestamp order.
struct MouseTrackData {
    std::vector<MousePositionSample> positions;
    std::vector<MouseClickEvent> clicks;
    std::optional<MouseTrackSourceKind> sourceKind;
    double frameWidth = 0;
    double frameHeight = 0;
    double sampleRate = 60;

    // The pointer position at `time`, interpolated linearly between the two
    // bracketing samples and held at the ends.
    std::optional<QPointF> position(double time) const;
    // The shape of the latest sample at or before `time`.
    std::optional<MouseCursorShape> cursorShape(double time) const;
    // Gaussian-weighted mean of the samples within [time - window, time + window].
    std::optional<QPointF> smoothedPosition(double time, double window) const;

    // Sorts positions and clicks by timestamp (stable), for tracks read from
    // elsewhere.
    void sortByTime();

    // A copy without the samples and clicks whose time or coordinates are not
    // finite numbers.
    MouseTrackData withoutNonFiniteEntries() const;

    // "<video name without extension>_mouse.json" beside the video.
    static std::filesystem::path sideFileURL(const std::filesystem::path& videoFile);

    template <typename Fields>
    static void jsonFields(Fields& fields);

    // The side file's JSON text; throws TrackFileException(nonFiniteValue).
    QByteArray encoded() const;
    // Strict decoding; throws TrackFileException (malformedFile or
    // tooManyEntries).
    static MouseTrackData decoded(const QByteArray& bytes);

    // Writes the side file atomically, replacing any existing file. Samples
    // and clicks that are not finite have no JSON form: they are left out, with
    // one log line, so the rest of the track is kept. Throws TrackFileException.
    void write(const std::filesystem::path& file) const;
    // Throws TrackFileException (cannotReadFile, malformedFile or
    // tooManyEntries).
    static MouseTrackData read(const platform::ReadableFile& file);
};

// The style to draw at `time` for `style`: `automatic` follows the recorded
// cursor shape, and shows an I-beam over an arrow while plain typing is going on.
CursorStyle resolveAutoCursorStyle(CursorStyle style, const KeyboardTrackData* keyboard,
                                   const MouseTrackData& mouse, double time);

}  // namespace kestrova
