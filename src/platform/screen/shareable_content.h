#pragma once

#include "platform/screen/display_list.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::platform {

// A running application that shows windows: on X11, the process that owns
// them (_NET_WM_PID) and its window class.
struct ShareableApplication {
    int32_t processID = 0;
    QString bundleIdentifier; // the window class (WM_CLASS), the closest thing X11 has
    QString applicationName;

    bool operator==(const ShareableApplication&) const = default;
};

// A window that can be captured. X11 has no backing scale: points are pixels.
struct ShareableWindow {
    uint32_t windowID = 0;
    QRectF frame;                 // on the root window, origin top left
    std::optional<QString> title;
    std::optional<ShareableApplication> owningApplication;
    bool isOnScreen = true;

    bool operator==(const ShareableWindow&) const = default;
};

enum class ShareableContentError {
    displayUnavailable, // the X display cannot be opened or read
};

QString shareableContentErrorMessage(ShareableContentError error);

class ShareableContentException : public std::exception {
public:
    explicit ShareableContentException(ShareableContentError error);
    ShareableContentError error() const { return error_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    ShareableContentError error_;
    std::string message_;
};

// What can be captured right now: the displays, the mapped windows (front
// first) and the applications that own them.
struct ShareableContent {
    std::vector<DisplayInfo> displays;
    std::vector<ShareableWindow> windows;
    std::vector<ShareableApplication> applications;

    // Reads the X server afresh. Throws ShareableContentException.
    static ShareableContent current();
};

}  // namespace kestrova::platform
