#pragma once

#include <memory>

class QWidget;

namespace kestrova {

namespace platform {
class MediaPlayer;
}

class PlayerLayerContainerView;

// What the preview asks of its player layer at one build: the player to
// show, the zoom level the canvas applies to it (1 = none) and whether to
// magnify preserving pixels. A value, made anew on every build.
struct CustomPlayerView {
    std::shared_ptr<platform::MediaPlayer> player;
    double zoomLevel = 1;
    bool preferPixelPreservingMagnification = false;

    // Brings `layer`, shown in `host`'s window, up to this value: another
    // player (by identity) replaces the layer's, then the zoom level and the
    // magnification preference are assigned (each by its own rule), then the
    // contents scale is read again.
    void update(PlayerLayerContainerView& layer, const QWidget* host) const;
};

}  // namespace kestrova
