// What a movie export costs, beside ffmpeg doing the least comparable work:
//
//   build/bench/export_bench
//
// Recordings are generated once into "kestrova-export-bench" of the
// temporary folder and kept for later runs: screen-like pictures
// (a page of text and panels that scrolls now and then, a coloured block that
// moves), a pointer that travels and clicks every 1.5 s, written like a
// recording (libx264 ultrafast, 20 Mbit/s per 1080p).
//
// Export1080p60: a 20 s 1080p60 recording with automatic zoom, the cursor, a
// ripple click effect and a gradient background with padding and shadow, at
// the export dialog's defaults but for the size ("1080p", 30 fps, MP4,
// H.264): the exporter's wall time, beside ffmpeg cropping and Lanczos-
// scaling the same source to the same size with the same encoder, preset,
// bit rate and key-frame interval. Counters: seconds of each, their ratio
// (ffmpeg's time over ours: above 1 we are faster) and our realtime factor.
// Export1080p60At60fps: the same at 60 frames a second.
// WorkersInQtsGlobalPool: Export1080p60 with the frames drawn on threads of
// Qt's global pool, as exports once did; the shipped path draws them on the
// exporter's own threads, and must stay the faster of the two.
// Export4K: 10 s of 3840x2160 at 60 fps, the same edit.
// Passthrough: the 20 s 1080p60 recording trimmed, copied without decoding.
// PeakMemory: the peak resident size of a 1-minute and of a 10-minute export
// (640x360 at 30 fps, the same edit), each in a child process.
// Gif2088x1174: a 16 s 2088x1174 recording with the same edit exported as a
// GIF at the dialog's defaults (15 fps, full size): seconds, realtime factor
// and the GIF's size in MB. The zoom follows the travelling pointer, so most
// frames change everywhere. Gif2088x1174Unzoomed: the same without the zoom,
// where a frame changes where the page scrolls, the block moves and the
// pointer is.
//
// `export_bench --gif-quality` exports Gif2088x1174 and draws its frames
// again, kept losslessly beside the recordings, and prints the GIF's size,
// the export's seconds and ffmpeg's PSNR and SSIM of the GIF's frames against
// them. The quantiser's settings were chosen by it, with a colour tolerance
// of 3 on screen (seconds are not comparable: a load average of 18-36 on
// 8 cores). Rows marked * keep runs (a pixel that looks the same is written
// where it continues a run); the others were measured before that step, which
// took the chosen settings from 77.7 to 76.3 MB:
//
//   dithering  quality  size MB  PSNR   SSIM
//   0.5        100      94.8     46.21  0.99164   (101.1 MB without the tolerance)
//   0          100      93.8     46.98  0.99499
//   0.5         90      87.8     44.22  0.98738
//   0.5         80      80.0     41.78  0.97952
//   0           80      77.7     42.90  0.99103
//   0           80      76.3     42.97  0.99171 * the SSIM full dithered palettes had
//   0           70      73.1     41.06  0.98936
//   0           80      71.7     42.33  0.98778 * with a tolerance of 6
//
// Then the LZW coder's loss (GifLzwEncoder: a pixel written in the colour
// that continues a string when within the error allowed of its own), no
// dithering, load average 16-26. "Smooth" rows allow less where the picture
// is smooth: half the largest step to a neighbour, at least 2; the others
// allow the tolerance everywhere, which shows as noise on gradients and
// flat areas:
//
//   quality  loss               size MB  PSNR   SSIM
//   80       none               76.3     42.97  0.99171
//   80        5                 63.9     42.22  0.98452
//   80        6                 61.8     41.76  0.98003
//   80        8                 58.2     40.81  0.97071
//   80       16                 48.4     37.00  0.91980
//   70        5                 61.5     40.65  0.98346
//   90        8                 62.2     41.86  0.97183
//   80       12, smooth         57.7     41.32  0.99030
//   80       16, smooth by 1/3  57.4     40.62  0.99041
//   70       10, smooth         57.8     40.38  0.98906
//   80       12, smooth         59.3     41.41  0.99013   chosen: coded on
//            several threads (the coder never writes a pixel transparent
//            instead, so a frame's coding needs nothing of the frames before)
//
// Coded one frame after the other, the coding held the export back: at a
// load average of 27-31 its turns took 42.8 s of the export's 68.8 s (33.7 s
// at 21-25). On several threads: 53.1 s and 14.1 s unzoomed at a load of
// 24-29, 75 s of processor time as before (the machine was too busy for a
// steadier figure).
// On the idle machine the GIF's threads spent a quarter of their time in the
// kernel: 1.5 million page faults, 13.7 of 57 s of processor time. The
// quantiser's buffers for a frame (its pixels as floats, 39 MB at 2088x1174,
// and its maps) each took a C library heap of its own on its thread, which
// went back to the system when freed and was faulted in again for the next
// frame. With the large blocks it frees kept for the next frames
// (quantiser_blocks.h), three runs each, alternating: 8.91, 8.95, 8.78 s
// (62.9, 62.5, 62.7 s of processor time, peak 1332, 1340, 1307 MB) before,
// 7.43, 6.68, 7.18 s (49.1, 44.2, 47.7 s, peak 1328, 1376, 1242 MB) after;
// 871 thousand page faults. Kept on each thread instead, the same speed at a
// peak of 1.6 GB. All the export's threads in one heap (MALLOC_ARENA_MAX=1,
// for the whole process) took it to 5.1 s and 216 thousand: the drawing's
// frame-sized pictures churn the same way.
//
// ExportMemory1080pAnd4K: the resident size before, at the peak and after the
// Export1080p60 and Export4K exports, each in a child process.
//
// After the table, each export beside ffmpeg prints its stage breakdown: the
// processor time of each stage (decode, colour conversion, scale/zoom,
// shadow/background, paint, encode, sound) in ms per output frame.
//
// Measured on 8 cores shared with other builds and tests (load average 18-30,
// so the ratios move by a third from run to run; processor time is the
// steadier figure). Export1080p60, ours beside ffmpeg's seconds of
// processor time:
//   the reader converting every decoded picture whole to BGRA on the
//   exporter's thread, each frame starting from a whole copy of the
//   backdrop (load 20-22, sampled by perf): 33.3 s vs 20.3 s, ratio 0.77; colour
//   conversion 11.2, scale/zoom 2.8, paint 4.3 ms per frame
//   the workers converting the decoded YUV pictures only where the zoom
//   shows them, the backdrop copied only around the opaque video (load
//   19-30): 28.0-28.7 s vs 19.3-21.2 s, ratios 1.20 and 0.70 in two runs;
//   colour conversion 6.0, scale/zoom 2.4-2.7, paint 2.4-2.5 ms per frame.
//   The 0.70 run also: Export1080p60At60fps 46.2 s vs 31.5 s of processor time
//   (0.82x), Export4K 65.7 s vs 41.3 s (0.74x; colour conversion, mostly
//   the 4174x2348 frames to YUV, 51 ms per frame), WorkersInQtsGlobalPool
//   27.0 s in 17.9 s against the shipped path's 28.7 s in 16.4 s.
// On the idle machine (load 5), with the encoder's threads bounded by its
// memory: Export1080p60 3.63 s vs ffmpeg 3.66 s (1.01x, 5.5x realtime; 20.5
// s vs 15.0 s of processor time), WorkersInQtsGlobalPool 3.58 s,
// Export1080p60At60fps 5.89 s vs 5.23 s (0.89x), Export4K 11.0 s vs 5.73 s
// (0.52x) with 2 encoder threads at 4K, 7.50 s vs 5.51 s (0.73x) with at
// least 4, whose frames cost 2.88 GB at the peak instead of 2.60 GB.
// ExportMemory1080pAnd4K: before / peak / after, 41 / 849 / 68 MB at 1080p
// and 41 / 2755 / 135 MB at 4K once the export lets go of the pictures it
// kept for its frames (after: 119 and 285 MB while the shared picture cache
// held them).
// The backdrop shared by the workers and converted to YUV once (also
// sharpened, for a steady zoom), each frame drawn, sharpened and converted
// only around its screen and pointer (load 22-32 before, 25-28 after, so
// the wall times say little; processor time, ours vs ffmpeg's, and stages
// in ms per frame): Export4K 72.5 s vs 46.3 s (0.64) before, 55.7 s vs 41.1
// s (0.74) after; colour conversion 51.4 -> 33.1, shadow/background 9.1 ->
// 1.6, paint 25.6 -> 7.0 (each worker's whole-frame backdrop copy gone),
// total 106 -> 61. Export1080p60 26.3 s vs 21.4 s (0.81) before, 30.4 s vs
// 25.4 s (0.84) after, its stages within the noise (colour conversion
// 4.9 -> 5.9, paint 1.9 -> 2.0, shadow/background 0.8 -> 0.3). Nearly every
// frame of the benchmark's edit takes the partial path; frames with
// annotations, a liquid lens or a shadow drawn per frame are drawn whole.
// Measured again under a load of 22-30 (the figures in MB, before / peak /
// after): 41 / 842 / 71 at 1080p and 41 / 2785 / 193 at 4K as they were;
// with the workers' encoder-ready frames in one pool (each worker had kept
// four and made more: 33 frames, 491 MB at the 4K peak) 41 / 784 / 92 and
// 41 / 2564 / 138; with four decoder threads instead of nine 41 / 739 / 86
// and 41 / 2462 / 69; with the workers bounded by their pictures' memory
// (five at 4K) 41 / 713 / 100 and 41 / 2017 / 71; with the backdrop shared
// by the workers 41 / 739 / 73 and 41 / 1940 / 82. "After" moves by 30 MB
// from run to run: with 1 MB still allocated, 10-15 MB stay resident in each
// of three 48 MB thread heaps, which the trim at the end does not reach.
// What is left at 4K is mostly the encoder: libx264 superfast alone at
// 4174x2348 peaks at 930 MB with 4 frame threads (ffmpeg, 2 s of testsrc2),
// 560 MB with 1 and 580 MB with 4 sliced threads; at 2088x1174 with 5
// threads 320 MB. heaptrack puts the 1080p heap at 290 MB of the 740 MB
// peak; the encoder's frames, which it does not see, are most of the rest.
// Export4K under a load of 21-25 with five workers: 42.9 s vs ffmpeg 40.3 s
// (0.94x).
// The export's memory bounded by the output's size (load 13-23; MB before /
// peak / after): 41 / 709-747 / 57-91 at 1080p and 41 / 1989-2034 / 66-152
// at 4K as they were; with 8 sliced encoder threads at 4K 41 / 1565-1639 /
// 67-95 there; with the workers bounded by what each keeps (4 at 1080p,
// 2 at 4K, instead of 7 and 5) and two decoder threads instead of four
// 41 / 596 / 57-78 and 41 / 1093-1135 / 54-66. Not slower beside ffmpeg in
// the same runs (load 17-23, too noisy to see better): Export1080p60 0.80
// and 0.95x against 0.83 and 0.73x before, Export4K 0.73x against 0.80x
// (41.6 s of processor time against 51.5 s). Fewer C library heaps
// (MALLOC_ARENA_MAX=4) took 60-90 MB more off at 1080p, but only for
// threads started after it, and for the whole process.
// With the source pictures' memory reused as well, measured again under a
// load of 21-22: 41 / 547-559 / 58-61 at 1080p, 41 / 1104-1119 / 54 at 4K.
//
// `export_bench --preset-table` prints the encoder preset table: the
// Export1080p60 frames as drawn, kept losslessly, encoded with each x264 and
// x265 preset at the export's bit rate, timed and compared by ffmpeg's ssim
// filter. The exports use the fastest preset within 0.002 of medium's SSIM:
// superfast for both (ultrafast is below that for x265, and for x264 it
// leaves out CABAC, which the High profile export keeps). Measured at
// 2088x1174, 30 fps, 19 Mbit/s (x264) and 13 Mbit/s (x265), under a load
// average of 17 on 8 cores:
//
//   codec  preset     SSIM      seconds
//   x264   ultrafast  0.94839    9.8
//   x264   superfast  0.94976    9.5
//   x264   veryfast   0.95007   13.9
//   x264   faster     0.95022   19.8
//   x264   fast       0.95032   22.5
//   x264   medium     0.95037   29.5
//   x265   ultrafast  0.94253   27.1
//   x265   superfast  0.94799   40.1
//   x265   veryfast   0.94939   49.8
//   x265   faster     0.94939   59.9
//   x265   fast       0.94957   74.8
//   x265   medium     0.94984   69.0
//
// `export_bench --threading-table` prints the encoder's threads at 4K:
// Export4K's frames as drawn, kept losslessly, encoded with libx264 at the
// export's preset and bit rate by 4 or 8 threads, each encoding frames of its
// own or a slice of every frame (load average 14-16 on 8 cores):
//
//   threads          SSIM      seconds
//   4 frames        0.96431  21.6
//   4 sliced        0.96432  39.8
//   8 frames        0.96431  27.2
//   8 sliced        0.96432  30.1
//
// Slices cost no quality, and their threads keep no frames of their own:
// ExportMemory1080pAnd4K's 4K peak 2028 MB with 4 frame threads, 1639 MB with
// 8 sliced ones, which exports take where 4 frame threads would not fit
// (Export4K under a load of 12-19: 0.77, 0.63 and 0.93x ffmpeg with 4 frame
// threads, 0.80 and 0.67x with 4 sliced, 0.79x with 8 sliced; processor
// time 47-53 s framed, 40-44 s sliced).
//
// Each pooled YUV frame restoring only the box the frame before in its
// memory converted over the same backdrop (instead of copying all of the
// backdrop's planes), and the decoded source's parts converted into the
// memory of the last part whatever their size (the 4K run with ffmpeg's:
// 350-380 thousand page faults instead of 450-460 thousand). Two runs each
// before / after under a load of 17-24 (the wall times say nothing; ours
// beside ffmpeg's processor time, and the colour conversion stage in ms per
// frame): Export1080p60 24.5 / 28.2 s vs 18.9 / 20.7 s before, 22.6 / 22.8
// s vs 18.3 / 19.2 s after, colour conversion 4.2 / 7.2 -> 4.0 / 3.8;
// Export1080p60At60fps 39.7 / 44.8 s vs 27.0 / 30.2 s before, 39.0 / 41.4 s
// vs 27.7 / 30.4 s after, colour conversion 3.2 / 4.3 -> 3.0 / 2.8; Export4K
// (after: with the sliced encoder threads above) 40.9 / 49.4 s vs 31.5 /
// 31.7 s before, 39.7 / 45.7 s vs 34.9 / 35.8 s after, colour conversion
// 17.7 / 29.3 -> 13.8 / 15.9. The Export4K wall times, 16.3 / 19.7 s before
// and 23.2 / 24.0 s after against ffmpeg's 18.4 / 12.7 and 16.3 / 12.6 s,
// most likely come from the sliced encoder (the slower in the table above),
// since these frames took less processor time.
// Perf at 4K (load 10-15): libx264 takes about a fifth more processor time
// on our frames than on ffmpeg's at the same settings and frame size
// (ffmpeg's are a crop enlarged twice, smooth; ours a 1.26x zoom,
// sharpened), and ffmpeg itself takes less with 4 encoder threads than with
// its default 12 (28.5 s vs 30.4 s of user time). Of the workers' own time,
// the source's conversion to BGRA (swscale, bound by its stores), its
// smooth drawing into the frame and the sharpening are now the largest.
//
// Where the 1080p60 export waits (per-thread processor time, the writer's
// time in the encoder): the writer spent 6.9 of 8.0 s inside the encoder and
// 0.3-0.6 s waiting for frames, so the encoder sets the pace, and its frame
// threads were busy only 40-55 % of the time. libx264's one lookahead thread
// was busy 4.6 s of a 6.8 s export; with two it is 2.4 + 2.3 s. On 6 cores
// of their own (the other load kept on the other two), Export1080p60At60fps
// 0.80 / 0.76 / 0.80x with 5 frame threads and one lookahead thread, 0.85 /
// 0.80 / 0.79x with two, 0.89 / 0.88 / 0.80x with 7 and two, 0.79 / 0.80 /
// 0.83x with 8 and two; 6 frame threads and two lookahead threads were
// chosen, as what the 600 MB bound allows (peak 564-569 MB). The workers
// running 5 nice steps below the encoder, five paired runs under a load of
// 3-11: 9.18 -> 7.18, 8.88 -> 8.72, 9.03 -> 8.32, 8.69 -> 7.98, 8.40 -> 8.29
// s. Final figures on the idle 8-core machine (load 3-8 from the runs
// themselves): Export1080p60 1.09, 1.16, 1.13x (3.66, 3.21, 3.20 s);
// Export1080p60At60fps 0.87, 0.89, 0.90x (6.29, 5.60, 5.71 s; 0.74-0.92x
// before); WorkersInQtsGlobalPool 3.42, 3.62, 3.15 s beside those three;
// Export4K 0.60, 0.63, 0.65x (10.1, 9.4, 9.1 s); ExportMemory1080pAnd4K 41
// / 567 / 64 MB at 1080p and 41 / 1142 / 54 MB at 4K. At the same 38.3
// Mbit/s, ffmpeg's 1080p60 movie of the twice-enlarged crop comes out at 62
// MB and ours at 99.5 MB: its smooth frames need fewer bits than the rate
// allows, ours (a 1.26x zoom, sharpened, over a padded background) use them
// all, which is the fifth more libx264 time on ours noted above.
//
// What bounds the 60 fps and 4K exports: libx264 alone, encoding our
// exported frames (decoded into memory beforehand, ffmpeg at the export's
// settings, idle machine). 600 frames of Export1080p60At60fps take 2.5-2.7 s
// with any of 6, 8 or 10 frame threads and 2 or 4 lookahead threads (about
// 13.5 s of processor time, 5 processors busy), so 5.0-5.4 s for the whole
// export: ffmpeg's whole job takes 5.5-6.0 s, and our 6.4-6.6 s add the
// drawing's 12 ms of processor time a frame on the 3 processors left and a
// first frame 0.33 s after the start (the backdrop alone 0.09 s). The same
// 600 frames of ffmpeg's crop: 2.4-2.6 s. ffmpeg's wall time is bound by
// its one-threaded filter chain rather than its encoder: cropping at our
// zoom's 1.26x instead of 2x, 5.87 -> 6.05 s, though its movie grows from
// 62 to 89 MB and its processor time by a fifth. The 300 frames of Export4K
// take libx264 9.7 s with the 8 sliced threads the export uses (ours 10.3 s
// in all), 6.5 s with 4 frame threads, at 955 MB for the encoder alone
// (570 MB sliced; 3 frame threads: 8.1 s, 867 MB; sync-lookahead=0 takes
// 120 MB off and all of the gain).
// Measured again with all the frames, beside ffmpeg's whole job in the same
// half hour (idle machine; our frames as a y4m file in memory, read by
// ffmpeg). Export1080p60At60fps, 1200 frames: libx264 alone 4.8-5.6 s with 6
// frame threads, 5.0 s with 8, 5.2 s with 12 (25-28 s of processor time);
// ffmpeg's whole job 5.0-5.9 s, ours 5.7-6.7 s. ffmpeg's own smoothed crop
// takes libx264 4.1-4.3 s with 8 or 12 threads (22 s): the fifth more on
// ours is the zoom's panning and the sharpened detail, at the same bit rate.
// Export4K, 300 frames: libx264 alone 9.4-9.8 s with the export's 8 sliced
// threads (585 MB), 7.0 s with 4 frame threads (945 MB), 5.1 s with 12 (1.6
// GB, what ffmpeg takes by default); ffmpeg's whole job 6.2-7.1 s at 1.9 GB.
// So the 60 fps export meets ffmpeg only if everything but the encoder costs
// nothing, and at 4K only the encoder's memory beyond the export's 1.2 GB
// bound would.
// Qt's raster engine splits a large blend (the zoomed screen, the pointer's
// sprite, the ripple's stroke) across Qt's global pool unless the painting
// thread is one of that pool's, so the exporter's own threads hand part of
// their painting to it. With that pool hidden from the painting threads (an
// experiment: Qt then paints on the calling thread), six alternating runs
// each of Export1080p60: 3.88 s against 3.97 s on average, 3 % less
// processor time; Export1080p60At60fps, three each: 6.17, 6.47, 6.07 s
// against 6.77, 6.06, 6.62 s. Within the noise, as WorkersInQtsGlobalPool
// (where Qt paints inline) is beside the shipped path.
//
// The last line printed, when Export1080p60 ran, is the headline:
//   export_vs_ffmpeg=<ratio> realtime=<factor>

