/*
 * Converts a size in device pixels to points through that device's own vertical logical DPI, so a
 * pixel size means the same on every device. systemFont changes the family only for the monospaced
 * design; every design gets the weight.
 */
#include "overlays/device_font.h"

#include <QPaintDevice>
#include <QStringList>

#include <algorithm>

namespace kestrova {

QFont deviceFont(double pixelSize, const QPaintDevice& device, QFont::Weight weight) {
    QFont font;
    font.setWeight(weight);
    return deviceFont(font, pixelSize, device);
}

QFont systemFont(double pixelSize, QFont::Weight weight, FontDesign design, const QPaintDevice& device) {
    QFont font;
    if (design == FontDesign::monospaced) {
        font.setFamilies(QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    font.setWeight(weight);
    return deviceFont(font, pixelSize, device);
}

QFont deviceFont(QFont base, double pixelSize, const QPaintDevice& device) {
    // A device that reports no positive DPI is taken as 72, where one point is one pixel.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72;
    // Qt refuses sizes of 0 or less; the smallest positive size draws nothing visible.
    base.setPointSizeF(std::max(pixelSize, 0.01) * 72.0 / dpi);
    return base;
}

}  // namespace kestrova
