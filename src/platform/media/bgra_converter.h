#pragma once

#include "platform/media/ffmpeg_handles.h"

namespace kestrova::platform::ffmpeg {

// A converter of decoded pictures (`format`, in the colour space `colourspace`,
// an SWS_CS_ value, limited or full range as the decoder tagged them) to
// BGRA of `targetWidth` x `targetHeight`, scaled bilinearly. Every
// conversion of decoded pictures is made by one of these, so that a part of
// a picture converted alone has the very pixels of the whole picture's
// conversion. Null when swscale cannot make it. Internal to the media layer.
Sws bgraConverter(int width, int height, AVPixelFormat format, int targetWidth, int targetHeight, int colourspace,
                  bool fullRange);

}  // namespace kestrova::platform::ffmpeg
