#pragma once

#include <filesystem>

namespace kestrova::platform {

// Shows `item` to the user in the desktop's file manager: opens the folder
// that holds it. Nothing is reported when no file manager can be started.
void revealInFileManager(const std::filesystem::path& item);

}  // namespace kestrova::platform
