#pragma once

#include "platform/media/movie_writer.h"

#include <QSizeF>

#include <cstdint>
#include <filesystem>

namespace kestrova {

struct ExportSettings;

// The libx264 / libx265 preset of exported movies, chosen by measurement (the
// table in bench/export_bench.cpp): the fastest whose SSIM at the export's bit
// rate stays within 0.002 of "medium"'s, for both encoders. It keeps CABAC
// and the 8×8 transform, so H.264 comes out in the High profile.
inline constexpr const char* kExportEncoderPreset = "superfast";

// Average video bits per second for an output of `width` × `height` at
// `frameRate`: in proportion to the pixel count of 1080p (a floor below about
// a third of it), 35 % more while zooming, higher when the source pixels are
// kept (sharp screen text), within each codec's limits; never below 2 Mbit/s.
int64_t videoBitrate(int frameRate, double width, double height, bool zoomed, bool sourcePixelUsable, bool hevc);

// Frames between key frames at most: 2 s while zooming, else 4 s.
int keyFrameInterval(int frameRate, bool zoomed);

struct EncoderThreads {
    int count = 0;
    bool sliced = false;  // slices of every frame rather than frames of their own
    int lookahead = 0;    // threads choosing frame types ahead; 0: the encoder's choice
};

// Encoder threads for an export of `width` x `height`. Frame threads, as many
// as an encoder's share of the export's memory holds (each keeps frames of
// its own, about 14 bytes a pixel with libx264), at most 8 and at least 4:
// fewer leave a large export waiting on the encoder. Where not even 4 fit
// (4K), 8 threads share each frame in slices: the same quality in the memory
// of one thread (export_bench --threading-table). Frame threads get two
// threads choosing frame types ahead of them: libx264's one was busy for two
// thirds of a 1080p60 export, a queue every frame waits in.
EncoderThreads exportEncoderThreads(double width, double height);

// Frame-drawing workers for an export of `width` x `height` on `processors`
// processor threads: one fewer than those (the decoder and the encoder's
// feeding keep one busy), but no more than the workers' share of the
// export's memory holds (each keeps about 14 bytes a pixel of the output:
// the BGRA frame it draws, the part of the source it draws from, the frames
// it fills for the encoder and the decoded pictures it draws from), and at
// least 2. The encoder takes most of an export's processor time: 4 workers
// keep up with it at 1080p, 2 at 4K (export_bench).
int exportWorkers(double width, double height, int processors);

// The writer of an exported movie: H.264 High (CABAC, B-frames) or HEVC
// tagged "hvc1", in MP4 or QuickTime, tagged BT.709 like every movie written
// here; appends wait for the encoder instead of dropping frames, and only a
// couple of frames wait for it: the frames being drawn are the export's
// buffer.
platform::MovieWriterSettings exportWriterSettings(const ExportSettings& settings, const std::filesystem::path& path,
                                                   QSizeF outputSize, bool zoomed, bool sourcePixelUsable);

}  // namespace kestrova
