#pragma once

#include <QRectF>

namespace kestrova {

// The frame drawn around the recorded area while a recording runs. The
// recorder interface provides it; the recording engine only asks for it.
// Main thread only.
class RecordingHighlight {
public:
    virtual ~RecordingHighlight() = default;
    // `frame` is the recorded area in the pointer-location space (y up from
    // the primary display's bottom edge).
    virtual void showHighlight(const QRectF& frame) = 0;
    virtual void hideHighlight() = 0;
};

}  // namespace kestrova
