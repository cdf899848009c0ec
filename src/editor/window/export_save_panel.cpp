/*
 * Builds the save-panel request for an export from the project name, the video path, the export
 * options and the preferred folder. exportSavePanelRequest is the entry point and calls the other
 * three. The file type follows the options, the suggested name comes from the project or else the
 * video, and the start folder falls back from the preference to the videos folder to home. None of
 * the functions keeps any state.
 */
#include "editor/window/export_save_panel.h"

#include "platform/core/paths.h"
#include "project/project_name.h"

namespace kestrova {

ExportFileType exportFileType(const ExportOptions& options) {
    // The GIF format decides the type before any container is read, and every container other than
    // mov gives mp4.
    if (options.format == ExportFormat::gif) return {QStringLiteral("GIF Image"), QStringLiteral("gif")};
    if (options.videoContainer == VideoContainer::mov) {
        return {QStringLiteral("QuickTime Movie"), QStringLiteral("mov")};
    }
    return {QStringLiteral("MPEG-4 Movie"), QStringLiteral("mp4")};
}

QString suggestedExportFileName(const QString& projectName, const std::filesystem::path& videoURL,
                                const ExportOptions& options) {
    // The fallback is chosen before sanitizing, so a project name that sanitizes to nothing gives
    // "Recording", not the video's stem.
    const QString base = projectName.isEmpty() ? QString::fromStdString(videoURL.stem().string()) : projectName;
    QString name = sanitizedProjectName(base);
    if (name.isEmpty()) name = QStringLiteral("Recording");
    return name + QLatin1Char('.') + exportFileType(options).extension;
}

std::filesystem::path exportStartFolder(const QString& defaultExportDirectory) {
    std::error_code error;
    if (!defaultExportDirectory.isEmpty()) {
        const std::filesystem::path folder = defaultExportDirectory.toStdString();
        // An error from is_directory reads as false, so a missing or unreadable preferred folder
        // falls through to the videos folder.
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    const std::filesystem::path videos = platform::paths::moviesDirectory();
    // A failed create only sets the error code, and the is_directory check below decides whether
    // the videos folder is used.
    std::filesystem::create_directories(videos, error);
    if (std::filesystem::is_directory(videos, error)) return videos;
    return platform::paths::realHomeDirectory();
}

platform::SavePanelRequest exportSavePanelRequest(const QString& projectName, const std::filesystem::path& videoURL,
                                                  const ExportOptions& options, const QString& defaultExportDirectory) {
    const ExportFileType type = exportFileType(options);
    platform::SavePanelRequest request;
    request.fileTypeDescription = type.description;
    request.extension = type.extension;
    request.suggestedFileName = suggestedExportFileName(projectName, videoURL, options);
    request.startFolder = exportStartFolder(defaultExportDirectory);
    request.canCreateDirectories = true;
    return request;
}

}  // namespace kestrova
