#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova::platform {

enum class PixelFormat {
    bgra,  // 4 bytes per pixel, B G R A in memory
    nv12,  // Y plane, then interleaved CbCr plane at half resolution
    // Y plane, then the Cb and the Cr plane at half resolution and half the
    // stride: what the encoders take without a conversion.
    yuv420p,
};

// Rows or columns [first, end) of a picture; empty when end <= first.
struct PixelSpan {
    int first = 0;
    int end = 0;

    bool isEmpty() const { return end <= first; }
    int count() const { return isEmpty() ? 0 : end - first; }
    // The smallest span holding both.
    PixelSpan united(PixelSpan other) const;
    // Within [0, size).
    PixelSpan clamped(int size) const;
    bool operator==(const PixelSpan&) const = default;
};

// What a frame changed against the frame its stream delivered just before it,
// when the stream knows: only the pixels in `rows` and `columns` may differ
// from frame `sequence - 1` of stream `stream`, every other pixel is the same.
struct FrameChange {
    uint64_t stream = 0;    // a number no other stream of this process uses
    uint64_t sequence = 0;  // the frame's place in its stream
    PixelSpan rows;
    PixelSpan columns;

    bool isEmpty() const { return rows.isEmpty() || columns.isEmpty(); }
};

// Bytes from one row of a picture to the next for rows of `bytes`: a whole
// number of 64-byte blocks, as FFmpeg lays out its own pictures. Pictures
// that swscale writes into need it (see ffmpeg::scale), and it suits SIMD
// copies.
size_t paddedRowBytes(size_t bytes);

// A reference-counted picture with its presentation time. Copies share the
// pixels: handing a frame to several consumers never copies it.
class VideoFrame {
public:
    VideoFrame() = default;

    // Allocates a frame of the given size; stride is bytes per row of plane 0.
    // A side of 0 or less gives an invalid frame; throws MediaError when the
    // memory cannot be had (a size too large for this machine).
    static VideoFrame allocate(int width, int height, PixelFormat format = PixelFormat::bgra);

    // Wraps pixel memory owned elsewhere; `keepAlive` holds that memory for the
    // frame's lifetime (for example an FFmpeg AVFrame or a capture buffer).
    static VideoFrame wrap(int width, int height, PixelFormat format, uint8_t* data, int stride,
                           std::shared_ptr<void> keepAlive);
    // Wraps planar YUV 4:2:0 planes that lie apart, each with its own bytes
    // per row (a decoder's picture); `keepAlive` holds them.
    static VideoFrame wrapYuv420(int width, int height, uint8_t* const planes[3], const int strides[3],
                                 std::shared_ptr<void> keepAlive);

    bool isValid() const { return storage_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int stride() const { return stride_; }
    uint8_t* data() const { return data_; }
    // Plane 1 of an NV12 frame (interleaved chroma); null for the others.
    uint8_t* chromaData() const;
    // Plane `index` (0: the first) and its bytes per row; null past the
    // format's planes.
    uint8_t* plane(int index) const;
    int planeStride(int index) const;
    size_t byteCount() const;

    // What holds the pixels alive, to tell later without holding them
    // whether a frame still is this very picture: copies of a frame share
    // it (and their data()); a frame made again in the same memory after the
    // last copy was let go does not.
    std::weak_ptr<const void> pixelOwner() const { return storage_; }

    double time() const { return time_; }
    void setTime(double seconds) { time_ = seconds; }

    // Set by the stream that delivers the frame; copies keep it.
    const std::optional<FrameChange>& change() const { return change_; }
    void setChange(std::optional<FrameChange> change) { change_ = change; }

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    PixelFormat format_ = PixelFormat::bgra;
    uint8_t* data_ = nullptr;
    // The chroma planes of planar YUV and their bytes per row.
    uint8_t* chroma_[2] = {};
    int chromaStride_ = 0;
    std::shared_ptr<void> storage_;
    double time_ = 0;
    std::optional<FrameChange> change_;
};

// Interleaved float PCM with its start time.
struct AudioBuffer {
    int sampleRate = 48000;
    int channels = 2;
    double time = 0;              // seconds of the first sample
    std::vector<float> samples;   // frameCount() * channels values, interleaved

    size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double duration() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0; }
};

}  // namespace kestrova::platform