#include "generated_recording.h"

#include "export/encoder_ready_frame_renderer.h"
#include "export/exact_frame_renderer.h"
#include "export/export_encoding.h"
#include "export/export_frame_motion.h"
#include "export/export_frame_renderers.h"
#include "export/export_frame_sink.h"
#include "export/export_settings_factory.h"
#include "export/export_source.h"
#include "export/gif_exporter.h"
#include "export/source_frame_reader.h"
#include "export/video_exporter.h"
#include "planning/auto_zoom_generator.h"
#include "platform/core/stage_times.h"
#include "platform/media/video_frame_pool.h"
#include "project/gradient_preset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

using Source = bench::GeneratedRecording;
using bench::generatedRecording;
using bench::Timed;

fs::path workFolder() {
    static QTemporaryDir dir;
    return fs::path(dir.path().toStdString());
}

// The edit of every export here: automatic zoom, the cursor, ripple clicks,
// a gradient background with padding and shadow; the dialog's defaults but
// for the size.
ExportSettings editedSettings(const Source& source, int frameRate) {
    ExportSettings settings;
    settings.mouseTrackData = source.track;
    settings.cursorStyle = CursorStyle::automatic;
    settings.clickEffect = ClickEffect::ripple;
    settings.background = ExportBackground::gradient(GradientPreset::builtIns().front().colors, 45);
    settings.padding = 0.2;
    settings.includeAudio = false;
    settings.zoomSegments = AutoZoomGenerator::generateSegments(source.track.positions, source.track.clicks,
                                                                source.width, source.height, source.seconds, {}, 0,
                                                                0, {}, {});
    ExportOptions options;
    options.videoQuality = ExportQuality::medium1080p;
    options.videoFrameRate = *exportFrameRate(frameRate);
    applyExportOptions(settings, options);
    return settings;
}

