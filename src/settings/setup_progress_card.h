#pragma once

#include <QWidget>

class QLabel;

namespace kestrova {

// The card under the hero while setup is incomplete: the step to do next and
// how many required steps are done, as "granted/total" and as a bar.
class SetupProgressCard : public QWidget {
    Q_OBJECT
public:
    explicit SetupProgressCard(QWidget* parent = nullptr);

    void setProgress(const QString& currentStepTitle, int grantedCount, int totalCount);

    QString currentStepTitle() const;
    QString fraction() const;
    // How much of the bar is filled, 0 to 1.
    double barFraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class ProgressLine;

    void applyColors();

    QLabel* heading_ = nullptr;
    QLabel* stepTitle_ = nullptr;
    QLabel* fraction_ = nullptr;
    ProgressLine* bar_ = nullptr;
};

}  // namespace kestrova
