/*
 * Draws the countdown card centred in the view: the "Recording in" caption over the manager's
 * seconds number, on a translucent dark rounded card with a faint outline. cardLayout measures
 * both texts with their fonts and sizes the card from the wider of them plus fixed insets.
 * cardShape and paintEvent both take the card from cardLayout, so the painted card and the outline
 * given out for window shaping match. The constructor schedules a repaint on each
 * remainingSecondsChanged from the manager.
 */
#include "recorder_ui/countdown_overlay_view.h"

#include "recorder_ui/countdown_window_manager.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int stackSpacing = 10;
constexpr int verticalInset = 18;
constexpr int horizontalInset = 22;
// The number's box is never narrower than this, whatever width its digits measure.
constexpr int numberMinimumWidth = 80;
constexpr int numberBottomSpace = 2;
constexpr qreal cornerRadius = 18;
QString captionText() { return QStringLiteral("Recording in"); }

QFont captionFont() {
    QFont font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont numberFont() {
    QFont font;
    font.setPixelSize(72);
    font.setWeight(QFont::Black);
    return font;
}

}  // namespace

CountdownOverlayView::CountdownOverlayView(CountdownWindowManager& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(panelSize);
    connect(&model_, &CountdownWindowManager::remainingSecondsChanged, this, [this] { update(); });
}

QString CountdownOverlayView::numberText() const { return QString::number(model_.remainingSeconds()); }

CountdownOverlayView::CardLayout CountdownOverlayView::cardLayout() const {
    const QFontMetrics captionMetrics(captionFont());
    const QFontMetrics numberMetrics(numberFont());
    CardLayout layout;
    layout.captionSize = QSize(captionMetrics.horizontalAdvance(captionText()), captionMetrics.height());
    // Card size is the wider text plus 2 × 22 across and caption + 10 + number + 2 + 2 × 18 down;
    // with, say, a 90×17 caption and an 80×86 number that is 134×151, placed at (43, 14.5) in the
    // 220×180 panel.
    layout.numberSize = QSize(std::max(numberMinimumWidth, numberMetrics.horizontalAdvance(numberText())),
                              numberMetrics.height() + numberBottomSpace);
    const int stackWidth = std::max(layout.captionSize.width(), layout.numberSize.width());
    const int stackHeight = layout.captionSize.height() + stackSpacing + layout.numberSize.height();
    const QSize cardSize(stackWidth + 2 * horizontalInset, stackHeight + 2 * verticalInset);
    layout.card = QRectF(QPointF((width() - cardSize.width()) / 2.0, (height() - cardSize.height()) / 2.0), cardSize);
    return layout;
}

QPainterPath CountdownOverlayView::cardShape() const {
    QPainterPath shape;
    // Shrinking by half a pixel keeps the 1-pixel outline stroke, which straddles the path, inside
    // the card rectangle.
    shape.addRoundedRect(cardLayout().card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    return shape;
}

void CountdownOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const CardLayout layout = cardLayout();
    const QRectF& card = layout.card;
    const QSize& captionSize = layout.captionSize;
    const QSize& numberSize = layout.numberSize;
    const QString number = numberText();

    // A frosted card: translucent dark fill with a faint light outline.
    const QPainterPath shape = cardShape();
    painter.fillPath(shape, QColor(28, 28, 30, 205));
    painter.setPen(QPen(QColor(255, 255, 255, int(0.18 * 255)), 1));
    painter.drawPath(shape);

    const QColor primary(Qt::white);
    const qreal top = card.top() + verticalInset;
    painter.setFont(captionFont());
    QColor captionColor = primary;
    captionColor.setAlphaF(0.9);
    painter.setPen(captionColor);
    painter.drawText(QRectF(card.left(), top, card.width(), captionSize.height()), Qt::AlignCenter, captionText());

    painter.setFont(numberFont());
    painter.setPen(primary);
    // The number is drawn in its height minus numberBottomSpace, so those pixels stay empty below
    // the digits.
    painter.drawText(QRectF(card.left(), top + captionSize.height() + stackSpacing, card.width(),
                            numberSize.height() - numberBottomSpace),
                     Qt::AlignCenter, number);
}

}  // namespace kestrova
