#pragma once

#include <QImage>

namespace kestrova {

// The picture a glass lens shows of `capture`, what lies beneath it: the
// capture enlarged by `magnification` (at least 1) about its centre, bulged
// by `bumpScale` within the inscribed circle of radius r, and blended into the
// plain capture between 0.82 r and 0.98 r (the plain capture beyond). A
// capture of 2 pixels or less in either direction is returned as it is; a
// null image when memory runs out.
QImage glassLensPicture(const QImage& capture, double magnification, double bumpScale);

}  // namespace kestrova
