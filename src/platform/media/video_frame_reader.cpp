#include "platform/media/video_frame_reader.h"

#include "platform/core/stage_times.h"
#include "platform/media/bgra_converter.h"
#include "platform/media/ffmpeg_scale.h"
#include "platform/media/media_error.h"
#include "platform/media/media_input.h"
#include "platform/media/movie_description.h"

#include <cmath>
#include <deque>
#include <limits>
#include <memory>

namespace kestrova::platform {

namespace {

// Frame times closer than this are the same time; it absorbs the rounding of
// a time computed by a caller (n / rate) against one read from the file.
constexpr double kSameTime = 1e-6;

// A display matrix whose linear part turns or mirrors by quarter turns, as a
// signed permutation: display (x', y') = (a x + c y, b x + d y).
struct Orientation {
    int a = 1, b = 0, c = 0, d = 1;

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool swapsSides() const { return a == 0; }

    static Orientation of(const VideoTransform& transform) {
        const auto unit = [](double v) { return int(std::lround(v)); };
        Orientation o{unit(transform.a), unit(transform.b), unit(transform.c), unit(transform.d)};
        const bool permutation = std::abs(o.a) + std::abs(o.c) == 1 && std::abs(o.b) + std::abs(o.d) == 1 &&
                                 std::abs(o.a) == std::abs(o.d);
        // Any other angle (never written by a camera or by us) is shown as coded.
        return permutation ? o : Orientation{};
    }
};

// Copies `source` into a new frame turned by `o`.
VideoFrame orient(const VideoFrame& source, Orientation o) {
    const int w = source.width();
    const int h = source.height();
    VideoFrame target = VideoFrame::allocate(o.swapsSides() ? h : w, o.swapsSides() ? w : h);
    // The display coordinates of the source corners start at (mx, my).
    const int mx = std::min(0, o.a * (w - 1)) + std::min(0, o.c * (h - 1));
    const int my = std::min(0, o.b * (w - 1)) + std::min(0, o.d * (h - 1));
    const auto* pixels = reinterpret_cast<const uint32_t*>(source.data());
    const int sourceRow = source.stride() / 4;
    for (int y = 0; y < target.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target.data() + size_t(y) * size_t(target.stride()));
        const int dy = y + my;
        for (int x = 0; x < target.width(); ++x) {
            // The inverse of a signed permutation is its transpose.
            const int dx = x + mx;
            const int sx = o.a * dx + o.b * dy;
            const int sy = o.c * dx + o.d * dy;
            row[x] = pixels[size_t(sy) * size_t(sourceRow) + size_t(sx)];
        }
    }
    return target;
}

int swsColorspace(AVColorSpace space) {
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    default:
        return SWS_CS_DEFAULT;
    }
}

struct Decoded {
    ffmpeg::Frame frame;
    double time = 0;
};

}  // namespace

struct VideoFrameReader::State {
    std::filesystem::path path;
    VideoFrameReaderOptions options;
    ffmpeg::Input input;
    AVStream* stream = nullptr;
    ffmpeg::CodecContext codec;
    ffmpeg::Packet packet{av_packet_alloc()};
    VideoTrackInfo track;
    Orientation orientation;
    int frameWidth = 0;
    int frameHeight = 0;

    // The scaler and the source it was made for.
    ffmpeg::Sws sws;
    int swsWidth = 0, swsHeight = 0, swsFormat = -1, swsSpace = -1, swsRange = -1;
    int swsTargetWidth = 0, swsTargetHeight = 0;

    bool endOfInput = false;      // the demuxer is done and the decoder was told so
    bool decoderDrained = false;  // the decoder has given its last frame
    double decodedUpTo = -std::numeric_limits<double>::infinity();  // time of the newest decoded frame
    std::deque<Decoded> ahead;    // decoded, not yet handed out
    std::optional<VideoFrame> shown;  // the frame last handed out
    // Without a shown frame: the earliest time reachable by reading forward.
    double readableFrom = -std::numeric_limits<double>::infinity();

    std::string failure(const char* what) const { return std::string(what) + " " + path.string(); }

