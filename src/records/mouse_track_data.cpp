/*
 * Answers pointer lookups over a time-sorted mouse track and stores the track in its JSON side
 * file. position, cursorShape and smoothedPosition all assume ascending timestamps, which
 * sortByTime provides. They share bracketStart's binary search or std::lower_bound and
 * std::upper_bound, and times before, after or not comparable with the track clamp to the end
 * samples. The side file stores each QPointF as separate "x" and "y" fields, and write first drops
 * non-finite entries, logging how many, so the rest of the track survives. resolveAutoCursorStyle
 * combines the recorded cursor shape with the keyboard track's typing test to pick a drawing
 * style.
 */
#include "records/mouse_track_data.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Two samples less than a millisecond apart are treated as one instant, so interpolation returns
// the earlier one instead of dividing by a tiny span.
constexpr double coincidentSampleSpan = 0.001;

// Index of the latest sample at or before `time`, for a time strictly inside
// the track (first timestamp < time < last timestamp).
size_t bracketStart(const std::vector<MousePositionSample>& samples, double time) {
    // Keeps samples[lo].timestamp <= time < samples[hi].timestamp until hi == lo + 1. With
    // timestamps 0, 1, 2, 3 and time 2.5: mid 1 gives lo 1, then mid 2 gives lo 2, and 2 is
    // returned.
    size_t lo = 0;
    size_t hi = samples.size() - 1;
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (samples[mid].timestamp <= time)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// True only when the time and both coordinates are finite.
bool isFinite(double time, const QPointF& point) {
    return std::isfinite(time) && std::isfinite(point.x()) && std::isfinite(point.y());
}

// The x and y of a sample's or click's position, as the side file keeps them.
template <typename Entry>
auto positionX() {
    // A getter and setter pair, so "x" is read from and written into position instead of a member
    // of its own.
    return platform::jsonAccess([](const Entry& entry) { return entry.position.x(); },
                                [](Entry& entry, double x) { entry.position.setX(x); });
}

template <typename Entry>
auto positionY() {
    return platform::jsonAccess([](const Entry& entry) { return entry.position.y(); },
                                [](Entry& entry, double y) { entry.position.setY(y); });
}

}  // namespace

std::optional<QPointF> MouseTrackData::position(double time) const {
    if (positions.empty()) return std::nullopt;
    // Written as "not after" so that a time that is not a number gives the
    // first sample instead of reaching past a one-sample track.
    if (!(time > positions.front().timestamp)) return positions.front().position;
    // A time at or after the last sample holds the last position.
    if (positions.back().timestamp <= time) return positions.back().position;
    const size_t lo = bracketStart(positions, time);
    const MousePositionSample& a = positions[lo];
    const MousePositionSample& b = positions[lo + 1];
    // Example: a at 1.0 s (10, 10), b at 1.5 s (20, 30), time 1.2 s gives f = 0.4 and (14, 18).
    const double span = b.timestamp - a.timestamp;
    if (span < coincidentSampleSpan) return a.position;
    const double f = (time - a.timestamp) / span;
    return QPointF(a.position.x() + (b.position.x() - a.position.x()) * f,
                   a.position.y() + (b.position.y() - a.position.y()) * f);
}

std::optional<MouseCursorShape> MouseTrackData::cursorShape(double time) const {
    if (positions.empty()) return std::nullopt;
    // A sample without a recorded shape yields an empty result here.
    if (!(time > positions.front().timestamp)) return positions.front().cursorShape;
    if (positions.back().timestamp <= time) return positions.back().cursorShape;
    // Only a two-sample track reaches this line, and any time strictly between its samples belongs
    // to the first.
    if (positions.size() < 3) return positions.front().cursorShape;
    return positions[bracketStart(positions, time)].cursorShape;
}

std::optional<QPointF> MouseTrackData::smoothedPosition(double time, double window) const {
    // A zero, negative or NaN window means no smoothing.
    if (!(window > 0)) return position(time);
    if (positions.empty()) return std::nullopt;
    const auto byTime = [](const MousePositionSample& sample, double t) { return sample.timestamp < t; };
    // start is the first sample at or after time - window, and end is the first sample after time
    // + window, so both ends of the window are inclusive.
    const auto start = std::lower_bound(positions.begin(), positions.end(), time - window, byTime);
    const auto end = std::upper_bound(positions.begin(), positions.end(), time + window,
                                      [](double t, const MousePositionSample& sample) { return t < sample.timestamp; });
    // No sample falls inside the window, so the interpolated position is used instead.
    if (end <= start) return position(time);
    // Sigma is half the window, with a floor of 1 ms. With a 0.1 s window, sigma is 0.05, and a
    // sample 0.1 s away weighs exp(-2), about 0.135.
    const double sigma = std::max(0.5 * window, 0.001);
    double weightSum = 0;
    double xSum = 0;
    double ySum = 0;
    for (auto it = start; it != end; ++it) {
        const double offset = it->timestamp - time;
        const double weight = std::exp(-(offset * offset) / (2 * sigma * sigma));
        weightSum += weight;
        xSum += weight * it->position.x();
        ySum += weight * it->position.y();
    }
    // Covers weights that all underflow to zero, or a NaN sum.
    if (!(weightSum > 0)) return position(time);
    return QPointF(xSum / weightSum, ySum / weightSum);
}

