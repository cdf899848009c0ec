#include "platform/media/gif_writer.h"

#include "platform/media/gif_lzw_encoder.h"
#include "platform/media/media_error.h"
#include "platform/media/quantiser_blocks.h"

#include <QRect>
#include <QThread>
#include <QThreadPool>

#include <libimagequant.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::platform {

namespace {

// The quantised colours are not dithered: dithering's noise changes from
// frame to frame and compresses badly, and on screen pictures it scores
// below plain nearest colours (the GIF quality table of export_bench).
constexpr float kDithering = 0;
// libimagequant's speed (1 ... 10): the fastest whose colours still hold
// screen text and gradients.
constexpr int kQuantiserSpeed = 8;
// libimagequant's quality target (0 ... 100): a frame gets the fewest colours
// that reach it, which compress better than a full palette; 80 keeps the
// frames' SSIM where full palettes with dithering had it.
constexpr int kQuantiserQuality = 80;

constexpr int kNoTransparentIndex = -1;

// The part of a frame that changed, ready to be written: its place, its
// palette (a power of two long, as GIF wants it, once complete) and one
// index per pixel.
struct EncodedFrame {
    QRect area;
    std::vector<GifColour> palette;
    int transparentIndex = kNoTransparentIndex;
    std::vector<uint8_t> indices;
};

// The changed pixels of a frame: RGBA, alpha 0 where the pixel is as before
// (its colour is kept: the LZW coder measures against it, while the
// quantiser leaves out a transparent pixel's colour).
struct ChangedRegion {
    QRect area;  // empty when nothing changed
    std::vector<uint8_t> rgba;
    bool isFirst = false;  // the animation's first frame: nothing shows through
};

int paletteLength(int colours) {
    int length = 2;
    while (length < colours) length *= 2;
    return length;
}

int bitsOf(int paletteLength) {
    int bits = 1;
    while (1 << bits < paletteLength) ++bits;
    return bits;
}

// A frame without any change: one transparent pixel.
EncodedFrame unchangedFrame() {
    EncodedFrame frame;
    frame.area = QRect(0, 0, 1, 1);
    frame.palette = {{0, 0, 0}, {0, 0, 0}};
    frame.transparentIndex = 0;
    frame.indices = {0};
    return frame;
}

// The changed pixels quantised to a palette of their own. After the first
// frame the palette always has a transparent colour (one of the 256 is kept
// for it), so that the pixels that end up as on screen can show through.
EncodedFrame quantised(const ChangedRegion& region) {
    liq_attr* attributes = liq_attr_create_with_allocator(allocateQuantiserBlock, freeQuantiserBlock);
    if (!attributes) throw MediaError("Out of memory for a GIF frame");
    liq_set_max_colors(attributes, region.isFirst ? 256 : 255);
    liq_set_speed(attributes, kQuantiserSpeed);
    liq_set_quality(attributes, 0, kQuantiserQuality);
    liq_image* image = liq_image_create_rgba(attributes, region.rgba.data(), region.area.width(), region.area.height(), 0);
    liq_result* result = nullptr;
    const liq_error quantising = image ? liq_image_quantize(image, attributes, &result) : LIQ_OUT_OF_MEMORY;
    EncodedFrame frame;
    frame.area = region.area;
    frame.indices.resize(size_t(region.area.width()) * size_t(region.area.height()));
    const bool remapped = quantising == LIQ_OK && liq_set_dithering_level(result, kDithering) == LIQ_OK &&
                          liq_write_remapped_image(result, image, frame.indices.data(), frame.indices.size()) == LIQ_OK;
    if (remapped) {
        const liq_palette* palette = liq_get_palette(result);
        for (unsigned i = 0; i < palette->count; ++i) {
            const liq_color& colour = palette->entries[i];
            frame.palette.push_back({colour.r, colour.g, colour.b});
            if (colour.a == 0 && !region.isFirst) frame.transparentIndex = int(i);
        }
        if (!region.isFirst && frame.transparentIndex == kNoTransparentIndex) {
            frame.transparentIndex = int(frame.palette.size());
            frame.palette.push_back({0, 0, 0});
        }
    }
    if (result) liq_result_destroy(result);
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attributes);
    if (!remapped) throw MediaError("Cannot quantise a GIF frame");
    frame.palette.resize(size_t(paletteLength(int(frame.palette.size()))));
    return frame;
}

// Whether a new colour looks the same as the one shown (kGifColourTolerance).
bool looksTheSame(const GifColour& colour, const uint8_t* shown) {
    return std::abs(int(colour.red) - int(shown[0])) <= kGifColourTolerance &&
           std::abs(int(colour.green) - int(shown[1])) <= kGifColourTolerance &&
           std::abs(int(colour.blue) - int(shown[2])) <= kGifColourTolerance;
}

