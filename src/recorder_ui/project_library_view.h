#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>


class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kestrova {

class ProjectRow;
class ProjectStore;

// The project library: a header with "Refresh", then the saved projects of
// the store, newest update first, or an empty state. Failed row actions are
// shown in an "Error" alert. The list is refreshed whenever the view is shown
// and when "Refresh" is pressed, and redrawn whenever the store publishes.
class ProjectLibraryView : public QWidget {
    Q_OBJECT
public:
    explicit ProjectLibraryView(ProjectStore& store, QWidget* parent = nullptr);

    void refresh();
    std::vector<ProjectRow*> rows() const;
    bool showsEmptyState() const;
    QPushButton* refreshButton() const { return refreshButton_; }

    // The alert is on screen exactly while a message is set; a second message
    // replaces the first.
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(const QString& message);
    QMessageBox* errorAlert() const { return alert_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();

    ProjectStore& store_;
    QPushButton* refreshButton_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::optional<QString> errorMessage_;
    QPointer<QMessageBox> alert_;
};

}  // namespace kestrova
