#include "export/chapter_timestamps.h"

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "rendering/export_settings.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrova {

namespace {

constexpr double kTolerance = 0.0001;

// Where the output shows source time `time`; none inside a removed span.
std::optional<double> outputTimeOfMarker(double time, const std::vector<ExportTimelineClip>& timeMap,
                                         double outputDuration) {
    double offset = 0;
    for (const ExportTimelineClip& piece : timeMap) {
        const double speed = std::max(piece.speed, 0.1);
        if (piece.sourceStart - kTolerance <= time && time < piece.sourceEnd - kTolerance) {
            return std::max(std::min(offset + (time - piece.sourceStart) / speed, outputDuration), 0.0);
        }
        offset += (piece.sourceEnd - piece.sourceStart) / speed;
    }
    return std::nullopt;
}

// A title on one line: every line break (CR LF counting as one) becomes a space.
QString singleLine(QString title) {
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak : {QChar('\n'), QChar('\r'), QChar('\v'), QChar('\f'), QChar(0x85), QChar(0x2028),
                                  QChar(0x2029)}) {
        title.replace(lineBreak, QChar(' '));
    }
    return title;
}

}  // namespace

QString formatChapterTimestamp(double seconds) {
    const long long n = std::llround(seconds);
    if (n < 3600) return QString::asprintf("%lld:%02lld", n / 60, n % 60);
    return QString::asprintf("%lld:%02lld:%02lld", n / 3600, (n % 3600) / 60, n % 60);
}

QString chapterTimestampText(const std::vector<ExportMarker>& markers, const std::vector<ExportTimelineClip>& timeMap,
                             double outputDuration) {
    std::vector<ExportMarker> sorted = markers;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ExportMarker& a, const ExportMarker& b) { return a.time < b.time; });
    QStringList lines;
    for (const ExportMarker& marker : sorted) {
        if (const std::optional<double> time = outputTimeOfMarker(marker.time, timeMap, outputDuration)) {
            lines.append(formatChapterTimestamp(*time) + QChar(' ') + singleLine(marker.title));
        }
    }
    return lines.join(QChar('\n'));
}

std::filesystem::path chapterFileURL(const std::filesystem::path& movie) {
    std::filesystem::path file = movie;
    return file.replace_extension("txt");
}

void saveChapterTimestamps(const std::filesystem::path& movie, const std::vector<ExportMarker>& markers,
                           const std::vector<ExportTimelineClip>& timeMap, double outputDuration) {
    const QString text = chapterTimestampText(markers, timeMap, outputDuration);
    if (text.isEmpty()) return;
    const std::filesystem::path file = chapterFileURL(movie);
    try {
        const QByteArray bytes = text.toUtf8();
        platform::writeFileAtomically(file, std::string_view(bytes.constData(), size_t(bytes.size())));
        platform::logLine("📝 [VideoExporter] YouTube timestamps saved to: " +
                          QString::fromStdString(file.filename().string()));
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("⚠️ [VideoExporter] Failed to save YouTube timestamps: ") + error.what());
    }
}

}  // namespace kestrova
