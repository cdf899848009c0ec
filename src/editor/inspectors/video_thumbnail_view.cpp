/*
 * Shows one video frame fetched asynchronously from the shared thumbnail generator. request_ is
 * the pending request: each new generation cancels the previous one first, and the destructor
 * cancels any left pending. isWaiting is true exactly while request_ is set. The completion
 * callback clears request_ and then either logs and reports the error, or stores the image, hides
 * the spinner and repaints.
 */
#include "editor/inspectors/video_thumbnail_view.h"

#include "platform/core/log.h"
#include "platform/media/thumbnail_generator.h"
#include "project_widgets/busy_spinner.h"

#include <QPainter>
#include <QPointer>

namespace kestrova {

namespace {

// The standard spinner at half its size.
constexpr int kSpinnerSize = 16;

}  // namespace

VideoThumbnailView::VideoThumbnailView(platform::ReadableFile video, double time, QWidget* parent)
    : QWidget(parent), video_(std::move(video)), time_(time), spinner_(new BusySpinner(kSpinnerSize, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    generateThumbnail();
}

VideoThumbnailView::~VideoThumbnailView() {
    if (request_) request_->cancel();
}

void VideoThumbnailView::setTime(double time) {
    // An identical time returns early, so repeated calls do not cancel and restart a pending
    // request.
    if (time == time_) return;
    time_ = time;
    generateThumbnail();
}

bool VideoThumbnailView::isWaiting() const { return request_ != nullptr; }

void VideoThumbnailView::generateThumbnail() {
    // Cancelling the earlier request is what keeps a late answer for an old time from replacing
    // the newer still.
    if (request_) request_->cancel();
    // QPointer becomes null if the widget is destroyed, so a callback arriving after that returns
    // without touching it.
    QPointer<VideoThumbnailView> view(this);
    request_ = platform::ThumbnailGenerator::shared().generate(
        video_, time_, [view](const platform::ThumbnailGenerator::Result& result) {
            if (!view) return;
            // The request is cleared before either branch, so isWaiting turns false on failure as
            // well as on success.
            view->request_.reset();
            if (result.image.isNull()) {
                platform::logLine(QStringLiteral("Failed to generate thumbnail: ") + result.error);
                emit view->thumbnailFailed(result.error);
                return;
            }
            view->thumbnail_ = result.image;
            view->spinner_->hide();
            view->update();
            emit view->thumbnailChanged();
        });
}

void VideoThumbnailView::resizeEvent(QResizeEvent*) {
    // The spinner is a child positioned by hand rather than by a layout, so it is re-centred on
    // every resize.
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void VideoThumbnailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (thumbnail_.isNull()) {
        painter.fillRect(rect(), QColor(128, 128, 128, 77));
        return;
    }
    // Fill: the still scaled to cover the view, centred.
    const QSizeF covered = QSizeF(thumbnail_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // Example: a 1920×1080 still in a 160×160 view scales to about 284×160, and centring cuts
    // about 62 px off each side.
    QRectF target(QPointF(0, 0), covered);
    target.moveCenter(QRectF(rect()).center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, thumbnail_);
}

}  // namespace kestrova
