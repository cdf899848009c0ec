/*
 * Draws a playback track with its filled progress and a knob, and turns left-button presses and
 * drags into seeks. setProgress stores the fraction and repaints only when it changes, and
 * paintEvent reads it. Pointer x positions pass through fractionAt to the seekToFraction callback
 * given at construction.
 */
#include "editor/window/playback_scrubber.h"

#include "platform/style/system_colors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

const QColor kKnobShadow = QColor::fromRgbF(0, 0, 0, 0.3f);
constexpr double kKnobShadowRadius = 2;
// The knob keeps this far back from the fill's end, and never closer than
// twice that to the right end.
constexpr double kKnobInset = 7;

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
}

}  // namespace

PlaybackScrubber::PlaybackScrubber(std::function<void(double)> seekToFraction, QWidget* parent)
    : QWidget(parent), seekToFraction_(std::move(seekToFraction)) {
    setObjectName(QStringLiteral("playbackScrubber"));
    setFixedHeight(scrubberHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PlaybackScrubber::sizeHint() const { return {120, scrubberHeight}; }

void PlaybackScrubber::setProgress(double progress) {
    // Equal values skip the repaint; NaN never compares equal, so setting it always repaints.
    if (progress == progress_) return;
    progress_ = progress;
    update();
}

double PlaybackScrubber::knobOffset(double progress, double width) {
    // With width 200, progress 0.5 gives 100 − 7 = 93, progress 1 gives min(193, 186) = 186, and
    // progress 0 gives max(−7, 0) = 0.
    return std::max(std::min(progress * width - kKnobInset, width - 2 * kKnobInset), 0.0);
}

std::optional<double> PlaybackScrubber::fractionAt(double x, double width) {
    // The test is written as !(width > 0) so that a NaN width also gives nullopt; an x beyond
    // either end clamps to 0 or 1.
    if (!(width > 0) || !std::isfinite(x)) return std::nullopt;
    return std::clamp(x / width, 0.0, 1.0);
}

void PlaybackScrubber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    const double w = width();
    const double middle = height() / 2.0;
    const QRectF track(0, middle - trackHeight / 2, w, trackHeight);
    fillCapsule(painter, track, platform::withOpacity(colors.gray(), 0.3));
    // A negative progress draws an empty fill rather than a rectangle that runs backwards.
    fillCapsule(painter, QRectF(track.topLeft(), QSizeF(std::max(progress_ * w, 0.0), trackHeight)), colors.accent());

    const QRectF knob(knobOffset(progress_, w), middle - knobDiameter / 2, knobDiameter, knobDiameter);
    // A soft shadow of 2 around the knob, then the knob.
    for (int ring = 2; ring >= 1; --ring) {
        // Rings 2 and 1 give spreads of 2 and 1, so the two half-opacity layers overlap and the
        // shadow darkens toward the knob.
        const double spread = kKnobShadowRadius * ring / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(platform::withOpacity(kKnobShadow, 0.5));
        painter.drawEllipse(knob.adjusted(-spread, -spread, spread, spread));
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

void PlaybackScrubber::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) seekTo(event->position().x());
}

void PlaybackScrubber::mouseMoveEvent(QMouseEvent* event) {
    // This uses buttons() because a move event reports no button() of its own, so the held buttons
    // are checked instead.
    if (event->buttons() & Qt::LeftButton) seekTo(event->position().x());
}

void PlaybackScrubber::seekTo(double x) {
    if (const std::optional<double> fraction = fractionAt(x, width())) seekToFraction_(*fraction);
}

}  // namespace kestrova
