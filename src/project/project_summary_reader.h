#pragma once

#include "project/project_summary.h"

#include <filesystem>

namespace kestrova {

// What the project library shows of the package `folder`: the identity,
// name, dates and main movie of its "project.json". The document is streamed
// and only those top-level keys are kept, so reading it takes little memory
// however large its edit state is; the rest is checked for JSON syntax only
// (the key "editState" must hold an object). The values follow the same rules
// as a full read of the document (a main movie outside the package is
// refused). Throws platform::FileReadException or platform::JsonError.
ProjectSummary readProjectSummary(const std::filesystem::path& folder);

}  // namespace kestrova
