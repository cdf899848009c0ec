#pragma once

#include <QWidget>

#include <vector>

class QLabel;

namespace kestrova {

class SymbolLabel;
class SymbolView;

// Heads the step list once everything is granted: "Core setup complete", the
// six permissions each marked "Granted" (fixed rows: the card is only shown
// when all are), and the folder projects will be saved to, selectable.
class PermissionsCompletionCard : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsCompletionCard(const QString& projectsPath, QWidget* parent = nullptr);

    void setProjectsPath(const QString& projectsPath);

    QLabel* pathLabel() const { return path_; }
    QStringList rowTitles() const;
    QStringList rowStatuses() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class StatusRow;

    void applyColors();

    SymbolView* headerSymbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* sentence_ = nullptr;
    std::vector<StatusRow*> rows_;
    QLabel* pathHeading_ = nullptr;
    QLabel* path_ = nullptr;
};

}  // namespace kestrova