// What the animation shows after the frames written so far, pixel by pixel,
// but for the LZW coder's loss: each pixel's latest colour as quantised (the
// coder may write a changed pixel in another colour within its tolerance of
// the source). Frames are compared with it in order; their coding needs
// nothing of it, so it runs for several frames at once.
class ShownPicture {
public:
    ShownPicture() = default;
    explicit ShownPicture(QSize size) : width_(size.width()), rgb_(size_t(size.width()) * size_t(size.height()) * 3) {}

    // Makes the pixels of a quantised frame that look the same as what is
    // shown transparent and shrinks the frame to the rectangle of the rest.
    // What shows stays within the tolerance of each pixel's latest quantised
    // colour (and the coder's loss of the source it was written for), so
    // errors never add up from frame to frame.
    void leaveOutUnchanged(EncodedFrame& frame) const {
        const QRect area = frame.area;
        const int transparent = frame.transparentIndex;
        if (transparent == kNoTransparentIndex) return;
        int left = area.width(), right = -1, top = area.height(), bottom = -1;
        for (int y = 0; y < area.height(); ++y) {
            uint8_t* index = frame.indices.data() + size_t(y) * size_t(area.width());
            const uint8_t* shown = at(QPoint(area.left(), area.top() + y));
            int first = -1, last = -1;
            int before = transparent;  // the index left of x
            for (int x = 0; x < area.width(); before = index[x], ++x, shown += 3) {
                if (index[x] == transparent) continue;
                // Where writing the colour again continues a run, it is written:
                // runs of one index compress better than a mix of two.
                if (index[x] != before && looksTheSame(frame.palette[index[x]], shown)) {
                    index[x] = uint8_t(transparent);
                    continue;
                }
                if (first < 0) first = x;
                last = x;
            }
            if (first < 0) continue;
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0) {
            frame = unchangedFrame();
            return;
        }
        const QRect kept(QPoint(left, top), QPoint(right, bottom));
        if (kept.size() != area.size()) {
            std::vector<uint8_t> indices(size_t(kept.width()) * size_t(kept.height()));
            for (int y = 0; y < kept.height(); ++y) {
                const uint8_t* from =
                    frame.indices.data() + size_t(kept.top() + y) * size_t(area.width()) + size_t(kept.left());
                std::copy(from, from + kept.width(), indices.begin() + std::ptrdiff_t(y) * kept.width());
            }
            frame.indices = std::move(indices);
            frame.area = kept.translated(area.topLeft());
        }
    }

    // Lays a frame as written over the picture.
    void show(const EncodedFrame& frame) {
        const QRect area = frame.area;
        const uint8_t* index = frame.indices.data();
        for (int y = 0; y < area.height(); ++y) {
            uint8_t* shown = at(QPoint(area.left(), area.top() + y));
            for (int x = 0; x < area.width(); ++x, ++index, shown += 3) {
                if (*index == frame.transparentIndex) continue;
                const GifColour& colour = frame.palette[*index];
                shown[0] = colour.red;
                shown[1] = colour.green;
                shown[2] = colour.blue;
            }
        }
    }

private:
    const uint8_t* at(QPoint point) const { return rgb_.data() + offset(point); }
    uint8_t* at(QPoint point) { return rgb_.data() + offset(point); }
    size_t offset(QPoint point) const { return (size_t(point.y()) * size_t(width_) + size_t(point.x())) * 3; }

    int width_ = 0;
    std::vector<uint8_t> rgb_;
};

// Lets frames quantised on several threads at once take their turns at the
// shown picture in the animation's order.
class Turns {
public:
    // Waits until the turns before `turn` were taken, runs `work` and passes
    // the turn on (also when `work` throws).
    template <typename Work>
    void take(int64_t turn, Work&& work) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return next_ == turn; });
        struct Pass {
            Turns& turns;
            ~Pass() {
                ++turns.next_;
                turns.changed_.notify_all();
            }
        } pass{*this};
        work();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t next_ = 0;
};

// A frame as stored in the file, but for its control block: the image
// descriptor, its palette and the LZW-coded pixels.
struct ImageBlock {
    std::vector<uint8_t> bytes;
    int transparentIndex = kNoTransparentIndex;
};

void putLittleEndian16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

// The image descriptor of a frame and its local palette.
std::vector<uint8_t> imageHeader(const EncodedFrame& frame) {
    std::vector<uint8_t> bytes{0x2C};
    putLittleEndian16(bytes, frame.area.left());
    putLittleEndian16(bytes, frame.area.top());
    putLittleEndian16(bytes, frame.area.width());
    putLittleEndian16(bytes, frame.area.height());
    bytes.push_back(uint8_t(0x80 | (bitsOf(int(frame.palette.size())) - 1)));
    for (const GifColour& colour : frame.palette) bytes.insert(bytes.end(), {colour.red, colour.green, colour.blue});
    return bytes;
}

