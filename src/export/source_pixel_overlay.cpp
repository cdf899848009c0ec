/*
 * Paints the cursor and the click effect onto frames, in output pixels. paintOverlays picks the
 * cursor style in effect at the frame's time and draws it from cached sprites. A sprite is the
 * cursor drawn once, together with its blurred shadow, into an image of its own, kept in sprites_
 * by style and height, so a cursor that keeps its size is drawn only once for each painter. Click
 * effects are built anew on each frame from clickEffectElements. makeSourcePixelOverlayFrame
 * copies a BGRA source into a newly allocated frame and paints the overlays on the image made of
 * it.
 */
#include "export/source_pixel_overlay.h"

#include "overlays/click_effect_elements.h"
#include "platform/core/log.h"
#include "platform/image/gaussian_blur.h"
#include "platform/media/frame_image.h"
#include "platform/style/standard_cursors.h"
#include "platform/style/system_colors.h"
#include "rendering/effective_cursor_style.h"
#include "rendering/export_settings.h"
#include "rendering/presentation_hand_image.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrova {

namespace {

// The system cursor and target height (in cursor units) of the styles drawn
// from a standard cursor picture.
std::optional<std::pair<platform::StandardCursor, double>> standardCursorLook(CursorStyle style) {
    // automatic is drawn as the default arrow. The beacon, the pointer hand, the liquid lens and
    // hidden give none and are handled or skipped in drawOverlayCursor.
    switch (style) {
    case CursorStyle::automatic:
    case CursorStyle::defaultArrow:
        return std::pair{platform::StandardCursor::arrow, 24.0};
    case CursorStyle::bigArrow:
        return std::pair{platform::StandardCursor::arrow, 54.0};
    case CursorStyle::iBeam:
        return std::pair{platform::StandardCursor::iBeam, 26.0};
    case CursorStyle::crosshair:
        return std::pair{platform::StandardCursor::crosshair, 26.0};
    default:
        return std::nullopt;
    }
}

}  // namespace

// A cursor drawn once with its shadow; `anchor` is the point of the picture
// that lands on the pointer.
struct SourcePixelOverlayPainter::Sprite {
    QImage image;
    QPointF anchor;

