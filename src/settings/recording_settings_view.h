#pragma once

#include "records/capture_aspect_ratio.h"
#include "settings/settings_form.h"

class QCheckBox;
class QComboBox;

namespace kestrova {

// The Recording tab: the countdown before a recording, the aspect ratio the
// capture is cut to, and the outline of the recorded area. The aspect ratio
// lives in the application state's recording settings, which this tab saves
// whenever the ratio changes while the tab is on screen, whoever changed it.
class RecordingAppSettingsView : public SettingsForm {
    Q_OBJECT
public:
    explicit RecordingAppSettingsView(QWidget* parent = nullptr);

private:
    void refresh();
    void onSettingsChanged();

    QComboBox* countdown_;
    QComboBox* aspectRatio_;
    QCheckBox* highlight_;
    CaptureAspectRatio shownRatio_;
};

}  // namespace kestrova
