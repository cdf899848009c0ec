#pragma once

#include "platform/media/ffmpeg_handles.h"

namespace kestrova::platform::ffmpeg {

// sws_scale over a whole source picture: every conversion and scaling of the
// media and image layers goes through here. swscale's SIMD kernels store
// whole blocks of 16 samples, past the last pixel of a row that is not a
// multiple of them (up to 60 bytes of BGRA), so every picture written into is
// laid out as FFmpeg lays out its own: rows paddedRowBytes() apart or
// farther, with memory for the last row's whole padded length
// (VideoFrame::allocate, av_frame_get_buffer). A build with AddressSanitizer,
// which cannot see inside swscale, checks that every row of `target` is ours
// out to its last block and stops the program where it is not.
// The height of the picture written, or a negative error code.
int scale(SwsContext* context, const uint8_t* const source[], const int sourceStrides[], int sourceRows,
          uint8_t* const target[], const int targetStrides[]);

}  // namespace kestrova::platform::ffmpeg