    double timeOf(const AVFrame* frame) const {
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            return double(frame->best_effort_timestamp) * av_q2d(stream->time_base);
        }
        const double step = track.frameRate > 0 ? 1.0 / track.frameRate : 0;
        return std::isfinite(decodedUpTo) ? decodedUpTo + step : 0;
    }

    // The next frame out of the decoder, reading packets as it needs them.
    std::optional<Decoded> decodeOne() {
        StageTimer timer(WorkStage::decode);
        while (!decoderDrained) {
            ffmpeg::Frame frame(av_frame_alloc());
            if (!frame) throw MediaError(failure("Out of memory decoding"));
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            if (received == 0) {
                const double time = timeOf(frame.get());
                decodedUpTo = time;
                return Decoded{std::move(frame), time};
            }
            if (received == AVERROR_EOF) {
                decoderDrained = true;
                break;
            }
            if (received != AVERROR(EAGAIN)) checkFfmpeg(received, failure("Cannot decode"));
            if (endOfInput) {
                decoderDrained = true;  // a decoder that wants input after the flush has nothing more
                break;
            }
            const int read = av_read_frame(input.get(), packet.get());
            if (read == AVERROR_EOF) {
                endOfInput = true;
                checkFfmpeg(avcodec_send_packet(codec.get(), nullptr), failure("Cannot decode"));
                continue;
            }
            checkFfmpeg(read, failure("Cannot read"));
            if (packet->stream_index == stream->index) {
                const int sent = avcodec_send_packet(codec.get(), packet.get());
                av_packet_unref(packet.get());
                checkFfmpeg(sent, failure("Cannot decode"));
            } else {
                av_packet_unref(packet.get());
            }
        }
        return std::nullopt;
    }

    // The frame of the front of the queue, decoding one when it is empty.
    const Decoded* peek() {
        if (ahead.empty()) {
            std::optional<Decoded> decoded = decodeOne();
            if (!decoded) return nullptr;
            ahead.push_back(std::move(*decoded));
        }
        return &ahead.front();
    }

    VideoFrame takeFront() {
        VideoFrame frame = convert(*ahead.front().frame, ahead.front().time);
        ahead.pop_front();
        return frame;
    }

    // Upright size of a decoded picture, fitted to the options' bounds.
    std::pair<int, int> outputSize(int width, int height) const {
        int w = orientation.swapsSides() ? height : width;
        int h = orientation.swapsSides() ? width : height;
        if (options.fitWidth > 0 && options.fitHeight > 0 && (w > options.fitWidth || h > options.fitHeight)) {
            const double scale = std::min(double(options.fitWidth) / w, double(options.fitHeight) / h);
            w = std::max(1, int(std::lround(w * scale)));
            h = std::max(1, int(std::lround(h * scale)));
        }
        return {w, h};
    }

    VideoFrame convert(const AVFrame& decoded, double time) {
        StageTimer timer(WorkStage::colourConversion);
        const auto [outWidth, outHeight] = outputSize(decoded.width, decoded.height);
        // Scale before turning, so that a thumbnail turns few pixels.
        const int scaledWidth = orientation.swapsSides() ? outHeight : outWidth;
        const int scaledHeight = orientation.swapsSides() ? outWidth : outHeight;
        const int space = swsColorspace(decoded.colorspace);
        const int fullRange = decoded.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        if (options.keepDecodedYuv && decoded.format == AV_PIX_FMT_YUV420P && space == SWS_CS_ITU709 && !fullRange &&
            orientation.isIdentity() && scaledWidth == decoded.width && scaledHeight == decoded.height) {
            return decodedPicture(decoded, time);
        }
        if (!sws || decoded.width != swsWidth || decoded.height != swsHeight || decoded.format != swsFormat ||
            space != swsSpace || fullRange != swsRange || scaledWidth != swsTargetWidth ||
            scaledHeight != swsTargetHeight) {
            sws = ffmpeg::bgraConverter(decoded.width, decoded.height, AVPixelFormat(decoded.format), scaledWidth,
                                        scaledHeight, space, fullRange);
            if (!sws) throw MediaError(failure("Cannot convert the pictures of"));
            swsWidth = decoded.width;
            swsHeight = decoded.height;
            swsFormat = decoded.format;
            swsSpace = space;
            swsRange = fullRange;
            swsTargetWidth = scaledWidth;
            swsTargetHeight = scaledHeight;
        }
        VideoFrame frame = VideoFrame::allocate(scaledWidth, scaledHeight);
        uint8_t* planes[4] = {frame.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {frame.stride(), 0, 0, 0};
        ffmpeg::scale(sws.get(), decoded.data, decoded.linesize, decoded.height, planes, strides);
        if (!orientation.isIdentity()) frame = orient(frame, orientation);
        frame.setTime(time);
        return frame;
    }

    // The decoded picture itself, held by the frame.
    VideoFrame decodedPicture(const AVFrame& decoded, double time) const {
        std::shared_ptr<AVFrame> held(av_frame_clone(&decoded), [](AVFrame* frame) { av_frame_free(&frame); });
        if (!held) throw MediaError(failure("Out of memory decoding"));
        VideoFrame frame = VideoFrame::wrapYuv420(held->width, held->height, held->data, held->linesize, held);
        frame.setTime(time);
        return frame;
    }

    bool keyFrameBetweenHereAnd(double target) const {
        const int64_t timestamp = int64_t(std::floor(target / av_q2d(stream->time_base)));
        const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(stream, timestamp, AVSEEK_FLAG_BACKWARD);
        return entry && double(entry->timestamp) * av_q2d(stream->time_base) > decodedUpTo + kSameTime;
    }

    void seekDemuxer(int64_t timestamp) {
        checkFfmpeg(av_seek_frame(input.get(), stream->index, timestamp, AVSEEK_FLAG_BACKWARD),
                    failure("Cannot seek in"));
        avcodec_flush_buffers(codec.get());
        ahead.clear();
        endOfInput = false;
        decoderDrained = false;
        decodedUpTo = -std::numeric_limits<double>::infinity();
    }

    // Leaves the frame shown at `target` at the front of the queue (or the
    // first frame, for a time before it).
    void seekTo(double target) {
        shown.reset();
        readableFrom = target;
        const double base = av_q2d(stream->time_base);
        seekDemuxer(int64_t(std::floor(target / base)));
        bool fromStart = false;
        for (;;) {
            std::optional<Decoded> kept;
            while (std::optional<Decoded> decoded = decodeOne()) {
                if (decoded->time > target + kSameTime) {
                    ahead.push_back(std::move(*decoded));
                    break;
                }
                kept = std::move(decoded);
            }
            if (kept || fromStart || ahead.empty()) {
                if (kept) ahead.push_front(std::move(*kept));
                return;
            }
            // The key frame found lies after the target (a time before the
            // first frame, or an index that misleads): start from the start.
            fromStart = true;
            seekDemuxer(stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0);
        }
    }
};

