#include "platform/media/gif_writer.h"

#include "platform/media/media_error.h"

#include <QRect>
#include <QThread>
#include <QThreadPool>

#include <gif_lib.h>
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

// The part of a frame that changed, ready to be written: its place, its
// palette (a power of two long, as GIF wants it, once complete) and one
// index per pixel.
struct EncodedFrame {
    QRect area;
    std::vector<GifColorType> palette;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    std::vector<GifByteType> indices;
};

// The changed pixels of a frame: RGBA, alpha 0 where the pixel is as before.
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
    liq_attr* attributes = liq_attr_create();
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
        if (!region.isFirst && frame.transparentIndex == NO_TRANSPARENT_COLOR) {
            frame.transparentIndex = int(frame.palette.size());
            frame.palette.push_back({0, 0, 0});
        }
    }
    if (result) liq_result_destroy(result);
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attributes);
    if (!remapped) throw MediaError("Cannot quantise a GIF frame");
    return frame;
}

// Whether a new colour looks the same as the one shown (kGifColourTolerance).
bool looksTheSame(const GifColorType& colour, const uint8_t* shown) {
    return std::abs(int(colour.Red) - int(shown[0])) <= kGifColourTolerance &&
           std::abs(int(colour.Green) - int(shown[1])) <= kGifColourTolerance &&
           std::abs(int(colour.Blue) - int(shown[2])) <= kGifColourTolerance;
}

// What the animation shows after the frames written so far, pixel by pixel.
class ShownPicture {
public:
    ShownPicture() = default;
    explicit ShownPicture(QSize size) : width_(size.width()), rgb_(size_t(size.width()) * size_t(size.height()) * 3) {}

