#pragma once

#include <xcb/xcb.h>

#include <QByteArray>

#include <optional>

namespace kestrova::testing {

// A desktop settings manager on the test session's X display, as GNOME's,
// Xfce's or KDE's: it owns the _XSETTINGS_S<screen> selection with a window
// of its own, keeps its settings in that window's _XSETTINGS_SETTINGS
// property and announces itself on the root window. It publishes only the
// animation switch "Gtk/EnableAnimations". Going away destroys its window,
// which ends its ownership.
class XSettingsManager {
public:
    // Without a display it owns nothing and publishes nothing.
    XSettingsManager();
    ~XSettingsManager();
    XSettingsManager(const XSettingsManager&) = delete;
    XSettingsManager& operator=(const XSettingsManager&) = delete;

    bool isConnected() const { return connection_ != nullptr; }
    // Publishes the switch, taking the selection first when it does not own
    // it yet; none publishes settings without it.
    void publishAnimations(std::optional<bool> enabled);

    // The property's contents for the switch, in the given byte order.
    static QByteArray contents(std::optional<bool> enabled, bool bigEndian = false);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    int screen_ = 0;
    bool owns_ = false;
    unsigned serial_ = 0;
};

}  // namespace kestrova::testing
