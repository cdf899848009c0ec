// Reading the track side files of long recordings: a mouse track of a given
// length of pointer samples at 60 Hz, in the pretty-printed form the recorder
// writes, read back whole as the editor does when it opens the recording.
// Each run reports the time and the peak of resident memory above what the
// process held before the read, beside the track's own size in memory.
//
// Read through a document tree, 1 and 3 hours took 3.1 s and 8.5 s with
// peaks of 185 and 447 MB (26 and 21 times the track); read straight into the
// track from the file a piece at a time, 0.53 s and 1.4 s with peaks of 15
// and 49 MB, within 1.5 times the track's storage (8 cores shared with other
// builds; RelWithDebInfo).

#include "records/mouse_track_data.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kestrova;

namespace {

// This process's resident memory in bytes, now ("VmRSS:") or at its peak
// since the last reset ("VmHWM:").
double statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) * 1024;
    }
    return 0;
}

void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A pointer track of `samples` positions at 60 Hz with a click every second,
// written as the recorder writes it.
void writeMouseTrack(const std::filesystem::path& file, int64_t samples) {
    std::ofstream out(file, std::ios::binary);
    out << "{\n  \"positions\" : [\n";
    char line[256];
    for (int64_t i = 0; i < samples; ++i) {
        const double t = double(i) / 60;
        std::snprintf(line, sizeof line,
                      "%s    {\n      \"timestamp\" : %.17g,\n      \"x\" : %.17g,\n      \"y\" : %.17g,\n"
                      "      \"cursorShape\" : \"arrow\"\n    }",
                      i > 0 ? ",\n" : "", t, 960.25 + double(i % 1000) / 7, 540.5 + double(i % 777) / 3);
        out << line;
    }
    out << "\n  ],\n  \"clicks\" : [\n";
    const int64_t clicks = samples / 60;
    for (int64_t i = 0; i < clicks; ++i) {
        std::snprintf(line, sizeof line,
                      "%s    {\n      \"timestamp\" : %.17g,\n      \"x\" : 100.5,\n      \"y\" : 200.5,\n"
                      "      \"isLeftClick\" : true\n    }",
                      i > 0 ? ",\n" : "", double(i));
        out << line;
    }
    out << "\n  ],\n  \"sourceKind\" : \"screen\",\n  \"frameWidth\" : 1920,\n  \"frameHeight\" : 1080,\n"
           "  \"sampleRate\" : 60\n}";
}

// Arguments: hours of recording.
void MouseTrackRead(benchmark::State& state) {
    const int64_t samples = state.range(0) * 3600 * 60;
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "Take_mouse.json";
    writeMouseTrack(file, samples);
    double peak = 0;
    double trackBytes = 0;
    for (auto _ : state) {
        const double before = statusBytes("VmRSS:");
        resetPeakMemory();
        const MouseTrackData track = MouseTrackData::read(file);
        peak = std::max(peak, statusBytes("VmHWM:") - before);
        trackBytes = double(track.positions.capacity() * sizeof(MousePositionSample) +
                            track.clicks.capacity() * sizeof(MouseClickEvent));
        benchmark::DoNotOptimize(track.positions.data());
    }
    state.counters["fileMB"] = double(std::filesystem::file_size(file)) / 1e6;
    state.counters["peakMB"] = peak / 1e6;
    state.counters["trackMB"] = trackBytes / 1e6;
}

}  // namespace

BENCHMARK(MouseTrackRead)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
