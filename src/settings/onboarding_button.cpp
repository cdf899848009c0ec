/*
 * A push button that paints itself: sizeHint measures the label in the button's font and adds
 * padding, and paintEvent picks fill, border and text colours from the palette by kind and enabled
 * state, darkens the fill while the button is held down, and draws a rounded surface with the text
 * centred on it.
 */
#include "settings/onboarding_button.h"

#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "settings/onboarding_style.h"

#include <QPainter>

namespace kestrova {

namespace {
constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 5;
constexpr double cornerRadius = 6;
}  // namespace

OnboardingButton::OnboardingButton(Kind kind, const QString& text, QWidget* parent)
    : QPushButton(text, parent), kind_(kind) {
    setFont(platform::textStyleFont(platform::TextStyle::subheadline, QFont::Medium));
    setCursor(Qt::ArrowCursor);
}

QSize OnboardingButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Example: a label 60 px wide with a font 17 px tall gives 60 + 28 by 17 + 10, that is 88 ×
    // 27.
    return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void OnboardingButton::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QColor fill;
    // Left invalid for the prominent kind, so paintRoundedSurface draws no border around it.
    QColor border;
    QColor text;
    if (kind_ == Kind::prominent) {
        fill = isEnabled() ? colors.accent() : colors.quaternaryLabel();
        text = isEnabled() ? colors.selectedText() : colors.tertiaryLabel();
    } else {
        fill = colors.controlBackground();
        border = colors.separator();
        text = isEnabled() ? colors.label() : colors.tertiaryLabel();
    }
    // Applied after the kind's colour choice, so both kinds darken the same way while held down.
    if (isDown()) fill = fill.darker(115);
    QPainter painter(this);
    paintRoundedSurface(painter, rect(), cornerRadius, fill, border);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, this->text());
}

}  // namespace kestrova