// The stage breakdown of each export measured, printed after the table.
std::vector<std::string> stageLines;

// Where the export's processor time went, in ms per output frame summed over
// all threads: each moment counted for one stage only.
void recordStages(const std::string& name, double frames) {
    std::string line = name + " stages (ms of processor time per output frame):";
    double total = 0;
    for (int i = 0; i < platform::kWorkStageCount; ++i) {
        const auto stage = platform::WorkStage(i);
        const double ms = 1000 * platform::StageTimes::shared().seconds(stage) / frames;
        total += ms;
        char part[64];
        std::snprintf(part, sizeof part, " %s %.2f,", platform::workStageName(stage), ms);
        line += part;
    }
    char sum[32];
    std::snprintf(sum, sizeof sum, " total %.2f", total);
    stageLines.push_back(line + sum);
}

Timed timedExport(const Source& source, const ExportSettings& settings, ParallelFrameRenderer::Options options = {},
                  const std::string& stagesName = {}) {
    const fs::path destination = workFolder() / "Export.mp4";
    VideoExporter exporter(source.file, destination, settings);
    exporter.setRenderOptions(options);
    QElapsedTimer timer;
    const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
    platform::StageTimes::shared().reset();
    timer.start();
    exporter.exportMovie();
    const Timed timed{timer.nsecsElapsed() / 1e9, bench::cpuSeconds(RUSAGE_SELF) - cpuBefore, exporter.outputSize()};
    if (!stagesName.empty()) recordStages(stagesName, source.seconds * settings.frameRate);
    return timed;
}

