#pragma once

namespace kestrova {

// How an export draws its frames.
enum class RenderPipeline {
    passthrough,             // the recording is copied, no frame is drawn
    sourcePixelOverlay,      // overlays drawn straight onto the source pixels
    sourcePixelZoomOverlay,  // the same on a zoomed crop of the source
    compositorFast,          // frames from FrameCompositor (layer tree)
    morvelExact,             // frames from the exact frame view, camera pictures from MorvelFrameRenderer
};

}  // namespace kestrova
