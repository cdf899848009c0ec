#pragma once

#include "records/camera_enums.h"

#include <QRectF>
#include <QWidget>

class QPainter;

namespace kestrova {

class ChoiceTile;

// The camera panel's small drawings and tiles.

// The miniature screen of a layout tile: a 1.7 : 1 screen as large as fits
// `bounds`, centred, with the camera where `mode` puts it
// (cameraLayoutGlyphRect).
QRectF cameraLayoutGlyphScreen(const QRectF& bounds);
void paintCameraLayoutGlyph(QPainter& painter, const QRectF& bounds, CameraDisplayMode mode);

// The frame of a style tile, centred in `bounds`: 26 high, 34 wide for the
// rounded frame and 28 for the others, holding a circle of 26 or a rounded
// rectangle filling it.
QRectF cameraTemplateGlyphFrame(const QRectF& bounds, CameraTemplate look);
void paintCameraTemplateGlyph(QPainter& painter, const QRectF& bounds, CameraTemplate look);

// The layout tile of a display mode ("Free", "Left Corner", ...) and the
// style tile of a template ("Borderless", "Circle", "Rounded").
ChoiceTile* cameraDisplayModeButton(CameraDisplayMode mode);
ChoiceTile* cameraTemplateButton(CameraTemplate look);

// A 36-point tile that says whether a camera video exists: a green camera,
// or a struck-out one in the secondary colour.
class CameraSourceBadge : public QWidget {
    Q_OBJECT
public:
    explicit CameraSourceBadge(QWidget* parent = nullptr);

    bool hasCameraSource() const { return hasCameraSource_; }
    void setHasCameraSource(bool has);

    static constexpr int side = 36;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasCameraSource_ = false;
};

}  // namespace kestrova
