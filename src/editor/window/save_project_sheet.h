#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kestrova {

// The sheet in which the user names the project before it is saved. It holds
// no state of its own: the presenting view sets the name and the busy flag
// and learns of every edit, Save and Cancel. It never closes itself (Escape
// and the window's close button mean Cancel); the view removes it.
class SaveProjectSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{420, 220};

    explicit SaveProjectSheet(QWidget* parent = nullptr);

    QString name() const;
    // Shows `name` in the field unless the field holds it already.
    void setName(const QString& name);
    // While saving, the button reads "Saving…" and is disabled.
    void setSaving(bool saving);

    // The Save button's action: the name exactly as typed.
    void submit();

    QLineEdit* nameField() const { return nameField_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void nameEdited(const QString& name);
    void saveRequested(const QString& name);
    void cancelRequested();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateSaveButton();

    QLineEdit* nameField_;
    QPushButton* cancel_;
    QPushButton* save_;
    bool saving_ = false;
};

}  // namespace kestrova
