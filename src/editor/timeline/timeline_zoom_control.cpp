/*
 * Builds the zoom group's four widgets in one row and ties them to a TimelineZoomState. The
 * buttons and slider call into the state, and every changed signal from the state runs refresh,
 * which sets the buttons' enabled states, the slider position and the label from the state. Slider
 * updates made by refresh are blocked so they do not write back into the state.
 */
#include "editor/timeline/timeline_zoom_control.h"

#include "editor/timeline/timeline_zoom_state.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace kestrova {

namespace {

// Makes a flat tool button with a 13 px symbol in the given colour and a tool tip; the caller
// gives it its object name.
QToolButton* symbolButton(const QString& symbol, const QString& help, const QColor& color) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(platform::SymbolIcons::icon(symbol, color, 0.45));
    button->setIconSize(QSize(13, 13));
    button->setToolTip(help);
    return button;
}

}  // namespace

TimelineZoomControl::TimelineZoomControl(TimelineZoomState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("timelineZoomControl"));
    const QColor secondary = platform::SystemColors(palette()).secondaryLabel();
    zoomOut_ = symbolButton(QStringLiteral("minus.magnifyingglass"), QStringLiteral("Zoom out timeline"), secondary);
    zoomOut_->setObjectName(QStringLiteral("zoomTimelineOut"));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("zoomTimelineSlider"));
    // The integer range 0 to sliderSteps stands for positions 0 to 1, so each slider step is a
    // thousandth of the logarithmic span.
    slider_->setRange(0, sliderSteps);
    slider_->setFixedWidth(80);
    slider_->setToolTip(QStringLiteral("Zoom timeline"));
    zoomIn_ = symbolButton(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoom in timeline"), secondary);
    zoomIn_->setObjectName(QStringLiteral("zoomTimelineIn"));
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("timelineZoomLabel"));
    label_->setFont(platform::systemFont(10, QFont::Medium, true));
    label_->setFixedWidth(48);
    label_->setAlignment(Qt::AlignCenter);
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText, secondary);
    label_->setPalette(labelPalette);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* child : {static_cast<QWidget*>(zoomOut_), static_cast<QWidget*>(slider_),
                           static_cast<QWidget*>(zoomIn_), static_cast<QWidget*>(label_)}) {
        row->addWidget(child, 0, Qt::AlignVCenter);
    }

    connect(zoomOut_, &QToolButton::clicked, &state_, &TimelineZoomState::zoomOut);
    connect(zoomIn_, &QToolButton::clicked, &state_, &TimelineZoomState::zoomIn);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { state_.setSliderPosition(double(value) / sliderSteps); });
    connect(&state_, &TimelineZoomState::changed, this, &TimelineZoomControl::refresh);
    // Runs once here so the widgets show the state's zoom before any change arrives.
    refresh();
}

void TimelineZoomControl::refresh() {
    zoomOut_->setEnabled(state_.canZoomOut());
    zoomIn_->setEnabled(state_.canZoomIn());
    // Without the blocker, setValue would emit valueChanged and call setSliderPosition, switching
    // to manual mode and snapping the zoom whenever the state changed on its own.
    const QSignalBlocker quiet(slider_);
    // Position 0.5 gives 500; rounding rather than truncating keeps a position like 0.4999999 from
    // landing one step low.
    slider_->setValue(int(std::lround(state_.sliderPosition() * sliderSteps)));
    label_->setText(timelineZoomLabel(state_.zoom()));
}

}  // namespace kestrova