struct Headline {
    double ratio = 0;
    double realtime = 0;
};
std::optional<Headline> headline;

void reportBeside(benchmark::State& state, const std::string& name, const Source& source,
                  const ExportSettings& settings, bool isHeadline) {
    Timed ours;
    Timed theirs;
    for (auto _ : state) {
        ours = timedExport(source, settings, {}, name);
        theirs = bench::timedFfmpeg(source, settings.frameRate, ours.outputSize, workFolder() / "ffmpeg.mp4");
        state.SetIterationTime(ours.seconds);
    }
    state.counters["kestrova_s"] = ours.seconds;
    state.counters["ffmpeg_s"] = theirs.seconds;
    state.counters["kestrova_cpu_s"] = ours.cpuSeconds;
    state.counters["ffmpeg_cpu_s"] = theirs.cpuSeconds;
    state.counters["vs_ffmpeg"] = theirs.seconds / ours.seconds;
    state.counters["realtime"] = source.seconds / ours.seconds;
    state.SetLabel(QStringLiteral("output %1x%2").arg(ours.outputSize.width()).arg(ours.outputSize.height())
                       .toStdString());
    if (isHeadline) headline = Headline{theirs.seconds / ours.seconds, source.seconds / ours.seconds};
}

void Export1080p60(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    reportBeside(state, "Export1080p60", source, editedSettings(source, 30), true);
}

