#pragma once

#include "platform/shell/save_panel.h"
#include "records/export_options.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace kestrova {

// The one file type an export may be saved as.
struct ExportFileType {
    QString description;  // "MPEG-4 Movie"
    QString extension;    // "mp4", without the dot
};

// GIF for the GIF format, else the movie container's type.
ExportFileType exportFileType(const ExportOptions& options);

// The file name the export's save panel suggests: the project's name, or
// the video's file name without its extension when the project has none,
// sanitized ("Recording" when nothing is left), with the type's extension.
QString suggestedExportFileName(const QString& projectName, const std::filesystem::path& videoURL,
                                const ExportOptions& options);

// The folder the save panel starts in: the preferred export folder when it
// names an existing directory, else the user's videos folder (made when
// missing), else the home folder; never the folder the app was started in.
std::filesystem::path exportStartFolder(const QString& defaultExportDirectory);

// What the export's save panel asks: the one file type, the suggested name
// and the start folder, new folders allowed.
platform::SavePanelRequest exportSavePanelRequest(const QString& projectName, const std::filesystem::path& videoURL,
                                                  const ExportOptions& options, const QString& defaultExportDirectory);

}  // namespace kestrova
