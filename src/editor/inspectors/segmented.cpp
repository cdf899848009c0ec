/*
 * Builds a row of checkable segment buttons inside a tinted rounded track and reports each click
 * by its index. The segments never toggle themselves, so which one is checked changes only through
 * setCurrentIndex, which checks the matching segment and unchecks the rest. Each segment sizes
 * itself from its title and, once setSymbols gives it an icon, from a symbol drawn before the
 * title. It then paints its own fill and text over the track that the row paints.
 */
#include "editor/inspectors/segmented.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

namespace {

// One segment: its title, on the grey fill while it is the current one.
class Segment : public QAbstractButton {
public:
    explicit Segment(const QString& title) {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        setFont(platform::textStyleFont(platform::TextStyle::subheadline));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Width is the title's advance plus the symbol's room plus 16 of padding; height is the font
    // height plus 12. A 50 px title with no icon gives 66 wide.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + symbolRoom() + 16, metrics.height() + 12};
    }
    // A zero minimum width lets the Expanding segments shrink below their titles when the row is
    // narrow, while the height stays that of sizeHint.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // The state is the Segmented's to set, not the click's.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        const platform::SystemColors colors(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the current segment gets the grey fill; the others show the row's track through.
        if (isChecked()) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(fill, platform::withOpacity(colors.gray(), 0.2));
        }
        const QColor ink = isChecked() ? colors.label() : colors.secondaryLabel();
        painter.setPen(ink);
        if (icon().isNull()) {
            painter.drawText(rect(), Qt::AlignCenter, text());
            return;
        }
        // The symbol before the title, the two centred together.
        const double titleWidth = QFontMetricsF(font()).horizontalAdvance(text());
        // Centres symbol, gap and title as one group: width 100, room 19 and title 40 give left
        // 20.5.
        const double left = (width() - symbolRoom() - titleWidth) / 2;
        const double side = symbolSide();
        platform::SymbolIcons::draw(painter, icon().name(), QRectF(left, (height() - side) / 2, side, side), ink);
        // The rect is one pixel wider than the measured advance, giving the last glyph slack
        // against rounding.
        painter.drawText(QRectF(left + symbolRoom(), 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }

private:
    double symbolSide() const { return QFontMetricsF(font()).height() * 0.9; }
    // The symbol side rounded up plus a 4 px gap, or 0 without an icon, so size and layout fall
    // back to the title alone. A font height of 16 gives side 14.4, then 15 + 4 = 19.
    int symbolRoom() const { return icon().isNull() ? 0 : int(std::ceil(symbolSide())) + 4; }
};

}  // namespace

Segmented::Segmented(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles[i]);
        row->addWidget(segment, 1);
        segments_.push_back(segment);
        // The index is captured by value so each segment reports its own position; the click is
        // emitted even for the current segment.
        connect(segment, &QAbstractButton::clicked, this, [this, i] { emit segmentClicked(i); });
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Segmented::setSymbols(const QStringList& symbols) {
    // Stops at the shorter list: extra symbols are ignored and segments past the list keep their
    // icon.
    for (int i = 0; i < count() && i < symbols.size(); ++i) {
        segments_[size_t(i)]->setIcon(platform::SymbolIcons::icon(symbols[i]));
    }
}

void Segmented::setCurrentIndex(int index) {
    // Any index outside 0..count-1, -1 included, leaves no segment current.
    current_ = index >= 0 && index < count() ? index : -1;
    for (int i = 0; i < count(); ++i) segments_[size_t(i)]->setChecked(i == current_);
}

// Paints only the track; each segment paints its fill and text on top.
void Segmented::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(track, platform::withOpacity(colors.gray(), 0.1));
}

}  // namespace kestrova
