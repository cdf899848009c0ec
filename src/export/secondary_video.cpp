#include "export/secondary_video.h"

#include "export/source_frame_reader.h"
#include "platform/core/log.h"
#include "rendering/export_settings.h"

#include <QString>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

bool fileExists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

}  // namespace

std::optional<fs::path> resolveSecondaryVideoURL(const ExportSettings& settings, const fs::path& source) {
    if (settings.secondaryVideoURL && fileExists(*settings.secondaryVideoURL)) return settings.secondaryVideoURL;
    const QString stem = QString::fromStdString(source.stem().string());
    if (!stem.endsWith(QStringLiteral("_mac"))) return std::nullopt;
    const std::string extension = source.has_extension() ? source.extension().string() : ".mp4";
    const fs::path twin =
        source.parent_path() / (QString(stem).replace(QStringLiteral("_mac"), QStringLiteral("_ios")).toStdString() +
                                extension);
    if (fileExists(twin)) return twin;
    return std::nullopt;
}

std::unique_ptr<SourceFrameReader> openSecondaryVideo(const ExportSettings& settings, const fs::path& source,
                                                      double start, double end) {
    if (!settings.dualVideoSettings) return nullptr;
    const std::optional<fs::path> url = resolveSecondaryVideoURL(settings, source);
    if (!url) return nullptr;
    try {
        auto reader = std::make_unique<SourceFrameReader>(*url, start, end);
        if (!reader->isEmpty()) return reader;
        platform::logLine(QStringLiteral("⚠️ [VideoExporter] Failed to start secondary reader: no frames"));
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("⚠️ [VideoExporter] Failed to start secondary reader: ") + error.what());
    }
    return nullptr;
}

}  // namespace kestrova
