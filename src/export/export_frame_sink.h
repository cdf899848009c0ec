#pragma once

#include "platform/media/frame.h"

namespace kestrova {

// Where an export's finished frames go, one at a time and in output order
// (a movie writer, a GIF writer, a test's record of the frames).
class ExportFrameSink {
public:
    virtual ~ExportFrameSink() = default;

    // Takes the next frame; its time is its output time. False when the sink
    // has failed and takes no more frames.
    virtual bool append(const platform::VideoFrame& frame) = 0;
};

}  // namespace kestrova
