#include "platform/media/gif_lzw_encoder.h"
#include "support/decoded_gif.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace kestrova::platform {
namespace {

// A picture as the coder takes it: a palette, each pixel's index and the
// colour each pixel should have (RGBA).
struct Picture {
    int width = 0;
    int height = 0;
    int colourBits = 1;
    std::vector<GifColour> palette;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> source;
};

// A picture whose pixels should have exactly their palette colours.
Picture exactPicture(int width, int height, int colourBits, const std::function<int(int, int)>& indexAt) {
    Picture picture{width, height, colourBits, {}, {}, {}};
    for (int i = 0; i < 1 << colourBits; ++i) {
        // Colours far enough apart that no other comes within a tolerance.
        picture.palette.push_back({uint8_t(i * 37 % 256), uint8_t(i * 101 % 256), uint8_t(i * 59 % 256)});
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = indexAt(x, y);
            const GifColour& colour = picture.palette[size_t(index)];
            picture.indices.push_back(uint8_t(index));
            picture.source.insert(picture.source.end(), {colour.red, colour.green, colour.blue, 255});
        }
    }
    return picture;
}

// The picture's image data, as the coder writes it for `tolerance`; the
// picture's indices become the ones written.
std::vector<uint8_t> coded(Picture& picture, int tolerance) {
    GifFramePixels pixels;
    pixels.width = picture.width;
    pixels.height = picture.height;
    pixels.indices = picture.indices.data();
    pixels.palette = picture.palette.data();
    pixels.source = picture.source.data();
    pixels.sourceStride = std::ptrdiff_t(picture.width) * 4;
    std::vector<uint8_t> data;
    GifLzwEncoder(tolerance).encode(pixels, picture.colourBits, data);
    return data;
}

void putLittleEndian16(std::string& out, int value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

class GifLzwEncoderTest : public ::testing::Test {
protected:
    // The image data in a still GIF with the picture's palette, decoded by
    // FFmpeg: RGB.
    std::vector<uint8_t> decoded(const Picture& picture, const std::vector<uint8_t>& data) const {
        std::string gif = "GIF89a";
        putLittleEndian16(gif, picture.width);
        putLittleEndian16(gif, picture.height);
        gif += {char(0xF0 | (picture.colourBits - 1)), 0, 0};
        for (const GifColour& colour : picture.palette) gif += {char(colour.red), char(colour.green), char(colour.blue)};
        gif += {0x21, char(0xF9), 4, 0, 10, 0, 0, 0};
        gif += {0x2C, 0, 0, 0, 0};
        putLittleEndian16(gif, picture.width);
        putLittleEndian16(gif, picture.height);
        gif.push_back(0);
        gif.append(data.begin(), data.end());
        gif.push_back(0x3B);
        const std::filesystem::path file = std::filesystem::path(dir_.path().toStdString()) / "still.gif";
        std::ofstream(file, std::ios::binary) << gif;
        const auto frames = testing::decodedGif(file, picture.width, picture.height);
        return frames.size() == 1 ? frames[0].rgb : std::vector<uint8_t>{};
    }

    QTemporaryDir dir_;
};

// Without a loss the decoder gets every index back: pictures that keep the
// code width small, that fill the dictionary many times over (its restart and
// the 12-bit codes), long runs and the smallest picture and palette.
TEST_F(GifLzwEncoderTest, CodesPicturesWithoutALossExactly) {
    std::mt19937 random(7);
    std::vector<int> noise(300 * 200);
    for (int& index : noise) index = int(random() % 256);
    struct Case {
        const char* name;
        Picture picture;
    };
    std::vector<Case> cases = {
        {"two colours", exactPicture(50, 30, 1, [](int x, int y) { return (x / 3 + y) % 2; })},
        {"noise of 256 colours", exactPicture(300, 200, 8, [&](int x, int y) { return noise[size_t(y * 300 + x)]; })},
        {"runs", exactPicture(640, 100, 4, [](int x, int y) { return (x / 80 + y / 25) % 16; })},
        {"one pixel", exactPicture(1, 1, 1, [](int, int) { return 1; })},
    };
    for (Case& c : cases) {
        const std::vector<uint8_t> indices = c.picture.indices;
        const std::vector<uint8_t> rgb = decoded(c.picture, coded(c.picture, 0));
        EXPECT_EQ(c.picture.indices, indices) << c.name << ": no index has another of its colour";
        ASSERT_EQ(rgb.size(), indices.size() * 3) << c.name;
        for (size_t i = 0; i < indices.size(); ++i) {
            const GifColour& colour = c.picture.palette[indices[i]];
            ASSERT_EQ(std::vector<uint8_t>(rgb.begin() + std::ptrdiff_t(3 * i), rgb.begin() + std::ptrdiff_t(3 * i + 3)),
                      (std::vector<uint8_t>{colour.red, colour.green, colour.blue}))
                << c.name << ", pixel " << i;
        }
    }
}

// Noise: four colours, each in shades a few steps apart, at random.
Picture shadedNoise() {
    Picture picture{240, 120, 8, {}, {}, {}};
    const GifColour bases[4] = {{240, 240, 240}, {30, 30, 30}, {40, 120, 220}, {200, 60, 40}};
    for (const GifColour& base : bases) {
        for (int shade = 0; shade < 64; ++shade) {
            const int step = shade % 4 * 3 - (shade / 4 % 4) * 2;  // -6 ... 9
            picture.palette.push_back({uint8_t(base.red + step), uint8_t(base.green - step), uint8_t(base.blue + step)});
        }
    }
    std::mt19937 random(11);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int index = (x / 40 + y / 30) % 4 * 64 + int(random() % 64);
            const GifColour& colour = picture.palette[size_t(index)];
            picture.indices.push_back(uint8_t(index));
            picture.source.insert(picture.source.end(), {colour.red, colour.green, colour.blue, 255});
        }
    }
    return picture;
}

