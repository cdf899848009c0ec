#pragma once

#include "platform/motion/motion.h"
#include "project/annotation.h"

#include <QObject>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrova {

// A camera overlay gliding on the canvas to its new place after a change
// made inside an animated change (its display switched between picture in
// picture, the halves and full screen): it is drawn as a picture-in-picture
// box on its way from where it stood to where it now stands. Other changes
// move cameras at once.
class CameraPlacementMotion : public QObject {
    Q_OBJECT
public:
    // `moved` runs at every step of the way.
    explicit CameraPlacementMotion(std::function<void()> moved, QObject* parent = nullptr);
    ~CameraPlacementMotion() override;

    // The model changed inside an animated change along `curve`: the next
    // build shows it.
    void animateNextChange(const platform::MotionCurve& curve) { pendingCurve_ = curve; }
    // The places of the canvas's camera overlays at a build, in canvas
    // points, by id. After an animated change a camera whose place changed
    // sets off from where it was drawn.
    void follow(const std::map<QUuid, QRectF>& places);

    // The overlay of `stored`'s id as drawn now on a canvas of `canvas`
    // points: a picture-in-picture copy at its place on the way; none when
    // it is not moving.
    std::optional<Annotation> inMotion(const Annotation& stored, QSizeF canvas) const;
    // The id of the overlay on its way, if one is.
    std::optional<QUuid> movingID() const;
    // Where it is drawn now.
    std::optional<QRectF> drawnPlace() const;

private:
    struct Glide {
        QUuid id;
        QRectF from;
        QRectF to;
    };

    std::function<void()> moved_;
    std::map<QUuid, QRectF> places_;
    std::optional<Glide> glide_;
    std::optional<platform::MotionCurve> pendingCurve_;
    platform::Motion progress_;
};

}  // namespace kestrova
