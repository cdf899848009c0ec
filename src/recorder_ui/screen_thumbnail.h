#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace kestrova {

// The still picture of a display in the source picker. Each time the view
// comes on screen the picture is taken on a worker thread; the result reaches
// the view on the main thread only while the view still exists. Until then
// (or when no picture can be taken) a placeholder is drawn.
class ScreenThumbnail : public QWidget {
    Q_OBJECT
public:
    using Capturer = std::function<QImage(uint32_t displayID)>;

    explicit ScreenThumbnail(uint32_t displayID, QWidget* parent = nullptr);

    uint32_t displayID() const { return displayID_; }
    const QImage& image() const { return image_; }
    // Where the pictures come from (a display screenshot unless replaced); a
    // null image leaves the placeholder.
    static void setCapturer(Capturer capturer);

signals:
    void imageChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t displayID_;
    QImage image_;
};

}  // namespace kestrova
