#pragma once

#include "platform/motion/motion.h"

#include <QPixmap>
#include <QWidget>

namespace kestrova {

// Eases a widget from what it showed to what it shows after its content
// changed: a picture of the former, laid over the widget and stretched to
// it, fades out along the curve. It takes no input and hides once faded.
class LayoutCrossFade : public QWidget {
    Q_OBJECT
public:
    LayoutCrossFade(QWidget* covered, platform::MotionCurve curve);

    // Fades out `before`, a picture of the covered widget taken before its
    // content changed.
    void fadeFrom(const QPixmap& before);
    // How much of the former picture shows: 1 at the start, 0 once faded.
    double opacity() const { return fade_.value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Motion fade_;
    QPixmap before_;
};

}  // namespace kestrova
