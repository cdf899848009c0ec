#pragma once

#include "records/device_frame.h"

#include <QRectF>

#include <optional>

class QPainter;
class QPalette;

namespace kestrova {

// The device-frame pickers' small drawings.

// The outline of a model's glyph: its body (36 high), corner radii and the
// camera at its top, a capsule on phones and a dot on tablets, centred
// horizontally and `featureOffset` above the body's centre.
struct DeviceSilhouetteShape {
    double bodyWidth = 0;
    double bodyHeight = 36;
    double bodyCornerRadius = 0;
    double screenCornerRadius = 0;
    double featureWidth = 0;
    double featureHeight = 0;
    double featureOffset = 0;
    double featureOpacity = 0;
    bool featureIsCapsule = false;
};
// None for `DeviceFrameType::none`, which has no body.
std::optional<DeviceSilhouetteShape> deviceSilhouetteShape(DeviceFrameType type);

// The glyph of a model tile, centred in `box`: "None" as a struck-out
// rectangle in the tint (the accent colour when selected, else the secondary
// colour), a device as its body in a shaded primary colour, whatever the tint.
void paintDeviceFrameSilhouette(QPainter& painter, const QRectF& box, DeviceFrameType type, bool isSelected,
                                const QPalette& palette);

// A finish's chip (24 x 18 at `topLeft`): the finish from its highlight over
// its base colour to its shadow, corner to corner, with a light inner edge and
// an outline in the accent colour when selected.
void paintFrameFinishSwatch(QPainter& painter, const QPointF& topLeft, DeviceFrameColor color, bool isSelected,
                            const QPalette& palette);

inline constexpr QSizeF frameFinishSwatchSize{24, 18};

}  // namespace kestrova
