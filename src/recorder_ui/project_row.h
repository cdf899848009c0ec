#pragma once

#include "project/project_summary.h"

#include <QWidget>

#include <functional>

class QAction;
class QPushButton;

namespace kestrova {

class ProjectStore;

// One saved project in the project library: its name and last update, with
// "Open" and a menu to reveal or delete the package. A failed action (also
// a desktop that cannot show the package in a file manager) is reported
// through `onError` with the error's description.
class ProjectRow : public QWidget {
    Q_OBJECT
public:
    ProjectRow(ProjectSummary project, ProjectStore& store, std::function<void(const QString&)> onError,
               QWidget* parent = nullptr);

    const ProjectSummary& project() const { return project_; }
    QPushButton* openButton() const { return openButton_; }
    QAction* revealAction() const { return revealAction_; }
    QAction* deleteAction() const { return deleteAction_; }

    // "Updated: " and the date in the user's locale and time zone.
    static QString updatedText(const QDateTime& updatedAt);

private:
    void open();
    void remove();

    ProjectSummary project_;
    ProjectStore& store_;
    std::function<void(const QString&)> onError_;
    QPushButton* openButton_ = nullptr;
    QAction* revealAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
};

}  // namespace kestrova
