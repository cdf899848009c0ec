/*
 * Builds a two-label header in a vertical layout and keeps the labels' colours in step with the
 * widget's palette: applyColors runs once at construction and again on every palette change,
 * taking the primary and secondary label colours from an OnboardingPalette made on the spot.
 */
#include "settings/permission_section_header.h"

#include "platform/style/text_styles.h"
#include "settings/onboarding_palette.h"
#include "settings/onboarding_style.h"
#include "settings/symbol_label.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

PermissionSectionHeader::PermissionSectionHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), subtitle_(new QLabel(subtitle)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(platform::textStyleFont(platform::TextStyle::headline));
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setFont(platform::textStyleFont(platform::TextStyle::subheadline));
    subtitle_->setWordWrap(true);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);
    // Needed here as well as in changeEvent: a widget built under an unchanged palette receives no
    // PaletteChange, so this call is what first colours the labels.
    applyColors();
}

QString PermissionSectionHeader::title() const { return title_->text(); }
QString PermissionSectionHeader::subtitle() const { return subtitle_->text(); }

void PermissionSectionHeader::applyColors() {
    const OnboardingPalette palette(this->palette());
    setTextColor(title_, palette.primaryLabel());
    setTextColor(subtitle_, palette.secondaryLabel());
}

void PermissionSectionHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColors();
}

}  // namespace kestrova
