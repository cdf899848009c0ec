/*
 * Pushes one build's player, zoom and magnification choice to a layer container.
 */
#include "editor/window/custom_player_view.h"

#include "editor/window/player_layer_container_view.h"

namespace kestrova {

void CustomPlayerView::update(PlayerLayerContainerView& layer, const QWidget* host) const {
    // Compared by pointer so the same player isn't set again; the other settings are assigned
    // every time.
    if (layer.player() != player) layer.setPlayer(player);
    layer.setZoomLevel(zoomLevel);
    layer.setPreferPixelPreservingMagnification(preferPixelPreservingMagnification);
    layer.updateContentsScale(host);
}

}  // namespace kestrova
