#include "platform/input/pointer_space.h"

#include "platform/input/pointer_state.h"
#include "platform/screen/display_list.h"

namespace kestrova::platform {

namespace {

std::optional<QRectF> primaryFrameInDisplaySpace() {
    const std::vector<DisplayInfo> displays = listDisplays();
    if (displays.empty()) return std::nullopt;
    return QRectF(displays.front().frame);
}

}  // namespace

PointerSpace PointerSpace::current() {
    const std::optional<QRectF> primary = primaryFrameInDisplaySpace();
    return PointerSpace(primary ? primary->bottom() : 0);
}

std::optional<QRectF> PointerSpace::primaryDisplayFrame() {
    const std::optional<QRectF> primary = primaryFrameInDisplaySpace();
    if (!primary) return std::nullopt;
    return PointerSpace(primary->bottom()).rectFromDisplaySpace(*primary);
}

std::optional<QPointF> PointerSpace::pointerLocation() const {
    const std::optional<QPointF> location = pointerLocationInDisplaySpace();
    if (!location) return std::nullopt;
    return fromDisplaySpace(*location);
}

}  // namespace kestrova::platform
