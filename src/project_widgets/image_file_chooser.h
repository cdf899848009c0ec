#pragma once

#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace kestrova {

// Asks the user for one picture file in a modal open panel over `parent`;
// none when cancelled. Panels hold one, so that tests can answer for the user.
using ImageFileChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

// The desktop's file dialog, offering the picture formats that can be read.
std::optional<std::filesystem::path> runImageFileDialog(QWidget* parent);

struct ChosenImage {
    QImage image;
    std::filesystem::path file;
};

// Asks `chooser` for a file and reads it as a picture (upright, within the
// allocation limit): none when the user cancels or the file holds no
// picture that can be read.
std::optional<ChosenImage> chooseImage(const ImageFileChooser& chooser, QWidget* parent);

}  // namespace kestrova