VideoFrameReader::VideoFrameReader(const ReadableFile& file, VideoFrameReaderOptions options)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    const std::filesystem::path& path = file.path;
    s.path = path;
    s.options = options;
    if (!s.packet) throw MediaError(s.failure("Out of memory opening"));
    s.input = ffmpeg::openLocalInput(file);
    s.stream = ffmpeg::readOnlyStream(s.input.get(), AVMEDIA_TYPE_VIDEO, path);
    s.track = ffmpeg::describeVideoStream(s.stream);
    if (options.applyTransform) s.orientation = Orientation::of(s.track.transform);

    const AVCodec* decoder = avcodec_find_decoder(s.stream->codecpar->codec_id);
    if (!decoder) throw MediaError("Cannot read " + path.string() + ": no decoder for " + s.track.codec.toStdString());
    s.codec.reset(avcodec_alloc_context3(decoder));
    if (!s.codec) throw MediaError(s.failure("Out of memory opening"));
    checkFfmpeg(avcodec_parameters_to_context(s.codec.get(), s.stream->codecpar), s.failure("Cannot read"));
    s.codec->pkt_timebase = s.stream->time_base;
    s.codec->thread_count = std::max(0, options.decoderThreads);
    s.codec->thread_type = options.frameThreads ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
    checkFfmpeg(avcodec_open2(s.codec.get(), decoder, nullptr), s.failure("Cannot decode"));

    const auto [width, height] = s.outputSize(s.stream->codecpar->width, s.stream->codecpar->height);
    s.frameWidth = width;
    s.frameHeight = height;
}

VideoFrameReader::~VideoFrameReader() = default;

const VideoTrackInfo& VideoFrameReader::track() const { return state_->track; }
int VideoFrameReader::frameWidth() const { return state_->frameWidth; }
int VideoFrameReader::frameHeight() const { return state_->frameHeight; }

std::optional<VideoFrame> VideoFrameReader::next() {
    State& s = *state_;
    if (!s.peek()) return std::nullopt;
    s.shown = s.takeFront();
    return s.shown;
}

void VideoFrameReader::seek(double seconds) { state_->seekTo(seconds); }

std::optional<VideoFrame> VideoFrameReader::frameAt(double seconds, double tolerance) {
    State& s = *state_;
    const double target = seconds + std::max(0.0, tolerance);
    const double reachedTime = s.shown ? s.shown->time() : s.readableFrom;
    if (target + kSameTime < reachedTime || s.keyFrameBetweenHereAnd(target)) s.seekTo(target);
    return advanceTo(target);
}

std::optional<VideoFrame> VideoFrameReader::advanceTo(double seconds) {
    State& s = *state_;
    // Only the last frame at or before the time is converted.
    std::optional<Decoded> candidate;
    while (const Decoded* front = s.peek()) {
        if (front->time > seconds + kSameTime) break;
        candidate = std::move(s.ahead.front());
        s.ahead.pop_front();
    }
    if (candidate) {
        s.shown = s.convert(*candidate->frame, candidate->time);
    } else if (!s.shown && s.peek()) {
        s.shown = s.takeFront();  // a time before the first frame
    }
    return s.shown;
}

std::optional<VideoFrame> VideoFrameReader::firstFrameFrom(double seconds, double tolerance) {
    State& s = *state_;
    const double target = seconds - std::max(0.0, tolerance);
    s.shown.reset();
    s.readableFrom = target;
    s.seekDemuxer(int64_t(std::floor(target / av_q2d(s.stream->time_base))));
    // A key frame after the target (a time before the first frame, or an
    // index that misleads) is the first frame from it all the same.
    std::optional<Decoded> last;
    while (std::optional<Decoded> decoded = s.decodeOne()) {
        const bool reached = decoded->time >= target - kSameTime;
        last = std::move(decoded);
        if (reached) break;
    }
    if (last) s.shown = s.convert(*last->frame, last->time);
    return s.shown;
}

}  // namespace kestrova::platform
