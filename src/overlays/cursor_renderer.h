#pragma once

#include "overlays/cursor_render_config.h"

#include <QPointF>

namespace kestrova {

// The cursor state one export keeps: its settings and the last click seen.
// Starts with no recent click (a click time far before any frame).
class CursorRenderer {
public:
    static constexpr double noClickTime = -999.0;

    explicit CursorRenderer(CursorRenderConfig config) : config_(std::move(config)) {}

    const CursorRenderConfig& config() const { return config_; }
    double lastClickTime() const { return lastClickTime_; }
    QPointF lastClickPosition() const { return lastClickPosition_; }

private:
    CursorRenderConfig config_;
    double lastClickTime_ = noClickTime;
    QPointF lastClickPosition_;
};

}  // namespace kestrova
