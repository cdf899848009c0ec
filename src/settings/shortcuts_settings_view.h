#pragma once

#include "settings/settings_form.h"

#include <vector>

namespace kestrova {

class AppShortcutRow;

// The Shortcuts tab: the four global shortcuts, each replaced by pressing a
// new combination in its row, and "Reset to Defaults".
class ShortcutsAppSettingsView : public SettingsForm {
    Q_OBJECT
public:
    explicit ShortcutsAppSettingsView(QWidget* parent = nullptr);

    // Start/stop, pause/resume, cancel, toggle control bar.
    const std::vector<AppShortcutRow*>& rows() const { return rows_; }

    // Assigns the four default shortcuts, one preference after the other.
    void resetToDefaults();

private:
    std::vector<AppShortcutRow*> rows_;
};

}  // namespace kestrova
