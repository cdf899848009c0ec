/*
 * The inspector panel for the selected annotation: a header with title and close button, duplicate
 * and delete actions, its time span and length, placement and animation menus with a duration row,
 * and a per-type panel below. refresh() reads the selection from the model, stores it in the
 * AnnotationEditor and sets every control from it. Each control's edit then goes back through that
 * editor. Per-type panels are created on first need, one per type, and kept; refresh() shows the
 * current type's panel and hides the rest. Menu indices map to values through the option tables,
 * which also fill the menus.
 */
#include "editor/inspectors/annotation_inspector.h"

#include "editor/inspectors/annotation_kind_panel.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/menu_picker.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/format_time.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kestrova {

namespace {

// The menus' options in case order, with their symbols.
constexpr std::array<std::pair<AnnotationPlacement, const char*>, 8> kPlacements{{
    {AnnotationPlacement::free, "hand.draw"},
    {AnnotationPlacement::topLeft, "arrow.up.left.square"},
    {AnnotationPlacement::topCenter, "arrow.up.square"},
    {AnnotationPlacement::topRight, "arrow.up.right.square"},
    {AnnotationPlacement::center, "scope"},
    {AnnotationPlacement::lowerThird, "rectangle.bottomthird.inset.filled"},
    {AnnotationPlacement::bottomCenter, "arrow.down.square"},
    {AnnotationPlacement::bottomRight, "arrow.down.right.square"},
}};
// As with placements, a menu index is an index into this table.
constexpr std::array<std::pair<AnnotationAnimationStyle, const char*>, 5> kAnimations{{
    {AnnotationAnimationStyle::none, "pause"},
    {AnnotationAnimationStyle::fade, "circle.lefthalf.filled"},
    {AnnotationAnimationStyle::pop, "sparkle.magnifyingglass"},
    {AnnotationAnimationStyle::rise, "arrow.up"},
    {AnnotationAnimationStyle::slideLeft, "arrow.left"},
}};

template <typename Options, typename Value>
int indexOf(const Options& options, Value value) {
    const auto found = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == value; });
    return found == options.end() ? -1 : int(found - options.begin());
}

template <typename Options>
MenuPicker* menuOf(const QString& title, const Options& options) {
    auto* picker = new MenuPicker(title);
    // Options are added in table order, which is what lets the optionChosen handlers index the
    // same table.
    for (const auto& [value, symbol] : options) picker->addOption(enumText(value), QString::fromLatin1(symbol));
    return picker;
}

// A small borderless button with a symbol before its title.
QToolButton* actionButton(const QString& title, const QString& symbol, const QColor& tint = {}) {
    auto* button = new QToolButton;
    button->setText(title);
    button->setIcon(platform::SymbolIcons::icon(symbol, tint));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(platform::textStyleFont(platform::TextStyle::subheadline));
    button->setIconSize({12, 12});
    // A default-constructed QColor is invalid, so without a tint the palette is left unchanged.
    if (tint.isValid()) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, tint);
        button->setPalette(palette);
    }
    return button;
}

}  // namespace

