#include "export/export_progress_overlay.h"

#include "platform/style/system_colors.h"
#include "project_widgets/busy_spinner.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr int kBarSteps = 1000;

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
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

}  // namespace

ExportProgressOverlay::ExportProgressOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    auto* card = new OverlayCard(this);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 84));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 0);
    card->setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    // The card's text colour rather than white, so that it reads on the
    // light card of a light desktop too.
    const QColor text = card->palette().color(QPalette::WindowText);
    auto* spinner = new BusySpinner(30, card);
    auto* title = new QLabel(QStringLiteral("Exporting..."), card);
    QFont headline = title->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() * 1.15);
    title->setFont(headline);
    bar_ = new QProgressBar(card);
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(200);
    percent_ = new QLabel(card);
    QPalette faded = percent_->palette();
    faded.setColor(QPalette::WindowText, platform::withOpacity(text, 0.8));
    percent_->setPalette(faded);
    for (QWidget* item : std::initializer_list<QWidget*>{spinner, title, bar_, percent_}) {
        column->addWidget(item, 0, Qt::AlignHCenter);
    }

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(card, 0, Qt::AlignCenter);
    setProgress(0);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

void ExportProgressOverlay::setProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    bar_->setValue(int(std::lround(progress_ * kBarSteps)));
    percent_->setText(percentText(progress_));
}

QString ExportProgressOverlay::percentText(double progress) {
    return QString::number(int(progress * 100)) + QLatin1Char('%');
}

bool ExportProgressOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ExportProgressOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128));
}

}  // namespace kestrova
