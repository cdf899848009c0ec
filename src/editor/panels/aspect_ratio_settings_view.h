#pragma once

#include "editor/inspectors/editor_panel.h"
#include "editor/panels/aspect_ratio_glyphs.h"

#include <vector>

class QPushButton;

namespace kestrova {

class ContentModeOptionButton;
class ChoiceTile;

// The sidebar's "Aspect Ratio" panel: the large preview, a tile per canvas
// ratio (each showing how that ratio would look with the current mode and
// crop), a row per content mode and, in manual crop, "Adjust Crop…" (the
// crop window for this editor) and "Reset". A ratio is set by
// setCanvasAspectRatio ("Aspect Ratio"), a mode by editCanvasContentMode
// ("Content Mode"), the reset by resetCrop ("Crop"); every click is a step,
// also on the chosen tile or row.
class AspectRatioSettingsView : public EditorPanel {
    Q_OBJECT
public:
    explicit AspectRatioSettingsView(EditorViewModel& model, QWidget* parent = nullptr);

    AspectRatioPreviewGlyph* preview() const { return preview_; }
    // In the order of the ratios' declaration.
    ChoiceTile* ratioTile(CaptureAspectRatio ratio) const;
    ContentModeOptionButton* modeButton(CanvasContentModeSetting mode) const;
    QWidget* cropRow() const { return cropRow_; }
    QPushButton* adjustCropButton() const { return adjustCropButton_; }
    QPushButton* resetButton() const { return resetButton_; }

protected:
    void refresh() override;

private:
    AspectGlyphInputs inputs() const;

    AspectRatioPreviewGlyph* preview_;
    std::vector<ChoiceTile*> ratioTiles_;
    std::vector<ContentModeOptionButton*> modeButtons_;
    QWidget* cropRow_;
    QPushButton* adjustCropButton_;
    QPushButton* resetButton_;
};

}  // namespace kestrova
