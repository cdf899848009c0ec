/*
 * Checks the BGRA to 4:2:0 converter three ways: against fixed colours, against the BT.709
 * limited-range formula on random pixels, and on a converted part of a picture. Each test fills a
 * Pictures' BGRA bytes and calls convert or convertAll, which hand the three planes and their
 * strides to yuv420FromBgra. The planes start zeroed, so bytes the converter never writes stay 0
 * and can be told apart.
 */
#include "platform/media/yuv_from_bgra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kestrova::platform {
namespace {

// A BGRA picture with its three planes, sized for 4:2:0 of any width and height.
struct Pictures {
    int width;
    int height;
    std::vector<uint8_t> bgra;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;

    // Members initialise in declaration order, so width and height are set before u calls
    // chromaWidth(), and u is sized before v copies its size.
    Pictures(int w, int h)
        : width(w), height(h), bgra(size_t(w * h * 4)), y(size_t(w * h), 0), u(size_t(chromaWidth() * chromaHeight()), 0),
          v(u.size(), 0) {}
    // Rounds up, so an odd dimension still gets a chroma sample for its last column or row: a
    // width of 37 gives 19.
    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }
    uint8_t* pixel(int x, int yy) { return bgra.data() + size_t(yy * width + x) * 4; }

    void convert(PixelSpan rows, PixelSpan columns) {
        uint8_t* const planes[3] = {y.data(), u.data(), v.data()};
        const int strides[3] = {width, chromaWidth(), chromaWidth()};
        yuv420FromBgra(bgra.data(), width * 4, width, height, rows, columns, planes, strides);
    }
    void convertAll() { convert({0, height}, {0, width}); }
};

TEST(YuvFromBgra, GivesTheBt709LimitedRangeValuesOfKnownColours) {
    struct Case {
        uint8_t r, g, b;
        int y, u, v;
    };
    // Red worked through: luma is 0.2126 * 255 = 54.21, so Y = 16 + 54.21 * 219 / 255 = 62.6,
    // which rounds to 63; U = 128 + (0 - 54.21) / 1.8556 * 224 / 255 = 102.3, which rounds to 102.
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},      {255, 255, 255, 235, 128, 128}, {255, 0, 0, 63, 102, 240},
        {0, 255, 0, 173, 42, 26},     {0, 0, 255, 32, 240, 118},      {128, 128, 128, 126, 128, 128},
    };
    for (const Case& c : cases) {
        Pictures pictures(4, 2);
        for (int i = 0; i < 8; ++i) {
            uint8_t* p = pictures.bgra.data() + i * 4;
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = i % 2 ? 0 : 255;  // alpha plays no part
        }
        pictures.convertAll();
        const int rgb[3] = {c.r, c.g, c.b};
        // Every pixel has the same colour, so one luma sample (x 1, row 1) and one chroma sample
        // (column 1) stand for all of them.
        EXPECT_EQ(pictures.y[5], c.y) << rgb[0] << "," << rgb[1] << "," << rgb[2];
        EXPECT_EQ(pictures.u[1], c.u) << rgb[0] << "," << rgb[1] << "," << rgb[2];
        EXPECT_EQ(pictures.v[1], c.v) << rgb[0] << "," << rgb[1] << "," << rgb[2];
    }
}

// Odd sizes: the last column and row stand in for their missing partners.
TEST(YuvFromBgra, MatchesTheExactFormulaOnNoiseOfOddSize) {
    Pictures pictures(37, 9);
    std::mt19937 random(7);
    for (uint8_t& byte : pictures.bgra) byte = uint8_t(random());
    pictures.convertAll();

    // Coordinates past the last column or row are clamped to it, and that is how the expected
    // values treat an odd-sized picture's missing partners.
    const auto channel = [&](int x, int y, int c) {
        return double(pictures.pixel(std::min(x, pictures.width - 1), std::min(y, pictures.height - 1))[c]);
    };
    const double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    for (int y = 0; y < pictures.height; ++y) {
        for (int x = 0; x < pictures.width; ++x) {
            const double luma = kr * channel(x, y, 2) + kg * channel(x, y, 1) + kb * channel(x, y, 0);
            EXPECT_NEAR(pictures.y[size_t(y * pictures.width + x)], 16 + luma * 219 / 255, 0.51) << x << "," << y;
        }
    }
    // Each chroma sample is checked against the formula applied to the mean of its 2x2 RGB block;
    // in the 37-wide picture, chroma column 18 averages column 36 with itself.
    for (int cy = 0; cy < pictures.chromaHeight(); ++cy) {
        for (int cx = 0; cx < pictures.chromaWidth(); ++cx) {
            double r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    r += channel(2 * cx + dx, 2 * cy + dy, 2) / 4;
                    g += channel(2 * cx + dx, 2 * cy + dy, 1) / 4;
                    b += channel(2 * cx + dx, 2 * cy + dy, 0) / 4;
                }
            const double luma = kr * r + kg * g + kb * b;
            const size_t at = size_t(cy * pictures.chromaWidth() + cx);
            EXPECT_NEAR(pictures.u[at], 128 + (b - luma) / (2 * (1 - kb)) * 224 / 255, 0.51) << cx << "," << cy;
            EXPECT_NEAR(pictures.v[at], 128 + (r - luma) / (2 * (1 - kr)) * 224 / 255, 0.51) << cx << "," << cy;
        }
    }
}

// A part is converted from even rows and columns on, so its chroma is the
// whole picture's there; nothing outside it is touched.
TEST(YuvFromBgra, ConvertsAPartAsTheWholeDoesThere) {
    Pictures whole(40, 12);
    std::mt19937 random(3);
    for (uint8_t& byte : whole.bgra) byte = uint8_t(random());
    Pictures part = whole;
    whole.convertAll();
    // Rows 3 to 8 widen to 2 to 8, and columns 5 to 17 widen to 4 to 18, both to even bounds; in
    // chroma that is rows 1 to 4 and columns 2 to 9, all ends exclusive.
    part.convert({3, 8}, {5, 17});

    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            const bool inside = y >= 2 && y < 8 && x >= 4 && x < 18;
            const size_t at = size_t(y * whole.width + x);
            EXPECT_EQ(part.y[at], inside ? whole.y[at] : 0) << x << "," << y;
        }
    }
    for (int cy = 0; cy < whole.chromaHeight(); ++cy) {
        for (int cx = 0; cx < whole.chromaWidth(); ++cx) {
            const bool inside = cy >= 1 && cy < 4 && cx >= 2 && cx < 9;
            const size_t at = size_t(cy * whole.chromaWidth() + cx);
            EXPECT_EQ(part.u[at], inside ? whole.u[at] : 0) << cx << "," << cy;
            EXPECT_EQ(part.v[at], inside ? whole.v[at] : 0) << cx << "," << cy;
        }
    }
}

}  // namespace
}  // namespace kestrova::platform
