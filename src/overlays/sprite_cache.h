#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QPointF>

#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <string_view>
#include <utility>

class QPainter;

namespace kestrova::overlay_detail {

// Pictures of drawings that depend on nothing but a few numbers (a cursor look
// at a size), rendered once per device scale and then only composited, frame
// after frame. Shared by every thread; keeps the most recently used few.
class SpriteCache {
public:
    static SpriteCache& shared();

    // Names a drawing by its kind and every number it depends on.
    static QByteArray key(std::string_view kind, std::initializer_list<double> numbers);
    static QByteArray key(std::string_view kind, std::initializer_list<QColor> colors,
                          std::initializer_list<double> numbers);

    // Draws what `draw` paints about the origin, reaching no further than
    // `reach` logical units from it in x and y, with its origin at `anchor` of
    // `target`. A painter that rotates or shears, or a drawing too large to
    // keep, is drawn directly.
    void paint(QPainter& target, const QByteArray& key, QPointF anchor, double reach,
               const std::function<void(QPainter&)>& draw);

private:
    struct Sprite {
        QImage image;
        QPointF origin;  // device position of the drawing's origin in the image
    };

    std::shared_ptr<const Sprite> find(const QByteArray& key);
    void insert(const QByteArray& key, std::shared_ptr<const Sprite> sprite);

    QMutex mutex_;
    std::list<std::pair<QByteArray, std::shared_ptr<const Sprite>>> sprites_;  // most recent first
};

}  // namespace kestrova::overlay_detail
