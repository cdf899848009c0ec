/*
 * Builds sidebar cards through two factories. section puts a header row of symbol and title above
 * the panel and insets the card from the column's sides; inspector wraps the panel alone. The
 * isSection flag chosen at construction decides the margins, corner radius and outline opacity in
 * paintEvent. setHeader acts only on section cards.
 */
#include "editor/inspectors/sidebar_card.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrova {

namespace {

constexpr int kHeaderSize = 13;

}  // namespace

SidebarCard* SidebarCard::section(const QString& symbol, const QString& title, QWidget* panel) {
    auto* card = new SidebarCard(panel, true);
    card->setHeader(symbol, title);
    return card;
}

SidebarCard* SidebarCard::inspector(QWidget* panel) { return new SidebarCard(panel, false); }

SidebarCard::SidebarCard(QWidget* panel, bool isSection) : panel_(panel), isSection_(isSection) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    // A section card's side margins are 12 + 12 = 24, keeping its content inside the shape inset
    // by sideInset; an inspector card uses 12.
    const int side = padding + (isSection ? sideInset : 0);
    column->setContentsMargins(side, padding, side, padding);
    if (isSection) {
        icon_ = new QLabel;
        title_ = new QLabel;
        title_->setFont(platform::systemFont(kHeaderSize, QFont::DemiBold));
        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        header->addWidget(icon_);
        header->addWidget(title_);
        header->addStretch(1);
        column->addLayout(header);
    }
    column->addWidget(panel);
}

// An inspector card never creates its title label, so the null check yields an empty title.
QString SidebarCard::title() const { return title_ ? title_->text() : QString(); }

void SidebarCard::setHeader(const QString& symbol, const QString& title) {
    // Returns early for an inspector card, whose icon and title labels are null, and when symbol
    // and title are unchanged, which skips rebuilding the pixmap.
    if (!isSection_ || (symbol == symbol_ && title == title_->text())) return;
    symbol_ = symbol;
    // The icon is rendered at 15 x 15 logical pixels at the widget's device pixel ratio so it
    // stays sharp on high-density screens.
    icon_->setPixmap(platform::SymbolIcons::icon(symbol).pixmap(QSize(kHeaderSize + 2, kHeaderSize + 2),
                                                                devicePixelRatioF()));
    title_->setText(title);
}

void SidebarCard::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int inset = isSection_ ? sideInset : 0;
    const double radius = isSection_ ? 12 : 8;
    QPainterPath shape;
    // The half-pixel inset centres the 1 px outline on the pixel grid; section cards also pull in
    // by sideInset on both sides.
    shape.addRoundedRect(QRectF(rect()).adjusted(inset + 0.5, 0.5, -inset - 0.5, -0.5), radius, radius);
    painter.fillPath(shape, colors.controlBackground());
    painter.setPen(QPen(platform::withOpacity(colors.label(), isSection_ ? 0.08 : 0.10), 1));
    painter.drawPath(shape);
}

}  // namespace kestrova
