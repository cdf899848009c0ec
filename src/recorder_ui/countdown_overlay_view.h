#pragma once

#include <QSize>
#include <QWidget>

namespace kestrova {

class CountdownWindowManager;

// The countdown card: "Recording in" over the number of seconds left, on a
// translucent rounded card. Redraws whenever the manager's number changes.
class CountdownOverlayView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{220, 180};

    explicit CountdownOverlayView(CountdownWindowManager& model, QWidget* parent = nullptr);

    QString numberText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CountdownWindowManager& model_;
};

}  // namespace kestrova
