#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kestrova {

namespace platform {
class WindowContentReader;
}

// A live glass magnifier: a small round window floating over another window
// (its host's), showing what that window shows beneath it, enlarged and
// bulged, with a glass rim, a coloured accent ring, a turning highlight ring
// and the arrow pointer at its centre. The lens's size is its widget size;
// whoever creates it moves it (in screen coordinates) over the host.
//
// While shown it refreshes `refreshFPS` times a second. It reads the host
// window's own content through the screen layer, so the lens itself never
// appears in its picture. Main thread only.
class GlassLensNSView : public QWidget {
    Q_OBJECT

public:
    explicit GlassLensNSView(QWidget* host);
    ~GlassLensNSView() override;

    // Read at every refresh; below 1 acts as 1.
    double magnification() const { return magnification_; }
    void setMagnification(double magnification) { magnification_ = magnification; }
    double bumpScale() const { return bumpScale_; }
    void setBumpScale(double scale) { bumpScale_ = scale; }
    // Read when the refresh starts (when the lens is shown); 0 or less
    // refreshes never, below 1 once a second.
    double refreshFPS() const { return refreshFPS_; }
    void setRefreshFPS(double fps) { refreshFPS_ = fps; }
    // The arrow is 24 × cursorScale points high; the highlight ring's width
    // follows it too.
    double cursorScale() const { return cursorScale_; }
    void setCursorScale(double scale);
    QColor ringColor() const { return ringColor_; }
    void setRingColor(const QColor& color);

    // The lens's current picture of what lies beneath it (null before the
    // first refresh).
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startRefreshTimer();
    void stopRefreshTimer();
    void refreshLens();

    QPointer<QWidget> host_;
    double magnification_ = 1.22;
    double bumpScale_ = 0.55;
    double refreshFPS_ = 30;
    double cursorScale_ = 1;
    QColor ringColor_;
    QTimer timer_;
    bool isRefreshing_ = false;
    std::unique_ptr<platform::WindowContentReader> reader_;
    QImage picture_;
};

}  // namespace kestrova
