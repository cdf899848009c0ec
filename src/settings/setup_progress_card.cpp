/*
 * Draws the card that shows setup progress: a caption, the title of the current step, a
 * "granted/total" count, and a thin bar filled in the same ratio. setProgress is the only input,
 * and it sets all three values together before colouring the labels again. The colours are also
 * applied again whenever the palette changes, so the text follows light and dark appearance.
 */
#include "settings/setup_progress_card.h"

#include "platform/style/system_colors.h"

#include "platform/style/text_styles.h"
#include "settings/onboarding_palette.h"
#include "settings/onboarding_style.h"
#include "settings/symbol_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

// A thin rounded bar, filled with the accent colour from the left.
class SetupProgressCard::ProgressLine : public QWidget {
public:
    ProgressLine() { setFixedHeight(6); }

    double fraction() const { return fraction_; }
    void setFraction(double fraction) {
        // Values outside 0 to 1 are clamped, so the fill never runs past either end of the track.
        fraction_ = std::clamp(fraction, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const platform::SystemColors colors(palette());
        // A radius of half the height gives the track and the fill round ends.
        const double radius = height() / 2.0;
        QPainter painter(this);
        paintRoundedSurface(painter, rect(), radius, colors.quaternaryLabel());
        if (fraction_ > 0) {
            // The fill is never narrower than it is tall: at 300 pixels wide, 1% would be 3
            // pixels, so it is drawn 6 pixels wide and shows as a dot instead of a sliver.
            paintRoundedSurface(painter, QRectF(0, 0, std::max(width() * fraction_, double(height())), height()),
                                radius, colors.accent());
        }
    }

private:
    double fraction_ = 0;
};

SetupProgressCard::SetupProgressCard(QWidget* parent) : QWidget(parent) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(22, 18, 22, 18);
    frame->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    heading_ = new QLabel(QStringLiteral("Required setup"));
    heading_->setFont(platform::textStyleFont(platform::TextStyle::caption, QFont::DemiBold));
    stepTitle_ = new QLabel;
    stepTitle_->setFont(platform::textStyleFont(platform::TextStyle::headline));
    // Plain text keeps a step title from being read as rich text.
    stepTitle_->setTextFormat(Qt::PlainText);
    titles->addWidget(heading_);
    titles->addWidget(stepTitle_);
    header->addLayout(titles);
    header->addStretch();
    fraction_ = new QLabel;
    fraction_->setFont(platform::textStyleFont(platform::TextStyle::headline, QFont::Normal));
    header->addWidget(fraction_, 0, Qt::AlignVCenter);
    frame->addLayout(header);

    bar_ = new ProgressLine;
    frame->addWidget(bar_);
    // Starts empty: no title, "0/0", and no fill.
    setProgress({}, 0, 0);
}

void SetupProgressCard::setProgress(const QString& currentStepTitle, int grantedCount, int totalCount) {
    stepTitle_->setText(currentStepTitle);
    fraction_->setText(QStringLiteral("%1/%2").arg(grantedCount).arg(totalCount));
    // A zero total gives an empty bar instead of a division by zero; for 2 of 5 granted, the text
    // reads "2/5" and the bar is filled to 0.4.
    bar_->setFraction(totalCount == 0 ? 0.0 : double(grantedCount) / double(totalCount));
    applyColors();
}

QString SetupProgressCard::currentStepTitle() const { return stepTitle_->text(); }
QString SetupProgressCard::fraction() const { return fraction_->text(); }
double SetupProgressCard::barFraction() const { return bar_->fraction(); }

void SetupProgressCard::applyColors() {
    const OnboardingPalette palette(this->palette());
    setTextColor(heading_, palette.secondaryLabel());
    setTextColor(stepTitle_, palette.primaryLabel());
    setTextColor(fraction_, palette.primaryLabel());
}

void SetupProgressCard::paintEvent(QPaintEvent*) {
    const OnboardingPalette palette(this->palette());
    QPainter painter(this);
    // The card's background: a rounded fill with a hairline edge and a corner radius of 24.
    paintRoundedSurface(painter, rect(), 24, palette.insetFill(), palette.hairline());
}

void SetupProgressCard::changeEvent(QEvent* event) {
    // The base class handles the event first; the labels are then coloured again from the new
    // palette.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColors();
}

}  // namespace kestrova
