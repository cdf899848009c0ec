#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace kestrova {

class TimelineZoomState;

// The timeline toolbar's zoom group: zoom out, a logarithmic slider, zoom in
// and the zoom as text, 6 apart.
class TimelineZoomControl : public QWidget {
    Q_OBJECT
public:
    explicit TimelineZoomControl(TimelineZoomState& state, QWidget* parent = nullptr);

    QToolButton* zoomOutButton() const { return zoomOut_; }
    QSlider* slider() const { return slider_; }
    QToolButton* zoomInButton() const { return zoomIn_; }
    QLabel* label() const { return label_; }

    // The slider's steps between 0 and 1.
    static constexpr int sliderSteps = 1000;

private:
    void refresh();

    TimelineZoomState& state_;
    QToolButton* zoomOut_;
    QSlider* slider_;
    QToolButton* zoomIn_;
    QLabel* label_;
};

}  // namespace kestrova
