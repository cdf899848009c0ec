#pragma once

#include <QPointer>
#include <QWidget>

namespace kestrova {

class ProjectLibraryView;

// The "Kestrova Projects" window: created on first show, centred once, and
// kept for the life of the process (closing only hides it).
class ProjectLibraryWindowManager {
public:
    static ProjectLibraryWindowManager& shared();

    // Creates the window on first use, then brings it to the front.
    void show();

    QWidget* window() const { return window_; }
    ProjectLibraryView* view() const;

private:
    QPointer<QWidget> window_;
};

}  // namespace kestrova
