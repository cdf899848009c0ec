#pragma once

#include <filesystem>

namespace kestrova::platform {

// Linux has no per-application privacy prompts: each right counts as granted
// unless the system actually refuses us the access it stands for. Every check
// is made afresh, so "asking again" is simply checking again.

// The X display can be opened and the root window read.
bool isScreenCaptureAllowed();

// No video device in `deviceFolder` refuses to open for us (a busy device is
// not a refusal; no device at all is no refusal either).
bool isCameraAccessAllowed(const std::filesystem::path& deviceFolder = "/dev");

// The audio server does not refuse our connection. An unreachable server is
// not a refusal; the capture itself reports that.
bool isMicrophoneAccessAllowed();

// The X server answers the XFixes extension, through which the cursor shape
// under the pointer is read.
bool isAccessibilityTrusted();

// The X server answers XInput 2, through which global input events are read.
bool isInputMonitoringAllowed();

}  // namespace kestrova::platform
