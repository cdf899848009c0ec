#include "records/mouse_track_data.h"

#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

using Json = nlohmann::ordered_json;

constexpr double coincidentSampleSpan = 0.001;

// Index of the latest sample at or before `time`, for a time strictly inside
// the track (first timestamp < time < last timestamp).
size_t bracketStart(const std::vector<MousePositionSample>& samples, double time) {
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

bool isFinite(double time, const QPointF& point) {
    return std::isfinite(time) && std::isfinite(point.x()) && std::isfinite(point.y());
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

const Json& arrayMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_array()) malformed();
    return value;
}

template <typename E>
E enumValue(const Json& value) {
    if (!value.is_string()) malformed();
    const auto decoded = enumFromText<E>(QString::fromStdString(value.get<std::string>()));
    if (!decoded) malformed();
    return *decoded;
}

template <typename E>
std::string enumString(E value) {
    return enumText(value).toStdString();
}

}  // namespace

std::optional<QPointF> MouseTrackData::position(double time) const {
    if (positions.empty()) return std::nullopt;
    if (time <= positions.front().timestamp) return positions.front().position;
    if (positions.back().timestamp <= time) return positions.back().position;
    const size_t lo = bracketStart(positions, time);
    const MousePositionSample& a = positions[lo];
    const MousePositionSample& b = positions[lo + 1];
    const double span = b.timestamp - a.timestamp;
    if (span < coincidentSampleSpan) return a.position;
    const double f = (time - a.timestamp) / span;
    return QPointF(a.position.x() + (b.position.x() - a.position.x()) * f,
                   a.position.y() + (b.position.y() - a.position.y()) * f);
}

std::optional<MouseCursorShape> MouseTrackData::cursorShape(double time) const {
    if (positions.empty()) return std::nullopt;
    if (time <= positions.front().timestamp) return positions.front().cursorShape;
    if (positions.back().timestamp <= time) return positions.back().cursorShape;
    if (positions.size() < 3) return positions.front().cursorShape;
    return positions[bracketStart(positions, time)].cursorShape;
}

std::optional<QPointF> MouseTrackData::smoothedPosition(double time, double window) const {
    if (!(window > 0)) return position(time);
    if (positions.empty()) return std::nullopt;
    const auto byTime = [](const MousePositionSample& sample, double t) { return sample.timestamp < t; };
    const auto start = std::lower_bound(positions.begin(), positions.end(), time - window, byTime);
    const auto end = std::upper_bound(positions.begin(), positions.end(), time + window,
                                      [](double t, const MousePositionSample& sample) { return t < sample.timestamp; });
    if (end <= start) return position(time);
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
    if (!(weightSum > 0)) return position(time);
    return QPointF(xSum / weightSum, ySum / weightSum);
}

void MouseTrackData::sortByTime() {
    std::stable_sort(positions.begin(), positions.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

MouseTrackData MouseTrackData::withoutNonFiniteEntries() const {
    MouseTrackData copy = *this;
    std::erase_if(copy.positions, [](const auto& s) { return !isFinite(s.timestamp, s.position); });
    std::erase_if(copy.clicks, [](const auto& c) { return !isFinite(c.timestamp, c.position); });
    return copy;
}

std::filesystem::path MouseTrackData::sideFileURL(const std::filesystem::path& videoFile) {
    return videoFile.parent_path() / (videoFile.stem().string() + "_mouse.json");
}

QByteArray MouseTrackData::encoded() const {
    if (!std::isfinite(frameWidth) || !std::isfinite(frameHeight) || !std::isfinite(sampleRate))
        throw TrackFileException(TrackFileError::nonFiniteValue);
    Json samples = Json::array();
    for (const MousePositionSample& sample : positions) {
        if (!isFinite(sample.timestamp, sample.position))
            throw TrackFileException(TrackFileError::nonFiniteValue);
        Json object{{"timestamp", sample.timestamp}, {"x", sample.position.x()}, {"y", sample.position.y()}};
        if (sample.cursorShape) object["cursorShape"] = enumString(*sample.cursorShape);
        samples.push_back(std::move(object));
    }
    Json presses = Json::array();
    for (const MouseClickEvent& click : clicks) {
        if (!isFinite(click.timestamp, click.position))
            throw TrackFileException(TrackFileError::nonFiniteValue);
        presses.push_back(Json{{"timestamp", click.timestamp},
                               {"x", click.position.x()},
                               {"y", click.position.y()},
                               {"isLeftClick", click.isLeftClick}});
    }
    Json root{{"positions", std::move(samples)}, {"clicks", std::move(presses)}};
    if (sourceKind) root["sourceKind"] = enumString(*sourceKind);
    root["frameWidth"] = frameWidth;
    root["frameHeight"] = frameHeight;
    root["sampleRate"] = sampleRate;
    return QByteArray::fromStdString(root.dump(2));
}

MouseTrackData MouseTrackData::decoded(const QByteArray& bytes) {
    const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded()) malformed();
    MouseTrackData track;
    for (const Json& object : arrayMember(root, "positions")) {
        MousePositionSample sample;
        sample.timestamp = numberMember(object, "timestamp");
        sample.position = QPointF(numberMember(object, "x"), numberMember(object, "y"));
        if (const auto it = object.find("cursorShape"); it != object.end())
            sample.cursorShape = enumValue<MouseCursorShape>(*it);
        track.positions.push_back(sample);
    }
    for (const Json& object : arrayMember(root, "clicks")) {
        MouseClickEvent click;
        click.timestamp = numberMember(object, "timestamp");
        click.position = QPointF(numberMember(object, "x"), numberMember(object, "y"));
        const Json& isLeft = member(object, "isLeftClick");
        if (!isLeft.is_boolean()) malformed();
        click.isLeftClick = isLeft.get<bool>();
        track.clicks.push_back(click);
    }
    if (const auto it = root.find("sourceKind"); it != root.end())
        track.sourceKind = enumValue<MouseTrackSourceKind>(*it);
    track.frameWidth = numberMember(root, "frameWidth");
    track.frameHeight = numberMember(root, "frameHeight");
    track.sampleRate = numberMember(root, "sampleRate");
    return track;
}

void MouseTrackData::write(const std::filesystem::path& file) const {
    const MouseTrackData finite = withoutNonFiniteEntries();
    const size_t droppedSamples = positions.size() - finite.positions.size();
    const size_t droppedClicks = clicks.size() - finite.clicks.size();
    if (droppedSamples > 0 || droppedClicks > 0) {
        platform::logLine(QStringLiteral("Warning: [MouseTrackData] Left out non-finite entries: %1 samples, %2 clicks")
                              .arg(droppedSamples)
                              .arg(droppedClicks));
    }
    writeTrackSideFile(file, finite.encoded());
}

MouseTrackData MouseTrackData::read(const std::filesystem::path& file) {
    return decoded(readTrackSideFile(file));
}

CursorStyle resolveAutoCursorStyle(CursorStyle style, const KeyboardTrackData* keyboard,
                                   const MouseTrackData& mouse, double time) {
    if (style != CursorStyle::automatic) return style;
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
    constexpr double typingWindow = 1.1;
    if (keyboard && keyboard->hasRecentTyping(time, typingWindow)) return CursorStyle::iBeam;
    return CursorStyle::bigArrow;
}

}  // namespace kestrova
