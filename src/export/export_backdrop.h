#pragma once

#include "platform/media/frame.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <list>
#include <map>
#include <memory>
#include <mutex>

namespace kestrova {

class ExportFrameView;

// What lies behind the screen in every frame of an export (the background
// and, where the view keeps it there, the screen's shadow), drawn once and
// shared by all the export's workers: as the BGRA picture each frame is
// drawn over, and converted into the encoder's planar YUV 4:2:0, as it is
// and sharpened as a zoomed frame is, so that a frame drawn only where it
// differs from it is converted only there. Any thread.
class ExportBackdrop {
public:
    // The backdrop of frames drawn as `view`, at `size`: drawn by the first
    // worker asking. Null when memory runs out.
    std::shared_ptr<const QImage> picture(const ExportFrameView& view, QSize size);

    // That backdrop sharpened for `magnification` as sharpenRegionForZoom
    // sharpens a frame, in YUV 4:2:0 as VideoConverter converts it. A zoom in
    // motion sharpens nearly every frame differently, and a frame converted
    // whole costs about as much as this conversion: so a sharpening is
    // converted only once frames have asked for it a few times, and none
    // comes back before; nor while another is being converted. The last few
    // sharpenings are kept. None too when memory runs out.
    std::shared_ptr<const platform::VideoFrame> encoderPicture(const ExportFrameView& view, QSize size,
                                                               double magnification);

private:
    struct Converted {
        QByteArray key;  // the picture's size and shadow, and the sharpening
        std::shared_ptr<const platform::VideoFrame> frame;
    };

    std::shared_ptr<const QImage> pictureLocked(const ExportFrameView& view, QSize size);

    std::mutex mutex_;
    // The last picture drawn, and whether it has the shadow.
    std::shared_ptr<const QImage> picture_;
    bool pictureHasShadow_ = false;
    std::list<Converted> converted_;      // most recent first
    std::map<QByteArray, int> requests_;  // of conversions not made (yet)
    bool converting_ = false;             // a conversion is being made
};

}  // namespace kestrova
