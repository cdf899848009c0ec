#pragma once

class QImage;

namespace kestrova::overlay_detail {

// Blurs a premultiplied ARGB32 image in place with a Gaussian of standard
// deviation `sigma` pixels (a separable kernel for small blurs, three box
// passes per direction for large ones). Pixels outside the image count as
// transparent. Blurs below a tenth of a pixel leave the image unchanged.
void gaussianBlur(QImage& image, double sigma);

}  // namespace kestrova::overlay_detail
