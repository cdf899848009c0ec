#pragma once

namespace kestrova::platform {

// The desktop settings page that governs one of our rights.
enum class SettingsPane { screenRecording, camera, microphone, accessibility, inputMonitoring };

// Opens the desktop's settings program on the page for `pane`, when a known
// settings program is installed. Best effort: returns whether a program was
// started. The program is started directly with an argument list, never
// through a shell.
bool openSettingsPane(SettingsPane pane);

}  // namespace kestrova::platform
