#pragma once

// Small movies for the mix-down tests, written with the media layer's own
// writer, and readers of what a movie holds.

#include "platform/media/frame.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kestrova::testing {

struct ToneTrack {
    double frequency = 440;
    float amplitude = 0.3f;
};

// A 160x120 30 fps movie of `seconds` with one tone per audio track.
void writeToneMovie(const std::filesystem::path& movie, double seconds, const std::vector<ToneTrack>& tracks);

// Size and a checksum of every packet of the first video track, in file order.
std::vector<std::pair<int, uint32_t>> videoPacketChecksums(const std::filesystem::path& movie);

// The first audio track decoded by ffmpeg's command-line tool as 48 kHz
// interleaved stereo float samples.
std::vector<float> decodedAudio(const std::filesystem::path& movie);

// Strength of a frequency in the left channel of interleaved stereo samples (Goertzel), as an amplitude.
double toneAmplitude(const std::vector<float>& stereo, double frequency, int sampleRate = 48000);

// The files in a folder, by name.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

}  // namespace kestrova::testing
