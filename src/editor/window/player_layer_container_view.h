#pragma once

#include "editor/window/player_layer_filters.h"

#include <memory>

class QWidget;

namespace kestrova {

namespace platform {
class MediaPlayer;
}

// The layer that shows one player in the preview: it keeps the player it
// shows, how it scales and sharpens the player's picture while the canvas
// zooms in, and the scale of its pixels. The preview canvas keeps one for
// its whole life and updates it from every build (CustomPlayerView); the
// picture itself is drawn elsewhere, off the main thread, with filters().
//
// Starts at zoom level 1 without pixel-preserving magnification: smooth
// scaling, no sharpening. Main thread.
class PlayerLayerContainerView {
public:
    // The zoom level moves the filters only once it is this far from the
    // level they were last chosen for.
    static constexpr double zoomLevelThreshold = 0.01;
    // The sharpening starts at this zoom level.
    static constexpr double unsharpMaskZoomLevel = 1.05;
    // The scale of the pixels when neither a window nor a screen tells it.
    static constexpr double fallbackContentsScale = 2.0;

    // Contents scale from the primary screen.
    PlayerLayerContainerView();

    const std::shared_ptr<platform::MediaPlayer>& player() const { return player_; }
    void setPlayer(std::shared_ptr<platform::MediaPlayer> player) { player_ = std::move(player); }

    double zoomLevel() const { return zoomLevel_; }
    // Always stored; the filters are chosen again when the level has moved
    // more than zoomLevelThreshold since they were last chosen, so a zoom
    // that creeps up in small steps still reaches the sharpening.
    void setZoomLevel(double zoomLevel);
    bool preferPixelPreservingMagnification() const { return preferPixelPreservingMagnification_; }
    // Always stored; the filters are chosen again when it changes.
    void setPreferPixelPreservingMagnification(bool prefer);

    // Pixel-preserving magnification when preferred, else smooth; the
    // unsharp mask for the zoom level when preferred from
    // unsharpMaskZoomLevel on, else none.
    const PlayerLayerFilters& filters() const { return filters_; }

    // Device pixels per point of the picture.
    double contentsScale() const { return contentsScale_; }
    // Takes the scale of the window that shows `view`; of the primary screen
    // without a window; fallbackContentsScale without either.
    void updateContentsScale(const QWidget* view);

private:
    void applyPlayerLayerFilters();

    std::shared_ptr<platform::MediaPlayer> player_;
    double zoomLevel_ = 1;
    // The zoom level the filters were last chosen for.
    double filteredZoomLevel_ = 1;
    bool preferPixelPreservingMagnification_ = false;
    PlayerLayerFilters filters_;
    double contentsScale_ = fallbackContentsScale;
};

}  // namespace kestrova
