#pragma once

#include "export/overlay_points.h"
#include "platform/media/frame.h"
#include "records/cursor_style.h"
#include "project/canvas_enums.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <map>
#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace kestrova {

struct ExportSettings;

// Draws the pointer and the click effect straight onto frames made of the
// recording's own pixels, in the looks of the source-pixel pipelines: the
// standard cursor pictures with a faint shadow, the presentation hand, the
// beacon's pulsing disc, and the click effects in the ring colour.
// Positions arrive as fractions of the output frame (y down).
//
// One per worker thread: it keeps the cursor pictures it has drawn (one per
// look and size, so an export draws each look once).
class SourcePixelOverlayPainter {
public:
    explicit SourcePixelOverlayPainter(std::shared_ptr<const ExportSettings> settings);
    ~SourcePixelOverlayPainter();

    // The length of one cursor unit in output pixels for an output
    // `outputWidth` wide: the cursor size factor times the output's size
    // against the editor's preview (1440 wide when unknown), at least 0.1.
    double cursorUnit(double outputWidth) const;

    // The frame's cursor in its effective look, and over it the effect of the
    // recent click while it lasts (half a second).
    void paintOverlays(QPainter& painter, const OverlayPoints& points, double time, QSizeF outputSize);

    // The pointer in `style` at `point`, `unit` output pixels per cursor unit,
    // `time` driving the beacon's pulse.
    void drawOverlayCursor(QPainter& painter, CursorStyle style, QPointF point, double unit, double time,
                           QSizeF outputSize);
    // The click effect at `progress` 0...1 about `point`.
    void drawClickEffect(QPainter& painter, ClickEffect effect, QPointF point, double progress, double unit,
                         QSizeF outputSize) const;

    // The presentation hand `height` high on a transparent canvas of
    // ceil(1.08 height) × ceil(1.18 height): a black copy 1.12 height in size
    // behind the white hand. Kept by the rounded height.
    const QImage& presentationHandImage(double height);

private:
    struct Sprite;
    const Sprite& standardCursorSprite(CursorStyle style, double height);
    const Sprite& handSprite(double height);

    std::shared_ptr<const ExportSettings> settings_;
    std::map<int, QImage> handImages_;
    std::map<std::pair<int, double>, std::unique_ptr<Sprite>> sprites_;
};

// The output frame of the source-pixel overlay pipeline: a copy of `source`
// with the cursor and click effect drawn on it. None, with a warning, when the
// source is not the output size (rounded), and none for an empty size or when
// memory runs out.
std::optional<platform::VideoFrame> makeSourcePixelOverlayFrame(SourcePixelOverlayPainter& overlay,
                                                                const platform::VideoFrame& source,
                                                                const OverlayPoints& points, double time,
                                                                QSizeF outputSize);

}  // namespace kestrova
