#pragma once

#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_sources.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrova::testing {

// What the test session's null sink plays, as its monitor hears it: the left
// channel's samples on the monotonic clock.
class SinkMonitor {
public:
    SinkMonitor() : capture_(platform::defaultSinkMonitorName()) {
        capture_.start([this](platform::AudioBuffer buffer) {
            std::lock_guard guard(mutex_);
            buffers_.push_back(std::move(buffer));
        });
    }

    // The time of the first sample louder than `level` from `from` on; none when silent.
    std::optional<double> onset(double from, double level) {
        std::optional<double> first;
        forEachSample(from, [&](double time, float sample) {
            if (!first && std::abs(sample) > level) first = time;
        });
        return first;
    }

    // The loudest sample from `from` to `to`.
    double peak(double from, double to) {
        double peak = 0;
        forEachSample(from, [&](double time, float sample) {
            if (time < to) peak = std::max(peak, double(std::abs(sample)));
        });
        return peak;
    }

private:
    template <typename Visit>
    void forEachSample(double from, Visit visit) {
        std::lock_guard guard(mutex_);
        for (const platform::AudioBuffer& buffer : buffers_) {
            for (size_t i = 0; i < buffer.frameCount(); ++i) {
                const double time = buffer.time + double(i) / buffer.sampleRate;
                if (time >= from) visit(time, buffer.samples[i * size_t(buffer.channels)]);
            }
        }
    }

    std::mutex mutex_;
    std::vector<platform::AudioBuffer> buffers_;
    // Last, so that it is gone, its thread no longer handing on buffers,
    // before what it hands them to.
    platform::AudioCapture capture_;
};

}  // namespace kestrova::testing