// Greys: steps of 10 (level, level + 10, level + 1, level + 11 ...) above a
// smooth gradient of the same levels (each pixel one step from its
// neighbours at most), whose strings the coder has seen only with the steps.
Picture stepsAboveAGradient() {
    Picture picture = exactPicture(240, 120, 8, [](int x, int y) { return x / 2 + (y < 40 ? x % 2 * 10 : 0); });
    for (int i = 0; i < 256; ++i) picture.palette[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    for (size_t i = 0; i < picture.indices.size(); ++i) {
        std::fill_n(picture.source.begin() + std::ptrdiff_t(4 * i), 3, picture.indices[i]);
    }
    return picture;
}

// Pixels written in a nearby colour stay within the tolerance of their own
// (noise), and within 2 where the picture is smooth (the gradient under the
// steps, but for its first row): the indices returned are the ones the
// decoder shows, and the data is smaller than without the loss.
TEST_F(GifLzwEncoderTest, WritesAPixelInANearbyColourOnlyWithinTheErrorAllowed) {
    struct Case {
        const char* name;
        Picture picture;
        int tolerance;
        int allowed;
        int firstRowMeasured;
    };
    std::vector<Case> cases = {{"noise", shadedNoise(), 6, 6, 0}, {"gradient", stepsAboveAGradient(), 12, 2, 41}};
    for (Case& c : cases) {
        Picture& picture = c.picture;
        Picture exact = picture;
        const size_t exactBytes = coded(exact, 0).size();
        const std::vector<uint8_t> data = coded(picture, c.tolerance);
        EXPECT_LT(data.size(), exactBytes) << c.name;

        const std::vector<uint8_t> rgb = decoded(picture, data);
        ASSERT_EQ(rgb.size(), picture.indices.size() * 3) << c.name;
        int worst = 0;
        for (size_t i = 0; i < picture.indices.size(); ++i) {
            const GifColour& written = picture.palette[picture.indices[i]];
            ASSERT_EQ(std::vector<uint8_t>(rgb.begin() + std::ptrdiff_t(3 * i), rgb.begin() + std::ptrdiff_t(3 * i + 3)),
                      (std::vector<uint8_t>{written.red, written.green, written.blue}))
                << c.name << ": pixel " << i << " is not shown with the index returned";
            if (int(i) / picture.width < c.firstRowMeasured) continue;
            for (int channel = 0; channel < 3; ++channel) {
                const size_t at = size_t(channel);
                worst = std::max(worst, std::abs(int(rgb[3 * i + at]) - int(picture.source[4 * i + at])));
            }
        }
        EXPECT_LE(worst, c.allowed) << c.name;
        EXPECT_GT(worst, 0) << c.name << ": no pixel was written in a nearby colour";
    }
}

}  // namespace
}  // namespace kestrova::platform
