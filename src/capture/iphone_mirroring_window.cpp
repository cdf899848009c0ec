/*
 * Finds the phone's mirroring window and measures the phone screen inside it. mirroringWindowScore
 * rates each shareable window from several clues: words in its application name, title and bundle
 * identifier, the device-name hint, how close its shape is to the expected ratio, and its size.
 * bestMirroringWindow keeps the top-scoring window if its score reaches 5. inspectMirroringWindow
 * screenshots a window, asks whether it shows the not-connected notice, and maps a detected screen
 * box from screenshot pixels into window points. detectMirroringScreenCrop falls back on a
 * size-based estimate when no box is accepted.
 */
#include "capture/iphone_mirroring_window.h"

#include "capture/capture_stream_config.h"
#include "capture/iphone_mirroring_detection.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

std::optional<double> mirroringWindowScore(const platform::ShareableWindow& window, const std::optional<QString>& hint,
                                           std::optional<double> expectedRatio) {
    // A window with no owning application, or with either side under 120 points, is ruled out
    // entirely rather than scored 0.
    if (!window.owningApplication || window.frame.width() < 120 || window.frame.height() < 120) return std::nullopt;
    const QString name = window.owningApplication->applicationName.toLower();
    const QString bundle = window.owningApplication->bundleIdentifier.toLower();
    const QString title = window.title.value_or(QString()).toLower();
    // All matching is on lowercased text, so the word checks ignore case.
    auto has = [](const QString& text, const char* word) { return text.contains(QString::fromUtf8(word)); };

    double score = 0;
    if (has(name, "iphone mirroring") || has(name, "ipad mirroring")) score += 5;
    if (has(title, "iphone mirroring") || has(title, "ipad mirroring")) score += 5;
    if (has(name, "iphone") || has(name, "ipad")) score += 2;
    if (has(title, "iphone") || has(title, "ipad")) score += 2;
    // Two further words add 4 and 2 when found in the name or the title.
    if (has(name, "镜像") || has(title, "镜像")) score += 4;
    if (has(name, "投屏") || has(title, "投屏")) score += 2;
    if (has(bundle, "screencontinuity") || has(bundle, "mirroring")) score += 4;

    const QString trimmedHint = hint ? hint->toLower().trimmed() : QString();
    if (!trimmedHint.isEmpty()) {
        if (name.contains(trimmedHint)) score += 2;
        if (title.contains(trimmedHint)) score += 3;
        // Each hint word of two or more characters adds 1 when found in the title and 0.5 when
        // found in the name, on top of the whole-hint matches.
        for (const QString& token : trimmedHint.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token.size() < 2) continue;
            if (title.contains(token)) score += 1.0;
            if (name.contains(token)) score += 0.5;
        }
    }
    if (expectedRatio) {
        const double r = *expectedRatio;
        // Ratios are compared as long side over short side, so orientation does not matter. A
        // ratio at or below 0.0001 becomes 10000 and earns nothing.
        const double expected = r <= 0.0001 ? 10000.0 : std::max(r, 1.0 / r);
        const double w = window.frame.width();
        const double h = window.frame.height();
        const double actual = std::max(h / std::max(w, 1.0), w / std::max(h, 1.0));
        // Adds up to 2, less 2.5 for each unit of difference. Expected 2.17 against a window at
        // 2.0 adds 2 − 0.425 = 1.575; a difference of 0.8 or more adds nothing.
        score += std::max(0.0, 2.0 - 2.5 * std::abs(actual - expected));
    }
    // Area adds at most 1.5, reached at 600000 square points; a 400 by 800 window adds 0.8.
    score += std::min(1.5, window.frame.width() * window.frame.height() / 400000.0);
    return score;
}

