#pragma once

#include "editor/inspectors/editor_panel.h"
#include "project_widgets/image_file_chooser.h"

#include <QImage>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kestrova {

class ColorWell;
class Segmented;
class SwatchTile;

// The sidebar's "Background" panel: the type ("Image", "Gradient", "Color",
// "Hidden") and below it the choices of that type: the 18 wallpapers (after
// the user's own picture, once there is one) and "Select custom image", the
// eight gradients, a colour well, or a note that nothing is drawn. Each tap
// is an undo step of its own ("Background Type", "Wallpaper", "Gradient"),
// also when it repeats the value; a colour drag makes one "Background
// Color" step per 0.25 s. A chosen picture makes two steps, "Wallpaper" then
// "Background Type"; the picture itself is kept outside undo.
class BackgroundSettingsView : public EditorPanel {
    Q_OBJECT
public:
    explicit BackgroundSettingsView(EditorViewModel& model, QWidget* parent = nullptr);

    // Tests answer for the user here.
    void setImageFileChooser(ImageFileChooser chooser) { chooser_ = std::move(chooser); }

    Segmented* typePicker() const { return typePicker_; }
    // The image section's tiles in order: the custom picture's first while
    // there is one, then the wallpapers.
    std::vector<SwatchTile*> imageTiles() const;
    SwatchTile* customImageTile() const { return customTile_; }
    QPushButton* customImageButton() const { return customImageButton_; }
    const std::vector<SwatchTile*>& gradientTiles() const { return gradientTiles_; }
    ColorWell* colorWell() const { return colorWell_; }
    QLabel* hiddenNote() const { return hiddenNote_; }
    // The section shown under the type picker.
    QWidget* section(int typeIndex) const { return sections_.at(size_t(typeIndex)); }

    // "Select custom image": the chooser, then the picture it names.
    void chooseCustomImage();

protected:
    void refresh() override;

private:
    QWidget* makeImageSection();
    QWidget* makeGradientSection();

    ImageFileChooser chooser_;
    Segmented* typePicker_;
    std::vector<QWidget*> sections_;
    SwatchTile* customTile_ = nullptr;
    std::vector<SwatchTile*> wallpaperTiles_;
    QPushButton* customImageButton_ = nullptr;
    std::vector<SwatchTile*> gradientTiles_;
    ColorWell* colorWell_;
    QLabel* hiddenNote_;
};

}  // namespace kestrova
