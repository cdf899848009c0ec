#pragma once

#include <QFont>

class QPaintDevice;

namespace kestrova {

// The one rule for sizing text, so that a size means the same everywhere:
// a font of size s spans s pixels of the device it is drawn on (its em), one
// preview point being one pixel of the preview widget and one output pixel
// being one pixel of an exported frame. Qt sizes fonts in points converted by
// each device's logical DPI (96 on most screens, whatever an image was given),
// which would draw the same point size larger on one device than on another;
// this rule converts through the device's own DPI instead, and keeps
// fractional sizes (unlike QFont::setPixelSize).
//
// Measure with QFontMetricsF(font, device) on the device that will be painted,
// and set the font on a painter of that same device. Safe on any thread.

// `base` (the application's font when not given) at `pixelSize` device pixels.
QFont deviceFont(double pixelSize, const QPaintDevice& device, QFont::Weight weight = QFont::Normal);
QFont deviceFont(QFont base, double pixelSize, const QPaintDevice& device);

// The faces of the system typeface that the drawn texts ask for. The rounded
// face falls back to the standard one where the system has none; digits are
// of equal width in every face.
enum class FontDesign { standard, rounded, monospaced };

// The system typeface in `design` and `weight` at `pixelSize` device pixels.
QFont systemFont(double pixelSize, QFont::Weight weight, FontDesign design, const QPaintDevice& device);

}  // namespace kestrova
