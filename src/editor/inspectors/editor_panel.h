#pragma once

#include <QWidget>

namespace kestrova {

class EditorViewModel;

// A panel of the editor's sidebar over the window's model. It builds its
// widgets once and refreshes them from the model whenever the model announces
// a change while the panel is shown, and when it is shown again. A refresh
// sets the controls quietly (their setters report nothing), so it never
// writes to the model, and it builds no widget: playback announces a change
// sixty times a second.
//
// Controls report only the user's edits (a slider's valueEdited, a field's
// textEdited, a menu's optionChosen), and a panel writes them by one of the
// edit rules: AnnotationEditor for annotation fields, panel_edit for the
// model's own properties.
class EditorPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorPanel(EditorViewModel& model, QWidget* parent = nullptr);

    EditorViewModel& model() const { return model_; }

protected:
    // Sets every control from the model.
    virtual void refresh() = 0;
    void showEvent(QShowEvent* event) override;

private:
    void refreshIfShown();

    EditorViewModel& model_;
};

}  // namespace kestrova
