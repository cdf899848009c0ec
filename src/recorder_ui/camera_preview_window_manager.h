#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

namespace kestrova {

class DeviceManager;
class PreviewView;

// The panel's content: the live camera picture, or "No camera feed" until a
// frame arrives. Dragging anywhere on it moves the panel.
class CameraPreviewWindowView : public QWidget {
    Q_OBJECT
public:
    explicit CameraPreviewWindowView(DeviceManager& deviceManager, QWidget* parent = nullptr);
    PreviewView* preview() const { return preview_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void frameChanged();

    DeviceManager& deviceManager_;
    PreviewView* preview_;
    QPoint dragOffset_;
};

// The small floating panel with the live camera picture at the top right of
// the screen. The control bar shows, hides and closes it; the options menu
// steps it back while the menu is open.
class CameraPreviewWindowManager {
public:
    static constexpr QSize windowSize{340, 210};
    static constexpr int cornerRadius = 24;
    static constexpr int margin = 24;

    static CameraPreviewWindowManager& shared();

    void showCameraPreview(DeviceManager& deviceManager);
    void closeCameraPreview();
    void positionCameraPreview(QWidget* window);
    void beginMenuInteraction();
    void endMenuInteraction();

    QWidget* window() const { return window_; }
    int menuInteractionDepth() const { return menuInteractionDepth_; }

private:
    QPointer<QWidget> window_;
    int menuInteractionDepth_ = 0;
    std::optional<bool> stayedOnTopBeforeMenuInteraction_;
    bool ignoredMouseEventsBeforeMenuInteraction_ = false;
};

}  // namespace kestrova
