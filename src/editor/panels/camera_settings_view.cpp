/*
 * Builds the "Camera Overlay" panel and keeps it in step with the model. The constructor lays out
 * the header, the overlay buttons and one tile per display mode and per template, connecting each
 * to a model edit; refresh reads the model again and sets every widget from it. Most reads go
 * through targetCameraAnnotation, which takes the selected annotation when it is a camera and
 * otherwise the first camera annotation in list order. Layout and style edits change a copy of
 * that target and hand it to updateAnnotation. The tile lists are filled once in the constructor
 * and later only read.
 */
#include "editor/panels/camera_settings_view.h"

#include "editor/inspectors/panel_edit.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/camera_glyphs.h"
#include "editor/inspectors/choice_tiles.h"
#include "platform/motion/animation_transaction.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/text_styles.h"
#include "project/camera_template.h"
#include "project_widgets/dividers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// A change of layout eases in and out over this long.
constexpr double layoutChangeSeconds = 0.2;

// A small button with a symbol icon and the caption font, used for "Add Overlay" and "Edit".
QPushButton* smallButton(const QString& symbol, const QString& title) {
    auto* button = new QPushButton(platform::SymbolIcons::icon(symbol), title);
    button->setAttribute(Qt::WA_MacSmallSize);
    button->setFont(platform::textStyleFont(platform::TextStyle::caption));
    return button;
}

// Only the last path component is shown, never the folders.
QString fileName(const std::filesystem::path& path) { return QString::fromStdString(path.filename().string()); }

}  // namespace

CameraSettingsView::CameraSettingsView(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), badge_(new CameraSourceBadge), title_(new QLabel), sourceName_(new QLabel),
      switch_(new QCheckBox), addButton_(smallButton(QStringLiteral("plus"), QStringLiteral("Add Overlay"))),
      editButton_(smallButton(QStringLiteral("slider.horizontal.3"), QStringLiteral("Edit"))), count_(new QLabel) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(badge_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_->setFont(platform::textStyleFont(platform::TextStyle::subheadline, QFont::DemiBold));
    sourceName_->setFont(platform::textStyleFont(platform::TextStyle::caption));
    useSecondaryColor(sourceName_);
    titles->addWidget(title_);
    titles->addWidget(sourceName_);
    header->addLayout(titles, 1);
    header->addSpacing(8);
    switch_->setToolTip(QStringLiteral("Show camera overlay in preview and export"));
    switch_->setAccessibleName(QStringLiteral("Show camera overlay in preview and export"));
    header->addWidget(switch_);
    column->addLayout(header);

    auto* overlays = new QHBoxLayout;
    overlays->setSpacing(8);
    overlays->addWidget(addButton_);
    overlays->addWidget(editButton_);
    overlays->addStretch(1);
    count_->setFont(platform::systemFont(11, QFont::DemiBold, true));
    count_->setToolTip(QStringLiteral("Camera overlay count"));
    count_->setContentsMargins(8, 4, 8, 4);
    count_->setStyleSheet(QStringLiteral("border-radius: 9px; background: rgba(128, 128, 128, 0.12);"));
    useSecondaryColor(count_);
    overlays->addWidget(count_);
    column->addLayout(overlays);
    column->addWidget(horizontalDivider());

    column->addWidget(captionLabel(QStringLiteral("Layout")));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Tiles fill a two-column grid in enumCases order: index 0 goes to row 0 column 0, 1 to row 0
    // column 1, 2 to row 1 column 0.
    for (const CameraDisplayMode mode : enumCases<CameraDisplayMode>()) {
        ChoiceTile* tile = cameraDisplayModeButton(mode);
        const int index = int(layoutTiles_.size());
        grid->addWidget(tile, index / 2, index % 2);
        layoutTiles_.emplace_back(mode, tile);
        connect(tile, &ChoiceTile::clicked, this, [this, mode] { applyDisplayMode(mode); });
    }
    column->addLayout(grid);

    column->addWidget(captionLabel(QStringLiteral("Style")));
    auto* styles = new QHBoxLayout;
    styles->setSpacing(8);
    for (const CameraTemplate look : enumCases<CameraTemplate>()) {
        ChoiceTile* tile = cameraTemplateButton(look);
        styles->addWidget(tile);
        styleTiles_.emplace_back(look, tile);
        connect(tile, &ChoiceTile::clicked, this, [this, look] { applyTemplate(look); });
    }
    column->addLayout(styles);

    // The switch listens to clicked, not toggled, so the setChecked call in refresh makes no undo
    // step. Only a user flip records one.
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) {
        panel_edit::choose(this->model(), QStringLiteral("Camera Overlay"),
                           [this, on] { this->model().setIncludeCameraOverlay(on); });
    });
    connect(addButton_, &QPushButton::clicked, this, &CameraSettingsView::addOverlay);
    // "Edit" selects the target camera overlay; with no camera overlay it does nothing.
    connect(editButton_, &QPushButton::clicked, this, [this] {
        if (const std::optional<Annotation> target = targetCameraAnnotation()) {
            this->model().setSelectedAnnotationID(target->id);
        }
    });
}

// Returns copies of the camera annotations in model order; an empty list when there are none.
std::vector<Annotation> CameraSettingsView::cameraAnnotations() const {
    std::vector<Annotation> cameras;
    for (const Annotation& a : model().annotations()) {
        if (a.type == AnnotationType::camera) cameras.push_back(a);
    }
    return cameras;
}

