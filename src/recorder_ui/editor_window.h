#pragma once

#include <QWidget>

namespace kestrova {

// A top-level window of the editor. A close that goes through frees it, and
// with it the editor inside, which stops its players, cancels its export and
// waits for the threads drawing its preview before it goes; a close the
// editor refuses (the user keeps unsaved edits) leaves the window as it is.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow();
};

}  // namespace kestrova
