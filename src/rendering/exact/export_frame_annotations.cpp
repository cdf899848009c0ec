#include "rendering/exact/export_frame_view.h"

namespace kestrova {

// The picture of one annotation in output pixels: its position and the sizes
// authored on the preview canvas carried over by previewToOutputScale(). The
// pictures of the annotation kinds are not drawn yet, so an annotation
// leaves the frame as it is.
void ExportFrameView::paintAnnotation(QPainter&, const Annotation&) const {}

}  // namespace kestrova