// Runs a step of the writing; memory running out for a frame fails the GIF
// like any other failure to write it.
template <typename Step>
void withinMemory(const std::filesystem::path& path, Step&& step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        throw MediaError("Not enough memory to write " + path.string());
    }
}

}  // namespace

int64_t gifTimestamp(double seconds) { return std::llround(seconds * 100); }

struct GifWriter::State {
    GifWriterSettings settings;
    std::FILE* file = nullptr;
    int writeErrno = 0;  // why the last write failed

    std::vector<uint32_t> previous;  // the last appended frame's pixels
    bool hasPrevious = false;
    ShownPicture shown;
    Turns turns;
    QThreadPool encoders;
    // Frames being quantised and compressed (or done), in order, with their
    // start times.
    struct Pending {
        int64_t start = 0;
        std::future<ImageBlock> block;
    };
    std::deque<Pending> pending;
    std::optional<int64_t> lastTimestamp;
    int64_t frames = 0;
    bool finished = false;

    ~State() {
        for (Pending& frame : pending) {
            if (frame.block.valid()) frame.block.wait();
        }
        releaseQuantiserBlocks();
        if (file) std::fclose(file);
    }

    [[noreturn]] void fail(const std::string& what) const {
        const std::string reason = writeErrno ? std::strerror(writeErrno) : "unknown error";
        throw MediaError(what + " " + settings.path.string() + ": " + reason);
    }

    void write(const std::vector<uint8_t>& bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            writeErrno = errno ? errno : EIO;
            fail("Cannot write");
        }
    }

    // The header, the screen (no global palette: every frame has its own)
    // and, for an endless animation, the loop extension.
    void writeHeader() {
        std::vector<uint8_t> bytes{'G', 'I', 'F', '8', '9', 'a'};
        putLittleEndian16(bytes, settings.width);
        putLittleEndian16(bytes, settings.height);
        bytes.insert(bytes.end(), {0x70, 0, 0});
        if (settings.loopForever) {
            bytes.insert(bytes.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0,
                                       0, 0});
        }
        write(bytes);
    }

    // The rectangle in which `frame` differs from the frame before, as RGBA;
    // the frame becomes the one before.
    ChangedRegion takeChangedRegion(const VideoFrame& frame) {
        const int width = settings.width;
        const int height = settings.height;
        const auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(frame.data() + size_t(y) * frame.stride()); };
        const auto shown = [&](int y) { return previous.data() + size_t(y) * size_t(width); };
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y) {
            const uint32_t* now = row(y);
            const uint32_t* before = shown(y);
            if (hasPrevious && std::memcmp(now, before, size_t(width) * 4) == 0) continue;
            int first = 0;
            int last = width - 1;
            if (hasPrevious) {
                while (now[first] == before[first]) ++first;
                while (now[last] == before[last]) --last;
            }
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        ChangedRegion region;
        region.isFirst = !hasPrevious;
        if (right >= 0) {
            region.area = QRect(QPoint(left, top), QPoint(right, bottom));
            region.rgba.resize(size_t(region.area.width()) * size_t(region.area.height()) * 4);
        }
        uint8_t* out = region.rgba.data();
        for (int y = top; y <= bottom; ++y) {
            const uint32_t* now = row(y);
            uint32_t* before = shown(y);
            for (int x = left; x <= right; ++x, out += 4) {
                const uint32_t pixel = now[x];
                out[0] = uint8_t(pixel >> 16);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel);
                out[3] = hasPrevious && pixel == before[x] ? 0 : 255;
                before[x] = pixel;
            }
        }
        hasPrevious = true;
        return region;
    }

    // A frame's changed region quantised, in its turn laid over the shown
    // picture, and LZW-coded: the block to write. Runs on the encoders.
    ImageBlock encoded(const ChangedRegion& region, int64_t turn) {
        // The turn is taken whatever happens (memory running out included),
        // or the frames after this one would wait for it for ever.
        std::optional<EncodedFrame> frame;
        std::exception_ptr failure;
        try {
            frame = region.area.isEmpty() ? unchangedFrame() : quantised(region);
        } catch (...) {
            failure = std::current_exception();
        }
        turns.take(turn, [&] {
            if (!frame || region.area.isEmpty()) return;
            shown.leaveOutUnchanged(*frame);
            shown.show(*frame);
        });
        if (failure) std::rethrow_exception(failure);
        return coded(*frame, region);
    }

    // A frame as it goes into the file.
    static ImageBlock coded(EncodedFrame& frame, const ChangedRegion& region) {
        ImageBlock block{imageHeader(frame), frame.transparentIndex};
        // A frame that turned out unchanged has no source: its one
        // transparent pixel is coded as it is.
        static constexpr uint8_t kNoSource[4] = {};
        const QPoint inRegion = frame.area.topLeft() - region.area.topLeft();
        GifFramePixels pixels;
        pixels.width = frame.area.width();
        pixels.height = frame.area.height();
        pixels.indices = frame.indices.data();
        pixels.palette = frame.palette.data();
        pixels.transparentIndex = frame.transparentIndex;
        pixels.sourceStride = std::ptrdiff_t(region.area.width()) * 4;
        pixels.source = region.area.contains(frame.area)
                            ? region.rgba.data() + inRegion.y() * pixels.sourceStride + std::ptrdiff_t(inRegion.x()) * 4
                            : kNoSource;
        GifLzwEncoder(kGifSourceTolerance).encode(pixels, bitsOf(int(frame.palette.size())), block.bytes);
        return block;
    }

    // The frame's control block (shown for `delay` centiseconds, then left
    // in place under the next frame; its transparent colour) and its image.
    void writeFrame(const ImageBlock& image, int64_t delay) {
        std::vector<uint8_t> control{0x21, 0xF9, 4};
        const bool transparent = image.transparentIndex != kNoTransparentIndex;
        // Disposal 1: the frame stays in place under the next one.
        control.push_back(uint8_t(1 << 2 | (transparent ? 1 : 0)));
        putLittleEndian16(control, int(std::clamp<int64_t>(delay, 1, 65535)));
        control.push_back(uint8_t(transparent ? image.transparentIndex : 0));
        control.push_back(0);
        write(control);
        write(image.bytes);
    }

    // Writes the frames whose successor is known, waiting for their
    // quantising while more than `waiting` frames are in flight.
    void writeReady(size_t waiting) {
        while (pending.size() > 1) {
            Pending& front = pending.front();
            if (pending.size() <= waiting &&
                front.block.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                return;
            }
            const ImageBlock image = front.block.get();
            const int64_t delay = pending[1].start - front.start;
            pending.pop_front();
            writeFrame(image, delay);
        }
    }
};

