#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kestrova {

// The bar at the top of the editor's main column: the window's title with
// the project's name, and the "Projects…" and "Save Project…" commands.
class EditorHeaderBar : public QWidget {
    Q_OBJECT
public:
    explicit EditorHeaderBar(QWidget* parent = nullptr);

    // "Kestrova - Editor", followed by " — " and the name when there is one.
    static QString titleText(const QString& projectName);

    void setProjectName(const QString& name);
    // "Save Project…" is disabled while a save runs.
    void setSaving(bool saving);

    QLabel* title() const { return title_; }
    QPushButton* projectsButton() const { return projects_; }
    QPushButton* saveButton() const { return save_; }

signals:
    void projectsRequested();
    void saveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QPushButton* projects_;
    QPushButton* save_;
};

}  // namespace kestrova
