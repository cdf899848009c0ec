#pragma once

#include "editor/panels/crop_drag.h"

#include <QImage>
#include <QMetaObject>
#include <QWidget>

#include <memory>

namespace kestrova {

class EditorViewModel;

namespace platform {
class MediaPlayer;
}

// The crop editor of the crop window: the editor's video at the player's
// current frame, fitted with an 18-point margin, under the crop (the rest
// dimmed, an outline with a thirds grid, edge bars and corner handles).
// Dragging an edge or a corner resizes the crop, dragging inside moves it,
// and on a full-frame crop a drag inside draws a new one; each change is
// written at once by setManualCropRegion ("Crop", one step per 0.35 s of
// dragging). The control keeps no crop: it draws the model's. Without a
// player it shows "Video not ready" and the crop can still be edited.
class CropControl : public QWidget {
    Q_OBJECT
public:
    explicit CropControl(EditorViewModel& model, QWidget* parent = nullptr);
    ~CropControl() override;

    // The video's frame in the control's points, and the crop in the frame's.
    QRectF frameRect() const;
    QRectF cropRect() const;
    const CropDrag& drag() const { return drag_; }

    // The outline's colour (52, 178, 123).
    static QColor accent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void followPlayer();
    void dragTo(QPointF position);
    void showCursor(CropCursor cursor);
    // Everything under the crop overlay (the plate, the backdrop and the
    // video's frame), drawn again only when the frame, the size or the
    // player changes: a drag repaints just the overlay over it.
    const QImage& base();
    void paintBase(QPainter& painter, const QRectF& frame);

    EditorViewModel& model_;
    std::shared_ptr<platform::MediaPlayer> player_;
    QMetaObject::Connection frameConnection_;
    CropDrag drag_;
    bool pressed_ = false;
    QPointF pressPoint_;  // frame points
    QImage base_;
    const void* baseSource_ = nullptr;
    double baseTime_ = -1;
    QRectF baseFrame_;
    bool baseHadPlayer_ = false;
};

}  // namespace kestrova
