#pragma once

#include "platform/core/bounded_file.h"

#include <QPointF>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace kestrova {

class VideoThumbnailView;

// Where a fixed zoom looks: a still of the video (or a grey placeholder
// while there is no video) on black, with the zoom's viewport (the frame
// divided by the zoom level, centred on the focus point, outlined in green
// and clipped by the pad) and the focus point as a green dot in a white
// ring. A press anywhere, and every move of a drag that follows, reports
// the pointer as the new focus point (fractions of the pad, clamped to
// 0...1). While the pad has no size it reports nothing.
class FocusPointPad : public QWidget {
    Q_OBJECT
public:
    explicit FocusPointPad(QWidget* parent = nullptr);

    // The video whose still shows, at `time`; none: the placeholder. A new
    // still is asked for only when the video or the time changes.
    void showVideo(const std::optional<platform::ReadableFile>& video, double time);
    void showFocus(double zoomLevel, QPointF centre);

    // Null while there is no video.
    VideoThumbnailView* thumbnail() const { return thumbnail_; }
    QRectF viewportRect() const;
    QPointF indicatorCentre() const;

    static constexpr int padHeight = 195;
    static constexpr double indicatorDiameter = 16;

signals:
    void focusDragged(QPointF centre);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class Marks;

    void reportFocus(QPointF position);

    VideoThumbnailView* thumbnail_ = nullptr;
    Marks* marks_;
    double zoomLevel_ = 1;
    QPointF centre_{0.5, 0.5};
};

}  // namespace kestrova
