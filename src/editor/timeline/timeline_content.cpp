/*
 * Paints the timeline's items and passes the pointer to a gesture dispatcher. The items are made
 * by the builder only when asked for after an invalidate, sorted by z, and kept until the next
 * invalidate. Painting and the dispatcher both read them through items(), so a hit test sees the
 * same items the next paint shows. replaceItem patches one cached item in place when its stacking
 * place holds. Mouse, leave, hide and tool-tip events each map to one dispatcher call.
 */
#include "editor/timeline/timeline_content.h"

#include "platform/style/system_colors.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace kestrova {

TimelineContent::TimelineContent(Builder build, TimelineGestureDispatcher::ContentGestures gestures,
                                 std::function<void()> handled, QWidget* parent)
    : QWidget(parent),
      build_(std::move(build)),
      dispatcher_(new TimelineGestureDispatcher([this]() -> const TimelineItems& { return items(); },
                                                std::move(gestures), std::move(handled), this)) {
    setObjectName(QStringLiteral("segmentTimelineContent"));
    // Tracking delivers moves with no button held, which the dispatcher turns into hover changes.
    setMouseTracking(true);
    // A click on the timeline puts the keyboard focus in its area, so the
    // area's Delete command applies.
    setFocusPolicy(Qt::ClickFocus);
}

void TimelineContent::invalidate() {
    itemsValid_ = false;
    update();
}

void TimelineContent::replaceItem(TimelineItem item) {
    // Items made again at the next paint show the change anyway.
    if (!itemsValid_) return;
    const auto old = std::find_if(items_.begin(), items_.end(),
                                  [&item](const TimelineItem& made) { return made.id == item.id; });
    // A changed z would move the item in the sorted order, so a full rebuild is needed; an id that
    // is not found also falls back to a rebuild.
    if (old == items_.end() || old->z != item.z) {
        invalidate();
        return;
    }
    update(old->bounds.toAlignedRect());
    update(item.bounds.toAlignedRect());
    *old = std::move(item);
}

const TimelineItems& TimelineContent::items() {
    if (!itemsValid_) {
        items_.clear();
        build_(items_);
        // Stable, so items with equal z keep the order the builder made them in, which decides
        // which one paints on top and which one wins a hit test.
        std::stable_sort(items_.begin(), items_.end(),
                         [](const TimelineItem& a, const TimelineItem& b) { return a.z < b.z; });
        itemsValid_ = true;
    }
    return items_;
}

QRectF TimelineContent::visibleRect() const {
    if (!parentWidget()) return rect();
    // The parent's rectangle in content coordinates, cut to the content: with the content scrolled
    // 300 pt left under an 800 pt wide parent, this is x 300 to 1100.
    return QRectF(QRect(mapFromParent(QPoint(0, 0)), parentWidget()->size()) & rect());
}

void TimelineContent::paintEvent(QPaintEvent* event) {
    const QRectF exposed = event->rect();
    const QRegion& region = event->region();
    QPainter painter(this);
    painter.setClipRect(exposed);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    const TimelinePaintContext context{painter, colors, visibleRect()};
    for (const TimelineItem& item : items()) {
        // The region test skips items lying between separate dirty rects, such as the two that
        // replaceItem queues, which the bounding rect alone would still include.
        if (!item.paint || !item.bounds.intersects(exposed) || !region.intersects(item.bounds.toAlignedRect())) {
            continue;
        }
        // Saved and restored around each item, so a pen, brush or clip that one item sets does not
        // reach the next.
        painter.save();
        item.paint(context);
        painter.restore();
    }
}

void TimelineContent::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dispatcher_->press(event->position());
}

void TimelineContent::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives as this event.
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    dispatcher_->press(event->position());
}

void TimelineContent::mouseMoveEvent(QMouseEvent* event) {
    // While pressed, moves go to the press's owner as a possible drag; otherwise they only update
    // the hover.
    if (dispatcher_->isPressed()) {
        dispatcher_->move(event->position());
    } else {
        dispatcher_->hover(event->position());
    }
}

void TimelineContent::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dispatcher_->release(event->position());
}

void TimelineContent::leaveEvent(QEvent* event) {
    dispatcher_->hover(std::nullopt);
    QWidget::leaveEvent(event);
}

void TimelineContent::hideEvent(QHideEvent* event) {
    // Cancelling drops a waiting tap and ends any drag, so the drag's owner sees an end even
    // though no release will come.
    dispatcher_->cancel();
    QWidget::hideEvent(event);
}

bool TimelineContent::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = dispatcher_->toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace kestrova
