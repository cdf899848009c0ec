#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

// The player controls' scrubber: a thin track, the played part filled in the
// accent colour and a white knob, across the whole width it is given, 18
// high. A press seeks at once and a drag seeks on every move: the fraction
// of the width under the pointer (held to 0...1) of the kept range.
class PlaybackScrubber : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrubberHeight = 18;
    static constexpr double trackHeight = 4;
    static constexpr double knobDiameter = 12;

    // `seekToFraction` gets the fraction of the kept range to seek to.
    explicit PlaybackScrubber(std::function<void(double fraction)> seekToFraction, QWidget* parent = nullptr);

    double progress() const { return progress_; }
    // The playhead as a fraction of the kept range.
    void setProgress(double progress);

    // How far the knob sits from the left end for `progress` on a scrubber
    // `width` wide: the fill's end less 7, within 0 ... width − 14.
    static double knobOffset(double progress, double width);
    // The fraction of a `width`-wide scrubber at `x`, held to 0...1; none
    // for a scrubber without width.
    static std::optional<double> fractionAt(double x, double width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void seekTo(double x);

    std::function<void(double)> seekToFraction_;
    double progress_ = 0;
};

}  // namespace kestrova
