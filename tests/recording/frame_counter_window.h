#pragma once

#include "platform/screen/x_test_window.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::testing {

// A window that shows a count in binary, one square cell per bit from the
// left (white for 1, black for 0), and paints the next count `rate` times a
// second on a thread of its own, at fixed deadlines on the steady clock. Each
// count is drawn in one request, so a grab never sees half of it. A busy
// machine paints some counts late (and catches up), which shows in a
// recording as a count held over two frames: the window tells how many.
class FrameCounterWindow {
public:
    static constexpr int bits = 12;
    static constexpr int cell = 32;

    FrameCounterWindow(int x, int y, double rate)
        : window_(x, y, bits * cell, cell, 0x000000, QStringLiteral("Frame Counter")), area_(x, y, bits * cell, cell) {
        thread_ = std::thread([this, rate] {
            const auto start = std::chrono::steady_clock::now();
            const auto interval = std::chrono::duration<double>(1.0 / rate);
            QImage image(bits * cell, cell, QImage::Format_RGB32);
            for (int count = 0; !stop_.load(); ++count) {
                const auto deadline =
                    start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval * count);
                std::this_thread::sleep_until(deadline);
                for (int bit = 0; bit < bits; ++bit) {
                    const bool on = (count >> (bits - 1 - bit)) & 1;
                    for (int row = 0; row < cell; ++row) {
                        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row)) + bit * cell;
                        std::fill(line, line + cell, on ? 0xffffffffu : 0xff000000u);
                    }
                }
                window_.drawImage(image, 0, 0);
                window_.sync();
                const auto late = std::chrono::steady_clock::now() - deadline;
                std::lock_guard lock(mutex_);
                paintedLate_.push_back(late > interval / 4);
            }
        });
    }

    ~FrameCounterWindow() {
        stop_.store(true);
        thread_.join();
    }

    // Where the cells are on the display.
    QRect area() const { return area_; }

    // How many of the counts from `first` to `last` were on screen more than
    // a quarter interval after their time.
    int latePaints(int first, int last) const {
        std::lock_guard lock(mutex_);
        const auto end = std::min(size_t(std::max(0, last + 1)), paintedLate_.size());
        const auto begin = std::min(size_t(std::max(0, first)), end);
        return int(std::count(paintedLate_.begin() + std::ptrdiff_t(begin), paintedLate_.begin() + std::ptrdiff_t(end), true));
    }

    // The count a row of cell brightnesses (0-255, one per bit) shows.
    static int countOf(const QByteArray& cells) {
        int count = 0;
        for (int bit = 0; bit < bits; ++bit) count = (count << 1) | (uint8_t(cells[bit]) > 128 ? 1 : 0);
        return count;
    }

private:
    XTestWindow window_;
    QRect area_;
    mutable std::mutex mutex_;
    std::vector<bool> paintedLate_;  // by count
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kestrova::testing
