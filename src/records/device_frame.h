#pragma once

#include "platform/core/enum_text.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kestrova {

// The device bezel drawn around an iPhone or iPad recording.
enum class DeviceFrameType { none, iphone17Pro, iphoneAir, ipadPro13, ipadMini };

template <>
struct EnumTexts<DeviceFrameType> {
    static constexpr std::array<std::pair<DeviceFrameType, std::string_view>, 5> table{{
        {DeviceFrameType::none, "None"},
        {DeviceFrameType::iphone17Pro, "iPhone 17 Pro"},
        {DeviceFrameType::iphoneAir, "iPhone Air"},
        {DeviceFrameType::ipadPro13, "iPad Pro 13\""},
        {DeviceFrameType::ipadMini, "iPad mini"},
    }};
};

// The outer size of the frame around a screen of `screenWidth` × `screenHeight`.
QSizeF frameSize(DeviceFrameType type, double screenWidth, double screenHeight);

// The largest screen of aspect `screenAspect` (height / width) whose frame fits
// into the available area; (0, 0) for no frame or an empty area.
QSizeF fittedScreenSize(DeviceFrameType type, double availableWidth, double availableHeight,
                        double screenAspect);

// The frame's outer height divided by its outer width for a screen aspect.
double frameAspectRatio(DeviceFrameType type, double screenAspect);

// The frame suggested for a video: a phone for tall or wide videos (ratio 1.75
// or more), else a tablet.
DeviceFrameType recommendedFrame(double videoWidth, double videoHeight);

// The finish the bezel is painted with.
enum class DeviceFrameColor { deepSpace, spaceBlack, naturalTitanium, slateTitanium };

template <>
struct EnumTexts<DeviceFrameColor> {
    static constexpr std::array<std::pair<DeviceFrameColor, std::string_view>, 4> table{{
        {DeviceFrameColor::deepSpace, "Deep Space"},
        {DeviceFrameColor::spaceBlack, "Space Black"},
        {DeviceFrameColor::naturalTitanium, "Natural Titanium"},
        {DeviceFrameColor::slateTitanium, "Slate Titanium"},
    }};
};

// Reading a stored finish is lenient: an unknown text gives deepSpace.
DeviceFrameColor deviceFrameColorFromStoredText(const QString& text);

QColor baseColor(DeviceFrameColor color);
QColor highlightTone(DeviceFrameColor color);
QColor shadowTone(DeviceFrameColor color);
QColor edgeShadowTone(DeviceFrameColor color);
QColor edgeHighlightTone(DeviceFrameColor color);
QColor deepShadowTone(DeviceFrameColor color);
QColor rimTone(DeviceFrameColor color);

}  // namespace kestrova
