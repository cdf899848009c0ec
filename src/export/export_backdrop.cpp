#include "export/export_backdrop.h"

#include "platform/media/frame_image.h"
#include "platform/media/video_converter.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/image_scaling.h"

#include <QPainter>

#include <new>

namespace kestrova {

namespace {

// A sharpening is converted at its third request: a steady zoom's frames
// soon get there, a zoom in motion's rarely.
constexpr int kRequestsBeforeConverting = 3;
// Conversions kept: the unsharpened backdrop and the last sharpenings (a
// steady zoom, the one before, the next).
constexpr size_t kKeptConversions = 4;

}  // namespace

std::shared_ptr<const QImage> ExportBackdrop::picture(const ExportFrameView& view, QSize size) {
    std::lock_guard lock(mutex_);
    return pictureLocked(view, size);
}

std::shared_ptr<const QImage> ExportBackdrop::pictureLocked(const ExportFrameView& view, QSize size) {
    const bool withShadow = view.backdropHasShadow();
    if (picture_ && picture_->size() == size && pictureHasShadow_ == withShadow) return picture_;
    picture_.reset();
    auto drawn = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    if (drawn->isNull()) return nullptr;
    drawn->fill(Qt::black);
    {
        QPainter painter(drawn.get());
        painter.setClipRect(QRect(QPoint(), size));
        view.paintBackdrop(painter);
    }
    picture_ = std::move(drawn);
    pictureHasShadow_ = withShadow;
    return picture_;
}

std::shared_ptr<const platform::VideoFrame> ExportBackdrop::encoderPicture(const ExportFrameView& view, QSize size,
                                                                          double magnification) {
    const QByteArray sharpening = zoomSharpeningKey(magnification);
    const QByteArray key = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()) +
                           (view.backdropHasShadow() ? " shadow " : " ") + sharpening;
    std::shared_ptr<const QImage> backdrop;
    {
        std::lock_guard lock(mutex_);
        for (auto it = converted_.begin(); it != converted_.end(); ++it) {
            if (it->key != key) continue;
            converted_.splice(converted_.begin(), converted_, it);
            return converted_.front().frame;
        }
        // One conversion at a time: each holds a copy of the whole picture
        // and its conversion, and a zoom in motion soon asks for another.
        // Requests meanwhile are not counted.
        if (converting_) return nullptr;
        // Another worker converts it after the request that reached the
        // count; the later ones go without.
        const int requests = ++requests_[key];
        const int needed = sharpening.isEmpty() ? 1 : kRequestsBeforeConverting;
        if (requests != needed) return nullptr;
        backdrop = pictureLocked(view, size);
        if (!backdrop) {
            requests_.erase(key);
            return nullptr;
        }
        converting_ = true;
    }
    std::shared_ptr<const platform::VideoFrame> frame;
    try {
        QImage sharpened = *backdrop;
        // Sharpened in a copy of its own (the null pointer of a copy that
        // found no memory).
        if (!sharpening.isEmpty() && !sharpened.bits()) throw std::bad_alloc();
        sharpenRegionForZoom(sharpened, magnification, sharpened.rect());
        platform::VideoConverter converter(size.width(), size.height(), platform::PixelFormat::yuv420p);
        frame = std::make_shared<const platform::VideoFrame>(converter.convert(platform::frameOfImage(sharpened)));
    } catch (const std::bad_alloc&) {
    } catch (...) {
        std::lock_guard lock(mutex_);
        converting_ = false;
        requests_.erase(key);
        throw;
    }
    std::lock_guard lock(mutex_);
    converting_ = false;
    requests_.erase(key);
    if (!frame) return nullptr;
    converted_.push_front({key, frame});
    if (converted_.size() > kKeptConversions) converted_.pop_back();
    return frame;
}

}  // namespace kestrova
