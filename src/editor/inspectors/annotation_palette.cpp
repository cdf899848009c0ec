/*
 * Builds the sidebar's grid of annotation preset tiles and maps each preset to the symbol name its
 * tile shows. The constructor walks allAnnotationPresets in order and fills a two-column grid row
 * by row. It keeps each tile in tiles_ and connects the tile's click straight to
 * EditorViewModel::addAnnotationPreset, so the palette holds no selection or other state of its
 * own.
 */
#include "editor/inspectors/annotation_palette.h"

#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/style_tile.h"
#include "editor/model/editor_view_model.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

// Falls through to an empty symbol name only for a value that matches none of the listed presets.
QString AnnotationPalette::symbolOf(AnnotationPreset preset) {
    switch (preset) {
    case AnnotationPreset::arrow: return QStringLiteral("arrow.up.right");
    case AnnotationPreset::step: return QStringLiteral("number.circle.fill");
    case AnnotationPreset::highlight: return QStringLiteral("highlighter");
    case AnnotationPreset::tip: return QStringLiteral("lightbulb.fill");
    case AnnotationPreset::focusBox: return QStringLiteral("viewfinder");
    case AnnotationPreset::privacyMask: return QStringLiteral("eye.slash.fill");
    case AnnotationPreset::spotlight: return QStringLiteral("flashlight.on.fill");
    case AnnotationPreset::shortcut: return QStringLiteral("keyboard");
    case AnnotationPreset::branding: return QStringLiteral("seal.fill");
    }
    return {};
}

AnnotationPalette::AnnotationPalette(EditorViewModel& model, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    // Equal stretch on both columns makes the two tiles of a row share the width evenly.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Index i goes to row i / 2 and column i % 2. For example, index 8 lands in row 4, column 0,
    // so an odd preset count leaves the last tile alone in its row.
    for (size_t i = 0; i < allAnnotationPresets.size(); ++i) {
        const AnnotationPreset preset = allAnnotationPresets[i];
        auto* tile = new StyleTile(symbolOf(preset), annotationPresetTitle(preset));
        grid->addWidget(tile, int(i / 2), int(i % 2));
        tiles_.push_back(tile);
        // The lambda holds the model by reference, so the model must outlive the tiles. Passing
        // &model as the context object also drops the connection if the model is destroyed first.
        connect(tile, &StyleTile::clicked, &model, [&model, preset] { model.addAnnotationPreset(preset); });
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(captionLabel(QStringLiteral("Annotation Styles")));
    column->addLayout(grid);
}

}  // namespace kestrova
