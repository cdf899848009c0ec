#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>

class QMenu;

namespace kestrova {

class AppPreferences;

// The control bar's options button: transparent (the bar draws its look) and
// on a click pops up a menu built afresh from the preferences: the recording
// countdown, "Highlight Recorded Area", "Auto Zoom", "Projects…" (only
// without a system tray, whose menu offers it otherwise), "Settings..." and
// "Quit Kestrova". Every choice is written to the preferences and saved at
// once. While the menu (or its submenu) is open the camera panel steps back.
class ControlBarOptionsMenuButton : public QWidget {
    Q_OBJECT
public:
    explicit ControlBarOptionsMenuButton(AppPreferences& preferences, QWidget* parent = nullptr);

    // Builds the menu as it would be shown now; the caller owns it.
    QMenu* makeMenu();
    void showMenu();

    // The menu's actions.
    void selectCountdown(const QVariant& represented);
    void toggleHighlightRecordedArea();
    void toggleAutoZoom();
    void showSettings();
    void showProjects();
    // Quits once the editor windows have closed (each may ask to save).
    void quit();

    // Opens the settings window on its General tab; the application installs it.
    static void setSettingsPresenter(std::function<void()> presenter);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void watch(QMenu* menu);

    AppPreferences& preferences_;
};

}  // namespace kestrova