    // Lays a quantised frame over the picture: its pixels that look the same
    // as what is shown become transparent, and the frame shrinks to the
    // rectangle of the rest. What shows stays within the tolerance of each
    // pixel's latest quantised colour, so errors never add up from frame to
    // frame.
    void layOver(EncodedFrame& frame) {
        const QRect area = frame.area;
        const int transparent = frame.transparentIndex;
        int left = area.width(), right = -1, top = area.height(), bottom = -1;
        for (int y = 0; y < area.height(); ++y) {
            GifByteType* index = frame.indices.data() + size_t(y) * size_t(area.width());
            uint8_t* shown = rgb_.data() + (size_t(area.top() + y) * size_t(width_) + size_t(area.left())) * 3;
            int first = -1, last = -1;
            int before = transparent;  // the index left of x
            for (int x = 0; x < area.width(); before = index[x], ++x, shown += 3) {
                if (index[x] == transparent) continue;
                const GifColorType& colour = frame.palette[index[x]];
                // Where writing the colour again continues a run, it is written:
                // runs of one index compress better than a mix of two.
                if (transparent != NO_TRANSPARENT_COLOR && index[x] != before && looksTheSame(colour, shown)) {
                    index[x] = GifByteType(transparent);
                    continue;
                }
                shown[0] = colour.Red;
                shown[1] = colour.Green;
                shown[2] = colour.Blue;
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
            std::vector<GifByteType> indices(size_t(kept.width()) * size_t(kept.height()));
            for (int y = 0; y < kept.height(); ++y) {
                const GifByteType* from =
                    frame.indices.data() + size_t(kept.top() + y) * size_t(area.width()) + size_t(kept.left());
                std::copy(from, from + kept.width(), indices.begin() + std::ptrdiff_t(y) * kept.width());
            }
            frame.indices = std::move(indices);
            frame.area = kept.translated(area.topLeft());
        }
    }

private:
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
// descriptor, its palette and the LZW-compressed pixels.
struct ImageBlock {
    std::vector<uint8_t> bytes;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// LZW-compresses a quantised frame with giflib, in memory, so that frames
// are compressed on several threads at once. giflib writes a whole file: its
// header and screen descriptor (13 bytes without a global palette) and the
// trailer byte are cut off.
ImageBlock imageBlock(const EncodedFrame& frame, QSize screen) {
    constexpr size_t kHeaderBytes = 13;
    std::vector<uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (!gif) throw MediaError(std::string("Cannot compress a GIF frame: ") + GifErrorString(error));
    ColorMapObject* colours = GifMakeMapObject(int(frame.palette.size()), frame.palette.data());
    const QRect& area = frame.area;
    bool written = colours && EGifPutScreenDesc(gif, screen.width(), screen.height(), 8, 0, nullptr) != GIF_ERROR &&
                   EGifPutImageDesc(gif, area.left(), area.top(), area.width(), area.height(), false, colours) !=
                       GIF_ERROR;
    auto* indices = const_cast<GifByteType*>(frame.indices.data());
    for (int y = 0; written && y < area.height(); ++y) {
        written = EGifPutLine(gif, indices + size_t(y) * size_t(area.width()), area.width()) != GIF_ERROR;
    }
    if (colours) GifFreeMapObject(colours);
    written = EGifCloseFile(gif, &error) != GIF_ERROR && written;
    if (!written || bytes.size() <= kHeaderBytes + 1) throw MediaError("Cannot compress a GIF frame");
    bytes.pop_back();
    bytes.erase(bytes.begin(), bytes.begin() + kHeaderBytes);
    return {std::move(bytes), frame.transparentIndex};
}

void putLittleEndian16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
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
                if (hasPrevious && pixel == before[x]) {
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                before[x] = pixel;
                out[0] = uint8_t(pixel >> 16);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel);
                out[3] = 255;
            }
        }
        hasPrevious = true;
        return region;
    }

    // A frame's changed region quantised, laid over the shown picture in its
    // turn and compressed: the block to write. Runs on the encoders.
    ImageBlock encoded(const ChangedRegion& region, int64_t turn) {
        if (region.area.isEmpty()) {
            turns.take(turn, [] {});
            return imageBlock(unchangedFrame(), QSize(settings.width, settings.height));
        }
        // The turn is taken whatever happens (memory running out included),
        // or the frames after this one would wait for it for ever.
        std::optional<EncodedFrame> frame;
        std::exception_ptr failure;
        try {
            frame = quantised(region);
        } catch (...) {
            failure = std::current_exception();
        }
        turns.take(turn, [&] {
            if (frame) shown.layOver(*frame);
        });
        if (failure) std::rethrow_exception(failure);
        frame->palette.resize(size_t(paletteLength(int(frame->palette.size()))), GifColorType{0, 0, 0});
        return imageBlock(*frame, QSize(settings.width, settings.height));
    }

    // The frame's control block (shown for `delay` centiseconds, then left
    // in place under the next frame; its transparent colour) and its image.
    void writeFrame(const ImageBlock& image, int64_t delay) {
        std::vector<uint8_t> control{0x21, 0xF9, 4};
        const bool transparent = image.transparentIndex != NO_TRANSPARENT_COLOR;
        control.push_back(uint8_t(DISPOSE_DO_NOT << 2 | (transparent ? 1 : 0)));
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

    auto task = std::make_shared<std::packaged_task<ImageBlock()>>(
        [&s, region = s.takeChangedRegion(frame), turn = s.frames] { return s.encoded(region, turn); });
    s.pending.push_back({timestamp, task->get_future()});
    s.encoders.start([task] { (*task)(); });
    s.lastTimestamp = timestamp;
    ++s.frames;
    s.writeReady(size_t(s.encoders.maxThreadCount()) + 1);
    return true;
}

void GifWriter::finish(double endTime) {
    State& s = *state_;
    if (s.finished) return;
    if (!s.lastTimestamp) throw MediaError("Cannot complete " + s.settings.path.string() + ": it has no frame");
    s.finished = true;
    s.writeReady(0);
    State::Pending& last = s.pending.front();
    s.writeFrame(last.block.get(), std::max<int64_t>(gifTimestamp(endTime) - last.start, 1));
    s.pending.clear();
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
