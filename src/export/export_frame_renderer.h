#pragma once

#include "platform/media/frame.h"

#include <optional>

namespace kestrova::platform {
class VideoConverter;
}

namespace kestrova {

struct ExportFramePlan;

// Draws the output frames of one export with one render pipeline. An export
// makes one per worker thread: a renderer keeps caches of its own and is used
// by one thread at a time, but renders frames in any order.
class ExportFrameRenderer {
public:
    virtual ~ExportFrameRenderer() = default;

    // The finished output frame (BGRA, the output size), or none when it
    // cannot be drawn (the export skips that frame).
    virtual std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) = 0;

    // The frame converted by `converter` (the worker's own, into an
    // encoder's format): by default the rendered frame converted whole.
    virtual std::optional<platform::VideoFrame> renderForEncoder(const ExportFramePlan& plan,
                                                                 platform::VideoConverter& converter);
};

}  // namespace kestrova