// A stable sort keeps entries with equal timestamps in their recorded order.
void MouseTrackData::sortByTime() {
    std::stable_sort(positions.begin(), positions.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

MouseTrackData MouseTrackData::withoutNonFiniteEntries() const {
    MouseTrackData copy = *this;
    // Entries are removed from the copy only; this track is untouched.
    std::erase_if(copy.positions, [](const auto& s) { return !isFinite(s.timestamp, s.position); });
    std::erase_if(copy.clicks, [](const auto& c) { return !isFinite(c.timestamp, c.position); });
    return copy;
}

// For example, "/clips/demo.mov" gives "/clips/demo_mouse.json".
std::filesystem::path MouseTrackData::sideFileURL(const std::filesystem::path& videoFile) {
    return videoFile.parent_path() / (videoFile.stem().string() + "_mouse.json");
}

template <typename Fields>
void MousePositionSample::jsonFields(Fields& fields) {
    fields.required("timestamp", &MousePositionSample::timestamp);
    fields.required("x", positionX<MousePositionSample>());
    fields.required("y", positionY<MousePositionSample>());
    // An absent key leaves cursorShape empty, which position lookups then report as no shape.
    fields.optional("cursorShape", &MousePositionSample::cursorShape);
}
KESTROVA_JSON_FIELDS(MousePositionSample)

template <typename Fields>
void MouseClickEvent::jsonFields(Fields& fields) {
    fields.required("timestamp", &MouseClickEvent::timestamp);
    fields.required("x", positionX<MouseClickEvent>());
    fields.required("y", positionY<MouseClickEvent>());
    fields.required("isLeftClick", &MouseClickEvent::isLeftClick);
}
KESTROVA_JSON_FIELDS(MouseClickEvent)

template <typename Fields>
void MouseTrackData::jsonFields(Fields& fields) {
    // Each list is limited on its own to kTrackEntryLimit.
    fields.required("positions", &MouseTrackData::positions, platform::JsonListLimit{kTrackEntryLimit});
    fields.required("clicks", &MouseTrackData::clicks, platform::JsonListLimit{kTrackEntryLimit});
    fields.optional("sourceKind", &MouseTrackData::sourceKind);
    fields.required("frameWidth", &MouseTrackData::frameWidth);
    fields.required("frameHeight", &MouseTrackData::frameHeight);
    fields.required("sampleRate", &MouseTrackData::sampleRate);
}
KESTROVA_JSON_FIELDS(MouseTrackData)

QByteArray MouseTrackData::encoded() const { return encodeTrackSideFile(*this); }

MouseTrackData MouseTrackData::decoded(const QByteArray& bytes) {
    return decodeTrackSideFile<MouseTrackData>(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void MouseTrackData::write(const std::filesystem::path& file) const {
    // Counting first lets the usual all-finite case write *this without copying it; otherwise one
    // warning line gives both counts and a filtered copy is written.
    const auto isNonFinite = [](const auto& entry) { return !isFinite(entry.timestamp, entry.position); };
    const auto droppedSamples = size_t(std::count_if(positions.begin(), positions.end(), isNonFinite));
    const auto droppedClicks = size_t(std::count_if(clicks.begin(), clicks.end(), isNonFinite));
    if (droppedSamples == 0 && droppedClicks == 0) {
        writeTrackSideFile(file, [this](platform::JsonTextWriter& out) { platform::writeJsonValue(out, *this); });
        return;
    }
    platform::logLine(QStringLiteral("Warning: [MouseTrackData] Left out non-finite entries: %1 samples, %2 clicks")
                          .arg(droppedSamples)
                          .arg(droppedClicks));
    const MouseTrackData finite = withoutNonFiniteEntries();
    writeTrackSideFile(file, [&finite](platform::JsonTextWriter& out) { platform::writeJsonValue(out, finite); });
}

MouseTrackData MouseTrackData::read(const platform::ReadableFile& file) { return readTrackSideFile<MouseTrackData>(file); }

CursorStyle resolveAutoCursorStyle(CursorStyle style, const KeyboardTrackData* keyboard,
                                   const MouseTrackData& mouse, double time) {
    // Any explicit style passes through unchanged.
    if (style != CursorStyle::automatic) return style;
    // A time with no recorded shape, or an empty track, is treated as an arrow.
    switch (mouse.cursorShape(time).value_or(MouseCursorShape::arrow)) {
    case MouseCursorShape::iBeam:
        return CursorStyle::iBeam;
    case MouseCursorShape::pointingHand:
        return CursorStyle::pointer;
    case MouseCursorShape::crosshair:
        return CursorStyle::crosshair;
    case MouseCursorShape::arrow:
        break;
    }
    // Typing in the 1.1 s up to `time` turns an arrow into an I-beam; a null keyboard track skips
    // this check.
    constexpr double typingWindow = 1.1;
    if (keyboard && keyboard->hasRecentTyping(time, typingWindow)) return CursorStyle::iBeam;
    return CursorStyle::bigArrow;
}

}  // namespace kestrova
