#pragma once

namespace kestrova {

// The zoom numbers the editor can set: a magnification from 1 (none) to 5 and
// a centre inside the frame (0...1 on each axis). A document may hold any
// number; what is read from one is held to this range, so that no renderer
// ever sees a magnification of 0, a negative one or 1e308.
inline constexpr double kMinimumZoomLevel = 1.0;
inline constexpr double kMaximumZoomLevel = 5.0;

// A stored magnification in the editor's range; not finite gives no zoom.
double zoomLevelInRange(double stored);
// A stored centre coordinate inside the frame; not finite gives the middle.
double zoomCenterInRange(double stored);

// The zoom of the camera picture inside a camera overlay's frame: from 1
// (the picture fills the frame) to 2, the camera inspector's range.
inline constexpr double kMinimumCameraScale = 1.0;
inline constexpr double kMaximumCameraScale = 2.0;

// A stored camera zoom in that range; not finite gives 1.
double cameraScaleInRange(double stored);

}  // namespace kestrova
