/*
 * Builds the Background panel: a segmented type picker above four sections, of which refresh shows
 * only the one at the index of the model's background type. Tiles paint through Fill callbacks.
 * Image tiles use pictureFill, which rescales only when the picture or the tile's pixel size
 * changes. Gradient tiles use a diagonal gradient of the preset's colours. Clicks pass a titled
 * model setter to panel_edit::choose or adjust. chooseCustomImage stores the picked image, then
 * selects it as the wallpaper and switches the type to image.
 */
#include "editor/panels/background_settings_view.h"

#include "editor/inspectors/adaptive_grid.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/panel_edit.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/segmented.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/swatch_tile.h"
#include "platform/style/symbol_icons.h"
#include "rendering/wallpapers.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrova {

namespace {

constexpr int kTileSide = 60;
constexpr double kGridSpacing = 8;
constexpr int kImageAreaMaximumHeight = 200;
// The wallpaper name that marks the user's own image; selectedWallpaper is compared with it to
// decide the custom tile's chosen state.
const QString kCustomWallpaper = QStringLiteral("custom");

// A picture drawn stretched over the whole tile, scaled again only when the
// picture or the tile's size changes.
SwatchTile::Fill pictureFill(std::function<QImage()> picture) {
    // Held through a shared_ptr, so every copy of the returned callback reuses one scaled image.
    struct Scaled {
        qint64 source = 0;
        QImage image;
    };
    auto cache = std::make_shared<Scaled>();
    return [picture = std::move(picture), cache](QPainter& painter, const QPainterPath& shape) {
        // The target size is in device pixels: a 60 x 60 tile at pixel ratio 2 scales the picture
        // to 120 x 120.
        const QSize size = shape.boundingRect().size().toSize() * painter.device()->devicePixelRatio();
        const QImage full = picture();
        // A missing picture, such as no custom image or an unknown wallpaper, draws nothing.
        if (full.isNull()) return;
        // The picture's cacheKey changes when it is replaced, and the size changes with the tile
        // or the pixel ratio; in every other case the last scaled copy is drawn again.
        if (cache->source != full.cacheKey() || cache->image.size() != size) {
            // IgnoreAspectRatio stretches the picture to the tile's shape instead of letterboxing
            // it.
            cache->image = full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            cache->source = full.cacheKey();
        }
        painter.drawImage(shape.boundingRect(), cache->image);
    };
}

// Strips the layout's margins so each section lines up with the picker above it.
QWidget* sectionOf(QLayout* layout) {
    auto* section = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    section->setLayout(layout);
    return section;
}

}  // namespace

BackgroundSettingsView::BackgroundSettingsView(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), chooser_(runImageFileDialog), colorWell_(new ColorWell(QStringLiteral("Background Color"), true)),
      hiddenNote_(captionLabel(QStringLiteral("No background will be shown."))) {
    QStringList titles;
    // Titles follow enumCases order, so a segment's index maps back to its type.
    for (const BackgroundType type : enumCases<BackgroundType>()) titles << enumText(type);
    typePicker_ = new Segmented(titles);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(typePicker_);
    colorWell_->setTitleHidden(true);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorWell_);
    colorRow->addStretch(1);
    auto* noteRow = new QVBoxLayout;
    noteRow->addWidget(hiddenNote_);
    // refresh shows section i for the type whose value is i, so this order must follow the
    // BackgroundType cases.
    sections_ = {makeImageSection(), makeGradientSection(), sectionOf(colorRow), sectionOf(noteRow)};
    for (QWidget* section : sections_) column->addWidget(section);
    column->addStretch(1);

    connect(typePicker_, &Segmented::segmentClicked, this, [this](int index) {
        // The segment index maps back through enumCases, in the same order as the titles.
        const BackgroundType type = enumCases<BackgroundType>()[size_t(index)];
        panel_edit::choose(this->model(), QStringLiteral("Background Type"),
                           [this, type] { this->model().setBackgroundType(type); });
    });
    connect(colorWell_, &ColorWell::colorEdited, this, [this](const QColor& color) {
        // Colour edits go through adjust, which also takes a property key, while the discrete
        // picks use choose.
        panel_edit::adjust(this->model(), QStringLiteral("Background Color"), QStringLiteral("customBackgroundColor"),
                           [this, color] { this->model().setCustomBackgroundColor(color); });
    });
}

