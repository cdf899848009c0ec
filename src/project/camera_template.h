#pragma once

#include "records/camera_enums.h"

#include <QString>

namespace kestrova {

struct Annotation;

// The ready-made look a camera overlay has: borderless while its border is
// at most 0.01 pt wide and its shadow at most 0.02 opaque, else a circle or
// a rounded frame by its shape (a rectangle or an organic shape counts as
// rounded). It is never stored.
CameraTemplate cameraTemplateOf(const Annotation& camera);

// Gives `camera` the look of `look`: borderless is a circle without border
// and shadow; a circle or a rounded frame takes that shape with a border of
// at least 4 pt and a shadow at least 0.3 opaque (a stronger one stays).
// cameraTemplateOf gives `look` back afterwards.
void applyCameraTemplate(Annotation& camera, CameraTemplate look);

// How the camera panels name a display mode: "Free", "Left Corner",
// "Center", "Right Corner". The modes are offered in the order of
// enumCases<CameraDisplayMode>().
QString cameraDisplayModeName(CameraDisplayMode mode);

}  // namespace kestrova
