/*
 * Turns export markers into chapter text: each marker's source time is mapped through the export
 * time map to an output time, then formatted. The text is written beside the movie under a name
 * that does not replace the user's files. It uses the ChapterFileRecord both to decide which
 * existing files may be replaced and to remember the file just written.
 */
#include "export/chapter_timestamps.h"

#include "export/chapter_file_record.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "rendering/export_settings.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrova {

namespace {

// Piece bounds are shifted 0.0001 s earlier. A marker just before a piece's start counts as in it,
// and one just before its end falls to the next piece.
constexpr double kTolerance = 0.0001;
// Names tried before giving up on a free one.
constexpr int kChapterNameTries = 1000;

// Where the output shows source time `time`; none inside a removed span.
std::optional<double> outputTimeOfMarker(double time, const std::vector<ExportTimelineClip>& timeMap,
                                         double outputDuration) {
    double offset = 0;
    for (const ExportTimelineClip& piece : timeMap) {
        // The speed floor of 0.1 avoids dividing by zero or a negative speed.
        const double speed = std::max(piece.speed, 0.1);
        if (piece.sourceStart - kTolerance <= time && time < piece.sourceEnd - kTolerance) {
            // For example, with a piece of source 10–20 at speed 2 after 5 s of output, a marker
            // at 14 maps to 5 + 4/2 = 7, clamped into [0, outputDuration].
            return std::max(std::min(offset + (time - piece.sourceStart) / speed, outputDuration), 0.0);
        }
        // Offsets add up in time map order, so the pieces are taken in output order.
        offset += (piece.sourceEnd - piece.sourceStart) / speed;
    }
    // A marker outside every piece gets no time and is left out of the text.
    return std::nullopt;
}

// A title on one line: every line break (CR LF counting as one) becomes a space.
QString singleLine(QString title) {
    // CR LF is replaced first so that it yields one space, not two.
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak : {QChar('\n'), QChar('\r'), QChar('\v'), QChar('\f'), QChar(0x85), QChar(0x2028),
                                  QChar(0x2029)}) {
        title.replace(lineBreak, QChar(' '));
    }
    return title;
}

}  // namespace

QString formatChapterTimestamp(double seconds) {
    // llround rounds halves away from zero. For example, 59.5 becomes 60, shown as "1:00", and
    // 3599.5 becomes 3600, shown as "1:00:00".
    const long long n = std::llround(seconds);
    if (n < 3600) return QString::asprintf("%lld:%02lld", n / 60, n % 60);
    return QString::asprintf("%lld:%02lld:%02lld", n / 3600, (n % 3600) / 60, n % 60);
}

QString chapterTimestampText(const std::vector<ExportMarker>& markers, const std::vector<ExportTimelineClip>& timeMap,
                             double outputDuration) {
    // The sort runs on a copy, and a stable sort keeps markers at equal times in input order.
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
    // For example, "a/movie.mov" becomes "a/movie.txt"; a name with no extension gains ".txt".
    return file.replace_extension("txt");
}

std::filesystem::path chapterFileDestination(const std::filesystem::path& movie, const ChapterFileRecord& record,
                                             const std::function<bool(const std::filesystem::path&)>& isInput) {
    const auto usable = [&](const std::filesystem::path& file) {
        // An empty isInput function is skipped, so then no path counts as an input.
        if (isInput && isInput(file)) return false;
        return !platform::paths::entryExists(file) || record.wrote(file);
    };
    const std::filesystem::path natural = chapterFileURL(movie);
    if (usable(natural)) return natural;
    const std::string stem = movie.stem().string() + " chapters";
    for (int n = 1; n <= kChapterNameTries; ++n) {
        const std::filesystem::path file =
            movie.parent_path() / (stem + (n == 1 ? std::string() : " " + std::to_string(n)) + ".txt");
        if (usable(file)) return file;
    }
    // After 1000 unusable names this throws; saveChapterTimestamps catches it and logs.
    throw std::runtime_error("No free name for the chapter file beside " + movie.filename().string());
}

void saveChapterTimestamps(const std::filesystem::path& movie, const std::vector<ExportMarker>& markers,
                           const std::vector<ExportTimelineClip>& timeMap, double outputDuration,
                           const std::function<bool(const std::filesystem::path&)>& isInput) {
    const QString text = chapterTimestampText(markers, timeMap, outputDuration);
    // No kept marker means no file and no record change.
    if (text.isEmpty()) return;
    try {
        const ChapterFileRecord record;
        const std::filesystem::path file = chapterFileDestination(movie, record, isInput);
        const QByteArray bytes = text.toUtf8();
        const std::string_view contents(bytes.constData(), size_t(bytes.size()));
        // The file is written before the record, and the record hashes exactly these bytes, so
        // wrote() matches only an unchanged file.
        platform::writeFileAtomically(file, contents);
        record.remember(file, contents);
        platform::logLine("📝 [VideoExporter] YouTube timestamps saved to: " +
                          QString::fromStdString(file.filename().string()));
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("⚠️ [VideoExporter] Failed to save YouTube timestamps: ") + error.what());
    }
}

}  // namespace kestrova
