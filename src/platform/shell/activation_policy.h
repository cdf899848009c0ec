#pragma once

namespace kestrova::platform {

// Whether Kestrova has a taskbar presence. `regular`: its windows appear in
// the taskbar and pager. `accessory`: they skip both, and Kestrova lives in its
// tray icon only. The tray icon stays in both.
enum class ActivationPolicy { regular, accessory };

// The policy in force; regular until set.
ActivationPolicy activationPolicy();

// Applies `policy` now to every top-level window and to windows shown later.
// Main thread. Without an X11 display only the policy is recorded.
void setActivationPolicy(ActivationPolicy policy);

}  // namespace kestrova::platform
