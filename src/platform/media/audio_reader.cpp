#include "platform/media/audio_reader.h"

#include "platform/media/audio_stream_decoder.h"
#include "platform/media/media_error.h"
#include "platform/media/media_input.h"
#include "platform/media/movie_description.h"

#include <cmath>
#include <deque>

namespace kestrova::platform {

namespace {
// Decoders such as AAC need a frame or two before the target to decode it cleanly.
constexpr double kPreRollSeconds = 0.1;
}  // namespace

struct AudioReader::State {
    std::filesystem::path path;
    AudioReaderOptions options;
    ffmpeg::Input input;
    AVStream* stream = nullptr;
    std::unique_ptr<ffmpeg::AudioStreamDecoder> decoder;
    ffmpeg::Packet packet{av_packet_alloc()};
    AudioTrackInfo track;
    double duration = 0;
    std::deque<AudioBuffer> decoded;
    bool endOfInput = false;
    std::optional<double> startAt;  // samples before this time are dropped (after a seek)

    // Decodes until at least one buffer is ready or the input has ended.
    void decodeMore() {
        while (decoded.empty() && !endOfInput) {
            const auto take = [this](AudioBuffer buffer) {
                if (!buffer.samples.empty()) decoded.push_back(std::move(buffer));
            };
            const int read = av_read_frame(input.get(), packet.get());
            if (read == AVERROR_EOF) {
                endOfInput = true;
                decoder->decode(nullptr, take);
                break;
            }
            checkFfmpeg(read, "Cannot read " + path.string());
            if (packet->stream_index == stream->index) {
                try {
                    decoder->decode(packet.get(), take);
                } catch (...) {
                    av_packet_unref(packet.get());
                    throw;
                }
            }
            av_packet_unref(packet.get());
        }
    }

    // Cuts the samples before `startAt` off the front buffer; true when any remain.
    bool trimFront() {
        if (!startAt) return true;
        AudioBuffer& front = decoded.front();
        const double cut = *startAt - front.time;
        if (cut <= 0) {
            startAt.reset();
            return true;
        }
        const size_t frames = std::min(front.frameCount(), size_t(std::llround(cut * front.sampleRate)));
        front.samples.erase(front.samples.begin(), front.samples.begin() + std::ptrdiff_t(frames * size_t(front.channels)));
        front.time += double(frames) / front.sampleRate;
        if (front.samples.empty()) {
            decoded.pop_front();
            return false;
        }
        startAt.reset();
        return true;
    }
};

AudioReader::AudioReader(const ReadableFile& file, AudioReaderOptions options)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    const std::filesystem::path& path = file.path;
    s.path = path;
    s.options = options;
    if (!s.packet) throw MediaError("Out of memory opening " + path.string());
    s.input = ffmpeg::openLocalInput(file, ffmpeg::inputFormats(options.kind));
    s.stream = ffmpeg::readOnlyStream(s.input.get(), AVMEDIA_TYPE_AUDIO, path);
    s.track = ffmpeg::describeAudioStream(s.stream);
    s.duration = ffmpeg::describeMovie(s.input.get()).duration;
    if (s.duration <= 0) s.duration = s.track.duration;
    s.decoder = std::make_unique<ffmpeg::AudioStreamDecoder>(*s.stream, options.sampleRate, options.channels);
}

AudioReader::~AudioReader() = default;

const AudioTrackInfo& AudioReader::track() const { return state_->track; }
double AudioReader::duration() const { return state_->duration; }

std::optional<AudioBuffer> AudioReader::next() {
    State& s = *state_;
    for (;;) {
        s.decodeMore();
        if (s.decoded.empty()) return std::nullopt;
        if (!s.trimFront()) continue;
        AudioBuffer buffer = std::move(s.decoded.front());
        s.decoded.pop_front();
        return buffer;
    }
}

void AudioReader::seek(double seconds) {
    State& s = *state_;
    const double from = std::max(0.0, seconds - kPreRollSeconds);
    const int64_t timestamp = int64_t(std::floor(from / av_q2d(s.stream->time_base)));
    checkFfmpeg(av_seek_frame(s.input.get(), s.stream->index, timestamp, AVSEEK_FLAG_BACKWARD),
                "Cannot seek in " + s.path.string());
    s.decoder->reset();
    s.decoded.clear();
    s.endOfInput = false;
    s.startAt = seconds;
}

}  // namespace kestrova::platform
