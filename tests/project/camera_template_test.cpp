/*
 * Tests that a camera look is derived from an annotation's border width, shadow opacity and shape,
 * and that applying any look and then deriving again returns that same look. It also checks the
 * display-mode names in the order the enum lists them.
 */
#include "project/annotation.h"
#include "project/camera_template.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(CameraTemplateTest, DerivedLookAndItsApplication) {
    struct Case {
        double border, shadow;
        CameraShapeStyle shape;
        CameraTemplate derived;
    };
    // A faint shadow (0.02) or a thin border (0.01) derives frameless. A 0.03 shadow follows a
    // circle or rounded shape, and a 2-wide border on a rectangle or spline shape derives rounded.
    for (const Case& c : {Case{0, 0.02, CameraShapeStyle::rounded, CameraTemplate::frameless},
                          Case{0.01, 0, CameraShapeStyle::circle, CameraTemplate::frameless},
                          Case{0, 0.03, CameraShapeStyle::circle, CameraTemplate::circle},
                          Case{0, 0.03, CameraShapeStyle::rounded, CameraTemplate::rounded},
                          Case{2, 0, CameraShapeStyle::rectangle, CameraTemplate::rounded},
                          Case{2, 0, CameraShapeStyle::spline, CameraTemplate::rounded}}) {
        Annotation camera;
        camera.cameraBorderWidth = c.border;
        camera.cameraShadowOpacity = c.shadow;
        camera.cameraShape = c.shape;
        EXPECT_EQ(cameraTemplateOf(camera), c.derived) << c.border << " " << c.shadow;
        // Every look is applied to a copy of each case's annotation, so a look must win whatever
        // border, shadow and shape the annotation had before.
        for (const CameraTemplate look : enumCases<CameraTemplate>()) {
            Annotation applied = camera;
            applyCameraTemplate(applied, look);
            EXPECT_EQ(cameraTemplateOf(applied), look) << "deriving after applying gives the look back";
        }
    }

    Annotation camera;
    camera.cameraBorderWidth = 10;
    camera.cameraShadowOpacity = 0.5;
    // Applying rounded sets the shape but leaves the wider border and the stronger shadow
    // untouched.
    applyCameraTemplate(camera, CameraTemplate::rounded);
    EXPECT_EQ(camera.cameraBorderWidth, 10) << "a wider border stays";
    EXPECT_EQ(camera.cameraShadowOpacity, 0.5) << "a stronger shadow stays";
    EXPECT_EQ(camera.cameraShape, CameraShapeStyle::rounded);
}

TEST(CameraTemplateTest, DisplayModesInPickerOrder) {
    QStringList names;
    for (const CameraDisplayMode mode : enumCases<CameraDisplayMode>()) names << cameraDisplayModeName(mode);
    // enumCases yields the modes in this order, which is the order the picker shows.
    EXPECT_EQ(names, (QStringList{"Free", "Left Corner", "Center", "Right Corner"}));
}

}  // namespace
}  // namespace kestrova
