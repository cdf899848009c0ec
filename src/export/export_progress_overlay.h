#pragma once

#include "project_widgets/busy_overlay.h"

class QLabel;
class QProgressBar;

namespace kestrova {

// The card shown over the editor while an export runs (a BusyOverlay):
// "Exporting...", a bar of the progress and its percentage.
class ExportProgressOverlay : public BusyOverlay {
    Q_OBJECT
public:
    explicit ExportProgressOverlay(QWidget* parent);

    // 0 ... 1.
    void setProgress(double progress);
    double progress() const { return progress_; }

    // The whole percent of `progress`, rounded down, and "%": "99%" for 0.999.
    static QString percentText(double progress);

private:
    double progress_ = 0;
    QProgressBar* bar_;
    QLabel* percent_;
};

}  // namespace kestrova
