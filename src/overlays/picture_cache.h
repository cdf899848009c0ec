#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QPoint>
#include <QRect>

#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QPainter;

namespace kestrova {

// A drawing already rendered in device pixels, kept to be composited again:
// only its 64-pixel tiles that hold a visible pixel are drawn, so a ring (a
// shadow around a shape, a bezel around a screen) costs its ring's area.
class CachedPicture {
public:
    // `image` is drawn with its top-left corner at the device position
    // `topLeft`. The device rectangle `hidden` is covered by what is drawn
    // over the picture and is left out.
    CachedPicture(QImage image, QPoint topLeft, const QRect& hidden = {});

    // Draws the picture moved by `offset` device pixels, whatever the
    // painter's transform, with its opacity and clip.
    void draw(QPainter& painter, QPoint offset = {}) const;

    const QImage& image() const { return image_; }
    QPoint topLeft() const { return topLeft_; }
    qsizetype byteCount() const { return image_.sizeInBytes(); }

private:
    QImage image_;
    QPoint topLeft_;
    std::vector<QRect> tiles_;  // in the image's pixels
};

// Pictures of drawings that depend on nothing but a few numbers (a device
// bezel of a model, finish and size at a device scale), rendered once and
// then only composited, frame after frame. Shared by every thread; keeps the
// most recently used within a memory budget.
class PictureCache {
public:
    // Keeps at most about `budget` bytes of pictures.
    explicit PictureCache(qsizetype budget = qsizetype(256) << 20) : budget_(budget) {}

    static PictureCache& shared();

    // Lets go of every picture kept (one being drawn stays with whoever
    // draws it): for the end of a run of frames that filled the cache with
    // pictures of its own size, such as an export.
    void clear();

    // Names a drawing by its kind and every number it depends on.
    static QByteArray key(std::string_view kind, std::initializer_list<double> numbers);
    // The part of a key that names `color`, to the last bit of every channel
    // (a colour taken as one number would lose its low channels).
    static QByteArray colorKey(const QColor& color);

    // The picture named `key`, made by `make` when it is not kept (null when
    // it cannot be made). Two threads missing at once may both make it.
    std::shared_ptr<const CachedPicture> picture(const QByteArray& key,
                                                 const std::function<std::shared_ptr<const CachedPicture>()>& make);

private:
    QMutex mutex_;
    std::list<std::pair<QByteArray, std::shared_ptr<const CachedPicture>>> pictures_;  // most recent first
    qsizetype bytes_ = 0;
    const qsizetype budget_;
};

}  // namespace kestrova