std::optional<platform::ShareableWindow> bestMirroringWindow(const std::vector<platform::ShareableWindow>& allWindows,
                                                             const std::vector<platform::ShareableWindow>& availableWindows,
                                                             std::optional<QString> hint,
                                                             std::optional<double> expectedRatio) {
    // allWindows is used whenever it has entries; availableWindows is used only when it is empty.
    const std::vector<platform::ShareableWindow>& candidates = allWindows.empty() ? availableWindows : allWindows;
    const platform::ShareableWindow* best = nullptr;
    double bestScore = 0;
    for (const platform::ShareableWindow& window : candidates) {
        const std::optional<double> score = mirroringWindowScore(window, hint, expectedRatio);
        if (!score) continue;
        // The comparison is strictly greater, so among equal scores the earliest window in the
        // list wins.
        if (!best || *score > bestScore) {
            best = &window;
            bestScore = *score;
        }
    }
    // A total under 5 yields no window, even when some candidate scored.
    if (!best || bestScore < 5.0) return std::nullopt;
    return *best;
}

std::optional<platform::ShareableWindow> ScreenCaptureManager::findIPhoneMirroringWindow(
    std::optional<QString> hint, std::optional<double> expectedRatio) const {
    return bestMirroringWindow(allWindows_, availableWindows_, std::move(hint), expectedRatio);
}

bool ScreenCaptureManager::mirroringLooksNotConnected(const platform::VideoFrame& screenshot) {
    std::vector<QString> lines;
    try {
        // With no text reader installed, lines stays empty, and the text test then answers false.
        if (textReader_) lines = textReader_(screenshot);
    } catch (const std::exception&) {
        // Recognition failed: the colours decide.
    }
    if (mirroringTextSaysNotConnected(lines)) return true;
    return mirroringColoursLookNotConnected(PixelBytesView::of(screenshot));
}

MirroringInspection ScreenCaptureManager::inspectMirroringWindow(const platform::ShareableWindow& window,
                                                                 std::optional<double> expectedRatio) {
    const QRectF frame = window.frame;
    // A window no wider than it is tall is treated as portrait when orienting the ratio.
    const std::optional<double> oriented = orientedAspectRatio(expectedRatio, frame.width() <= frame.height());
    platform::VideoFrame screenshot;
    try {
        screenshot = screenshotter_(window);
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("Failed to detect iPhone Mirroring crop from screenshot: ") +
                          QString::fromUtf8(error.what()));
        // A failed or invalid screenshot yields a default-constructed inspection.
        return {};
    }
    if (!screenshot.isValid()) return {};

    MirroringInspection inspection;
    inspection.looksNotConnected = mirroringLooksNotConnected(screenshot);
    // Without an expected ratio, the notice check is still reported but no box is searched for.
    if (!oriented) return inspection;
    const std::optional<QRectF> pixels = detectPhoneScreenRect(PixelBytesView::of(screenshot), *oriented);
    if (!pixels) return inspection;
    // Screenshot pixels and window points may differ: a 400-point-wide window captured at 800
    // pixels gives sx = 0.5.
    const double sx = frame.width() / screenshot.width();
    const double sy = frame.height() / screenshot.height();
    const QRectF points(pixels->x() * sx, pixels->y() * sy, pixels->width() * sx, pixels->height() * sy);
    // A box covering less than 55 % of the window width or 72 % of its height is not kept, leaving
    // screenRect empty.
    if (points.width() >= 0.55 * frame.width() && points.height() >= 0.72 * frame.height())
        inspection.screenRect = points;
    return inspection;
}

QRectF ScreenCaptureManager::detectMirroringScreenCrop(const platform::ShareableWindow& window,
                                                      std::optional<double> expectedRatio) {
    const MirroringInspection inspection = inspectMirroringWindow(window, expectedRatio);
    if (const auto& rect = inspection.screenRect) {
        platform::logLine(QStringLiteral("Detected iPhone Mirroring screen crop: (%1, %2, %3, %4)")
                              .arg(rect->x())
                              .arg(rect->y())
                              .arg(rect->width())
                              .arg(rect->height()));
        return *rect;
    }
    // When no box is accepted, the crop is estimated from the window's size and the expected
    // ratio.
    return estimatedMirroringScreenRect(window.frame.width(), window.frame.height(), expectedRatio);
}

}  // namespace kestrova
