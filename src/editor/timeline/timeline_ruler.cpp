/*
 * Builds the ruler band at the top of the timeline. rulerTickValues picks the whole-second tick
 * times from the duration and the zoom. rulerLabel formats one tick as minutes and seconds.
 * addRulerItem joins the two into a single painting item. The item copies the axis and the tick
 * list when it is built, so each paint uses the geometry of that build. At paint time it draws
 * only the ticks whose label can reach the visible rect, and it finds the first of them by binary
 * search.
 */
#include "editor/timeline/timeline_ruler.h"

#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_layout.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

using platform::withOpacity;

constexpr QSizeF markSize{1, 6};
constexpr double labelCentreY = TimelineLayout::rulerHeight * 0.5 + 4;
constexpr double markCentreY = TimelineLayout::rulerHeight - 2;

QFont labelFont() { return platform::systemFont(9, QFont::Medium, true); }

// Whole seconds truncated toward zero, clamped to what an int holds.
int wholeSeconds(double seconds) {
    // Converting a double outside int's range to int is undefined behaviour, so the value is
    // clamped first. For example, 1e12 becomes INT_MAX and -1e12 becomes -INT_MAX.
    constexpr double limit = std::numeric_limits<int>::max();
    return int(std::trunc(std::clamp(seconds, -limit, limit)));
}

}  // namespace

std::vector<int> rulerTickValues(double duration, double timelineZoom) {
    if (!std::isfinite(duration) || !std::isfinite(timelineZoom) || duration < 0) return {};
    // Aims for about ten zoom-scaled intervals and never steps by less than 1 s. For example, 100
    // s at zoom 1 gives 100/10 = 10, a 10 s step. At zoom 0.05, max(0.5, 1) = 1 gives a 100 s
    // step. For 5 s at zoom 1, 0.5 truncates to 0 and is raised to 1.
    const int step = std::max(wholeSeconds(duration / std::max(timelineZoom * 10, 1.0)), 1);
    const int end = wholeSeconds(duration);
    std::vector<int> ticks;
    // Exact count of the loop below: 100 s with step 10 gives 100/10 + 1 = 11 ticks (0 to 100).
    ticks.reserve(std::size_t(end / step) + 1);
    // The counter is a long long so `t += step` cannot overflow when `end` is near INT_MAX.
    for (long long t = 0; t <= end; t += step) ticks.push_back(int(t));
    return ticks;
}

QString rulerLabel(double seconds) {
    // A non-finite time reads "00:00" instead of passing through the int clamp.
    const int s = std::isfinite(seconds) ? wholeSeconds(seconds) : 0;
    return QString::asprintf("%02d:%02d", s / 60, s % 60);
}

void addRulerItem(const SegmentTimeline& timeline, TimelineItems& items) {
    const TimeAxis axis = timeline.axis();
    const std::vector<int> ticks =
        rulerTickValues(timeline.bindings().duration(), timeline.bindings().timelineZoom());
    if (ticks.empty()) return;
    // The hit and paint rect spans the whole axis width and runs 2 points below the ruler's
    // height.
    const QRectF band(0, 0, axis.width, TimelineLayout::rulerHeight + 2);
    items.push_back(TimelineItem::painting(
        QStringLiteral("ruler"), 0, band, [axis, ticks](const TimelinePaintContext& context) {
            QPainter& painter = context.painter;
            const QFont font = labelFont();
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            const QColor markColor = withOpacity(context.colors.label(), 0.18);
            painter.setPen(withOpacity(context.colors.label(), 0.56));
            // Only the ticks whose label may show; the ticks rise with x.
            const double reach = metrics.horizontalAdvance(QStringLiteral("0000:00"));
            // Correct only while axis.xPosition increases with time. The comparator turns each
            // tick into its x and finds the first one at or right of the left margin.
            const auto first = std::lower_bound(ticks.begin(), ticks.end(), context.visible.left() - reach,
                                                [&axis](int t, double x) { return axis.xPosition(t) < x; });
            for (auto tick = first; tick != ticks.end(); ++tick) {
                const double x = axis.xPosition(*tick);
                // Ticks are sorted, so the first tick past the right margin ends the loop.
                if (x > context.visible.right() + reach) break;
                painter.fillRect(QRectF(x - markSize.width() / 2, markCentreY - markSize.height() / 2,
                                        markSize.width(), markSize.height()),
                                 markColor);
                const QString label = rulerLabel(*tick);
                const double labelWidth = metrics.horizontalAdvance(label);
                // The label rect is padded by 1 point on each side so that AlignCenter does not
                // clip the text's edge pixels.
                const QRectF labelRect(x - labelWidth / 2 - 1, labelCentreY - metrics.height() / 2, labelWidth + 2,
                                       metrics.height());
                painter.drawText(labelRect, Qt::AlignCenter, label);
            }
        }));
}

}  // namespace kestrova