void Export1080p60At60fps(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    reportBeside(state, "Export1080p60At60fps", source, editedSettings(source, 60), false);
}

void WorkersInQtsGlobalPool(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    Timed ours;
    for (auto _ : state) {
        ours = timedExport(source, editedSettings(source, 30),
                           {QThreadPool::globalInstance(), QThreadPool::globalInstance()->maxThreadCount() - 1, 0});
        state.SetIterationTime(ours.seconds);
    }
    state.counters["kestrova_s"] = ours.seconds;
    state.counters["kestrova_cpu_s"] = ours.cpuSeconds;
    state.counters["realtime"] = source.seconds / ours.seconds;
}

void Export4K(benchmark::State& state) {
    const Source source = generatedRecording(3840, 2160, 60, 10);
    reportBeside(state, "Export4K", source, editedSettings(source, 30), false);
}

void Passthrough(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    ExportSettings settings;
    settings.headTrim = 2.5;
    settings.tailTrim = 18;
    Timed ours;
    for (auto _ : state) {
        ours = timedExport(source, settings);
        state.SetIterationTime(ours.seconds);
    }
    state.counters["kestrova_s"] = ours.seconds;
    state.counters["realtime"] = (18 - 2.5) / ours.seconds;
}

// The resident sizes in MB of a child process (this program again) that
// makes the export of `source`: before the export, its peak, and after it.
struct ExportMemory {
    double before = 0;
    double peak = 0;
    double after = 0;
};

