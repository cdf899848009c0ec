#pragma once

#include <QWidget>

#include <functional>

namespace kestrova {

// A top-level window of the editor. Closing hides it; what happens to a
// closed window is up to its owner, who learns of the close.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    explicit EditorWindow(std::function<void(EditorWindow*)> onClosed);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void(EditorWindow*)> onClosed_;
};

}  // namespace kestrova
