/*
 * Builds the card shown once every permission is granted: a check symbol with a title and a
 * sentence, one status row per step kind in the fixed onboarding order, and the projects folder in
 * a selectable monospaced label. The constructor lays everything out, then sets the path and
 * applies colours. applyColors reads the inherited palette into an OnboardingPalette and hands it
 * down to each row. changeEvent repeats this on every palette change, so text and fills follow a
 * new palette. The rows hold no state besides their colours, and the card exposes their texts for
 * checks.
 */
#include "settings/permissions_completion_card.h"

#include "platform/style/text_styles.h"
#include "settings/onboarding_palette.h"
#include "settings/onboarding_style.h"
#include "settings/permission_step_kind.h"
#include "settings/symbol_label.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

// One permission with its symbol and a green "Granted".
class PermissionsCompletionCard::StatusRow : public QWidget {
public:
    // The icon is sized to the subheadline line height so it sits level with the title text. It is
    // centred in a fixed 18-px box, so titles line up across rows whatever the symbol's own width.
    StatusRow(const QString& icon, const QString& title) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(12);
        const QFont font = platform::textStyleFont(platform::TextStyle::subheadline);
        icon_ = new SymbolView(icon, QFontMetrics(font).height());
        auto* iconFrame = new QHBoxLayout;
        iconFrame->setContentsMargins(0, 0, 0, 0);
        iconFrame->addWidget(icon_, 0, Qt::AlignCenter);
        auto* iconBox = new QWidget;
        iconBox->setFixedWidth(18);
        iconBox->setLayout(iconFrame);
        title_ = new QLabel(title);
        title_->setFont(font);
        title_->setTextFormat(Qt::PlainText);
        status_ = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Granted"),
                                  platform::textStyleFont(platform::TextStyle::subheadline, QFont::DemiBold));
        layout->addWidget(iconBox);
        layout->addWidget(title_);
        layout->addStretch();
        layout->addWidget(status_);
    }

    QString title() const { return title_->text(); }
    QString status() const { return status_->text(); }

    // Called by the card's applyColors with the palette it built, so rows never read a palette
    // themselves. update() is needed because the fill is drawn in paintEvent rather than held by a
    // child widget.
    void applyColors(const OnboardingPalette& palette) {
        icon_->setColor(palette.secondaryLabel());
        setTextColor(title_, palette.primaryLabel());
        status_->setColor(onboardingCompletedGreen);
        fill_ = palette.successFill();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Paints the rounded success fill with a 16-px radius behind the row's children. fill_
        // holds no colour until applyColors runs, which the card's constructor does.
        paintRoundedSurface(painter, rect(), 16, fill_);
    }

private:
    SymbolView* icon_;
    QLabel* title_;
    SymbolLabel* status_;
    QColor fill_;
};

PermissionsCompletionCard::PermissionsCompletionCard(const QString& projectsPath, QWidget* parent) : QWidget(parent) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(24, 24, 24, 24);
    frame->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    headerSymbol_ = new SymbolView(QStringLiteral("checkmark.circle.fill"), 36);
    header->addWidget(headerSymbol_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    title_ = new QLabel(QStringLiteral("Core setup complete"));
    title_->setFont(platform::textStyleFont(platform::TextStyle::title3, QFont::DemiBold));
    sentence_ = new QLabel(QStringLiteral("All required permissions are granted and Kestrova is ready."));
    sentence_->setFont(platform::textStyleFont(platform::TextStyle::subheadline));
    sentence_->setWordWrap(true);
    titles->addWidget(title_);
    titles->addWidget(sentence_);
    header->addLayout(titles, 1);
    frame->addLayout(header);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(10);
    // One row per kind, in the order of allPermissionStepKinds, so rowTitles lists the six titles
    // in onboarding order.
    for (PermissionStepKind kind : allPermissionStepKinds) {
        auto* row = new StatusRow(permissionStepSymbol(kind), permissionStepTitle(kind));
        rows->addWidget(row);
        rows_.push_back(row);
    }
    frame->addLayout(rows);

    auto* pathBlock = new QVBoxLayout;
    pathBlock->setSpacing(6);
    pathHeading_ = new QLabel(QStringLiteral("Projects will be saved to"));
    pathHeading_->setFont(platform::textStyleFont(platform::TextStyle::caption, QFont::DemiBold));
    path_ = new QLabel;
    // Takes the system fixed-width family but the caption style's pixel size, so the path matches
    // the heading's scale.
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospaced.setPixelSize(platform::textStyleFont(platform::TextStyle::caption).pixelSize());
    path_->setFont(monospaced);
    path_->setTextFormat(Qt::PlainText);
    path_->setWordWrap(true);
    // Selectable but not editable, so the path can be copied.
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathBlock->addWidget(pathHeading_);
    pathBlock->addWidget(path_);
    frame->addLayout(pathBlock);

    // Done after all labels exist, because applyColors dereferences every child pointer.
    setProjectsPath(projectsPath);
    applyColors();
}

void PermissionsCompletionCard::setProjectsPath(const QString& projectsPath) { path_->setText(projectsPath); }

QStringList PermissionsCompletionCard::rowTitles() const {
    QStringList titles;
    for (const StatusRow* row : rows_) titles << row->title();
    return titles;
}

QStringList PermissionsCompletionCard::rowStatuses() const {
    QStringList statuses;
    for (const StatusRow* row : rows_) statuses << row->status();
    return statuses;
}

void PermissionsCompletionCard::applyColors() {
    const OnboardingPalette palette(this->palette());
    headerSymbol_->setColor(onboardingCompletedGreen);
    setTextColor(title_, palette.primaryLabel());
    setTextColor(sentence_, palette.secondaryLabel());
    for (StatusRow* row : rows_) row->applyColors(palette);
    setTextColor(pathHeading_, palette.secondaryLabel());
    setTextColor(path_, palette.secondaryLabel());
    update();
}

void PermissionsCompletionCard::paintEvent(QPaintEvent*) {
    const OnboardingPalette palette(this->palette());
    QPainter painter(this);
    paintRoundedSurface(painter, rect(), 24, palette.surfaceFill(), palette.successStroke());
}

void PermissionsCompletionCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Recolours after the base handler runs. Without this, the labels would keep the colours set
    // at construction.
    if (event->type() == QEvent::PaletteChange) applyColors();
}

}  // namespace kestrova
