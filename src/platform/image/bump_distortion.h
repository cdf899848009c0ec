#pragma once

#include <QImage>
#include <QPointF>

namespace kestrova::platform {

// A picture bulged (or, with a negative scale, pinched) within a circle: the
// pixel at distance d < `radius` from `centre` shows the source point
// centre + (p - centre) × f with f = max(1 - scale × (1 - (d / radius)²)², 0),
// sampled bilinearly (edge pixels repeat beyond the picture). At the centre
// that enlarges by 1 / (1 - scale); towards the rim f eases back to 1, so the
// bulge meets the untouched picture outside the circle without a seam.
//
// Returns a new ARGB32_Premultiplied picture; the source itself for a radius
// of 0 or less or a scale of 0, a null image when memory runs out.
QImage bumpDistorted(const QImage& source, QPointF centre, double radius, double scale);

}  // namespace kestrova::platform
