#include "platform/media/gif_writer.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/filter_graph.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace kestrova::platform {

namespace {

constexpr AVRational kCentiseconds{1, 100};

// Each frame's own palette (stats of that frame alone), applied to it.
constexpr const char* kPaletteFilters =
    "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];[b][p]paletteuse=new=1";

}  // namespace

int64_t gifTimestamp(double seconds) { return std::llround(seconds * 100); }

struct GifWriter::State {
    GifWriterSettings settings;
    ffmpeg::Output output;
    AVStream* stream = nullptr;
    ffmpeg::CodecContext encoder;
    std::optional<ffmpeg::FilterGraph> palette;
    ffmpeg::Frame quantised{av_frame_alloc()};
    ffmpeg::Packet packet{av_packet_alloc()};
    std::optional<int64_t> lastTimestamp;
    int64_t frames = 0;
    bool finished = false;

    void encode(AVFrame* frame) {
        checkFfmpeg(avcodec_send_frame(encoder.get(), frame), "Cannot encode a GIF frame");
        while (true) {
            const int received = avcodec_receive_packet(encoder.get(), packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            checkFfmpeg(received, "Cannot encode a GIF frame");
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            checkFfmpeg(av_write_frame(output.get(), packet.get()), "Cannot write " + settings.path.string());
            av_packet_unref(packet.get());
        }
    }

    void encodeQuantised() {
        while (palette->pull(quantised.get())) {
            encode(quantised.get());
            av_frame_unref(quantised.get());
        }
    }
};

GifWriter::GifWriter(GifWriterSettings settings) : state_(std::make_unique<State>()) {
    quietFfmpegLogging();
    State& s = *state_;
    s.settings = std::move(settings);
    const GifWriterSettings& g = s.settings;
    if (g.width <= 0 || g.height <= 0 || g.width > 65535 || g.height > 65535) {
        throw MediaError("Cannot write a GIF of " + std::to_string(g.width) + "x" + std::to_string(g.height));
    }
    if (!s.quantised || !s.packet) throw MediaError("Out of memory for a GIF");

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!codec) throw MediaError("No GIF encoder available");
    s.encoder.reset(avcodec_alloc_context3(codec));
    if (!s.encoder) throw MediaError("Out of memory for a GIF");
    s.encoder->width = g.width;
    s.encoder->height = g.height;
    s.encoder->pix_fmt = AV_PIX_FMT_PAL8;
    s.encoder->time_base = kCentiseconds;
    checkFfmpeg(avcodec_open2(s.encoder.get(), codec, nullptr), "Cannot open the GIF encoder");

    s.palette.emplace("video_size=" + std::to_string(g.width) + "x" + std::to_string(g.height) +
                          ":pix_fmt=" + std::to_string(int(AV_PIX_FMT_BGRA)) + ":time_base=1/100:pixel_aspect=1/1",
                      kPaletteFilters);

    AVFormatContext* raw = nullptr;
    checkFfmpeg(avformat_alloc_output_context2(&raw, nullptr, "gif", g.path.c_str()), "Cannot create " + g.path.string());
    s.output.reset(raw);
    s.stream = avformat_new_stream(raw, nullptr);
    if (!s.stream) throw MediaError("Out of memory for a GIF");
    checkFfmpeg(avcodec_parameters_from_context(s.stream->codecpar, s.encoder.get()), "Cannot describe the GIF");
    s.stream->time_base = kCentiseconds;
    // -1: no loop extension, so the animation plays once; 0: forever.
    checkFfmpeg(av_opt_set_int(raw->priv_data, "loop", g.loopForever ? 0 : -1, 0), "Cannot set the GIF's looping");
    checkFfmpeg(avio_open(&raw->pb, g.path.c_str(), AVIO_FLAG_WRITE), "Cannot create " + g.path.string());
    checkFfmpeg(avformat_write_header(raw, nullptr), "Cannot write " + g.path.string());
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

    ffmpeg::Frame input(av_frame_alloc());
    if (!input) throw MediaError("Out of memory for a GIF frame");
    input->format = AV_PIX_FMT_BGRA;
    input->width = frame.width();
    input->height = frame.height();
    input->pts = timestamp;
    checkFfmpeg(av_frame_get_buffer(input.get(), 0), "Cannot allocate a GIF frame");
    for (int y = 0; y < frame.height(); ++y) {
        std::memcpy(input->data[0] + ptrdiff_t(y) * input->linesize[0],
                    frame.data() + ptrdiff_t(y) * frame.stride(), size_t(frame.width()) * 4);
    }
    s.palette->push(input.get());
    s.encodeQuantised();
    s.lastTimestamp = timestamp;
    ++s.frames;
    return true;
}

void GifWriter::finish(double endTime) {
    State& s = *state_;
    if (s.finished) return;
    if (!s.lastTimestamp) throw MediaError("Cannot complete " + s.settings.path.string() + ": it has no frame");
    s.finished = true;
    s.palette->push(nullptr);
    s.encodeQuantised();
    s.encode(nullptr);
    // The muxer times each frame by the next one's start; the last by this.
    const int64_t lastDelay = std::max<int64_t>(gifTimestamp(endTime) - *s.lastTimestamp, 1);
    checkFfmpeg(av_opt_set_int(s.output->priv_data, "final_delay", lastDelay, 0), "Cannot time the GIF's last frame");
    checkFfmpeg(av_write_trailer(s.output.get()), "Cannot complete " + s.settings.path.string());
}

int64_t GifWriter::framesWritten() const { return state_->frames; }

}  // namespace kestrova::platform
