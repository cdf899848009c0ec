/*
 * Builds the Aspect Ratio panel and keeps it in step with the editor model. The constructor lays
 * out the preview, a three-column grid of ratio tiles, a row per content mode and a crop row, and
 * wires each click straight to a model call. refresh reads the model once through inputs() and
 * pushes the values into the preview, the tiles' checked state, the mode buttons and the crop
 * row's visibility. The tile and button lists are filled in enumCases order, which lets ratioTile
 * and modeButton turn an enum value straight into an index.
 */
#include "editor/panels/aspect_ratio_settings_view.h"

#include "editor/inspectors/panel_widgets.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/content_mode_option_button.h"
#include "editor/panels/crop_adjust_window_manager.h"
#include "editor/inspectors/choice_tiles.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The ratio tiles: a 1-point accent line at 45 % while current, the primary
// colour at 5 % under a line of it at 10 % otherwise.
ChoiceTile::Look ratioTileLook() {
    ChoiceTile::Look look = optionTileLook(0.05, 0.45, 1, 0.10);
    look.pictureHeight = 34;
    look.spacing = 6;
    look.verticalPadding = 8;
    look.labelFont = platform::systemFont(11, QFont::DemiBold);
    return look;
}

}  // namespace

AspectRatioSettingsView::AspectRatioSettingsView(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), preview_(new AspectRatioPreviewGlyph), cropRow_(new QWidget),
      adjustCropButton_(new QPushButton(platform::SymbolIcons::icon(QStringLiteral("crop")),
                                        QStringLiteral("Adjust Crop\u2026"))),
      resetButton_(new QPushButton(QStringLiteral("Reset"))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(preview_);
    column->addWidget(captionLabel(QStringLiteral("Aspect Ratio")));

    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    // Equal stretch keeps the three columns the same width whatever the labels.
    for (int i = 0; i < 3; ++i) grid->setColumnStretch(i, 1);
    int index = 0;
    for (const CaptureAspectRatio ratio : enumCases<CaptureAspectRatio>()) {
        // The picture reads the model at paint time and swaps in its own ratio, so it follows the
        // current mode, crop and video size without the tile being rebuilt; the colour argument is
        // not used.
        auto glyph = [this, ratio](QPainter& painter, const QRectF& box, const QColor&) {
            AspectGlyphInputs in = inputs();
            in.ratio = ratio;
            paintAspectRatioOption(painter, box, in);
        };
        auto* tile = new ChoiceTile(glyph, enumText(ratio), ratioTileLook());
        connect(tile, &ChoiceTile::clicked, this, [this, ratio] { this->model().setCanvasAspectRatio(ratio); });
        // index / 3 and index % 3 fill the grid row by row; the fifth ratio (index 4) lands at row
        // 1, column 1.
        grid->addWidget(tile, index / 3, index % 3);
        // Pushed in enumCases order, which ratioTile relies on when it indexes by the enum's
        // value.
        ratioTiles_.push_back(tile);
        ++index;
    }
    column->addLayout(grid);
    column->addWidget(horizontalDivider());
    column->addWidget(captionLabel(QStringLiteral("Content Mode")));

    auto* modes = new QVBoxLayout;
    modes->setSpacing(8);
    for (const CanvasContentModeSetting mode : enumCases<CanvasContentModeSetting>()) {
        auto* button = new ContentModeOptionButton(mode);
        connect(button, &ContentModeOptionButton::clicked, this,
                [this, mode] { this->model().editCanvasContentMode(mode); });
        modes->addWidget(button);
        modeButtons_.push_back(button);
    }
    column->addLayout(modes);

    auto* cropRow = new QHBoxLayout(cropRow_);
    cropRow->setContentsMargins(0, 0, 0, 0);
    cropRow->setSpacing(8);
    for (QPushButton* button : {adjustCropButton_, resetButton_}) {
        button->setAttribute(Qt::WA_MacSmallSize);
        button->setFont(platform::textStyleFont(platform::TextStyle::caption));
        cropRow->addWidget(button);
    }
    cropRow->addStretch(1);
    column->addWidget(cropRow_);
    connect(adjustCropButton_, &QPushButton::clicked, this,
            [this] { CropAdjustWindowManager::shared().showCropWindow(this->model(), window()); });
    connect(resetButton_, &QPushButton::clicked, this, [this] { this->model().resetCrop(); });
}

ChoiceTile* AspectRatioSettingsView::ratioTile(CaptureAspectRatio ratio) const {
    // at() throws for a value beyond the tiles built rather than reading past the vector.
    return ratioTiles_.at(size_t(ratio));
}

ContentModeOptionButton* AspectRatioSettingsView::modeButton(CanvasContentModeSetting mode) const {
    return modeButtons_.at(size_t(mode));
}

AspectGlyphInputs AspectRatioSettingsView::inputs() const {
    const EditorViewModel& m = model();
    return {m.videoSize(), m.canvasAspectRatio(), m.canvasContentMode(), m.canvasCropRegion()};
}

void AspectRatioSettingsView::refresh() {
    const AspectGlyphInputs in = inputs();
    // A tile's picture depends on the video size, mode and crop but not on the chosen ratio, so
    // tiles are repainted only when one of those three changed. The comparison reads the preview's
    // previous inputs, so it must come before setInputs.
    const bool redrawTiles = !(in.videoSize == preview_->inputs().videoSize && in.mode == preview_->inputs().mode &&
                               in.crop == preview_->inputs().crop);
    preview_->setInputs(in);
    for (const CaptureAspectRatio ratio : enumCases<CaptureAspectRatio>()) {
        ChoiceTile* tile = ratioTile(ratio);
        // Only the tile of the model's ratio is checked.
        tile->setChecked(ratio == in.ratio);
        if (redrawTiles) tile->update();
    }
    for (ContentModeOptionButton* button : modeButtons_) button->setChosen(button->mode() == in.mode);
    // The crop buttons show only in manual crop.
    cropRow_->setVisible(in.mode == CanvasContentModeSetting::manualCrop);
}

}  // namespace kestrova