// A selected annotation of another type is passed over in favour of the first camera annotation.
std::optional<Annotation> CameraSettingsView::targetCameraAnnotation() const {
    if (std::optional<Annotation> selected = model().selectedAnnotation();
        selected && selected->type == AnnotationType::camera) {
        return selected;
    }
    for (const Annotation& a : model().annotations()) {
        if (a.type == AnnotationType::camera) return a;
    }
    return std::nullopt;
}

bool CameraSettingsView::hasCameraSource() const {
    // A source exists if the editor has its own camera video, or if any camera annotation carries
    // one.
    if (model().cameraVideoURL()) return true;
    const std::vector<Annotation> cameras = cameraAnnotations();
    return std::any_of(cameras.begin(), cameras.end(), [](const Annotation& a) { return a.cameraVideoURL.has_value(); });
}

QString CameraSettingsView::cameraSourceName() const {
    // The order is: the target's own video, then the editor's video, then the note "Camera video
    // unavailable".
    if (const std::optional<Annotation> target = targetCameraAnnotation(); target && target->cameraVideoURL) {
        return fileName(*target->cameraVideoURL);
    }
    if (const std::optional<std::filesystem::path> video = model().cameraVideoURL()) return fileName(*video);
    return QStringLiteral("Camera video unavailable");
}

QString CameraSettingsView::statusTitle() const {
    // Without any source the title says so, whatever state the switch is in.
    if (!hasCameraSource()) return QStringLiteral("No camera source");
    return model().includeCameraOverlay() ? QStringLiteral("Camera overlay on") : QStringLiteral("Camera overlay hidden");
}

// A linear search over the tiles built in the constructor; returns nullptr for a mode with no
// tile.
ChoiceTile* CameraSettingsView::layoutTile(CameraDisplayMode mode) const {
    for (const auto& [m, tile] : layoutTiles_) {
        if (m == mode) return tile;
    }
    return nullptr;
}

ChoiceTile* CameraSettingsView::styleTile(CameraTemplate look) const {
    for (const auto& [t, tile] : styleTiles_) {
        if (t == look) return tile;
    }
    return nullptr;
}

void CameraSettingsView::addOverlay() {
    EditorViewModel& m = model();
    std::optional<std::filesystem::path> fallback;
    // A fallback is taken only when the editor has no video of its own. If the target has no video
    // either, fallback stays empty and the plain addAnnotation path runs.
    if (!m.cameraVideoURL()) {
        if (const std::optional<Annotation> target = targetCameraAnnotation()) fallback = target->cameraVideoURL;
    }
    if (!fallback) {
        m.addAnnotation(AnnotationType::camera);
        return;
    }
    // The editor has no camera video of its own: the new overlay plays the
    // one the target overlay plays, within the same one step.
    panel_edit::choose(m, QStringLiteral("Add Annotation"), [&m, &fallback] {
        // The new annotation is built, given the video, appended to a copy of the list and written
        // back. Only then is it selected, so the selection names an annotation that exists.
        Annotation camera = m.makeAnnotation(AnnotationType::camera);
        camera.cameraVideoURL = fallback;
        std::vector<Annotation> annotations = m.annotations();
        annotations.push_back(camera);
        m.setAnnotations(std::move(annotations));
        m.setSelectedAnnotationID(camera.id);
    });
}

void CameraSettingsView::applyDisplayMode(CameraDisplayMode mode) {
    std::optional<Annotation> target = targetCameraAnnotation();
    // With no camera annotation at all, the tap changes nothing.
    if (!target) return;
    // target is a copy, so the change reaches the model only through updateAnnotation below.
    target->cameraDisplayMode = mode;
    // The canvas glides the camera to its new place.
    platform::withAnimation(platform::MotionCurve::easeInOut(layoutChangeSeconds),
                            [&] { model().updateAnnotation(*target); });
}

void CameraSettingsView::applyTemplate(CameraTemplate look) {
    std::optional<Annotation> target = targetCameraAnnotation();
    if (!target) return;
    // The template is applied to the copy and stored at once, without the animation used for
    // layout changes.
    applyCameraTemplate(*target, look);
    model().updateAnnotation(*target);
}

void CameraSettingsView::refresh() {
    const std::optional<Annotation> target = targetCameraAnnotation();
    const bool hasSource = hasCameraSource();
    badge_->setHasCameraSource(hasSource);
    title_->setText(statusTitle());
    sourceName_->setText(cameraSourceName());
    switch_->setChecked(model().includeCameraOverlay());
    // "Add Overlay" stays disabled while hasCameraSource is false.
    addButton_->setEnabled(hasSource);
    editButton_->setEnabled(target.has_value());
    count_->setText(QString::number(qlonglong(cameraAnnotations().size())));
    for (const auto& [mode, tile] : layoutTiles_) {
        tile->setEnabled(target.has_value());
        // Without a target, no layout tile is checked and all of them are disabled.
        tile->setChecked(target && target->cameraDisplayMode == mode);
    }
    // Without a target, the frameless style tile still shows as checked, though it is disabled.
    const CameraTemplate current = target ? cameraTemplateOf(*target) : CameraTemplate::frameless;
    for (const auto& [look, tile] : styleTiles_) {
        tile->setEnabled(target.has_value());
        tile->setChecked(look == current);
    }
}

}  // namespace kestrova
