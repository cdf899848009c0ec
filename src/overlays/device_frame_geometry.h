#pragma once

#include "records/device_frame.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace kestrova {

// Where each part of a device bezel lies, worked out from the screen size
// alone: one recipe for every model, whose numbers change by model. Lengths
// follow the screen width w, except the phone keys' lengths and places,
// which follow the screen height. Rectangles are in the frame's coordinates
// (origin at its top-left corner, y down).
struct DeviceFrameGeometry {
    enum class Keys { none, phone, tablet };

    DeviceFrameGeometry(DeviceFrameType type, QSizeF screenSize);

    // The model's screen corner radius as a fraction of the screen width.
    static double screenCornerFraction(DeviceFrameType type);

    Keys keys = Keys::none;
    QSizeF frame;         // the whole drawing, keys included
    double bezel = 0;     // bz
    double rim = 0;       // metal band between the body's edge and the glass
    double lip = 0;       // dark ring just outside the screen
    double outerRadius = 0;
    double screenRadius = 0;
    QRectF body;          // the metal slab, at the bottom of the frame
    QRectF screen;
    QRectF lipRect;
    // Behind the body, only their outer part showing: one key then the
    // second group, each in drawing order. Phone keys run along their
    // height, tablet keys along their width.
    std::vector<QRectF> keyRects;
    double keyThickness = 0;
    // The camera pill of a phone or the camera dot of a tablet; empty
    // without one.
    QRectF camera;
};

}  // namespace kestrova
