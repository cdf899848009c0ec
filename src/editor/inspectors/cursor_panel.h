#pragma once

#include "editor/inspectors/editor_panel.h"

class QLabel;

namespace kestrova {

class ChoiceTiles;
class ColorWell;
class DoubleSlider;

// The panel of the sidebar's cursor section: the Cursor Style grid (nine
// styles, each tile its preview glyph over its name; absent for a recording
// of an iOS device, which has no pointer), the Click Effect grid (eight
// effects; "Tap Effect" for an iOS device), the cursor Size (0.5 to 2) and,
// while an effect is chosen, the effect's Color. It writes the model's
// cursor settings by the panel edit rule: a tile is a step of its own
// ("Cursor Style", "Click Effect"), the slider and the colour well coalesce
// ("Mouse Size", "Ring Color"). Picking a colour marks it as the user's, so
// that a later effect no longer resets it to white.
class CursorPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit CursorPanel(EditorViewModel& model, QWidget* parent = nullptr);

    QLabel* styleTitle() const { return styleTitle_; }
    ChoiceTiles* styleTiles() const { return styles_; }
    QLabel* effectTitle() const { return effectTitle_; }
    ChoiceTiles* effectTiles() const { return effects_; }
    DoubleSlider* sizeSlider() const { return size_; }
    ColorWell* colorWell() const { return color_; }

protected:
    void refresh() override;

private:
    QLabel* styleTitle_;
    ChoiceTiles* styles_;
    QLabel* effectTitle_;
    ChoiceTiles* effects_;
    DoubleSlider* size_;
    ColorWell* color_;
};

}  // namespace kestrova
