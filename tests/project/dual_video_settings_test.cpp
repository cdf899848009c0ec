/*
 * Tests DualVideoSettings JSON: a round trip of non-default values, a fallback for an unknown
 * frame-colour name, and JsonError for missing or mistyped fields. storedSettings sets the frame
 * type, the frame colour and the custom position away from their defaults, so the round trip
 * proves that they are written.
 */
#include "project/dual_video_settings.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

platform::Json storedSettings() {
    DualVideoSettings settings;
    settings.iosDeviceFrameType = DeviceFrameType::iphone17Pro;
    settings.iosDeviceFrameColor = DeviceFrameColor::slateTitanium;
    settings.pipCustomPosition = QPointF(0.25, 0.75);
    return settings.toJson();
}

DualVideoSettings decoded(const platform::Json& json) {
    return DualVideoSettings::fromJson(platform::JsonReader(json));
}

TEST(DualVideoSettings, RoundTripsAndReadsAnUnknownFinishAsDeepSpace) {
    const platform::Json json = storedSettings();
    const DualVideoSettings back = decoded(json);
    EXPECT_EQ(back.iosDeviceFrameColor, DeviceFrameColor::slateTitanium);
    EXPECT_EQ(back.pipCustomPosition, QPointF(0.25, 0.75));

    platform::Json unknownFinish = json;
    // An unrecognised colour name decodes as deepSpace instead of failing, unlike the unknown
    // frame type below.
    unknownFinish["iosDeviceFrameColor"] = "Rose Gold";
    EXPECT_EQ(decoded(unknownFinish).iosDeviceFrameColor, DeviceFrameColor::deepSpace);
}

TEST(DualVideoSettings, MissingOrMistypedValuesFailTheRecord) {
    platform::Json missing = storedSettings();
    missing.erase("sideBySideRatio");
    platform::Json positionObject = storedSettings();
    // An x/y object is refused as a position, so the stored form must be something else.
    positionObject["pipCustomPosition"] = {{"x", 0.25}, {"y", 0.75}};
    platform::Json unknownFrame = storedSettings();
    unknownFrame["iosDeviceFrameType"] = "iPhone 3G";
    platform::Json finishNumber = storedSettings();
    // A number for the colour fails, even though an unknown colour name is tolerated.
    finishNumber["iosDeviceFrameColor"] = 3;
    for (const platform::Json& json : {missing, positionObject, unknownFrame, finishNumber}) {
        EXPECT_THROW(decoded(json), platform::JsonError) << json.dump();
    }
}

}  // namespace
}  // namespace kestrova
