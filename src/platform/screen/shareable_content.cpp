/*
 * Gathers what can be captured: the windows from listOnScreenWindows and the monitors from
 * listDisplays. Each window is paired with an application built from its owner PID and window
 * class. Applications are kept without repeats, in the order their first window appears, front
 * first.
 */
#include "platform/screen/shareable_content.h"

#include "platform/screen/window_list.h"

#include <QFile>

#include <algorithm>

namespace kestrova::platform {

namespace {

// The process's own name when its windows carry no class.
QString processName(int32_t processID) {
    // Reads /proc/<pid>/comm, the kernel's short process name, with its trailing newline trimmed.
    // Empty for a non-positive PID or an unreadable file.
    if (processID <= 0) return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(processID));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

std::optional<ShareableApplication> owningApplication(const WindowListEntry& entry) {
    // A window with neither a PID nor a class has no application.
    if (entry.ownerPID == 0 && entry.ownerName.isEmpty()) return std::nullopt;
    ShareableApplication application;
    application.processID = entry.ownerPID;
    application.bundleIdentifier = entry.ownerName;
    application.applicationName = entry.ownerName.isEmpty() ? processName(entry.ownerPID) : entry.ownerName;
    return application;
}

}  // namespace

QString shareableContentErrorMessage(ShareableContentError error) {
    switch (error) {
    case ShareableContentError::displayUnavailable:
        return QStringLiteral("The X display cannot be read to list displays and windows");
    }
    return {};
}

ShareableContentException::ShareableContentException(ShareableContentError error)
    : error_(error), message_(shareableContentErrorMessage(error).toStdString()) {}

ShareableContent ShareableContent::current() {
    const std::optional<std::vector<WindowListEntry>> entries = listOnScreenWindows();
    // Windows are read before displays, and a failure of either throws the same
    // displayUnavailable.
    if (!entries) throw ShareableContentException(ShareableContentError::displayUnavailable);
    ShareableContent content;
    content.displays = listDisplays();
    if (content.displays.empty()) throw ShareableContentException(ShareableContentError::displayUnavailable);
    for (const WindowListEntry& entry : *entries) {
        ShareableWindow window;
        window.windowID = entry.windowNumber;
        window.frame = entry.bounds;
        if (!entry.windowName.isEmpty()) window.title = entry.windowName;
        window.owningApplication = owningApplication(entry);
        content.windows.push_back(window);
        const auto& application = window.owningApplication;
        // Repeats are found by full equality, so one process that shows windows under two classes
        // yields two applications.
        if (application && std::find(content.applications.begin(), content.applications.end(), *application) ==
                               content.applications.end())
            content.applications.push_back(*application);
    }
    return content;
}

}  // namespace kestrova::platform
