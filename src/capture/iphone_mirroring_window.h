#pragma once

#include "platform/screen/shareable_content.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrova {

// The score of one window as the mirroring window of a phone: words in its
// application name, title and class, its shape against the expected ratio and
// its size. Nothing for a window without an application or under 120 points.
std::optional<double> mirroringWindowScore(const platform::ShareableWindow& window, const std::optional<QString>& hint,
                                           std::optional<double> expectedRatio);

// The best-scoring window of `allWindows` (of `availableWindows` when that is
// empty), when it scores at least 5; the earlier window wins a tie.
std::optional<platform::ShareableWindow> bestMirroringWindow(const std::vector<platform::ShareableWindow>& allWindows,
                                                             const std::vector<platform::ShareableWindow>& availableWindows,
                                                             std::optional<QString> hint,
                                                             std::optional<double> expectedRatio);

}  // namespace kestrova