ExportMemory memoryOfExport(const Source& source) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--export-peak", QString::fromStdString(source.file.string()), QString::number(source.width),
                 QString::number(source.height), QString::number(source.seconds)});
    child.waitForFinished(-1);
    const QList<QByteArray> numbers = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (numbers.size() != 3) return {};
    return {numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble()};
}

// A line of this process's /proc status in MB ("VmRSS:", "VmHWM:").
double statusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    }
    return 0;
}

// In the child: export the recording and print the resident size before,
// the peak (the high-water mark of this process's own memory: getrusage's
// maximum would carry over the parent's, whose memory the child shared until
// exec) and after, in MB.
int exportAndPrintMemory(char** argv) {
    Source source;
    source.file = argv[2];
    source.width = std::atoi(argv[3]);
    source.height = std::atoi(argv[4]);
    source.seconds = std::atof(argv[5]);
    source.track = bench::travellingPointer(source.width, source.height, source.seconds);
    const ExportSettings settings = editedSettings(source, 30);
    const double before = statusMegabytes("VmRSS:");
    timedExport(source, settings);
    std::printf("%.1f %.1f %.1f\n", before, statusMegabytes("VmHWM:"), statusMegabytes("VmRSS:"));
    return 0;
}

void PeakMemory(benchmark::State& state) {
    const Source minute = generatedRecording(640, 360, 30, 60);
    const Source tenMinutes = generatedRecording(640, 360, 30, 600);
    double short_ = 0;
    double long_ = 0;
    for (auto _ : state) {
        short_ = memoryOfExport(minute).peak;
        long_ = memoryOfExport(tenMinutes).peak;
        state.SetIterationTime(1);
    }
    state.counters["peak_1min_MB"] = short_;
    state.counters["peak_10min_MB"] = long_;
}

void reportGif(benchmark::State& state, bool zoomed) {
    const Source source = generatedRecording(2088, 1174, 30, 16);
    ExportSettings settings = editedSettings(source, 30);
    if (!zoomed) settings.zoomSegments.clear();
    ExportOptions options;
    options.format = ExportFormat::gif;
    applyExportOptions(settings, options);
    const fs::path destination = workFolder() / "Export.gif";
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        GIFExporter exporter(source.file, destination, settings, GIFLoop::infinite);
        QElapsedTimer timer;
        const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
        timer.start();
        exporter.exportGif();
        seconds = timer.nsecsElapsed() / 1e9;
        cpu = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
        state.SetIterationTime(seconds);
    }
    state.counters["kestrova_s"] = seconds;
    state.counters["kestrova_cpu_s"] = cpu;
    state.counters["realtime"] = source.seconds / seconds;
    state.counters["size_MB"] = double(fs::file_size(destination)) / 1e6;
}

void Gif2088x1174(benchmark::State& state) { reportGif(state, true); }

void Gif2088x1174Unzoomed(benchmark::State& state) { reportGif(state, false); }
// The resident size of the Export1080p60 and Export4K exports, each in a
// child process: before, at the peak and after the export.
void ExportMemory1080pAnd4K(benchmark::State& state) {
    const Source fullHd = generatedRecording(1920, 1080, 60, 20);
    const Source uhd = generatedRecording(3840, 2160, 60, 10);
    ExportMemory fullHdMemory;
    ExportMemory uhdMemory;
    for (auto _ : state) {
        fullHdMemory = memoryOfExport(fullHd);
        uhdMemory = memoryOfExport(uhd);
        state.SetIterationTime(1);
    }
    state.counters["1080p_before_MB"] = fullHdMemory.before;
    state.counters["1080p_peak_MB"] = fullHdMemory.peak;
    state.counters["1080p_after_MB"] = fullHdMemory.after;
    state.counters["4K_before_MB"] = uhdMemory.before;
    state.counters["4K_peak_MB"] = uhdMemory.peak;
    state.counters["4K_after_MB"] = uhdMemory.after;
}

// The preset table: Export1080p60's frames as the exporter draws them (in the
// encoder's YUV), kept losslessly, then encoded with each preset at the
// export's bit rate, key-frame interval and B-frames, timed, and compared
// with ffmpeg's ssim filter.

// Writes the frames it gets, planar YUV, into ffmpeg's lossless H.264.
class LosslessReference : public ExportFrameSink {
public:
    LosslessReference(const fs::path& file, QSize size, int frameRate) {
        const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s " +
                                    std::to_string(size.width()) + "x" + std::to_string(size.height()) + " -r " +
                                    std::to_string(frameRate) + " -i - -c:v libx264 -preset ultrafast -qp 0 '" +
                                    file.string() + "'";
        pipe_ = popen(command.c_str(), "w");
    }
    ~LosslessReference() override { pclose(pipe_); }
    bool append(const platform::VideoFrame& frame) override {
        for (int plane = 0; plane < 3; ++plane) {
            const int width = plane == 0 ? frame.width() : (frame.width() + 1) / 2;
            const int height = plane == 0 ? frame.height() : (frame.height() + 1) / 2;
            for (int y = 0; y < height; ++y) {
                fwrite(frame.plane(plane) + size_t(y) * size_t(frame.planeStride(plane)), 1, size_t(width), pipe_);
            }
        }
        return true;
    }

private:
    FILE* pipe_ = nullptr;
};

