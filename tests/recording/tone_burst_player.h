#pragma once

#include <pulse/error.h>
#include <pulse/simple.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kestrova::testing {

// Plays into one sink of the test session's audio server without a pause:
// silence, and a 1 kHz burst when asked. A thread writes 5 ms at a time into
// a stream that keeps about 10 ms queued, so the server says when each
// sample will be heard; a burst starts exactly at the first sample heard at
// or after the moment asked for, and that moment is reported back.
class ToneBurstPlayer {
public:
    static constexpr int rate = 48000;

    explicit ToneBurstPlayer(const QString& sink) {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, 1};
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = rate / 100 * 2;  // 10 ms
        attributes.prebuf = uint32_t(-1);
        attributes.minreq = uint32_t(-1);
        attributes.fragsize = uint32_t(-1);
        int error = 0;
        const QByteArray device = sink.toUtf8();
        stream_ = pa_simple_new(nullptr, "kestrova-test", PA_STREAM_PLAYBACK, device.constData(), "bursts", &spec,
                                nullptr, &attributes, &error);
        if (!stream_) throw std::runtime_error(pa_strerror(error));
        thread_ = std::thread([this] { play(); });
    }

    ~ToneBurstPlayer() {
        stop_.store(true);
        thread_.join();
        pa_simple_free(stream_);
    }

    // Asks for a burst of `seconds` heard at `at` (steady clock); returns when
    // it was heard, once it was written.
    std::chrono::steady_clock::time_point burst(std::chrono::steady_clock::time_point at, double seconds) {
        {
            std::lock_guard lock(mutex_);
            request_ = Request{at, int64_t(seconds * rate), std::nullopt};
        }
        while (true) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard lock(mutex_);
            if (request_->heard) return *request_->heard;
        }
    }

private:
    struct Request {
        std::chrono::steady_clock::time_point at;
        int64_t samples;
        std::optional<std::chrono::steady_clock::time_point> heard;
    };

    void play() {
        constexpr int chunk = rate / 200;  // 5 ms
        std::vector<int16_t> samples(chunk);
        int64_t toneLeft = 0, tonePhase = 0;
        while (!stop_.load()) {
            int error = 0;
            const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
            const auto heardStart = std::chrono::steady_clock::now() + std::chrono::microseconds(latency);
            int startAt = toneLeft > 0 ? 0 : chunk;
            {
                std::lock_guard lock(mutex_);
                if (request_ && !request_->heard && toneLeft == 0) {
                    const double ahead = std::chrono::duration<double>(request_->at - heardStart).count();
                    if (ahead < double(chunk) / rate) {
                        startAt = std::max(0, int(std::ceil(ahead * rate)));
                        request_->heard = heardStart + std::chrono::microseconds(int64_t(startAt) * 1000000 / rate);
                        toneLeft = request_->samples;
                        tonePhase = 0;
                    }
                }
            }
            for (int i = 0; i < chunk; ++i) {
                int16_t value = 0;
                if (toneLeft > 0 && i >= startAt) {
                    value = int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * 1000.0 * double(tonePhase++) / rate)));
                    --toneLeft;
                }
                samples[size_t(i)] = value;
            }
            if (pa_simple_write(stream_, samples.data(), samples.size() * sizeof(int16_t), &error) < 0) return;
        }
    }

    pa_simple* stream_ = nullptr;
    std::mutex mutex_;
    std::optional<Request> request_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kestrova::testing
