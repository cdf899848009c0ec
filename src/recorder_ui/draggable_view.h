#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

namespace kestrova {

// A view that moves its window when pressed and dragged, for windows without
// a title bar. The window manager moves the window when it supports that;
// without one the view moves the window itself.
class DraggableView : public QWidget {
    Q_OBJECT
public:
    explicit DraggableView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The press point relative to the window's corner, while the view moves
    // the window itself.
    std::optional<QPoint> grabOffset_;
};

}  // namespace kestrova
