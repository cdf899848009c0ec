#include "project_widgets/busy_overlay.h"

#include "overlays/drop_shadow.h"
#include "project_widgets/busy_spinner.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

namespace {

constexpr double kCardRadius = 16;

// The card: the window's background colour with continuous-looking corners.
class OverlayCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    }
};

}  // namespace

BusyOverlay::BusyOverlay(const QString& title, QWidget* parent) : QWidget(parent) {
    // Every pixel comes from the still, so nothing beneath is repainted for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    card_ = new OverlayCard(this);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    auto* heading = new QLabel(title, card_);
    QFont headline = heading->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() * 1.15);
    heading->setFont(headline);
    addToCard(new BusySpinner(30, card_));
    addToCard(heading);

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(card_, 0, Qt::AlignCenter);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

void BusyOverlay::addToCard(QWidget* item) {
    auto* column = static_cast<QVBoxLayout*>(card_->layout());
    column->addWidget(item, 0, Qt::AlignHCenter);
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    still_ = QPixmap();
}

void BusyOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    still_ = QPixmap();
}

// Taken at the first paint after showing or resizing, when the parent's
// layout has placed the siblings and the card. The spinner and the card's
// content repaint within the card; a repaint reaching beyond it comes from
// beneath (a preview picture that arrived late, a refresh the window had
// pending), so the still is taken anew for it.
void BusyOverlay::paintEvent(QPaintEvent* event) {
    if (still_.isNull() || !card_->geometry().contains(event->rect())) still_ = composeStill();
    QPainter painter(this);
    const QRect area = event->rect();
    const double ratio = still_.devicePixelRatio();
    painter.drawPixmap(QRectF(area), still_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

QPixmap BusyOverlay::composeStill() const {
    const double ratio = devicePixelRatioF();
    QPixmap still(size() * ratio);
    still.setDevicePixelRatio(ratio);
    // What the window paints where no widget does.
    still.fill(window()->palette().color(QPalette::Window));
    QPainter painter(&still);
    if (QWidget* under = parentWidget()) {
        under->render(&painter, -pos(), QRegion(), QWidget::DrawWindowBackground);
        // The siblings before this one in the parent's children lie beneath it.
        for (QObject* child : under->children()) {
            if (child == this) break;
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling->isHidden() || sibling->isWindow()) continue;
            sibling->render(&painter, sibling->pos() - pos(), QRegion(),
                            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
    DropShadow shadow;
    shadow.opacity = 84.0 / 255;
    shadow.radius = 20;
    drawRoundedRectShadow(painter, QRectF(card_->geometry()), kCardRadius, shadow);
    return still;
}

}  // namespace kestrova
