/*
 * Works out every rectangle of a device bezel from the screen size. model() holds each frame
 * type's proportions as fractions of the screen width. The constructor scales these, centres the
 * body, screen and lip on one point and appends the key rectangles through appendKeyGroup. Phone
 * keys and the camera pill use different numbers from tablet keys and the camera dot. The frame
 * size itself comes from frameSize.
 */
#include "overlays/device_frame_geometry.h"

#include <algorithm>
#include <initializer_list>

namespace kestrova {

namespace {

// A model's proportions, as fractions of the screen width.
struct Model {
    double bezel;
    double corner;       // screen corner radius
    double topKeyRoom;   // room above the body for the tablet keys
    DeviceFrameGeometry::Keys keys;
    QSizeF cameraPill;   // empty: a camera dot
};

Model model(DeviceFrameType type) {
    using Keys = DeviceFrameGeometry::Keys;
    switch (type) {
    case DeviceFrameType::none: return {0, 0, 0, Keys::none, {}};
    case DeviceFrameType::iphone17Pro: return {0.022, 0.12, 0, Keys::phone, {0.3, 0.095}};
    case DeviceFrameType::iphoneAir: return {0.018, 0.11, 0, Keys::phone, {0.285, 0.088}};
    case DeviceFrameType::ipadPro13: return {0.015, 0.05, 0.012, Keys::tablet, {}};
    case DeviceFrameType::ipadMini: return {0.02, 0.065, 0.01, Keys::tablet, {}};
    }
    // A value outside the listed enumerators gets no bezel, no corners and no keys.
    return {0, 0, 0, Keys::none, {}};
}

QRectF centredRect(QPointF centre, QSizeF size) {
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// Keys of `lengths` laid one after another with `spacing` between them, the
// group centred on `centre`; along y for a column, along x for a row.
void appendKeyGroup(std::vector<QRectF>& keys, QPointF centre, double thickness, std::initializer_list<double> lengths,
                    double spacing, bool column) {
    // The group's length is its keys plus one spacing between each pair. For the phone's left
    // group, 0.042h + 0.084h + 0.084h + 2 × 0.016h = 0.242h.
    double total = spacing * double(lengths.size() - 1);
    for (double length : lengths) total += length;
    // Starting half the total before the centre is what centres the group on it.
    double along = (column ? centre.y() : centre.x()) - total / 2;
    for (double length : lengths) {
        keys.push_back(column ? QRectF(centre.x() - thickness / 2, along, thickness, length)
                              : QRectF(along, centre.y() - thickness / 2, length, thickness));
        along += length + spacing;
    }
}

}  // namespace

double DeviceFrameGeometry::screenCornerFraction(DeviceFrameType type) { return model(type).corner; }

DeviceFrameGeometry::DeviceFrameGeometry(DeviceFrameType type, QSizeF screenSize) {
    const Model m = model(type);
    const double w = screenSize.width();
    const double h = screenSize.height();
    keys = m.keys;
    frame = frameSize(type, w, h);
    bezel = m.bezel * w;
    // Example for iphone17Pro at w = 400: bezel 8.8, rim max(3.696, 2.6) = 3.696, lip max(2.816,
    // 1) = 2.816. The floors keep rim and lip visible on small screens.
    rim = std::max(0.42 * bezel, 2.6);
    lip = std::max(0.32 * bezel, 1.0);
    screenRadius = m.corner * w;
    // The outer radius is the screen radius plus the bezel (48 + 8.8 = 56.8 at w = 400), so the
    // body's corners stay concentric with the screen's.
    outerRadius = (m.corner + m.bezel) * w;

    // The body sits at the bottom of the frame; tablets leave the key room
    // above it. It is never moved sideways.
    const QPointF device(frame.width() / 2, frame.height() / 2 + m.topKeyRoom * w / 2);
    body = centredRect(device, {w + 2 * bezel, h + 2 * bezel});
    screen = centredRect(device, screenSize);
    lipRect = centredRect(device, {w + 2 * lip, h + 2 * lip});

    // The camera's top sits this far below the screen's top edge, never less than 8.
    const double cameraTop = std::max(0.55 * bezel, 8.0);
    switch (keys) {
    case Keys::none: break;
    case Keys::phone: {
        keyThickness = std::max(0.0084 * w, 3.0);
        const double gap = std::max(0.24 * keyThickness, 0.7);
        // Each key is centred a gap of 0.24 of its thickness outside the body's side. Its inner
        // edge therefore lies 0.26 of its thickness inside the body, where the body hides it.
        const double outside = body.width() / 2 + gap;
        // One key stands on the right side, 0.14h above the centre, and three keys on the left,
        // centred 0.12h above it.
        appendKeyGroup(keyRects, device + QPointF(outside, -0.14 * h), keyThickness, {0.112 * h}, 0, true);
        appendKeyGroup(keyRects, device + QPointF(-outside, -0.12 * h), keyThickness, {0.042 * h, 0.084 * h, 0.084 * h},
                       0.016 * h, true);
        // The pill scales with w in both directions; a tablet model's empty pill is never used.
        const QSizeF pill = m.cameraPill * w;
        camera = centredRect({device.x(), screen.top() + cameraTop + pill.height() / 2}, pill);
        break;
    }
    case Keys::tablet: {
        keyThickness = std::max(0.007 * w, 2.4);
        const double gap = std::max(0.22 * keyThickness, 0.55);
        const double above = body.height() / 2 + gap;
        // Tablet keys lie on the top edge: one long key right of centre and a pair left of it.
        appendKeyGroup(keyRects, device + QPointF(0.18 * w, -above), keyThickness, {0.135 * w}, 0, false);
        appendKeyGroup(keyRects, device + QPointF(-0.1 * w, -above), keyThickness, {0.09 * w, 0.09 * w}, 0.024 * w,
                       false);
        // The camera dot's diameter has a floor of 6, so it stays visible on small screens.
        const double dot = std::max(0.016 * w, 6.0);
        camera = centredRect({device.x(), screen.top() + cameraTop + dot / 2}, {dot, dot});
        break;
    }
    }
}

}  // namespace kestrova
