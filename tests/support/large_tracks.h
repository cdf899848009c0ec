#pragma once

// Mouse side files far longer than a test recording's: `positions` samples
// at 60 Hz in the compact form (a side file is pretty-printed, but a file a
// user was sent need not be), each moving the pointer a little, and no
// clicks.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kestrova::testing {

inline void writeLongMouseTrack(const std::filesystem::path& file, int64_t positions) {
    std::ofstream out(file, std::ios::binary);
    std::string chunk = R"({"frameWidth":1920,"frameHeight":1080,"sampleRate":60,"clicks":[],"positions":[)";
    char sample[96];
    for (int64_t i = 0; i < positions; ++i) {
        const int length = std::snprintf(sample, sizeof sample, R"(%s{"timestamp":%.4f,"x":%d,"y":%d})",
                                         i > 0 ? "," : "", double(i) / 60, int(i % 1920), int(i % 1080));
        chunk.append(sample, size_t(length));
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk << "]}";
}

}  // namespace kestrova::testing
