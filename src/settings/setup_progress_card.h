#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kestrova {

// The card under the hero while setup is incomplete: the step to do next and
// how many required steps are done, as "granted/total" and as a bar.
class SetupProgressCard : public QWidget {
    Q_OBJECT
public:
    // The bar's steps from empty to full.
    static constexpr int barResolution = 1000;

    explicit SetupProgressCard(QWidget* parent = nullptr);

    void setProgress(const QString& currentStepTitle, int grantedCount, int totalCount);

    QString currentStepTitle() const;
    QString fraction() const;
    QProgressBar* bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* heading_ = nullptr;
    QLabel* stepTitle_ = nullptr;
    QLabel* fraction_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace kestrova
