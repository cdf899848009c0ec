/*
 * Drives one camera overlay's glide from its old place to its new one after an animated change.
 * animateNextChange stores a curve; the next follow compares the new places with the previous
 * build's, starts a glide for the first camera whose place changed, and consumes the curve. The
 * progress motion calls `moved` at each step and ends the glide when it reaches 1. inMotion and
 * drawnPlace report the in-between rectangle for drawing.
 */
#include "editor/window/camera_placement_motion.h"

namespace kestrova {

namespace {

QRectF between(const QRectF& from, const QRectF& to, double share) {
    const auto mix = [share](double a, double b) { return a + (b - a) * share; };
    return QRectF(QPointF(mix(from.left(), to.left()), mix(from.top(), to.top())),
                  QSizeF(mix(from.width(), to.width()), mix(from.height(), to.height())));
}

}  // namespace

CameraPlacementMotion::CameraPlacementMotion(std::function<void()> moved, QObject* parent)
    : QObject(parent), moved_(std::move(moved)), progress_(platform::MotionCurve::easeInOut(0)) {
    connect(&progress_, &platform::Motion::valueChanged, this, [this](double share) {
        // At the end the glide is dropped, so inMotion returns none, and `moved` still runs for
        // the final draw.
        if (share >= 1) glide_.reset();
        moved_();
    });
}

CameraPlacementMotion::~CameraPlacementMotion() = default;

void CameraPlacementMotion::follow(const std::map<QUuid, QRectF>& places) {
    if (pendingCurve_) {
        for (const auto& [id, place] : places) {
            const auto before = places_.find(id);
            // Cameras new at this build, or whose place is unchanged, do not glide.
            if (before == places_.end() || before->second == place) continue;
            // When this camera is already gliding, it sets off from where it is drawn now, so it
            // does not jump.
            const QRectF from = glide_ && glide_->id == id ? *drawnPlace() : before->second;
            glide_ = Glide{id, from, place};
            progress_.setCurve(*pendingCurve_);
            progress_.jumpTo(0);
            progress_.animateTo(1);
            // Only the first changed camera glides; any others jump to their new places.
            break;
        }
        // The curve is consumed by one build, whether a glide started or not.
        pendingCurve_.reset();
    }
    // Always recorded, so the next build compares against this one.
    places_ = places;
}

std::optional<QUuid> CameraPlacementMotion::movingID() const {
    if (!glide_) return std::nullopt;
    return glide_->id;
}

std::optional<QRectF> CameraPlacementMotion::drawnPlace() const {
    if (!glide_) return std::nullopt;
    return between(glide_->from, glide_->to, progress_.value());
}

std::optional<Annotation> CameraPlacementMotion::inMotion(const Annotation& stored, QSizeF canvas) const {
    const std::optional<QRectF> place = drawnPlace();
    if (!place || glide_->id != stored.id || canvas.isEmpty()) return std::nullopt;
    Annotation drawn = stored;
    drawn.cameraDisplayMode = CameraDisplayMode::pip;
    // Keyframes are cleared so that only the interpolated place decides where the copy is drawn.
    drawn.cameraKeyframes.clear();
    // The position is the centre as a fraction of the canvas. Example: centre (480, 270) on a
    // 960×540 canvas gives (0.5, 0.5). The empty-canvas check above keeps the division defined.
    drawn.position = QPointF(place->center().x() / canvas.width(), place->center().y() / canvas.height());
    drawn.overlaySize = place->size();
    return drawn;
}

}  // namespace kestrova
