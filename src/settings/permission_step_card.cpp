/*
 * Renders one onboarding step as a rounded card: a badge circle, a header with title, summary and
 * two chips, a details block with location, numbered instructions, footnote and buttons, and a
 * note shown in place of the details once granted. The constructor builds the widget tree once;
 * setStep swaps in a new step and state, showStep rewrites every text and visibility, and
 * applyColors then recolours everything from the palette and the state colour. Instruction rows
 * are rebuilt only when their texts change, and colours are reapplied on each palette change.
 */
#include "settings/permission_step_card.h"

#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "settings/onboarding_button.h"
#include "settings/onboarding_palette.h"
#include "settings/onboarding_style.h"
#include "settings/symbol_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The badge's fixed diameter, also used to centre its symbol.
constexpr int badgeSize = 46;
// Shared by the card's painted surface and the radius reported in surfaceShadow, so the shadow
// matches the outline.
constexpr double cornerRadius = 24;

bool isActive(const PermissionStepCardState& state) { return state.kind == PermissionStepCardState::Kind::active; }

QLabel* wrappingLabel(const QFont& font) {
    auto* label = new QLabel;
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The circle on the left: the state colour as a tint, with the step number,
// the kind's symbol or the checkmark on it.
class PermissionStepCard::Badge : public QWidget {
public:
    Badge() {
        setFixedSize(badgeSize, badgeSize);
        symbol_ = new SymbolView({}, 20, this);
        // Centred from the symbol view's size at construction; the position is not updated later.
        symbol_->move((badgeSize - symbol_->width()) / 2, (badgeSize - symbol_->height()) / 2);
    }

    // Either a number (text) or a symbol, or neither.
    void present(const QColor& color, double tint, const QString& text, const QString& symbol) {
        color_ = color;
        tint_ = tint;
        text_ = text;
        symbol_->setSymbol(symbol);
        symbol_->setColor(color);
        // An empty symbol name hides the view, so a numbered badge shows only its text.
        setShown(symbol_, !symbol.isEmpty());
        update();
    }

    const QString& text() const { return text_; }
    // Reports no symbol while the view is hidden, even though it keeps the last name set.
    QString symbol() const { return symbol_->isVisibleTo(this) ? symbol_->symbol() : QString(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(platform::withOpacity(color_, tint_));
        painter.drawEllipse(rect());
        // With no text only the tinted circle is drawn here; a symbol, if any, is its own child
        // widget.
        if (text_.isEmpty()) return;
        painter.setFont(platform::textStyleFont(platform::TextStyle::headline, QFont::Bold));
        painter.setPen(color_);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QColor color_;
    double tint_ = 0.12;
    QString text_;
    SymbolView* symbol_;
};

// A capsule with a caption on a tinted background.
class PermissionStepCard::Chip : public QLabel {
public:
    Chip() {
        setFont(platform::textStyleFont(platform::TextStyle::caption, QFont::DemiBold));
        setTextFormat(Qt::PlainText);
        setContentsMargins(10, 6, 10, 6);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setColors(const QColor& text, const QColor& background) {
        setTextColor(this, text);
        background_ = background;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The painter is scoped so it ends before QLabel::paintEvent opens its own on the same
            // widget, which then draws the text over the capsule.
            QPainter painter(this);
            // Half the height, so the short sides are full semicircles.
            const double radius = height() / 2.0;
            paintRoundedSurface(painter, rect(), radius, background_);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor background_;
};

PermissionStepCard::PermissionStepCard(PermissionSetupStep step, PermissionStepCardState state, QWidget* parent)
    : QWidget(parent), step_(std::move(step)), state_(state) {
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(20, 20, 20, 20);
    frame->setSpacing(16);
    badge_ = new Badge;
    frame->addWidget(badge_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(14);
    // Stretch 1 gives the column all the width the badge does not take.
    frame->addLayout(column, 1);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(5);
    title_ = new SymbolLabel({}, {}, platform::textStyleFont(platform::TextStyle::title3, QFont::DemiBold));
    summary_ = wrappingLabel(platform::textStyleFont(platform::TextStyle::subheadline));
    titleBlock->addWidget(title_, 0, Qt::AlignLeft);
    titleBlock->addWidget(summary_);
    header->addLayout(titleBlock, 1);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    requirementChip_ = new Chip;
    stateChip_ = new Chip;
    chips->addWidget(requirementChip_, 0, Qt::AlignVCenter);
    chips->addWidget(stateChip_, 0, Qt::AlignVCenter);
    header->addLayout(chips);
    // Chips align to the top, so a wrapped summary grows downwards without moving them.
    header->setAlignment(chips, Qt::AlignTop);
    column->addLayout(header);

    details_ = new QWidget;
    auto* details = new QVBoxLayout(details_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    location_ = new SymbolLabel(QStringLiteral("gearshape.2"), {},
                                platform::textStyleFont(platform::TextStyle::caption, QFont::DemiBold));
    details->addWidget(location_, 0, Qt::AlignLeft);
    instructions_ = new QWidget;
    instructionRows_ = new QVBoxLayout(instructions_);
    instructionRows_->setContentsMargins(0, 0, 0, 0);
    instructionRows_->setSpacing(8);
    details->addWidget(instructions_);
    footnote_ = wrappingLabel(platform::textStyleFont(platform::TextStyle::caption));
    // Selectable so a path in the footnote, such as the program's location, can be copied.
    footnote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->addWidget(footnote_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    primary_ = new OnboardingButton(OnboardingButton::Kind::prominent);
    tertiary_ = new OnboardingButton(OnboardingButton::Kind::bordered);
    buttons->addWidget(primary_);
    buttons->addWidget(tertiary_);
    buttons->addStretch();
    details->addLayout(buttons);
    column->addWidget(details_);

    grantedNote_ = wrappingLabel(platform::textStyleFont(platform::TextStyle::subheadline));
    column->addWidget(grantedNote_);
    // The stretch at the end keeps the content at the top when the card is taller than it needs.
    column->addStretch();

    // The action is copied before it runs: it may lead to a new step here.
    connect(primary_, &QPushButton::clicked, this, [this] {
        // An empty function does nothing, so a button with no action is inert.
        if (const auto action = step_.primaryAction) action();
    });
    connect(tertiary_, &QPushButton::clicked, this, [this] {
        if (const auto action = step_.tertiaryAction) action();
    });
    showStep();
}

// Step and state are replaced together because the state chip, badge and colours all read state_.
void PermissionStepCard::setStep(PermissionSetupStep step, PermissionStepCardState state) {
    step_ = std::move(step);
    state_ = state;
    showStep();
}

void PermissionStepCard::showStep() {
    title_->symbolView()->setSymbol(permissionStepSymbol(step_.kind));
    title_->setText(permissionStepTitle(step_.kind));
    summary_->setText(step_.summary);
    requirementChip_->setText(step_.isRequired ? QStringLiteral("Required") : QStringLiteral("Optional"));
    switch (state_.kind) {
    // Only the active step names its number in the chip; up next shows Required, and its number
    // appears on the badge instead.
    case PermissionStepCardState::Kind::active: stateChip_->setText(QStringLiteral("Step %1").arg(state_.number)); break;
    case PermissionStepCardState::Kind::upNext: stateChip_->setText(QStringLiteral("Required")); break;
    case PermissionStepCardState::Kind::completed: stateChip_->setText(QStringLiteral("Ready")); break;
    case PermissionStepCardState::Kind::optional: stateChip_->setText(QStringLiteral("Optional")); break;
    }

    location_->setText(step_.systemLocation);
    rebuildInstructions();
    footnote_->setText(step_.footnote.value_or(QString()));
    primary_->setText(step_.primaryActionTitle);
    tertiary_->setText(step_.tertiaryActionTitle.value_or(QString()));
    grantedNote_->setText(step_.isRequired ? QStringLiteral("Required access is ready.")
                                           : QStringLiteral("Optional access is enabled."));

    // Granted cards hide the whole details block, buttons included, and show the granted note
    // instead; the two are always opposite.
    setShown(details_, !step_.isGranted);
    setShown(instructions_, !step_.instructions.isEmpty());
    setShown(footnote_, step_.footnote.has_value());
    // The tertiary button needs both a title and a callable action; the folder step has neither.
    setShown(tertiary_, step_.tertiaryActionTitle.has_value() && bool(step_.tertiaryAction));
    setShown(grantedNote_, step_.isGranted);
    // Last, because the badge choice and colours depend on the step and state just stored and on
    // the instruction labels rebuilt above.
    applyColors();
}

void PermissionStepCard::rebuildInstructions() {
    // Compares against the labels' current texts, so a repeated setStep with the same instructions
    // keeps its widgets.
    if (instructionTexts() == step_.instructions) return;
    for (auto& [number, text] : instructionLabels_) {
        // Deleting the row widget, the labels' parent, also deletes both labels and takes the row
        // out of instructionRows_.
        delete number->parentWidget();
    }
    instructionLabels_.clear();
    for (qsizetype i = 0; i < step_.instructions.size(); ++i) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        // Numbers start at 1: three instructions give rows 1, 2 and 3.
        auto* number = new QLabel(QString::number(i + 1));
        number->setFont(platform::textStyleFont(platform::TextStyle::caption, QFont::Bold));
        // A fixed width lines up the instruction texts of all rows.
        number->setFixedWidth(16);
        number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        auto* text = wrappingLabel(platform::textStyleFont(platform::TextStyle::subheadline));
        text->setText(step_.instructions[i]);
        layout->addWidget(number, 0, Qt::AlignTop);
        layout->addWidget(text, 1);
        instructionRows_->addWidget(row);
        instructionLabels_.emplace_back(number, text);
    }
}

void PermissionStepCard::applyColors() {
    const OnboardingPalette palette(this->palette());
    const QColor stateColor = palette.stateColor(state_);
    const QColor secondary = palette.secondaryLabel();

    QString badgeText;
    QString badgeSymbol;
    // Granted wins over state: a completed step gets the checkmark, active and up-next steps their
    // number, optional steps the kind's own symbol.
    if (step_.isGranted) {
        badgeSymbol = QStringLiteral("checkmark");
    } else if (state_.kind == PermissionStepCardState::Kind::active ||
               state_.kind == PermissionStepCardState::Kind::upNext) {
        badgeText = QString::number(state_.number);
    } else if (state_.kind == PermissionStepCardState::Kind::optional) {
        badgeSymbol = permissionStepSymbol(step_.kind);
    }
    // The active step gets a stronger tint, 0.16 against 0.12.
    badge_->present(stateColor, isActive(state_) ? 0.16 : 0.12, badgeText, badgeSymbol);

    title_->setColor(palette.primaryLabel());
    setTextColor(summary_, secondary);
    // The requirement chip stays neutral in every state; only the state chip takes the state
    // colour.
    requirementChip_->setColors(secondary, platform::withOpacity(palette.primaryLabel(), 0.07));
    stateChip_->setColors(stateColor, platform::withOpacity(stateColor, 0.12));
    location_->setColor(secondary);
    for (auto& [number, text] : instructionLabels_) {
        // Instruction numbers take the state colour, so they turn blue on the current step.
        setTextColor(number, stateColor);
        setTextColor(text, palette.primaryLabel());
    }
    setTextColor(footnote_, secondary);
    setTextColor(grantedNote_, secondary);
    update();
    if (parentWidget()) parentWidget()->update();  // the shadow follows the state
}

// Colour, two sizes and the card's radius; the active step gets the darker shadow and the larger
// first size, 18 against 10.
SurfaceShadow PermissionStepCard::surfaceShadow() const {
    const OnboardingPalette palette(this->palette());
    if (isActive(state_)) return {palette.shadow(), 18, 8, cornerRadius};
    return {palette.softShadow(), 10, 8, cornerRadius};
}

QString PermissionStepCard::badgeText() const { return badge_->text(); }
QString PermissionStepCard::badgeSymbol() const { return badge_->symbol(); }
QString PermissionStepCard::requirementChipText() const { return requirementChip_->text(); }
QString PermissionStepCard::stateChipText() const { return stateChip_->text(); }

QStringList PermissionStepCard::instructionNumbers() const {
    QStringList numbers;
    for (const auto& [number, text] : instructionLabels_) numbers << number->text();
    return numbers;
}

// Also serves rebuildInstructions' change check.
QStringList PermissionStepCard::instructionTexts() const {
    QStringList texts;
    for (const auto& [number, text] : instructionLabels_) texts << text->text();
    return texts;
}

void PermissionStepCard::paintEvent(QPaintEvent*) {
    const OnboardingPalette palette(this->palette());
    QPainter painter(this);
    // Fill and stroke both follow the active state, and the stroke also follows the state colour,
    // so a completed card gets a green outline.
    paintRoundedSurface(painter, rect(), cornerRadius, palette.cardFill(isActive(state_)),
                        palette.cardStroke(state_, isActive(state_)));
}

void PermissionStepCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only colours are redone: showStep is not rerun, as no text depends on the palette.
    if (event->type() == QEvent::PaletteChange) applyColors();
}

}  // namespace kestrova
