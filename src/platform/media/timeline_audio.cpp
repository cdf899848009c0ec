#include "platform/media/timeline_audio.h"

#include "platform/media/audio_mixer.h"
#include "platform/media/audio_reader.h"
#include "platform/media/audio_tempo.h"
#include "platform/media/media_error.h"

#include <algorithm>
#include <cmath>

namespace kestrova::platform {

namespace {

// Frames handed out per buffer.
constexpr int64_t kBlockFrames = 4800;
// Frames of silence fed at a time into a gap of the recording's sound.
constexpr int64_t kSilenceChunkFrames = 4096;
// Rounding of buffer times to samples must not open gaps or overlaps.
constexpr int64_t kContinuityTolerance = 4;

// One track of the timeline, read from its start in consecutive pieces.
class TimelineTrack {
public:
    virtual ~TimelineTrack() = default;
    // Writes the next `frames` frames of the track into `out` (interleaved).
    virtual void read(float* out, int64_t frames) = 0;
};

// Interleaved samples produced ahead of the reader.
class PendingSamples {
public:
    explicit PendingSamples(int channels) : channels_(channels) {}

    std::vector<float>& back() { return samples_; }
    int64_t frames() const { return int64_t(samples_.size() - offset_) / channels_; }
    void clear() {
        samples_.clear();
        offset_ = 0;
    }
    // Moves `frames` frames to `out`, scaled by `gain`.
    void take(float* out, int64_t frames, float gain) {
        const size_t count = size_t(frames * channels_);
        std::transform(samples_.begin() + std::ptrdiff_t(offset_), samples_.begin() + std::ptrdiff_t(offset_ + count),
                       out, [gain](float sample) { return sample * gain; });
        offset_ += count;
        if (offset_ == samples_.size()) clear();
    }

private:
    int channels_;
    std::vector<float> samples_;
    size_t offset_ = 0;
};

void writeSilence(float* out, int64_t frames, int channels) { std::fill(out, out + frames * channels, 0.0f); }

// The recording's audio laid along the spans (see TimelineAudio).
class RecordingTrack final : public TimelineTrack {
public:
    RecordingTrack(const ReadableFile& file, std::vector<AudioSpan> spans, int rate, int channels)
        : reader_(file, {.sampleRate = rate, .channels = channels, .kind = MediaFileKind::movie}),
          spans_(std::move(spans)),
          rate_(rate),
          channels_(channels),
          pending_(channels),
          silence_(size_t(kSilenceChunkFrames * channels), 0.0f) {}

    void read(float* out, int64_t frames) override {
        while (frames > 0) {
            if (slotLeft_ == 0 && !startNextSpan()) {
                writeSilence(out, frames, channels_);
                return;
            }
            if (pending_.frames() == 0 && !inputDone_) {
                refill();
                continue;
            }
            const int64_t n = std::min(frames, slotLeft_);
            const int64_t ready = std::min(n, pending_.frames());
            pending_.take(out, ready, 1.0f);
            // The span's sound has run out: silence to the end of its slot.
            if (inputDone_) writeSilence(out + ready * channels_, n - ready, channels_);
            const int64_t written = inputDone_ ? n : ready;
            out += written * channels_;
            frames -= written;
            slotLeft_ -= written;
            if (slotLeft_ == 0) pending_.clear();  // what outlasts the slot is cut
        }
    }

private:
    bool startNextSpan() {
        while (next_ < spans_.size()) {
            const AudioSpan& span = spans_[next_++];
            const double length = span.sourceEnd - span.sourceStart;
            if (!(length > 0)) continue;
            const double speed = std::max(span.speed, 0.1);
            const int64_t slotStart = std::llround(outputTime_ * rate_);
            outputTime_ += length / speed;
            slotLeft_ = std::llround(outputTime_ * rate_) - slotStart;

            sourcePosition_ = std::llround(span.sourceStart * rate_);
            sourceLeft_ = std::llround(span.sourceEnd * rate_) - sourcePosition_;
            reader_.seek(span.sourceStart);
            held_.reset();
            readerEnded_ = false;
            tempo_ = std::abs(speed - 1) > 0.001 ? std::make_unique<AudioTempo>(rate_, channels_, speed) : nullptr;
            pending_.clear();
            inputDone_ = false;
            if (slotLeft_ > 0) return true;
        }
        return false;
    }

    // Feeds the next piece of the span's source into the pending output.
    void refill() {
        if (sourceLeft_ <= 0 || readerEnded_) {
            if (tempo_) tempo_->finish(pending_.back());
            inputDone_ = true;
            return;
        }
        if (!held_) {
            held_ = reader_.next();
            heldOffset_ = 0;
            if (!held_) {
                readerEnded_ = true;
                return;
            }
        }
        const int64_t heldFrames = int64_t(held_->frameCount());
        const int64_t heldStart = std::llround(held_->time * rate_) + heldOffset_;
        if (heldStart > sourcePosition_ + kContinuityTolerance) {
            // No sound recorded here: silence in its place.
            feed(silence_.data(), std::min({heldStart - sourcePosition_, sourceLeft_, kSilenceChunkFrames}));
            return;
        }
        if (heldStart < sourcePosition_ - kContinuityTolerance) {
            heldOffset_ += std::min(sourcePosition_ - heldStart, heldFrames - heldOffset_);
        } else {
            const int64_t n = std::min(heldFrames - heldOffset_, sourceLeft_);
            feed(held_->samples.data() + heldOffset_ * channels_, n);
            heldOffset_ += n;
        }
        if (heldOffset_ >= heldFrames) held_.reset();
    }