// Draws the first `count` frames of the edit at its frame rate with
// `renderer`, and waits for them.
void drawEditFrames(const fs::path& source, const std::shared_ptr<const ExportSettings>& settings,
                    const ExportTimeMap& timeMap, int64_t count, ParallelFrameRenderer& renderer) {
    SourceFrameReader reader(source, 0, timeMap.clips.back().sourceEnd);
    ExportFrameMotion motion(settings);
    const double rate = settings->frameRate;
    for (int64_t n = 0; n < count; ++n) {
        const double t = std::min(double(n) / rate, timeMap.outputDuration);
        ExportFramePlan plan;
        plan.outputTime = t;
        plan.sourceTime = *sourceTimeForOutputTime(t, timeMap.clips, timeMap.outputDuration);
        plan.source = reader.frameAt(plan.sourceTime);
        const ExportFrameMotion::Step step = motion.advance(plan.sourceTime);
        plan.pointer = step.pointer;
        plan.zoom = step.zoom;
        renderer.submit(std::move(plan));
    }
    renderer.finish();
}

void renderReference(const Source& source, const ExportSettings& plain, QSize size, const fs::path& file) {
    const std::shared_ptr<const ExportSettings> settings = exportSettingsWithPictures(plain);
    const ExportTimeMap timeMap = readExportSource(source.file, *settings).timeMap;
    LosslessReference sink(file, size, settings->frameRate);
    const ExportFrameRendererFactory drawing =
        frameRendererFactory(RenderPipeline::morvelExact, settings, QSizeF(size));
    const ParallelFrameRenderer::Options options = ParallelFrameRenderer::Options{}.resolved();
    const auto frames = std::make_shared<platform::VideoFramePool>(size.width(), size.height(),
                                                                    platform::PixelFormat::yuv420p,
                                                                    size_t(options.framesInFlight));
    ParallelFrameRenderer renderer([&] { return std::make_unique<EncoderReadyFrameRenderer>(drawing(), frames); },
                                   sink, options);
    drawEditFrames(source.file, settings, timeMap, int64_t(timeMap.outputDuration * settings->frameRate - 0.001),
                   renderer);
}

// Runs ffmpeg and gives what it printed on its error stream.
QString ffmpegErrors(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments);
    ffmpeg.waitForFinished(-1);
    return QString::fromUtf8(ffmpeg.readAllStandardError());
}

struct Encoded {
    double ssim = 0;
    double seconds = 0;
};

// Encodes the lossless `reference` with ffmpeg's `encoder` arguments into
// `encoded`, timed, and compares the result with the reference.
Encoded encodeAndCompare(const QString& reference, const QStringList& encoder, const QString& encoded) {
    QElapsedTimer timer;
    timer.start();
    ffmpegErrors(QStringList{"-v", "error", "-y", "-i", reference} + encoder + QStringList{encoded});
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QString report =
        ffmpegErrors({"-i", encoded, "-i", reference, "-lavfi", "[0:v][1:v]ssim", "-f", "null", "-"});
    const int at = report.lastIndexOf("All:");
    return {at < 0 ? 0 : report.mid(at + 4).section(' ', 0, 0).toDouble(), seconds};
}

// The source's first edit frames drawn and kept losslessly; their size.
QSize keptReference(const Source& source, const ExportSettings& settings, const fs::path& reference) {
    const QSize size = timedExport(source, settings).outputSize.toSize();
    renderReference(source, settings, size, reference);
    return size;
}

