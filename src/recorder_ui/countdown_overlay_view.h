#pragma once

#include <QPainterPath>
#include <QRectF>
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
    // The outline of the card in the view's coordinates.
    QPainterPath cardShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct CardLayout {
        QRectF card;
        QSize captionSize;
        QSize numberSize;
    };
    CardLayout cardLayout() const;

    CountdownWindowManager& model_;
};

}  // namespace kestrova
