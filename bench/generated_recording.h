#pragma once

// What the export benchmarks share: a screen-like recording generated once
// and kept between runs, and ffmpeg doing the comparable export of it.

#include "records/mouse_track_data.h"

#include <QSizeF>

#include <filesystem>

namespace kestrova::bench {

struct GeneratedRecording {
    std::filesystem::path file;
    int width = 0;
    int height = 0;
    int frameRate = 0;
    double seconds = 0;
    MouseTrackData track;  // not written beside the file
};

// The pointer travelling over a `width` x `height` frame, moving for a
// second and resting for half a second, a click every 1.5 s.
MouseTrackData travellingPointer(int width, int height, double seconds);

// A recording of `seconds` at `width` x `height` and `frameRate`, written
// like a recording (libx264 ultrafast, 20 Mbit/s per 1080p): a page of text
// and panels that scrolls during the first half of every 4 s, a coloured
// block that moves, and travellingPointer's track. Generated once into
// "kestrova-export-bench" of the temporary folder and kept for later runs.
GeneratedRecording generatedRecording(int width, int height, int frameRate, double seconds);

// Wall and processor time of a piece of work.
struct Timed {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system, all threads
    QSizeF outputSize;
};

// The user and system time of RUSAGE_SELF or RUSAGE_CHILDREN, in seconds.
double cpuSeconds(int who);

// ffmpeg cropping the middle half of the recording and scaling it with
// Lanczos to `size` at `frameRate`, encoding it like a zoomed export (the
// export's encoder, preset, profile, bit rate and key-frame interval) into
// `output`.
Timed timedFfmpeg(const GeneratedRecording& recording, int frameRate, QSizeF size,
                  const std::filesystem::path& output);

}  // namespace kestrova::bench
