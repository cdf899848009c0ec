#pragma once

#include <QObject>

#include <memory>
#include <optional>

namespace kestrova::platform {

// The desktop's wish for reduced motion: its animation switch turned off.
// GNOME, Xfce and KDE publish that switch as the XSETTINGS integer
// "Gtk/EnableAnimations", which the settings manager keeps in the
// _XSETTINGS_SETTINGS property of the window owning the _XSETTINGS_S<screen>
// selection; it is read at start and again whenever the manager changes it
// or a manager comes or goes. Without a manager that publishes it, GNOME's
// org.gnome.desktop.interface enable-animations answers, read once at start.
// Without either, motion is not reduced. Main thread.
class ReduceMotion : public QObject {
    Q_OBJECT
public:
    static ReduceMotion& shared();
    ~ReduceMotion() override;

    bool isOn() const;

signals:
    void changed(bool on);

private:
    ReduceMotion();
    void publish();
    void readGnomeSetting();

    class XSettingsWatcher;
    std::unique_ptr<XSettingsWatcher> watcher_;
    // The desktop's animation switch as each source last gave it.
    std::optional<bool> xsettingsAnimations_;
    std::optional<bool> gnomeAnimations_;
    bool on_ = false;
};

}  // namespace kestrova::platform
