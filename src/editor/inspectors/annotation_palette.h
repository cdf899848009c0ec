#pragma once

#include "project/annotation_preset.h"

#include <QWidget>

#include <vector>

namespace kestrova {

class EditorViewModel;
class StyleTile;

// The palette of the sidebar's Annotations section: the title "Annotation
// Styles" above a grid of two columns of style tiles, one per annotation
// preset in the presets' order (the last, Branding, alone in its row). A
// click on a tile adds one annotation of that preset at the playhead and
// selects it (the undo step "Add Annotation Preset"); the palette keeps no
// state.
class AnnotationPalette : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationPalette(EditorViewModel& model, QWidget* parent = nullptr);

    // In the presets' order.
    const std::vector<StyleTile*>& tiles() const { return tiles_; }

    static QString symbolOf(AnnotationPreset preset);

private:
    std::vector<StyleTile*> tiles_;
};

}  // namespace kestrova
