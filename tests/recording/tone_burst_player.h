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

    // When the sample written next will be heard, as the server's timing says.
    std::chrono::steady_clock::time_point heardNext() {
        int error = 0;
        const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
        return std::chrono::steady_clock::now() + std::chrono::microseconds(latency);
    }

    void play() {
        using Clock = std::chrono::steady_clock;
        constexpr int chunk = rate / 200;  // 5 ms
        // A write later than the ~10 ms queue lasts lets the stream run dry;
        // the client's timing then runs ahead of the server's until its next
        // update, and what follows is heard later than it says. No burst
        // starts until that has long passed.
        constexpr auto queueLasts = std::chrono::milliseconds(10);
        constexpr auto timingSettles = std::chrono::milliseconds(250);
        std::vector<int16_t> samples(chunk);
        int64_t toneLeft = 0, tonePhase = 0;
        Clock::time_point lastWrite = Clock::now(), reliableFrom = lastWrite;
        while (!stop_.load()) {
            const Clock::time_point heardStart = heardNext();
            int startAt = toneLeft > 0 ? 0 : chunk;
            bool starting = false;
            {
                std::lock_guard lock(mutex_);
                if (request_ && !request_->heard && toneLeft == 0 && Clock::now() >= reliableFrom) {
                    const double ahead = std::chrono::duration<double>(request_->at - heardStart).count();
                    if (ahead < double(chunk) / rate) {
                        startAt = std::max(0, int(std::ceil(ahead * rate)));
                        starting = true;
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
            int error = 0;
            if (pa_simple_write(stream_, samples.data(), samples.size() * sizeof(int16_t), &error) < 0) return;
            const Clock::time_point written = Clock::now();
            if (written - lastWrite > queueLasts) reliableFrom = written + timingSettles;
            lastWrite = written;
            if (starting) {
                // Timed once it is queued, so a pause between the look and
                // the write does not count; the chunk ends where the queue does.
                const auto burstStart = heardNext() - std::chrono::microseconds(int64_t(chunk - startAt) * 1000000 / rate);
                std::lock_guard lock(mutex_);
                request_->heard = burstStart;
            }
        }
    }

    pa_simple* stream_ = nullptr;
    std::mutex mutex_;
    std::optional<Request> request_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kestrova::testing
