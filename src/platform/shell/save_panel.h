#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace kestrova::platform {

// What a save panel asks: a file of exactly one type, a suggested name shown
// with its extension, and where it starts.
struct SavePanelRequest {
    QString fileTypeDescription;  // "MPEG-4 Movie"
    QString extension;            // "mp4", without the dot
    QString suggestedFileName;    // with its extension
    // The panel's own default folder when none.
    std::optional<std::filesystem::path> startFolder;
    bool canCreateDirectories = true;
};

// Runs a modal save panel over `parent` and returns the chosen file (with
// the type's extension), or none when cancelled. Main thread.
using SavePanel = std::function<std::optional<std::filesystem::path>(const SavePanelRequest&, QWidget* parent)>;

// The desktop's file dialog.
std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request, QWidget* parent);

}  // namespace kestrova::platform
