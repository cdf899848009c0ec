#include "editor/window/player_controls_row.h"

#include "platform/style/system_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace kestrova {

PlayerControlsRow::PlayerControlsRow(QWidget* controlsBar, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playerControlsRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(10);
    row->addWidget(controlsBar, 0, Qt::AlignVCenter);
}

double PlayerControlsRow::measuredHeight() const { return sizeHint().height(); }

bool PlayerControlsRow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A bar whose content changes asks for a new layout; report its height.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) emit heightMeasured(measuredHeight());
    return handled;
}

void PlayerControlsRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The application's window colour: the fullscreen preview's black page
    // around the row does not darken it.
    painter.fillRect(rect(), platform::withOpacity(platform::SystemColors::application().windowBackground(), 0.96));
    painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgbF(0, 0, 0, 0.1f));
}

}  // namespace kestrova
