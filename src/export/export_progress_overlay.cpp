#include "export/export_progress_overlay.h"

#include "platform/style/system_colors.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr int kBarSteps = 1000;

}  // namespace

ExportProgressOverlay::ExportProgressOverlay(QWidget* parent)
    : BusyOverlay(QStringLiteral("Exporting..."), parent),
      bar_(new QProgressBar(card())),
      percent_(new QLabel(card())) {
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(200);
    // The card's text colour rather than white, so that it reads on the
    // light card of a light desktop too.
    QPalette faded = percent_->palette();
    faded.setColor(QPalette::WindowText, platform::withOpacity(card()->palette().color(QPalette::WindowText), 0.8));
    percent_->setPalette(faded);
    addToCard(bar_);
    addToCard(percent_);
    setProgress(0);
}

void ExportProgressOverlay::setProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    bar_->setValue(int(std::lround(progress_ * kBarSteps)));
    percent_->setText(percentText(progress_));
}

QString ExportProgressOverlay::percentText(double progress) {
    return QString::number(int(progress * 100)) + QLatin1Char('%');
}

}  // namespace kestrova
