/*
 * Computes device-bezel geometry and paint colours from per-model factors. A frame is the screen
 * width times a width factor wide, and the screen width times a height term high. The fitting and
 * aspect functions invert or divide those same two numbers. Colours start from a base per finish
 * and blend toward white or black by a fraction chosen per finish and per tone.
 */
#include "records/device_frame.h"

#include <algorithm>
#include <array>

namespace kestrova {

namespace {

double widthFactor(DeviceFrameType type) {
    switch (type) {
    case DeviceFrameType::none: return 1.0;
    case DeviceFrameType::iphone17Pro: return 1.054 + 0.01;
    case DeviceFrameType::iphoneAir: return 1.043 + 0.007;
    case DeviceFrameType::ipadPro13: return 1.03;
    case DeviceFrameType::ipadMini: return 1.04;
    }
    // Reached only for a value outside the enumerators, which is then sized like no frame.
    return 1.0;
}

// The screen aspect plus the frame's extra height in screen widths. The iPad
// additions are added term by term, which the sizes depend on to the last bit.
double heightTerm(DeviceFrameType type, double aspect) {
    switch (type) {
    case DeviceFrameType::none: return aspect + 0.0;
    case DeviceFrameType::iphone17Pro: return aspect + 0.044;
    case DeviceFrameType::iphoneAir: return aspect + 0.036;
    case DeviceFrameType::ipadPro13: return aspect + 0.03 + 0.012;
    case DeviceFrameType::ipadMini: return aspect + 0.04 + 0.01;
    }
    return aspect;
}

QColor blended(DeviceFrameColor color, const QColor& target, double fraction) {
    const QColor base = baseColor(color);
    // Linear interpolation per channel with alpha forced to 1: fraction 0 keeps the base and
    // fraction 1 gives the target.
    const auto mix = [fraction](double from, double to) { return from + (to - from) * fraction; };
    return QColor::fromRgbF(float(mix(base.redF(), target.redF())), float(mix(base.greenF(), target.greenF())),
                            float(mix(base.blueF(), target.blueF())), 1.0f);
}

// Fractions per finish, in the order deepSpace, spaceBlack, naturalTitanium, slateTitanium.
double fraction(DeviceFrameColor color, std::array<double, 4> fractions) {
    // Indexes by the enumerator's underlying value, so every array passed here must follow the
    // enum's declaration order.
    return fractions[size_t(color)];
}

}  // namespace

QSizeF frameSize(DeviceFrameType type, double screenWidth, double screenHeight) {
    const double aspect = screenWidth > 1 ? screenHeight / screenWidth : screenHeight;
    return QSizeF(screenWidth * widthFactor(type), screenWidth * heightTerm(type, aspect));
}

QSizeF fittedScreenSize(DeviceFrameType type, double availableWidth, double availableHeight,
                        double screenAspect) {
    if (type == DeviceFrameType::none || availableWidth <= 0 || availableHeight <= 0) return QSizeF(0, 0);
    const double fromWidth = availableWidth / widthFactor(type);
    // The floor keeps a zero or negative height term from causing a division by zero.
    const double fromHeight = availableHeight / std::max(heightTerm(type, screenAspect), 0.001);
    // The smaller width is the one whose frame fits both ways. For iphone17Pro in 1000 by 1000
    // with aspect 2, the width gives 939.85 and the height gives 489.24, so the screen is 489.24
    // by 978.47.
    const double width = std::min(fromWidth, fromHeight);
    return QSizeF(width, screenAspect * width);
}

double frameAspectRatio(DeviceFrameType type, double screenAspect) {
    if (type == DeviceFrameType::none) return screenAspect;
    // For ipadPro13 and aspect 1.5 this is 1.542 / 1.03, about 1.497.
    return heightTerm(type, screenAspect) / widthFactor(type);
}

DeviceFrameType recommendedFrame(double videoWidth, double videoHeight) {
    if (videoWidth <= 0 || videoHeight <= 0) return DeviceFrameType::iphone17Pro;
    const double longSide = std::max(videoWidth, videoHeight);
    const double shortSide = std::min(videoWidth, videoHeight);
    // Dividing the long side by the short side makes the choice independent of orientation: 1920
    // by 1080 gives 1.78, a phone, and 2048 by 1536 gives 1.33, a tablet.
    const double ratio = shortSide >= 1 ? longSide / shortSide : longSide;
    return ratio >= 1.75 ? DeviceFrameType::iphone17Pro : DeviceFrameType::ipadPro13;
}

DeviceFrameColor deviceFrameColorFromStoredText(const QString& text) {
    return enumFromText<DeviceFrameColor>(text).value_or(DeviceFrameColor::deepSpace);
}

QColor baseColor(DeviceFrameColor color) {
    switch (color) {
    case DeviceFrameColor::deepSpace: return QColor::fromRgbF(0.20f, 0.21f, 0.24f);
    case DeviceFrameColor::spaceBlack: return QColor::fromRgbF(0.08f, 0.085f, 0.095f);
    case DeviceFrameColor::naturalTitanium: return QColor::fromRgbF(0.58f, 0.57f, 0.53f);
    case DeviceFrameColor::slateTitanium: return QColor::fromRgbF(0.36f, 0.37f, 0.39f);
    }
    return {};
}

// Each tone blends the base toward white or black. For spaceBlack the shadow keeps 66% of each
// channel, so red 0.08 becomes 0.0528.
QColor highlightTone(DeviceFrameColor color) {
    return blended(color, Qt::white, fraction(color, {0.12, 0.12, 0.10, 0.10}));
}

QColor shadowTone(DeviceFrameColor color) {
    return blended(color, Qt::black, fraction(color, {0.26, 0.34, 0.14, 0.20}));
}

QColor edgeShadowTone(DeviceFrameColor color) {
    return blended(color, Qt::black, fraction(color, {0.08, 0.08, 0.09, 0.09}));
}

QColor edgeHighlightTone(DeviceFrameColor color) {
    return blended(color, Qt::white, fraction(color, {0.08, 0.08, 0.06, 0.06}));
}

QColor deepShadowTone(DeviceFrameColor color) {
    return blended(color, Qt::black, fraction(color, {0.35, 0.42, 0.18, 0.26}));
}

QColor rimTone(DeviceFrameColor color) {
    return blended(color, Qt::white, fraction(color, {0.22, 0.22, 0.20, 0.20}));
}

}  // namespace kestrova
