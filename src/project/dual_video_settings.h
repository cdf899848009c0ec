#pragma once

#include "platform/core/json.h"
#include "project/dual_video_enums.h"
#include "records/device_frame.h"

#include <QPointF>

#include <optional>

namespace kestrova {

// How the two videos of a dual recording (an iPhone or iPad video and a
// screen video of the computer) are laid out. Not part of a project: the
// editor builds it again whenever it opens a dual recording.
struct DualVideoSettings {
    // A colour as four components 0...1.
    struct CodableColor {
        double r = 1;
        double g = 1;
        double b = 1;
        double a = 1;

        bool operator==(const CodableColor& other) const = default;
        static CodableColor fromJson(const platform::JsonReader& in);
        platform::Json toJson() const;
    };

    DualVideoLayout layout = DualVideoLayout::pipIosOnMac;
    DualVideoPipPosition pipPosition = DualVideoPipPosition::bottomRight;
    QPointF pipCustomPosition;
    double pipScale = 0.3;
    double pipBorderWidth = 0;
    CodableColor pipBorderColor;
    double pipCornerRadius = 12;
    bool pipShadowEnabled = true;
    double sideBySideRatio = 0.5;  // share of the width given to the left video
    DeviceFrameType iosDeviceFrameType = DeviceFrameType::none;
    DeviceFrameColor iosDeviceFrameColor = DeviceFrameColor::deepSpace;

    bool operator==(const DualVideoSettings& other) const = default;

    // The picture-in-picture centre of a corner (as fractions of the video
    // window, 5 % in from both of its edges); none for a custom position.
    static std::optional<QPointF> cornerPosition(DualVideoPipPosition position);

    // Every key is required; an unknown layout, position or frame type fails the
    // record, an unknown frame finish reads as Deep Space.
    static DualVideoSettings fromJson(const platform::JsonReader& in);
    platform::Json toJson() const;
};

}  // namespace kestrova
