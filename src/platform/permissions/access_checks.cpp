/*
 * Probes each right by attempting the access itself: a one-pixel root image grab, opening each
 * video device, connecting to the PulseAudio server, and querying the XFixes and XInput versions.
 * Each function opens and releases its own connection or handle. The two extension checks keep a
 * yes in a static atomic; a no is asked again on the next call.
 */
#include "platform/permissions/access_checks.h"
#include "platform/screen/xcb_handles.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <regex>
#include <unistd.h>

namespace kestrova::platform {

bool isScreenCaptureAllowed() {
    xcb_screen_t* screen = nullptr;
    XcbConnection connection = openXcbConnection(&screen);
    if (!connection) return false;
    // A 1×1 image of the root is the smallest read; an error leaves the reply null, which counts
    // as refused.
    auto cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, 1, 1, ~0u);
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection.get(), cookie, nullptr));
    return reply != nullptr;
}

bool isCameraAccessAllowed(const std::filesystem::path& deviceFolder) {
    // Matches whole names only: "video0" and "video12", but not "video" or "videoX".
    static const std::regex videoDevice("video[0-9]+");
    std::error_code error;
    // An unreadable folder sets `error` and yields no entries, so the answer is true.
    for (const auto& entry : std::filesystem::directory_iterator(deviceFolder, error)) {
        if (!std::regex_match(entry.path().filename().string(), videoDevice)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // Only whether the device opens matters, so it is closed at once.
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        // Other errors, such as a busy device, are passed over.
        if (errno == EACCES || errno == EPERM) return false;
    }
    return true;
}

bool isMicrophoneAccessAllowed() {
    pa_mainloop* loop = pa_mainloop_new();
    // Without a main loop no check can be made, which counts as allowed.
    if (!loop) return true;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Kestrova permission check");
    bool refused = false;
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // Waits up to 3 seconds for the context to settle, stepping the loop without blocking and
        // sleeping 2 ms between steps.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) break;
            if (!PA_CONTEXT_IS_GOOD(state)) {
                // Only an access error counts as refusal; a failure for any other reason leaves
                // refused false.
                refused = pa_context_errno(context) == PA_ERR_ACCESS;
                break;
            }
            // Running out of time leaves the answer as allowed.
            if (std::chrono::steady_clock::now() > deadline) break;
            pa_mainloop_iterate(loop, 0, nullptr);
            usleep(2000);
        }
    } else if (context) {
        // A connect call that fails at once can still report an access error.
        refused = pa_context_errno(context) == PA_ERR_ACCESS;
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return !refused;
}

// A server that answered an extension keeps it for as long as it runs, so a
// positive answer is kept: the cursor-shape lookup asks many times a second.
bool isAccessibilityTrusted() {
    static std::atomic<bool> answered{false};
    // Once true, the answer stays true for the process.
    if (answered) return true;
    XcbConnection connection = openXcbConnection(nullptr);
    if (!connection) return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.get(), &xcb_xfixes_id);
    if (!extension || !extension->present) return false;
    XcbReply<xcb_xfixes_query_version_reply_t> reply(xcb_xfixes_query_version_reply(connection.get(), xcb_xfixes_query_version(connection.get(), 4, 0), nullptr));
    // A reply below major version 2 counts as no.
    answered = reply && reply->major_version >= 2;
    return answered;
}

bool isInputMonitoringAllowed() {
    static std::atomic<bool> answered{false};
    if (answered) return true;
    XcbConnection connection = openXcbConnection(nullptr);
    if (!connection) return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.get(), &xcb_input_id);
    if (!extension || !extension->present) return false;
    XcbReply<xcb_input_xi_query_version_reply_t> reply(
        xcb_input_xi_query_version_reply(connection.get(), xcb_input_xi_query_version(connection.get(), 2, 2), nullptr));
    // Raw events from every device, which the input monitor listens to, came with XInput 2.1.
    answered = reply && (reply->major_version > 2 || (reply->major_version == 2 && reply->minor_version >= 1));
    return answered;
}

}  // namespace kestrova::platform
