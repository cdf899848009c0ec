/*
 * Builds the device-frame pickers as a caption over an AdaptiveGrid holding one widget per enum
 * case. A picker never keeps the value it writes. Clicks go straight out through the write
 * function captured in each click lambda, and refresh() pulls the current value back through read_
 * to set the chosen look. Each constructor calls refresh() once, so the first display already
 * matches the value read.
 */
#include "editor/panels/device_frame_pickers.h"

#include "editor/inspectors/adaptive_grid.h"
#include "editor/inspectors/choice_tiles.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/panels/device_frame_glyphs.h"
#include "editor/panels/frame_finish_row.h"
#include "platform/style/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The grid spacing shared by both pickers' grids.
constexpr double kGridSpacing = 8;

// The caption over `grid`.
void pickerLayout(QWidget* picker, const QString& caption, AdaptiveGrid* grid) {
    // Constructing the layout with the picker installs it on that widget, so the caption and the
    // grid are placed inside the picker with no margins.
    auto* column = new QVBoxLayout(picker);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(captionLabel(caption));
    column->addLayout(grid);
}

}  // namespace

DeviceFramePicker::DeviceFramePicker(Read read, Write write, double minimumColumnWidth, QWidget* parent)
    : QWidget(parent), read_(std::move(read)) {
    auto* grid = new AdaptiveGrid(minimumColumnWidth, 0, kGridSpacing);
    // The model tiles: radius 8, the accent at 16 % and a 2-point accent line
    // while current, grey at 8 % and a black line at 6 % otherwise; the name
    // on one line, primary while current and secondary otherwise.
    ChoiceTile::Look look;
    look.pictureHeight = 38;
    look.spacing = 6;
    look.verticalPadding = 9;
    look.labelFont = platform::systemFont(11);
    look.singleLineLabel = true;
    look.currentFill = {ChoiceTile::Tone::accent, 0.16};
    look.fill = {ChoiceTile::Tone::gray, 0.08};
    look.pressedFill = look.fill;
    look.outline = {ChoiceTile::Tone::black, 0.06};
    for (const DeviceFrameType type : enumCases<DeviceFrameType>()) {
        auto* tile = new ChoiceTile(
            [this, type](QPainter& painter, const QRectF& box, const QColor&) {
                // The glyph compares against shown_ at paint time, not against the read value, so
                // a tile's colours change only when something repaints it.
                paintDeviceFrameSilhouette(painter, box, type, shown_ == type, palette());
            },
            tileLabel(type), look);
        tile->setAccessibleName(tileLabel(type));
        grid->addWidget(tile);
        // Tiles are kept in enum order; refresh() and tile() both walk this list.
        tiles_.emplace_back(type, tile);
        // write is copied into every tile's lambda. A click writes its type even when that type is
        // already current.
        connect(tile, &ChoiceTile::clicked, this, [write, type] { write(type); });
    }
    pickerLayout(this, QStringLiteral("Device Frame"), grid);
    refresh();
}

QString DeviceFramePicker::tileLabel(DeviceFrameType type) {
    switch (type) {
    case DeviceFrameType::none: return QStringLiteral("None");
    case DeviceFrameType::iphone17Pro: return QStringLiteral("iPhone Pro");
    case DeviceFrameType::iphoneAir: return QStringLiteral("iPhone Air");
    case DeviceFrameType::ipadPro13: return QStringLiteral("iPad Pro");
    case DeviceFrameType::ipadMini: return QStringLiteral("iPad mini");
    }
    return {};
}

void DeviceFramePicker::refresh() {
    const DeviceFrameType current = read_();
    // Repaints every tile only when the value has changed. The silhouettes depend on shown_, so
    // the previously chosen tile and the newly chosen one both need a new paint.
    if (current != shown_) {
        shown_ = current;
        for (const auto& [type, tile] : tiles_) tile->update();
    }
    // The checked state is set on every refresh, even when the value is unchanged.
    for (const auto& [type, tile] : tiles_) tile->setChecked(type == current);
}

// A linear search over the tiles; returns nullptr for a type that has no tile.
ChoiceTile* DeviceFramePicker::tile(DeviceFrameType type) const {
    for (const auto& [t, tile] : tiles_) {
        if (t == type) return tile;
    }
    return nullptr;
}

DeviceFrameColorPicker::DeviceFrameColorPicker(Read read, Write write, double minimumColumnWidth, QWidget* parent)
    : QWidget(parent), read_(std::move(read)) {
    auto* grid = new AdaptiveGrid(minimumColumnWidth, 0, kGridSpacing);
    for (const DeviceFrameColor finish : enumCases<DeviceFrameColor>()) {
        // Each row paints its own swatch and name; the picker only tracks which row is selected.
        auto* row = new FrameFinishRow(finish);
        grid->addWidget(row);
        rows_.push_back(row);
        connect(row, &FrameFinishRow::clicked, this, [write, finish] { write(finish); });
    }
    pickerLayout(this, QStringLiteral("Frame Finish"), grid);
    refresh();
}

void DeviceFrameColorPicker::refresh() {
    const DeviceFrameColor current = read_();
    // Selection is matched through each row's own finish(), not through its place in rows_.
    for (FrameFinishRow* row : rows_) row->setSelected(row->finish() == current);
}

// Returns nullptr when no row holds that finish.
FrameFinishRow* DeviceFrameColorPicker::row(DeviceFrameColor finish) const {
    for (FrameFinishRow* row : rows_) {
        if (row->finish() == finish) return row;
    }
    return nullptr;
}

}  // namespace kestrova