// The delete button takes its red from this widget's palette; every other child is built plain
// here and laid out below.
AnnotationInspector::AnnotationInspector(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), editor_(model), title_(headlineLabel({})), close_(kestrova::closeButton()),
      duplicate_(actionButton(QStringLiteral("Duplicate"), QStringLiteral("plus.square.on.square"))),
      delete_(actionButton(QStringLiteral("Delete"), QStringLiteral("trash"),
                           platform::SystemColors(palette()).red())),
      timeSpan_(captionLabel({})), length_(captionLabel({})),
      placement_(menuOf(QStringLiteral("Placement"), kPlacements)),
      animation_(menuOf(QStringLiteral("Animation"), kAnimations)), durationRow_(new QWidget),
      durationSlider_(new DoubleSlider(0.1, 0.8, 0.05)), durationReadout_(captionLabel({})),
      kindDivider_(horizontalDivider()), kindHost_(new QVBoxLayout) {
    auto* header = new QHBoxLayout;
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(close_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(duplicate_);
    actions->addWidget(delete_);
    actions->addStretch(1);

    auto* times = new QHBoxLayout;
    times->addWidget(timeSpan_);
    times->addStretch(1);
    times->addWidget(length_);

    // A fixed width keeps the slider's length the same whatever the readout shows.
    durationReadout_->setFixedWidth(42);
    durationReadout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* duration = new QHBoxLayout(durationRow_);
    duration->setContentsMargins(0, 0, 0, 0);
    duration->setSpacing(8);
    duration->addWidget(captionLabel(QStringLiteral("Duration")));
    duration->addWidget(durationSlider_, 1);
    duration->addWidget(durationReadout_);

    auto* common = new QVBoxLayout;
    common->setSpacing(10);
    common->addLayout(actions);
    common->addLayout(times);
    common->addWidget(placement_);
    common->addWidget(animation_);
    common->addWidget(durationRow_);

    // Per-type panels are added to this host later, by kindPanelFor().
    kindHost_->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(header);
    column->addWidget(horizontalDivider());
    column->addLayout(common);
    column->addWidget(kindDivider_);
    column->addLayout(kindHost_);

    // Clearing the selection is how the close button dismisses the inspector.
    connect(close_, &QToolButton::clicked, this, [this] { this->model().setSelectedAnnotationID(std::nullopt); });
    connect(duplicate_, &QToolButton::clicked, this, [this] { this->model().duplicateAnnotation(); });
    connect(delete_, &QToolButton::clicked, this, [this] { this->model().deleteAnnotation(); });
    connect(placement_, &MenuPicker::optionChosen, this, [this](int index) {
        // Ignores any index outside the table, such as -1.
        if (index < 0 || index >= int(kPlacements.size())) return;
        const AnnotationPlacement chosen = kPlacements[size_t(index)].first;
        editor_.edit([chosen](Annotation& a) {
            a.placement = chosen;
            // A placement with an anchor also moves the annotation to it; one without an anchor
            // keeps the current position.
            if (const auto anchor = placementAnchor(chosen)) a.position = *anchor;
        });
    });
    connect(animation_, &MenuPicker::optionChosen, this, [this](int index) {
        if (index < 0 || index >= int(kAnimations.size())) return;
        const AnnotationAnimationStyle chosen = kAnimations[size_t(index)].first;
        editor_.edit([chosen](Annotation& a) { a.animationStyle = chosen; });
    });
    connect(durationSlider_, &DoubleSlider::valueEdited, this,
            [this](double seconds) { editor_.edit([seconds](Annotation& a) { a.animationDuration = seconds; }); });
}

AnnotationKindPanel* AnnotationInspector::kindPanel() const {
    // Only looks up, never creates; null when no panel exists yet for the current type or its
    // factory returned none.
    const auto found = kindPanels_.find(editor_.annotation().type);
    return found == kindPanels_.end() ? nullptr : found->second;
}

AnnotationKindPanel* AnnotationInspector::kindPanelFor(AnnotationType type) {
    // try_emplace inserts null once per type, so the factory runs at most once per type, and a
    // null result is remembered as well.
    const auto [entry, added] = kindPanels_.try_emplace(type, nullptr);
    if (added) {
        entry->second = makeAnnotationKindPanel(type, editor_);
        // Only a real panel is added to the host layout.
        if (entry->second) kindHost_->addWidget(entry->second);
    }
    return entry->second;
}

void AnnotationInspector::refresh() {
    const std::optional<Annotation> selected = model().selectedAnnotation();
    // With nothing selected, the controls keep their last values.
    if (!selected) return;
    editor_.show(*selected);
    const Annotation& a = editor_.annotation();

    title_->setText(annotationTypeTitle(a.type) + QStringLiteral(" Properties"));
    timeSpan_->setText(formatTime(a.startTime) + QStringLiteral(" - ") + formatTime(a.endTime));
    // The length is never negative: an end before the start shows as zero.
    length_->setText(formatTime(std::max(a.endTime - a.startTime, 0.0)));

    // Arrows and camera annotations get no placement menu; camera annotations get no animation
    // controls either.
    const bool placed = a.type != AnnotationType::arrow && a.type != AnnotationType::camera;
    placement_->setVisible(placed);
    placement_->setCurrentIndex(indexOf(kPlacements, a.placement));
    const bool animated = a.type != AnnotationType::camera;
    animation_->setVisible(animated);
    animation_->setCurrentIndex(indexOf(kAnimations, a.animationStyle));
    // The duration row is hidden when the style is none, since there is nothing to time.
    durationRow_->setVisible(animated && a.animationStyle != AnnotationAnimationStyle::none);
    // The slider is set even when its row is hidden, so it is already correct when the row
    // appears.
    durationSlider_->setDoubleValue(a.animationDuration);
    durationReadout_->setText(formattedValue("%.2fs", a.animationDuration));

    AnnotationKindPanel* shown = kindPanelFor(a.type);
    for (const auto& [type, panel] : kindPanels_) {
        // Panels of other types are hidden but kept for reuse.
        if (panel && panel != shown) panel->hide();
    }
    // The divider shows only when there is a type panel below it.
    kindDivider_->setVisible(shown != nullptr);
    if (shown) {
        shown->refresh(a);
        shown->show();
    }
}

}  // namespace kestrova
