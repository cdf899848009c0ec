/*
 * Draws the top onboarding card: a gradient tile holding a status symbol, a large title, one
 * sentence and two count labels. setCounts rewrites all of these from the counts and the ready
 * flag it is given. The constructor builds the widgets and calls setCounts with zeros so the card
 * never shows blank text. setCounts ends by applying colours, and changeEvent reapplies them on a
 * palette change. The surface and its shadow share one corner radius, so the shadow drawn beneath
 * the card follows its outline.
 */
#include "settings/permissions_hero_card.h"

#include "platform/style/text_styles.h"
#include "settings/onboarding_palette.h"
#include "settings/onboarding_style.h"
#include "settings/symbol_label.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrova {

namespace {
constexpr int tileSize = 82;
constexpr int tileSymbolSize = 34;
// Shared by paintEvent and surfaceShadow, so the card's outline and its shadow have the same
// rounding.
constexpr double cornerRadius = 28;
}  // namespace

// The rounded blue-to-teal tile with the status symbol in white.
class PermissionsHeroCard::IconTile : public QWidget {
public:
    IconTile() {
        setFixedSize(tileSize, tileSize);
        // Starts with no symbol; setCounts picks one on the first call from the card's
        // constructor.
        symbol_ = new SymbolView({}, tileSymbolSize, this);
        symbol_->setColor(Qt::white);
        // The tile is 82 px square and the symbol 34 px, so the symbol is moved (82 - 34) / 2 = 24
        // px in from the top and left to sit centred.
        symbol_->move((tileSize - tileSymbolSize) / 2, (tileSize - tileSymbolSize) / 2);
    }

    SymbolView* symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgbF(0.17f, 0.43f, 0.98f));
        gradient.setColorAt(1, QColor::fromRgbF(0.14f, 0.73f, 0.80f));
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), 22, 22);
        painter.fillPath(shape, gradient);
    }

private:
    SymbolView* symbol_;
};

PermissionsHeroCard::PermissionsHeroCard(QWidget* parent) : QWidget(parent) {
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(24, 24, 24, 24);
    frame->setSpacing(18);
    tile_ = new IconTile;
    frame->addWidget(tile_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    title_ = new QLabel;
    // Starts from the application font rather than a text style, fixing 30 px bold for the title
    // only.
    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(30);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    sentence_ = new QLabel;
    sentence_->setFont(platform::textStyleFont(platform::TextStyle::subheadline));
    sentence_->setWordWrap(true);
    auto* counts = new QHBoxLayout;
    counts->setSpacing(12);
    const QFont countFont = platform::textStyleFont(platform::TextStyle::subheadline, QFont::DemiBold);
    requiredCount_ = new SymbolLabel(QStringLiteral("checkmark.shield"), {}, countFont);
    optionalCount_ = new SymbolLabel(QStringLiteral("slider.horizontal.3"), {}, countFont);
    counts->addWidget(requiredCount_);
    counts->addWidget(optionalCount_);
    counts->addStretch();
    column->addWidget(title_);
    column->addWidget(sentence_);
    column->addLayout(counts);
    frame->addLayout(column, 1);

    // Zero totals give the not-ready texts and "0 of 0 required ready", and they hide the optional
    // count.
    setCounts(0, 0, 0, 0, false);
}

void PermissionsHeroCard::setCounts(int requiredGrantedCount, int requiredTotalCount, int optionalGrantedCount,
                                    int optionalTotalCount, bool isReady) {
    // The optional count and the choice of sentence turn only on whether any optional features
    // exist, not on how many are enabled.
    const bool hasOptional = optionalTotalCount > 0;
    tile_->symbol()->setSymbol(isReady ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("lock.shield.fill"));
    title_->setText(isReady ? QStringLiteral("Kestrova is ready") : QStringLiteral("Set up Kestrova"));
    if (isReady) {
        sentence_->setText(hasOptional ? QStringLiteral("Core setup is complete. You can enter the app now, or enable "
                                                        "optional capture features below.")
                                       : QStringLiteral("All required setup is complete. You can enter the app now."));
    } else {
        sentence_->setText(hasOptional ? QStringLiteral("Grant all required permissions first. Optional capture "
                                                        "features can be enabled now or later.")
                                       : QStringLiteral("Grant all required permissions to continue into Kestrova."));
    }
    // For example, 3 granted of 4 required gives "3 of 4 required ready"; the numbers are shown
    // exactly as passed.
    requiredCount_->setText(QStringLiteral("%1 of %2 required ready").arg(requiredGrantedCount).arg(requiredTotalCount));
    optionalCount_->setText(
        QStringLiteral("%1 of %2 optional enabled").arg(optionalGrantedCount).arg(optionalTotalCount));
    setShown(optionalCount_, hasOptional);
    applyColors();
}

QString PermissionsHeroCard::statusSymbol() const { return tile_->symbol()->symbol(); }
QString PermissionsHeroCard::title() const { return title_->text(); }
QString PermissionsHeroCard::sentence() const { return sentence_->text(); }

void PermissionsHeroCard::applyColors() {
    const OnboardingPalette palette(this->palette());
    setTextColor(title_, palette.primaryLabel());
    setTextColor(sentence_, palette.secondaryLabel());
    requiredCount_->setColor(palette.primaryLabel());
    optionalCount_->setColor(palette.primaryLabel());
    update();
}

// Built from the current palette on each call, so the shadow colour follows palette changes
// without any stored state.
SurfaceShadow PermissionsHeroCard::surfaceShadow() const {
    return {OnboardingPalette(palette()).shadow(), 18, 10, cornerRadius};
}

void PermissionsHeroCard::paintEvent(QPaintEvent*) {
    const OnboardingPalette palette(this->palette());
    QPainter painter(this);
    paintRoundedSurface(painter, rect(), cornerRadius, palette.surfaceFill(), palette.hairline());
}

void PermissionsHeroCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColors();
}

}  // namespace kestrova
