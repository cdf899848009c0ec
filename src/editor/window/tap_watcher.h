#pragma once

#include <QObject>
#include <QPointF>

#include <functional>

class QWidget;

namespace kestrova {

// Notices single clicks anywhere in a widget and its descendants, also those
// that a descendant handles: the click still goes where it was going. A
// click is a press and release of the left button less than 4 pixels apart.
class TapWatcher : public QObject {
    Q_OBJECT
public:
    TapWatcher(QWidget* root, std::function<void()> onTap);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);

    std::function<void()> onTap_;
    QPointF pressPosition_;
    bool pressed_ = false;
};

}  // namespace kestrova
