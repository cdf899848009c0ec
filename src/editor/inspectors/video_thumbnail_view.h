#pragma once

#include "platform/core/bounded_file.h"

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <memory>

namespace kestrova {

class BusySpinner;

namespace platform {
class ThumbnailRequest;
}

// One still of a video at a time, made off the main thread by the thumbnail
// generator. Until the first still arrives it shows a grey placeholder with a
// small spinner; a still fills the view with its proportions kept (cut at the
// edges). A new time asks for a new still and keeps the one shown until it
// arrives; only the still of the latest time is ever shown, a late answer for
// an earlier time is dropped. A still that cannot be made is reported as
// "Failed to generate thumbnail: " with the reason, and the view keeps what
// it shows.
class VideoThumbnailView : public QWidget {
    Q_OBJECT
public:
    VideoThumbnailView(platform::ReadableFile video, double time, QWidget* parent = nullptr);
    ~VideoThumbnailView() override;

    const std::filesystem::path& video() const { return video_.path; }
    double time() const { return time_; }
    void setTime(double time);

    // The still shown; null while the placeholder shows.
    const QImage& thumbnail() const { return thumbnail_; }
    bool isWaiting() const;

    QSize sizeHint() const override { return {160, 90}; }

signals:
    // A new still is shown.
    void thumbnailChanged();
    // A request ended without a still (the view keeps what it shows).
    void thumbnailFailed(const QString& reason);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void generateThumbnail();

    platform::ReadableFile video_;
    double time_;
    QImage thumbnail_;
    std::shared_ptr<platform::ThumbnailRequest> request_;
    BusySpinner* spinner_;
};

}  // namespace kestrova
