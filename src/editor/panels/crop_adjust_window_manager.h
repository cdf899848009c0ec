#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

namespace kestrova {

class CropAdjustWindow;
class EditorViewModel;

// The application's one crop window. A request from an editor brings the
// window forward bound to that editor's model: the open window when it
// serves that editor already, else a new one in its place (so a second
// editor never edits the first one's crop unseen). The window closes with
// the editor it serves (its window closing, or its model going), so no edit
// reaches a closed editor, and is forgotten when it closes.
class CropAdjustWindowManager : public QObject {
    Q_OBJECT
public:
    static CropAdjustWindowManager& shared();

    // `editorWindow`: the requesting editor's window, whose closing closes
    // the crop window.
    void showCropWindow(EditorViewModel& model, QWidget* editorWindow);
    // The open crop window, else null.
    CropAdjustWindow* window() const;

    static constexpr QSize initialSize{980, 720};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CropAdjustWindowManager() = default;
    void closeWindow();

    QPointer<CropAdjustWindow> window_;
    QPointer<QWidget> editorWindow_;
};

}  // namespace kestrova
