#pragma once

#include "project/editor_state.h"

#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace kestrova::testing {

// An editor state that uses every part of a project: segments with
// keyframes, clips, markers, every annotation kind with its settings, a
// custom wallpaper, a gradient and a custom sound at `soundFile` (none when
// empty).
EditorState fullEditorState(const std::filesystem::path& soundFile = {});

// A small opaque picture.
QImage testPicture(int width, int height, Qt::GlobalColor color);

// Writes `contents` to `file`, creating its folder.
void writeFile(const std::filesystem::path& file, const std::string& contents);
std::string readFile(const std::filesystem::path& file);

// Keeps preferences of the whole test run in a private XDG home.
void usePrivateHome();

}  // namespace kestrova::testing