int printPresetTable() {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    const ExportSettings settings = editedSettings(source, 30);
    const fs::path reference = workFolder() / "reference.mkv";
    const QSize size = keptReference(source, settings, reference);
    const QString referenceFile = QString::fromStdString(reference.string());
    const QString encoded = QString::fromStdString((workFolder() / "preset.mp4").string());
    const QString keyInterval = QString::number(keyFrameInterval(settings.frameRate, true));
    std::printf("codec  preset     SSIM      seconds\n");
    for (const bool hevc : {false, true}) {
        const QString bitrate =
            QString::number(videoBitrate(settings.frameRate, size.width(), size.height(), true, false, hevc));
        for (const char* preset : {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium"}) {
            QStringList encode{"-c:v", hevc ? "libx265" : "libx264", "-preset", preset, "-b:v", bitrate, "-bf", "3"};
            encode << (hevc ? QStringList{"-x265-params", "log-level=error:open-gop=0:keyint=" + keyInterval}
                            : QStringList{"-profile:v", "high", "-g", keyInterval, "-x264-params", "open-gop=0"});
            const Encoded result = encodeAndCompare(referenceFile, encode, encoded);
            std::printf("%-6s %-10s %.5f  %.1f\n", hevc ? "x265" : "x264", preset, result.ssim, result.seconds);
            std::fflush(stdout);
        }
    }
    return 0;
}

// The encoder's threads at 4K: Export4K's frames as drawn, kept losslessly,
// encoded as the export encodes them but for the threads: each its own
// frames, or slices of every frame.
int printThreadingTable() {
    const Source source = generatedRecording(3840, 2160, 60, 10);
    const ExportSettings settings = editedSettings(source, 30);
    const fs::path reference = workFolder() / "reference-4k.mkv";
    const QSize size = keptReference(source, settings, reference);
    const QString encoded = QString::fromStdString((workFolder() / "threads.mp4").string());
    const QStringList encode{"-c:v", "libx264", "-preset", kExportEncoderPreset, "-profile:v", "high", "-bf", "3",
                             "-b:v",
                             QString::number(videoBitrate(settings.frameRate, size.width(), size.height(), true,
                                                          false, false)),
                             "-g", QString::number(keyFrameInterval(settings.frameRate, true)), "-x264-params",
                             "open-gop=0"};
    std::printf("threads          SSIM      seconds\n");
    for (const int threads : {4, 8}) {
        for (const bool sliced : {false, true}) {
            const QStringList threading{"-threads", QString::number(threads), "-thread_type",
                                        sliced ? "slice" : "frame"};
            const Encoded result =
                encodeAndCompare(QString::fromStdString(reference.string()), encode + threading, encoded);
            std::printf("%d %-13s %.5f  %.1f\n", threads, sliced ? "sliced" : "frames", result.ssim, result.seconds);
            std::fflush(stdout);
        }
    }
    return 0;
}

// The GIF's quality: the Gif2088x1174 frames as the GIF exporter draws them,
// kept losslessly, against the exported GIF's frames (its size, PSNR and SSIM
// from ffmpeg's filters, frame by frame).

// Writes the BGRA frames it gets into ffmpeg's lossless FFV1.
class LosslessBgraReference : public ExportFrameSink {
public:
    LosslessBgraReference(const fs::path& file, QSize size) {
        const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt bgra -s " + std::to_string(size.width()) +
                                    "x" + std::to_string(size.height()) + " -i - -c:v ffv1 -pix_fmt bgr0 '" +
                                    file.string() + "'";
        pipe_ = popen(command.c_str(), "w");
    }
    ~LosslessBgraReference() override { pclose(pipe_); }
    bool append(const platform::VideoFrame& frame) override {
        for (int y = 0; y < frame.height(); ++y) {
            fwrite(frame.data() + size_t(y) * size_t(frame.stride()), 4, size_t(frame.width()), pipe_);
        }
        return true;
    }

private:
    FILE* pipe_ = nullptr;
};

int printGifQuality() {
    const Source source = generatedRecording(2088, 1174, 30, 16);
    ExportSettings plain = editedSettings(source, 30);
    ExportOptions options;
    options.format = ExportFormat::gif;
    applyExportOptions(plain, options);
    // Both kept beside the recordings for a look.
    const fs::path gif = source.file.parent_path() / "Quality.gif";
    GIFExporter exporter(source.file, gif, plain, GIFLoop::infinite);
    QElapsedTimer timer;
    timer.start();
    exporter.exportGif();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QSizeF size = exporter.outputSize();

    // Every frame of the 15 fps GIF is 6 or 7 cs after the one before: none
    // is left out.
    const std::shared_ptr<const ExportSettings> settings = exportSettingsWithPictures(plain);
    const ExportTimeMap timeMap = readExportSource(source.file, *settings).timeMap;
    const fs::path reference = source.file.parent_path() / "Quality reference.mkv";
    {
        LosslessBgraReference sink(reference, size.toSize());
        ParallelFrameRenderer renderer(
            [&] { return std::make_unique<ExactFrameRenderer>(settings, size, ZoomDrawing::onSourcePixels); }, sink,
            {});
        drawEditFrames(source.file, settings, timeMap, int64_t(std::ceil(timeMap.outputDuration * settings->frameRate)),
                       renderer);
    }
    const QString compared = ffmpegErrors(
        {"-i", QString::fromStdString(gif.string()), "-i", QString::fromStdString(reference.string()), "-lavfi",
         "[0:v]settb=1/15,setpts=N,format=rgb24[a];[1:v]settb=1/15,setpts=N,format=rgb24[b];"
         "[a]split[a1][a2];[b]split[b1][b2];"
         "[a1][b1]psnr;[a2][b2]ssim",
         "-f", "null", "-"});
    const int psnrAt = compared.lastIndexOf("average:");
    const int ssimAt = compared.lastIndexOf("All:");
    std::printf("size_MB=%.1f seconds=%.1f PSNR=%.2f SSIM=%.5f\n", double(fs::file_size(gif)) / 1e6, seconds,
                psnrAt < 0 ? 0 : compared.mid(psnrAt + 8).section(' ', 0, 0).toDouble(),
                ssimAt < 0 ? 0 : compared.mid(ssimAt + 4).section(' ', 0, 0).toDouble());
    return 0;
}

}  // namespace

BENCHMARK(Export1080p60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Export1080p60At60fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(WorkersInQtsGlobalPool)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Export4K)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Passthrough)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Gif2088x1174)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Gif2088x1174Unzoomed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ExportMemory1080pAnd4K)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "--export-peak") == 0) return exportAndPrintMemory(argv);
    if (argc == 2 && std::strcmp(argv[1], "--preset-table") == 0) return printPresetTable();
    if (argc == 2 && std::strcmp(argv[1], "--threading-table") == 0) return printThreadingTable();
    if (argc == 2 && std::strcmp(argv[1], "--gif-quality") == 0) return printGifQuality();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& line : stageLines) std::printf("%s\n", line.c_str());
    if (headline) std::printf("export_vs_ffmpeg=%.2f realtime=%.2f\n", headline->ratio, headline->realtime);
    return 0;
}
