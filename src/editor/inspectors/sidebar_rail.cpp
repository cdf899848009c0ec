/*
 * Builds one rail button for every section that can be an entry, all up front, and afterwards only
 * shows, hides and highlights them. Each button keeps its section, shows the section's title as
 * tooltip and accessible name, and paints the section's symbol with an accent tint while
 * highlighted. A click reports the button's section through sectionClicked.
 */
#include "editor/inspectors/sidebar_rail.h"

#include "editor/inspectors/sidebar_sections.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int kSymbolSize = 14;

}  // namespace

SidebarRailButton::SidebarRailButton(SidebarNavSection section, QWidget* parent)
    : QAbstractButton(parent), section_(section) {
    setToolTip(sidebarSectionTitle(section));
    setAccessibleName(sidebarSectionTitle(section));
    // The size is fixed at the 36 x 34 of sizeHint, so the layout never stretches a button.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void SidebarRailButton::setHighlighted(bool highlighted) {
    // An unchanged state skips the repaint.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    update();
}

void SidebarRailButton::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half-pixel inset keeps the 1 px outline sharp on the pixel grid.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (highlighted_) painter.fillPath(shape, platform::withOpacity(colors.accent(), 0.18));
    painter.setPen(QPen(highlighted_ ? platform::withOpacity(colors.accent(), 0.35)
                                     : platform::withOpacity(colors.label(), 0.08),
                        1));
    painter.drawPath(shape);
    QRectF symbol(0, 0, kSymbolSize, kSymbolSize);
    symbol.moveCenter(QRectF(rect()).center());
    platform::SymbolIcons::draw(painter, sidebarSectionIconName(section_), symbol,
                                highlighted_ ? colors.accent() : colors.secondaryLabel());
}

SidebarRail::SidebarRail(QWidget* parent) : QWidget(parent) {
    setFixedWidth(railWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(10);
    // Every section that can be an entry, in the order entries come in.
    for (const SidebarNavSection section : visibleSidebarSections(true, true)) {
        // Portrait and dual both true yield every section, in screen order.
        auto* button = new SidebarRailButton(section);
        column->addWidget(button, 0, Qt::AlignHCenter);
        // buttons_ serves lookups by section; order_ keeps top-to-bottom order for showEntries and
        // visibleButtons.
        buttons_.emplace(section, button);
        order_.push_back(button);
        connect(button, &QAbstractButton::clicked, this, [this, section] { emit sectionClicked(section); });
    }
    column->addStretch(1);
}

void SidebarRail::showEntries(const std::vector<SidebarNavSection>& entries, SidebarNavSection highlighted) {
    for (SidebarRailButton* button : order_) {
        // Visibility depends only on membership in entries; on-screen order always comes from
        // order_, and the layout skips hidden buttons.
        button->setVisible(std::find(entries.begin(), entries.end(), button->section()) != entries.end());
        // Every other button loses its highlight; a highlighted section that is not among the
        // entries leaves no visible button highlighted.
        button->setHighlighted(button->section() == highlighted);
    }
}

std::vector<SidebarRailButton*> SidebarRail::visibleButtons() const {
    std::vector<SidebarRailButton*> shown;
    for (SidebarRailButton* button : order_) {
        // isHidden reflects only the button's own flag, so the result does not depend on whether
        // the rail itself is on screen.
        if (!button->isHidden()) shown.push_back(button);
    }
    return shown;
}

}  // namespace kestrova
