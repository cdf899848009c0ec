/*
 * Turns the optional tracks in the settings into plain arguments for resolveAutoCursorStyle.
 * Without a mouse track, or for a track recorded from a device, it returns before that call.
 */
#include "rendering/effective_cursor_style.h"

#include "rendering/export_settings.h"

namespace kestrova {

CursorStyle effectiveCursorStyle(const ExportSettings& settings, double time) {
    const std::optional<MouseTrackData>& mouse = settings.mouseTrackData;
    if (!mouse) return settings.cursorStyle;
    if (mouse->sourceKind == MouseTrackSourceKind::iosDevice) return CursorStyle::hidden;
    const KeyboardTrackData* keyboard = settings.keyboardTrackData ? &*settings.keyboardTrackData : nullptr;
    return resolveAutoCursorStyle(settings.cursorStyle, keyboard, *mouse, time);
}

}  // namespace kestrova