    void feed(const float* samples, int64_t frames) {
        if (tempo_) {
            tempo_->push(samples, size_t(frames), pending_.back());
        } else {
            pending_.back().insert(pending_.back().end(), samples, samples + frames * channels_);
        }
        sourcePosition_ += frames;
        sourceLeft_ -= frames;
    }

    AudioReader reader_;
    std::vector<AudioSpan> spans_;
    int rate_;
    int channels_;
    size_t next_ = 0;
    double outputTime_ = 0;  // where the next span starts on the timeline

    // The span being played.
    int64_t slotLeft_ = 0;        // its output frames not yet handed out
    int64_t sourcePosition_ = 0;  // the next source frame it takes
    int64_t sourceLeft_ = 0;      // its source frames not yet taken
    std::unique_ptr<AudioTempo> tempo_;
    std::optional<AudioBuffer> held_;  // decoded, partly taken
    int64_t heldOffset_ = 0;
    bool readerEnded_ = false;
    bool inputDone_ = false;  // all of the span's output is pending
    PendingSamples pending_;
    std::vector<float> silence_;
};

// A sound from the start of the timeline, looped or played once.
class BackgroundTrack final : public TimelineTrack {
public:
    BackgroundTrack(const BackgroundSound& sound, int rate, int channels)
        : reader_(sound.file, {.sampleRate = rate, .channels = channels, .kind = MediaFileKind::sound}),
          gain_(float(std::clamp(sound.volume, 0.0, 1.0))),
          loop_(sound.loop),
          channels_(channels),
          pending_(channels) {}

    void read(float* out, int64_t frames) override {
        while (frames > 0) {
            if (pending_.frames() == 0 && !nextBuffer()) {
                writeSilence(out, frames, channels_);
                return;
            }
            const int64_t n = std::min(frames, pending_.frames());
            pending_.take(out, n, gain_);
            out += n * channels_;
            frames -= n;
        }
    }

private:
    // False once the sound has ended for good.
    bool nextBuffer() {
        while (!ended_) {
            if (std::optional<AudioBuffer> buffer = reader_.next()) {
                passFrames_ += int64_t(buffer->frameCount());
                pending_.back() = std::move(buffer->samples);
                if (pending_.frames() > 0) return true;
                continue;
            }
            // A pass that gave no sound at all ends the track instead of looping forever.
            if (!loop_ || passFrames_ == 0) {
                ended_ = true;
                break;
            }
            reader_.seek(0);
            passFrames_ = 0;
        }
        return false;
    }

    AudioReader reader_;
    float gain_;
    bool loop_;
    int channels_;
    PendingSamples pending_;
    int64_t passFrames_ = 0;  // frames read since the sound last started
    bool ended_ = false;
};

}  // namespace

struct TimelineAudio::State {
    int sampleRate;
    int channels;
    int64_t total;
    int64_t produced = 0;
    std::vector<std::unique_ptr<TimelineTrack>> tracks;
    std::unique_ptr<AudioMixer> mixer;
};

TimelineAudio::TimelineAudio(const TimelineAudioSettings& settings) : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (settings.sampleRate <= 0 || settings.channels <= 0) throw MediaError("Invalid audio format for a timeline");
    s.sampleRate = settings.sampleRate;
    s.channels = settings.channels;
    s.total = std::isfinite(settings.length) ? std::max<int64_t>(std::llround(settings.length * s.sampleRate), 0) : 0;
    if (settings.recording) {
        s.tracks.push_back(
            std::make_unique<RecordingTrack>(*settings.recording, settings.spans, s.sampleRate, s.channels));
    }
    if (settings.backgroundSound) {
        s.tracks.push_back(std::make_unique<BackgroundTrack>(*settings.backgroundSound, s.sampleRate, s.channels));
    }
    s.mixer = std::make_unique<AudioMixer>(s.sampleRate, s.channels, int(s.tracks.size()));
}

TimelineAudio::~TimelineAudio() = default;

int TimelineAudio::sampleRate() const { return state_->sampleRate; }
int TimelineAudio::channels() const { return state_->channels; }

std::optional<AudioBuffer> TimelineAudio::next() {
    State& s = *state_;
    if (s.produced >= s.total) return std::nullopt;
    const int64_t frames = std::min(kBlockFrames, s.total - s.produced);
    AudioBuffer block;
    block.sampleRate = s.sampleRate;
    block.channels = s.channels;
    block.time = double(s.produced) / s.sampleRate;
    block.samples.resize(size_t(frames * s.channels));
    s.produced += frames;
    if (s.tracks.empty()) return block;
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        s.tracks[i]->read(block.samples.data(), frames);
        s.mixer->append(int(i), block);
    }
    return s.mixer->takeMixed();
}

}  // namespace kestrova::platform
