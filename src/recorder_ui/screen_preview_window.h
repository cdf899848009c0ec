#pragma once

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace kestrova {

class PreviewView;

// The edge or corner of the camera bubble a drag resizes.
enum class CameraResizeMode { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

// Geometry of the camera bubble, in the view's points (origin top left).
namespace camera_bubble {

constexpr double margin = 20;
constexpr QSizeF minimumSize{120, 90};
constexpr QSizeF defaultSize{200, 150};

// What a drag starting at `start` (in the bubble's own coordinates) does:
// a resize mode, or none to move the bubble.
std::optional<CameraResizeMode> resizeModeAt(QPointF start, QSizeF bubble);
// The centre kept `margin` inside the view (the top/left bound wins when the
// view is too small).
QPointF clampedCenter(QPointF center, QSizeF bubble, QSizeF view);
// The bubble's centre and size after dragging an edge or corner by `translation`.
std::pair<QPointF, QSizeF> resized(CameraResizeMode mode, QPointF startCenter, QSizeF startSize, QPointF translation,
                                   QSizeF view);
QPointF defaultCenter(QSizeF bubble, QSizeF view);

}  // namespace camera_bubble

// The content of the "Screen Preview" window: the previewed source's live
// picture (or a hint while none has arrived) with the camera picture as a
// movable, resizable bubble on top.
class PreviewContainerView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewContainerView(QWidget* parent = nullptr);

    QPointF cameraCenter() const { return cameraCenter_; }
    QSizeF cameraSize() const { return cameraSize_; }
    // The bubble's centre on screen now.
    QPointF effectiveCameraCenter() const;
    // Whether a drag on the bubble is in progress (its outline turns blue).
    bool isDraggingCamera() const { return interaction_.has_value(); }
    // The text shown while no picture has arrived; empty while one shows.
    QString hintText() const;
    PreviewView* mainPreview() const { return main_; }
    PreviewView* cameraPreview() const { return camera_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Interaction {
        std::optional<CameraResizeMode> mode;  // none: moving
        QPointF startCenter;
        QSizeF startSize;
    };

    void frameChanged();
    void cameraFrameChanged();
    void placeBubble();
    QRectF bubbleRect() const;

    PreviewView* main_;
    PreviewView* camera_;
    QWidget* cameraOutline_;
    QPointF cameraCenter_{0, 0};
    QSizeF cameraSize_ = camera_bubble::defaultSize;
    std::optional<Interaction> interaction_;
    std::optional<QPointF> pressPoint_;
    QPointF pressInBubble_;
};

// The process-wide "Screen Preview" window. Show creates it on first use and
// brings it to the front (a window closed by the user comes back as it was);
// close closes and forgets it.
void showScreenPreview();
void closeScreenPreview();
QWidget* screenPreviewWindow();

}  // namespace kestrova
