/*
 * Builds the editor sidebar: an Export button row, a divider, and beneath them the section rail
 * beside a scroll area that stacks every card. All cards are made once in a fixed order and start
 * hidden. refresh runs at the end of construction and on every change signal from the model or the
 * view. It recomputes SidebarLayout and toggles the visibility of the rail and cards only when
 * that layout differs from the last one. selectSection stores the rail choice on the view and
 * eases the vertical scroll bar to the card's top through scrolling_, whose valueChanged steps
 * drive the bar.
 */
#include "editor/inspectors/editor_sidebar.h"

#include "editor/inspectors/annotation_inspector.h"
#include "editor/inspectors/annotation_palette.h"
#include "editor/inspectors/clip_inspector.h"
#include "editor/inspectors/cursor_panel.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/segment_inspector.h"
#include "editor/inspectors/sidebar_card.h"
#include "editor/inspectors/sidebar_export_button.h"
#include "editor/inspectors/sidebar_rail.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "project_widgets/dividers.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// The platform's default padding around the Export button and of the stack.
constexpr int kPadding = 12;

// The panel a style section's factory makes, or an empty one.
QWidget* stylePanel(const EditorSidebar::StylePanels::Factory& factory, EditorViewModel& model) {
    // A null factory gives an empty widget, so the section's card shows its header with no panel
    // under it.
    return factory ? factory(model) : new QWidget;
}

}  // namespace

EditorSidebar::EditorSidebar(EditorView& view, StylePanels panels, QWidget* parent)
    : QWidget(parent), view_(view), model_(view.viewModel()), exportButton_(new SidebarExportButton),
      rail_(new SidebarRail), railDivider_(verticalDivider()), scrollArea_(new QScrollArea),
      scrolling_(platform::MotionCurve::easeInOut(scrollSeconds)) {
    setObjectName(QStringLiteral("editorSidebar"));
    // Connected before the panels are made, so that the cards are arranged
    // for a change before the panels shown in them refresh.
    connect(&model_, &EditorViewModel::changed, this, &EditorSidebar::refresh);
    connect(&view_, &EditorView::changed, this, &EditorSidebar::refresh);
    // scrolling_ animates a double, and each step is rounded to whole pixels for the scroll bar;
    // for example, 120.6 becomes 121.
    connect(&scrolling_, &platform::Motion::valueChanged, this,
            [this](double value) { scrollArea_->verticalScrollBar()->setValue(int(std::lround(value))); });

    auto* stack = new QWidget;
    auto* stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, kPadding, 0, kPadding);
    stackLayout->setSpacing(24);
    // Section cards are keyed by SidebarCardID::of(section) and take the section's icon and title.
    // The inspector cards added below are keyed by their Kind alone.
    const auto section = [&](SidebarNavSection id, QWidget* panel) {
        addCard(SidebarCardID::of(id), SidebarCard::section(sidebarSectionIconName(id), sidebarSectionTitle(id), panel));
    };
    // Kept in a member so annotationInspector() can return it after it is handed to its card.
    annotationInspector_ = new AnnotationInspector(model_);
    section(SidebarNavSection::background, stylePanel(panels.background, model_));
    section(SidebarNavSection::deviceFrame, stylePanel(panels.deviceFrame, model_));
    addCard({SidebarCardID::Kind::segment}, SidebarCard::inspector(new SegmentInspector(model_)));
    addCard({SidebarCardID::Kind::clip}, SidebarCard::inspector(new ClipInspector(model_)));
    addCard({SidebarCardID::Kind::annotation}, SidebarCard::inspector(annotationInspector_));
    section(SidebarNavSection::cursor, new CursorPanel(model_));
    section(SidebarNavSection::annotations, new AnnotationPalette(model_));
    section(SidebarNavSection::camera, stylePanel(panels.camera, model_));
    section(SidebarNavSection::dualRecording, stylePanel(panels.dualRecording, model_));
    section(SidebarNavSection::sound, stylePanel(panels.sound, model_));
    section(SidebarNavSection::aspectRatio, stylePanel(panels.aspectRatio, model_));
    // The stack takes the cards in the order addCard received them, so cards_ and the stack stay
    // in the same top-to-bottom order.
    for (const auto& [id, card] : cards_) stackLayout->addWidget(card);
    stackLayout->addSpacing(20);
    // The trailing stretch keeps the cards packed at the top when they are shorter than the
    // visible area.
    stackLayout->addStretch(1);

    scrollArea_->setWidget(stack);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the vertical bar always on, the stack's width does not change when the cards start or
    // stop overflowing.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* area = new QHBoxLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    area->addWidget(rail_);
    area->addWidget(railDivider_);
    area->addWidget(scrollArea_, 1);

    auto* exportRow = new QVBoxLayout;
    exportRow->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    exportRow->addWidget(exportButton_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(exportRow);
    column->addWidget(horizontalDivider());
    column->addLayout(area, 1);

    connect(rail_, &SidebarRail::sectionClicked, this, &EditorSidebar::selectSection);
    connect(exportButton_, &QAbstractButton::clicked, &view_, &EditorView::setExportDefaultsAndShowSheet);
    // Every card starts hidden, so this first pass is what shows the cards for the model's current
    // state.
    refresh();
}

