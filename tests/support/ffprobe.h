#pragma once

// What FFmpeg's own reader, ffprobe, says about a movie or a GIF: files our
// writers and exports wrote are checked by a reader that is not ours.

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::testing {

// ffprobe's JSON about `file` with the sections and options given
// ("-show_streams", "-show_format", "-show_packets", "-select_streams v:0";
// "-count_frames" decodes every frame and counts them in nb_read_frames);
// null when ffprobe cannot read the file.
inline nlohmann::json ffprobe(const std::filesystem::path& file, QStringList arguments) {
    arguments = QStringList{"-v", "error", "-print_format", "json"} + arguments;
    arguments << QString::fromStdString(file.string());
    QProcess probe;
    probe.start("ffprobe", arguments);
    const bool read = probe.waitForFinished(120000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    if (!read) return {};
    const nlohmann::json parsed = nlohmann::json::parse(probe.readAllStandardOutput().toStdString(), nullptr, false);
    return parsed.is_discarded() ? nlohmann::json() : parsed;
}

// The streams of `type` ("video", "audio") of a probe with -show_streams, in
// the file's order.
inline std::vector<nlohmann::json> probeStreams(const nlohmann::json& probe, const std::string& type) {
    std::vector<nlohmann::json> streams;
    if (!probe.contains("streams")) return streams;
    for (const nlohmann::json& stream : probe["streams"]) {
        if (stream.value("codec_type", "") == type) streams.push_back(stream);
    }
    return streams;
}

// The first of them; null when there is none.
inline nlohmann::json probedStream(const nlohmann::json& probe, const std::string& type) {
    const std::vector<nlohmann::json> streams = probeStreams(probe, type);
    return streams.empty() ? nlohmann::json() : streams.front();
}

// The number `object` holds as text under `key` ("1.400000"), read with its
// decimal point whatever the locale (std::stod would stop at the point under
// a German one); not a number when it has none.
inline double probeNumber(const nlohmann::json& object, const std::string& key) {
    bool ok = false;
    const double number =
        object.contains(key) ? QByteArray::fromStdString(object[key].get<std::string>()).toDouble(&ok) : 0;
    return ok ? number : NAN;
}

}  // namespace kestrova::testing
