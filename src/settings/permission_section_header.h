#pragma once

#include <QWidget>

class QLabel;

namespace kestrova {

// A title with an explanation under it, above a group of step cards. The
// explanation wraps onto as many lines as it needs.
class PermissionSectionHeader : public QWidget {
    Q_OBJECT
public:
    PermissionSectionHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QLabel* subtitleLabel() const { return subtitle_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* title_;
    QLabel* subtitle_;
};

}  // namespace kestrova
