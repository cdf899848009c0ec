#pragma once

#include <QString>

#include <filesystem>

namespace kestrova::platform {

// Shows `item` to the user in the desktop's file manager: opens the folder
// that holds it. False when the desktop has no application to open it with
// (Qt logs "Unable to detect a launcher"), or that application could not be
// started.
bool revealInFileManager(const std::filesystem::path& item);

// What to tell the user when revealInFileManager(item) failed: the folder
// to open by hand and the item to look for in it.
QString revealInFileManagerFailure(const std::filesystem::path& item);

}  // namespace kestrova::platform
