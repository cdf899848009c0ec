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
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::platform {

namespace {

// How strongly the quantised colours are dithered: enough to keep gradients
// smooth, little enough to keep flat screen areas flat (and small).
constexpr float kDithering = 0.5f;
// libimagequant's speed (1 ... 10): the fastest whose colours still hold
// screen text and gradients.
constexpr int kQuantiserSpeed = 8;

// The part of a frame that changed, ready to be written: its place, its
// palette (a power of two long, as GIF wants it) and one index per pixel.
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
    bool anyUnchanged = false;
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

EncodedFrame quantised(const ChangedRegion& region) {
    if (region.area.isEmpty()) return unchangedFrame();
    liq_attr* attributes = liq_attr_create();
    if (!attributes) throw MediaError("Out of memory for a GIF frame");
    liq_set_max_colors(attributes, 256);
    liq_set_speed(attributes, kQuantiserSpeed);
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
        frame.palette.assign(size_t(paletteLength(int(palette->count))), GifColorType{0, 0, 0});
        for (unsigned i = 0; i < palette->count; ++i) {
            const liq_color& colour = palette->entries[i];
            frame.palette[i] = {colour.r, colour.g, colour.b};
            if (colour.a == 0 && region.anyUnchanged) frame.transparentIndex = int(i);
        }
    }
    if (result) liq_result_destroy(result);
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attributes);
    if (!remapped) throw MediaError("Cannot quantise a GIF frame");
    return frame;
}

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
                    region.anyUnchanged = true;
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

    const QSize screen(s.settings.width, s.settings.height);
    auto task = std::make_shared<std::packaged_task<ImageBlock()>>(
        [region = s.takeChangedRegion(frame), screen] { return imageBlock(quantised(region), screen); });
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