GifWriter::GifWriter(GifWriterSettings settings) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.settings = std::move(settings);
    const GifWriterSettings& g = s.settings;
    if (g.width <= 0 || g.height <= 0 || g.width > 65535 || g.height > 65535) {
        throw MediaError("Cannot write a GIF of " + std::to_string(g.width) + "x" + std::to_string(g.height));
    }
    s.previous.resize(size_t(g.width) * size_t(g.height));
    s.shown = ShownPicture(QSize(g.width, g.height));
    s.file = std::fopen(g.path.c_str(), "wbe");
    if (!s.file) {
        s.writeErrno = errno;
        s.fail("Cannot create");
    }
    s.writeHeader();
    s.encoders.setMaxThreadCount(std::max(QThread::idealThreadCount(), 1));
}

GifWriter::~GifWriter() = default;

bool GifWriter::append(const VideoFrame& frame) {
    State& s = *state_;
    if (s.finished) throw MediaError("The GIF is already complete");
    if (!frame.isValid() || frame.format() != PixelFormat::bgra || frame.width() != s.settings.width ||
        frame.height() != s.settings.height) {
        throw MediaError("A GIF frame must be BGRA of the GIF's size");
    }
    const int64_t timestamp = gifTimestamp(frame.time());
    if (s.lastTimestamp && timestamp < *s.lastTimestamp + kMinimumGifFrameDelay) return false;

    withinMemory(s.settings.path, [&] {
        auto task = std::make_shared<std::packaged_task<ImageBlock()>>(
            [&s, region = s.takeChangedRegion(frame), turn = s.frames] { return s.encoded(region, turn); });
        s.pending.push_back({timestamp, task->get_future()});
        s.encoders.start([task] { (*task)(); });
        s.lastTimestamp = timestamp;
        ++s.frames;
        s.writeReady(size_t(s.encoders.maxThreadCount()) + 1);
    });
    return true;
}

void GifWriter::finish(double endTime) {
    State& s = *state_;
    if (s.finished) return;
    if (!s.lastTimestamp) throw MediaError("Cannot complete " + s.settings.path.string() + ": it has no frame");
    s.finished = true;
    withinMemory(s.settings.path, [&] {
        s.writeReady(0);
        State::Pending& last = s.pending.front();
        s.writeFrame(last.block.get(), std::max<int64_t>(gifTimestamp(endTime) - last.start, 1));
        s.pending.clear();
    });
    s.write({0x3B});
    const bool flushed = std::fflush(s.file) == 0;
    if (!flushed) s.writeErrno = errno;
    const bool closed = std::fclose(s.file) == 0;
    if (!closed && !s.writeErrno) s.writeErrno = errno;
    s.file = nullptr;
    if (!flushed || !closed) s.fail("Cannot complete");
}

int64_t GifWriter::framesWritten() const { return state_->frames; }

}  // namespace kestrova::platform
