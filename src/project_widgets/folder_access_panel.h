#pragma once

#include "project/project_folder_authorization.h"

#include <filesystem>
#include <optional>

class QWidget;

namespace kestrova {

// The folder-access panel: a modal folder chooser opened in the request's
// start folder, titled and prompted as the request says, with its message
// under the file list. New folders can be made in it. Returns the chosen
// folder, or none when cancelled.
std::optional<std::filesystem::path> showFolderAccessPanel(const FolderAccessRequest& request,
                                                           QWidget* parent = nullptr);

}  // namespace kestrova
