#pragma once

#include "editor/timeline/timeline_zoom.h"

#include <QObject>

#include <cstdint>

namespace kestrova {

class EditorViewModel;

// The timeline zoom of one editor window and its mode, kept in step with the
// model's timeline: in adaptive mode every change of the timeline's content
// (its change signature) sets the adaptive zoom again; in manual mode the
// zoom stays, lowered only when the bound falls below it. Per window, never
// saved. Main thread.
class TimelineZoomState : public QObject {
    Q_OBJECT
public:
    explicit TimelineZoomState(const EditorViewModel& model, QObject* parent = nullptr);

    double zoom() const { return zoom_; }
    TimelineZoomMode mode() const { return mode_; }

    // The model's item lengths and the bound of the zoom for them.
    std::vector<double> itemDurations() const;
    double maxZoom() const;

    // Sets the adaptive zoom (within the bound) and the adaptive mode; in
    // manual mode only when forced (the "Adaptive timeline zoom" command).
    void applyAdaptive(bool force);
    // Keeps the zoom consistent with the content: adaptive mode applies the
    // adaptive zoom, manual mode lowers the zoom to the bound.
    void refresh();
    // "Fit timeline": manual mode at 1.
    void fit();
    // The zoom buttons and the slider: manual mode, a snapped value.
    void zoomIn();
    void zoomOut();
    double sliderPosition() const;
    void setSliderPosition(double position);

    bool canZoomIn() const { return maxZoom() > zoom_; }
    bool canZoomOut() const { return zoom_ > 1; }

signals:
    // The zoom, the mode or the content (and with it the bound) changed.
    void changed();

private:
    void set(TimelineZoomMode mode, double zoom);
    uint64_t contentSignature() const;
    void modelChanged();

    const EditorViewModel& model_;
    double zoom_ = 1;
    TimelineZoomMode mode_ = TimelineZoomMode::adaptive;
    uint64_t signature_;
};

}  // namespace kestrova