void EditorSidebar::addCard(const SidebarCardID& id, SidebarCard* card) {
    // Hidden until refresh finds its id in the layout's card list.
    card->hide();
    cards_.emplace_back(id, card);
}

SidebarCard* EditorSidebar::card(const SidebarCardID& id) const {
    // Linear search by id. The first match wins, and an id that was never added gives null.
    const auto found = std::find_if(cards_.begin(), cards_.end(), [&](const auto& entry) { return entry.first == id; });
    return found == cards_.end() ? nullptr : found->second;
}

std::vector<SidebarCard*> EditorSidebar::visibleCards() const {
    std::vector<SidebarCard*> shown;
    for (const auto& [id, card] : cards_) {
        // isHidden, not isVisible, so a card counts as shown even while the sidebar itself is not
        // on screen.
        if (!card->isHidden()) shown.push_back(card);
    }
    return shown;
}

void EditorSidebar::selectSection(SidebarNavSection section) {
    // The highlight is stored even when the section has no card or its card is hidden; only the
    // scroll is skipped then.
    view_.setSidebarNavSelection(section);
    SidebarCard* target = card(SidebarCardID::of(section));
    if (!target || target->isHidden()) return;
    QScrollBar* bar = scrollArea_->verticalScrollBar();
    // Starting from the bar's current value makes the ease begin where the user has scrolled by
    // hand, not at the last animated target.
    scrolling_.jumpTo(bar->value());
    // A card's y in the stack is the scroll offset that puts its top at the top of the viewport.
    // The clamp stops cards near the bottom at the bar's end; for example, a card at y 900 with a
    // maximum of 700 scrolls to 700.
    scrolling_.animateTo(std::clamp(target->y(), bar->minimum(), bar->maximum()));
}

void EditorSidebar::refresh() {
    exportButton_->setEnabled(!view_.isExporting());
    const bool isIOS = model_.isIOSDeviceRecording();
    // The cursor card always exists because the constructor adds it. Its header switches between
    // tap effects and cursor wording for iOS device recordings.
    card(SidebarCardID::of(SidebarNavSection::cursor))
        ->setHeader(isIOS ? QStringLiteral("hand.tap") : QStringLiteral("cursorarrow"),
                    isIOS ? QStringLiteral("Tap Effects") : QStringLiteral("Cursor & Click"));

    SidebarLayout layout = SidebarLayout::of(model_);
    // hasLayout_ forces the first layout to apply even if it equals the default-constructed
    // layout_. After that, an unchanged layout leaves all visibility alone.
    if (!hasLayout_ || !(layout == layout_)) {
        layout_ = std::move(layout);
        hasLayout_ = true;
        rail_->setVisible(!layout_.hasInspectorSelection);
        railDivider_->setVisible(!layout_.hasInspectorSelection);
        // A card shows only if its id is listed in layout_.cards. Its position still comes from
        // cards_, not from the order of that list.
        for (const auto& [id, card] : cards_) {
            card->setVisible(std::find(layout_.cards.begin(), layout_.cards.end(), id) != layout_.cards.end());
        }
    }
    // Runs on every refresh, even when the layout is unchanged, so the rail highlight follows the
    // view's stored selection.
    rail_->showEntries(layout_.railEntries, view_.sidebarNavSelection());
}

}  // namespace kestrova
