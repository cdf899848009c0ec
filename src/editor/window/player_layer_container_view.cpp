/*
 * Keeps the preview layer's scaling and sharpening filters in step with the zoom level and the
 * magnification preference, and reads the pixel scale from a window or a screen. Each setter
 * stores its value and chooses the filters again only when the change matters.
 */
#include "editor/window/player_layer_container_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace kestrova {

// Chooses the starting filters and, with no widget yet, takes the primary screen's scale.
PlayerLayerContainerView::PlayerLayerContainerView() {
    applyPlayerLayerFilters();
    updateContentsScale(nullptr);
}

void PlayerLayerContainerView::setZoomLevel(double zoomLevel) {
    zoomLevel_ = zoomLevel;
    // Measured against the level last filtered for, not the previous call's level. With steps of
    // 0.004 from 1, the filters stay until 1.012, and then they are chosen again.
    if (std::abs(zoomLevel - filteredZoomLevel_) > zoomLevelThreshold) applyPlayerLayerFilters();
}

void PlayerLayerContainerView::setPreferPixelPreservingMagnification(bool prefer) {
    const bool changed = prefer != preferPixelPreservingMagnification_;
    preferPixelPreservingMagnification_ = prefer;
    if (changed) applyPlayerLayerFilters();
}

// Records the level now filtered for, then rebuilds both filters. The mask is cleared first, so
// leaving pixel-preserving mode or going below 1.05 drops it.
void PlayerLayerContainerView::applyPlayerLayerFilters() {
    filteredZoomLevel_ = zoomLevel_;
    filters_.magnification = preferPixelPreservingMagnification_ ? PlayerLayerFilters::Magnification::pixelPreserving
                                                                 : PlayerLayerFilters::Magnification::smooth;
    filters_.unsharpMask.reset();
    if (preferPixelPreservingMagnification_ && zoomLevel_ >= unsharpMaskZoomLevel) {
        filters_.unsharpMask = makeUnsharpMaskFilter(zoomLevel_);
    }
}

void PlayerLayerContainerView::updateContentsScale(const QWidget* view) {
    // windowHandle() is null until the top-level widget has a native window; that case falls
    // through to the primary screen.
    const QWindow* window = view ? view->window()->windowHandle() : nullptr;
    if (window) {
        contentsScale_ = window->devicePixelRatio();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        contentsScale_ = screen->devicePixelRatio();
    } else {
        contentsScale_ = fallbackContentsScale;
    }
}

}  // namespace kestrova