    // `draw` paints into `rect`, given relative to the pointer; the shadow is
    // the drawing's silhouette in black at `shadowAlpha`, blurred by
    // `blurRadius` (a Gaussian of sigma radius / 2) and moved by `shadowOffset`.
    template <class Draw>
    static Sprite make(const QRectF& rect, Draw draw, QPointF shadowOffset, double blurRadius, double shadowAlpha) {
        // The margin covers the blur's spread, 1.5 times the radius rounded up, plus two pixels; a
        // radius of 1 gives ceil(1.5) + 2 = 4 pixels on each side.
        const double margin = std::ceil(1.5 * blurRadius) + 2;
        const QRectF reach = rect.united(rect.translated(shadowOffset)).adjusted(-margin, -margin, margin, margin);
        // Whole-pixel bounds that enclose the drawing, its moved shadow and the margin, in
        // coordinates relative to the pointer.
        const QRect bounds(QPoint(int(std::floor(reach.left())), int(std::floor(reach.top()))),
                           QPoint(int(std::ceil(reach.right())), int(std::ceil(reach.bottom()))));
        Sprite sprite;
        // The anchor is the negated top-left corner. With bounds starting at (-5, -5) the anchor
        // is (5, 5): the pointer's point sits 5 pixels into the image, and drawAt draws the image
        // at pointer - (5, 5).
        sprite.anchor = -QPointF(bounds.topLeft());
        QImage drawing(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        drawing.fill(Qt::transparent);
        {
            QPainter painter(&drawing);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.translate(sprite.anchor);
            draw(painter, rect);
        }
        // The shadow starts as a copy of the drawing and keeps its alpha, so its shape follows the
        // drawing exactly.
        QImage shadow = drawing;
        {
            QPainter tint(&shadow);
            // SourceIn keeps each pixel's coverage but replaces its colour with the black at
            // shadowAlpha, which gives the silhouette.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(shadow.rect(), platform::withAlpha(Qt::black, shadowAlpha));
        }
        // The blur's sigma is half the radius.
        platform::gaussianBlur(shadow, blurRadius / 2);
        sprite.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        sprite.image.fill(Qt::transparent);
        QPainter painter(&sprite.image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The shadow goes down first and the drawing at the origin goes over it. Both images have
        // the size of the bounds.
        painter.drawImage(shadowOffset, shadow);
        painter.drawImage(QPointF(0, 0), drawing);
        return sprite;
    }

    void drawAt(QPainter& painter, QPointF pointer) const {
        // save and restore keep the caller's render hints unchanged.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pointer - anchor, image);
        painter.restore();
    }
};

SourcePixelOverlayPainter::SourcePixelOverlayPainter(std::shared_ptr<const ExportSettings> settings)
    : settings_(std::move(settings)) {}

SourcePixelOverlayPainter::~SourcePixelOverlayPainter() = default;

double SourcePixelOverlayPainter::cursorUnit(double outputWidth) const {
    // A stored preview width above 0 is used, raised to at least 1 pixel; 0 or less falls back to
    // 1440.
    const double preview = settings_->sourcePreviewWidth > 0 ? std::max(settings_->sourcePreviewWidth, 1.0) : 1440;
    // With a cursor size of 1, a 2880-wide output against a 1440 preview gives 2 pixels per unit.
    // A 100-wide output gives a ratio of 0.069, which is raised to 0.1.
    return settings_->cursorSize * std::max(outputWidth / preview, 0.1);
}

void SourcePixelOverlayPainter::paintOverlays(QPainter& painter, const OverlayPoints& points, double time,
                                              QSizeF outputSize) {
    const double unit = cursorUnit(outputSize.width());
    const CursorStyle style = effectiveCursorStyle(*settings_, time);
    if (points.pointer && style != CursorStyle::hidden) {
        drawOverlayCursor(painter, style, *points.pointer, unit, time, outputSize);
    }
    if (points.recentClick && settings_->clickEffect != ClickEffect::none) {
        // The effect runs twice as fast as time and lasts half a second: 0.25 s after the click
        // the progress is 0.5, and from 0.5 s on nothing is drawn. A time before the click's
        // timestamp is held at progress 0.
        const double progress = std::max(2 * (time - points.recentClick->timestamp), 0.0);
        if (progress < 1) {
            drawClickEffect(painter, settings_->clickEffect, points.recentClick->position, progress, unit, outputSize);
        }
    }
}

void SourcePixelOverlayPainter::drawOverlayCursor(QPainter& painter, CursorStyle style, QPointF point, double unit,
                                                  double time, QSizeF outputSize) {
    // Fractions of the frame become output pixels.
    const QPointF pointer(point.x() * outputSize.width(), point.y() * outputSize.height());
    // A size no frame can hold (a stored size gone wrong) draws nothing
    // rather than a picture larger than the frame.
    const auto drawable = [&](double height) { return height > 0.5 && height <= 2 * outputSize.height(); };
    if (const auto look = standardCursorLook(style)) {
        // A big arrow with a unit of 2 is 54 × 2 = 108 pixels high.
        const double height = look->second * unit;
        if (drawable(height)) standardCursorSprite(style, height).drawAt(painter, pointer);
        return;
    }
    if (style == CursorStyle::beaconArrow) {
        // The pulse swings between 0 and 1 once every 2π/8 ≈ 0.79 seconds. The disc's radius then
        // ranges from 56 × 0.65 / 2 = 18.2 units to 28 units.
        const double pulse = (std::sin(8 * time) + 1) / 2;
        const double radius = 56 * unit * (0.65 + 0.35 * pulse) / 2;
        if (!drawable(2 * radius)) return;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(platform::withAlpha(settings_->ringColor, 0.18));
        // The ring's line is 2 units wide, but never thinner than one pixel.
        painter.setPen(QPen(platform::withAlpha(settings_->ringColor, 0.45), std::max(2 * unit, 1.0)));
        painter.drawEllipse(pointer, radius, radius);
        painter.restore();
        const double height = 40 * unit;
        // The arrow is drawn over the disc at 40 units high.
        if (drawable(height)) standardCursorSprite(CursorStyle::defaultArrow, height).drawAt(painter, pointer);
        return;
    }
    if (style == CursorStyle::pointer) {
        const double height = 40 * unit;
        if (drawable(height)) handSprite(height).drawAt(painter, pointer);
    }
    // The liquid lens and the hidden cursor draw nothing here.
}

void SourcePixelOverlayPainter::drawClickEffect(QPainter& painter, ClickEffect effect, QPointF point, double progress,
                                                double unit, QSizeF outputSize) const {
    std::vector<ClickEffectElement> elements = clickEffectElements(effect, progress, unit);
    // The source-pixel ring is finer than the overlay's.
    if (effect == ClickEffect::ring && !elements.empty()) elements.front().lineWidth = 3 * unit;
    const QPointF centre(point.x() * outputSize.width(), point.y() * outputSize.height());
    paintClickEffectElements(painter, elements, centre, settings_->ringColor);
}

const QImage& SourcePixelOverlayPainter::presentationHandImage(double height) {
    // The key is the rounded height, at least 1, so heights of 39.6 and 40.4 share the bitmap made
    // for whichever of them came first.
    const int key = std::max(int(std::lround(height)), 1);
    auto found = handImages_.find(key);
    if (found == handImages_.end()) found = handImages_.emplace(key, presentationHandBitmap(height)).first;
    return found->second;
}

const SourcePixelOverlayPainter::Sprite& SourcePixelOverlayPainter::standardCursorSprite(CursorStyle style,
                                                                                         double height) {
    // The key holds the exact height, so a sprite is reused only for the very same size.
    const auto key = std::pair{int(style), height};
    if (auto found = sprites_.find(key); found != sprites_.end()) return *found->second;
    // Reached only with the styles that standardCursorLook accepts: drawOverlayCursor checks
    // first, and the beacon passes defaultArrow.
    const auto [cursor, factor] = *standardCursorLook(style);
    const QSizeF size = platform::StandardCursors::size(cursor);
    const QPointF hotSpot = platform::StandardCursors::hotSpot(cursor);
    const double scale = height / size.height();
    // Scaled so that the picture's height is the target height and its hot spot lands on the
    // pointer. A 32-high cursor with its hot spot at (4, 4), drawn 64 high, has a scale of 2 and
    // its rect's corner at (-8, -8).
    const QRectF rect(-scale * hotSpot.x(), -scale * hotSpot.y(), size.width() * scale, height);
    auto sprite = std::make_unique<Sprite>(Sprite::make(
        rect, [cursor](QPainter& p, const QRectF& r) { platform::StandardCursors::draw(p, cursor, r); },
        QPointF(0.5, 0.5), 1.0, 0.35));
    return *sprites_.emplace(key, std::move(sprite)).first->second;
}

const SourcePixelOverlayPainter::Sprite& SourcePixelOverlayPainter::handSprite(double height) {
    // The hand shares the sprite map, and its pointer key cannot clash with the standard looks.
    const auto key = std::pair{int(CursorStyle::pointer), height};
    if (auto found = sprites_.find(key); found != sprites_.end()) return *found->second;
    const QImage& hand = presentationHandImage(height);
    // The bitmap's corner sits 0.16 height to the left of the pointer and 0.14 height above it,
    // and the rect takes the bitmap's own size.
    const QRectF rect(-0.16 * height, -0.14 * height, hand.width(), hand.height());
    // The lambda runs inside make, while the referenced bitmap is held in handImages_.
    auto sprite = std::make_unique<Sprite>(Sprite::make(
        rect, [&hand](QPainter& p, const QRectF& r) { p.drawImage(r.topLeft(), hand); },
        QPointF(0, std::max(0.06 * height, 1.0)), std::max(0.08 * height, 1.0), 0.22));
    return *sprites_.emplace(key, std::move(sprite)).first->second;
}

std::optional<platform::VideoFrame> makeSourcePixelOverlayFrame(SourcePixelOverlayPainter& overlay,
                                                                const platform::VideoFrame& source,
                                                                const OverlayPoints& points, double time,
                                                                QSizeF outputSize) {
    // The output size is rounded to whole pixels before it is compared with the source.
    const int width = int(std::round(outputSize.width()));
    const int height = int(std::round(outputSize.height()));
    if (width < 1 || height < 1) return std::nullopt;
    if (source.width() != width || source.height() != height) {
        platform::logLine(QStringLiteral("⚠️ [VideoExporter] sourcePixelOverlay frame fallback failed: buffer size mismatch"));
        return std::nullopt;
    }
    // Any source that is not BGRA gives none, without a warning.
    if (source.format() != platform::PixelFormat::bgra) return std::nullopt;
    platform::VideoFrame frame;
    try {
        // A failed allocation throws, and the frame is then skipped as none.
        frame = platform::VideoFrame::allocate(width, height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Each row copies the smaller of the two strides, so neither buffer's row is overrun when
    // their padding differs.
    const size_t rowBytes = size_t(std::min(source.stride(), frame.stride()));
    for (int row = 0; row < height; ++row) {
        std::memcpy(frame.data() + size_t(row) * size_t(frame.stride()),
                    source.data() + size_t(row) * size_t(source.stride()), rowBytes);
    }
    QImage canvas = platform::imageOfFrame(frame);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    overlay.paintOverlays(painter, points, time, outputSize);
    // The frame is returned once the overlays have been painted on the image made from it.
    return frame;
}

}  // namespace kestrova