QWidget* BackgroundSettingsView::makeImageSection() {
    auto* tiles = new QWidget;
    auto* grid = new AdaptiveGrid(kTileSide, 80, kGridSpacing, tiles);
    grid->setContentsMargins(0, 4, 0, 4);
    // The custom tile reads the model's image at paint time, so a newly set image shows after a
    // repaint; with no image, the empty QImage makes pictureFill draw nothing.
    customTile_ = new SwatchTile(pictureFill([this] { return model().customImage().value_or(QImage()); }), kTileSide,
                                 kTileSide);
    grid->addWidget(customTile_);
    connect(customTile_, &SwatchTile::clicked, this, [this] {
        panel_edit::choose(model(), QStringLiteral("Wallpaper"), [this] { model().setSelectedWallpaper(kCustomWallpaper); });
    });
    // Wallpaper tiles are created in the order of wallpapers(), which refresh matches by index.
    for (const QString& name : model().wallpapers()) {
        auto* tile = new SwatchTile(pictureFill([name] { return builtInWallpaper(name).value_or(QImage()); }),
                                    kTileSide, kTileSide);
        tile->setAccessibleName(name);
        grid->addWidget(tile);
        wallpaperTiles_.push_back(tile);
        connect(tile, &SwatchTile::clicked, this, [this, name] {
            panel_edit::choose(model(), QStringLiteral("Wallpaper"), [this, name] { model().setSelectedWallpaper(name); });
        });
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(tiles);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Past 200 points of height the tiles scroll vertically; horizontal scrolling is off, since
    // the grid wraps.
    scroll->setMaximumHeight(kImageAreaMaximumHeight);

    customImageButton_ = new QPushButton(platform::SymbolIcons::icon(QStringLiteral("square.and.arrow.up")),
                                         QStringLiteral("Select custom image"));
    customImageButton_->setFlat(true);
    customImageButton_->setStyleSheet(
        QStringLiteral("QPushButton { padding: 8px; border-radius: 6px; background: rgba(128, 128, 128, 0.10); }"));
    connect(customImageButton_, &QPushButton::clicked, this, &BackgroundSettingsView::chooseCustomImage);

    auto* layout = new QVBoxLayout;
    layout->setSpacing(12);
    layout->addWidget(scroll);
    layout->addWidget(customImageButton_);
    return sectionOf(layout);
}

QWidget* BackgroundSettingsView::makeGradientSection() {
    auto* section = new QWidget;
    auto* grid = new AdaptiveGrid(kTileSide, 0, kGridSpacing, section);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const GradientPreset& preset : GradientPreset::builtIns()) {
        // The preset's colour list is captured by value, so each tile keeps its own colours.
        auto fill = [colors = preset.colors](QPainter& painter, const QPainterPath& shape) {
            const QRectF box = shape.boundingRect();
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            for (size_t i = 0; i < colors.size(); ++i) {
                // Stops are spread evenly over 0...1, so three colours sit at 0, 0.5 and 1. A
                // single colour sits at 0 and fills the whole tile.
                gradient.setColorAt(colors.size() > 1 ? double(i) / double(colors.size() - 1) : 0, colors[i]);
            }
            painter.fillPath(shape, gradient);
        };
        auto* tile = new SwatchTile(fill, 0, kTileSide);
        tile->setAccessibleName(preset.name);
        grid->addWidget(tile);
        gradientTiles_.push_back(tile);
        connect(tile, &SwatchTile::clicked, this, [this, preset] {
            panel_edit::choose(model(), QStringLiteral("Gradient"), [this, preset] { model().setSelectedGradient(preset); });
        });
    }
    return section;
}

std::vector<SwatchTile*> BackgroundSettingsView::imageTiles() const {
    std::vector<SwatchTile*> tiles;
    // The custom tile counts only while it is shown, which refresh ties to the model having a
    // custom image.
    if (!customTile_->isHidden()) tiles.push_back(customTile_);
    tiles.insert(tiles.end(), wallpaperTiles_.begin(), wallpaperTiles_.end());
    return tiles;
}

void BackgroundSettingsView::chooseCustomImage() {
    // A cancelled dialog returns nothing and leaves the model untouched.
    std::optional<ChosenImage> chosen = chooseImage(chooser_, window());
    if (!chosen) return;
    EditorViewModel& m = model();
    // The image is stored before the wallpaper is set to custom, so the selection names an image
    // that exists; the type switch follows as a separate choice.
    m.setCustomImage(std::move(chosen->image));
    panel_edit::choose(m, QStringLiteral("Wallpaper"), [&m] { m.setSelectedWallpaper(kCustomWallpaper); });
    panel_edit::choose(m, QStringLiteral("Background Type"), [&m] { m.setBackgroundType(BackgroundType::image); });
    // The tile fetches its image at paint time, so this repaint shows the new image.
    customTile_->update();
}

void BackgroundSettingsView::refresh() {
    const EditorViewModel& m = model();
    const int type = int(m.backgroundType());
    typePicker_->setCurrentIndex(type);
    // Only the section whose index equals the type's value is visible.
    for (size_t i = 0; i < sections_.size(); ++i) sections_[i]->setVisible(int(i) == type);
    customTile_->setVisible(m.customImage().has_value());
    customTile_->setChosen(m.selectedWallpaper() == kCustomWallpaper);
    for (size_t i = 0; i < wallpaperTiles_.size(); ++i) {
        // wallpapers() is indexed in step with the tiles, so its order must match the one used in
        // makeImageSection.
        wallpaperTiles_[i]->setChosen(m.selectedWallpaper() == m.wallpapers()[i]);
    }
    const std::vector<GradientPreset>& presets = GradientPreset::builtIns();
    // Gradient tiles match builtIns() by index, the order in which they were made.
    for (size_t i = 0; i < gradientTiles_.size(); ++i) gradientTiles_[i]->setChosen(m.selectedGradient() == presets[i]);
    colorWell_->setColor(m.customBackgroundColor());
}

}  // namespace kestrova
