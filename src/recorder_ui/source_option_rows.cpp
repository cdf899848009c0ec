/*
 * Draws the selectable cards of the source picker and the larger display cards of its Area tab.
 * SourceOptionRow lays out and paints everything from its Style: a leading element, a title with
 * an optional symbol, a subtitle and a checkmark while selected; a left click released inside the
 * card calls onTap. Each subclass only passes its Style, texts and leading element.
 * RegionOptionRow instead stacks a ScreenThumbnail with either a RegionSelectionOverlay or a dark
 * veil on the same rectangle, below a header with a select button.
 */
#include "recorder_ui/source_option_rows.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "recorder_ui/region_selection_overlay.h"
#include "recorder_ui/screen_thumbnail.h"
#include "records/display_name.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace kestrova {

namespace {

// Sizes are set in pixels so that they match the pixel values of Style used in the layout
// arithmetic.
QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

}  // namespace

SourceOptionRow::SourceOptionRow(Style style, QString title, QString subtitle, bool isSelected,
                                 std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), style_(style), title_(std::move(title)), subtitle_(std::move(subtitle)),
      isSelected_(isSelected), onTap_(std::move(onTap)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize SourceOptionRow::sizeHint() const {
    // For the screen row's Style (spacing 16, padding 12, leading 280×176, fonts 13 and 11): text
    // 13+11+10=34, width 280+24+200=504, height 24+max(176,34)=200.
    const int text = style_.titleFontPixels + style_.subtitleFontPixels + 10;
    return {style_.leadingSize.width() + 2 * style_.padding + 200,
            2 * style_.padding + std::max(style_.leadingSize.height(), text)};
}

QRect SourceOptionRow::leadingRect() const {
    // Left edge at padding, centred vertically: a 200-high row with a 176-high leading element
    // puts it at y=12.
    return QRect(QPoint(style_.padding, (height() - style_.leadingSize.height()) / 2), style_.leadingSize);
}

// The row becomes the widget's parent; mouse events pass through it so a click on the picture
// still reaches mouseReleaseEvent and onTap. resizeEvent keeps the geometry in step.
void SourceOptionRow::setLeadingWidget(QWidget* widget) {
    leadingWidget_ = widget;
    widget->setParent(this);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setGeometry(leadingRect());
}

void SourceOptionRow::resizeEvent(QResizeEvent*) {
    if (leadingWidget_) leadingWidget_->setGeometry(leadingRect());
}

void SourceOptionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    // The half-pixel inset puts the 1-pixel outline on whole pixels inside the widget's bounds.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(isSelected_ ? Qt::NoPen : QPen(QColor(128, 128, 128, 51), 1));
    painter.setBrush(isSelected_ ? colors.blue() : colors.controlBackground());
    painter.drawRoundedRect(card, style_.cornerRadius, style_.cornerRadius);

    const QRect leading = leadingRect();
    // Only one leading element is drawn: a symbol wins over an image; a child widget gets a thin
    // outline only while selected.
    if (!leadingSymbol_.isEmpty()) {
        QRectF box(0, 0, leadingSymbolSize_, leadingSymbolSize_);
        box.moveCenter(QRectF(leading).center());
        platform::SymbolIcons::draw(painter, leadingSymbol_, box, isSelected_ ? Qt::white : colors.secondaryLabel());
    } else if (!leadingImage_.isNull()) {
        painter.drawImage(QRectF(leading), leadingImage_);
    } else if (leadingWidget_ && isSelected_) {
        painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(leading).adjusted(-0.5, -0.5, 0.5, 0.5), 6, 6);
    }

    // Room for the checkmark is reserved only while selected; textWidth is clamped at 0 so a
    // narrow row elides everything instead of going negative.
    const int checkSpace = isSelected_ ? style_.checkmarkSize + style_.spacing : 0;
    int x = leading.right() + 1 + style_.spacing;
    const int textWidth = std::max(0, width() - x - style_.padding - checkSpace);
    const QFont titleFont = pixelFont(style_.titleFontPixels, QFont::DemiBold);
    const QFont subtitleFont = pixelFont(style_.subtitleFontPixels);
    // Title and subtitle lines, each with 4 pixels of slack, are centred as a block in the row's
    // height.
    const int textHeight = style_.titleFontPixels + 4 + style_.subtitleFontPixels + 4;
    int y = (height() - textHeight) / 2;
    painter.setPen(isSelected_ ? Qt::white : colors.label());
    painter.setFont(titleFont);
    int titleX = x;
    if (!titleSymbol_.isEmpty()) {
        platform::SymbolIcons::draw(painter, titleSymbol_,
                                    QRectF(x, y + 1, style_.titleFontPixels, style_.titleFontPixels),
                                    isSelected_ ? Qt::white : colors.label());
        // The title moves right by the symbol's width plus 6, and its rectangle and elision width
        // shrink by the same amount.
        titleX += style_.titleFontPixels + 6;
    }
    const QFontMetrics titleMetrics(titleFont);
    painter.drawText(QRect(titleX, y, textWidth - (titleX - x), style_.titleFontPixels + 4),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title_, Qt::ElideRight, textWidth - (titleX - x)));
    y += style_.titleFontPixels + 4;
    painter.setFont(subtitleFont);
    painter.setPen(isSelected_ ? QColor(255, 255, 255, 204) : colors.secondaryLabel());
    painter.drawText(QRect(x, y, textWidth, style_.subtitleFontPixels + 4), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(subtitleFont).elidedText(subtitle_, Qt::ElideRight, textWidth));

    if (isSelected_) {
        const QRectF check(width() - style_.padding - style_.checkmarkSize, (height() - style_.checkmarkSize) / 2.0,
                           style_.checkmarkSize, style_.checkmarkSize);
        platform::SymbolIcons::draw(painter, u"checkmark.circle.fill", check, Qt::white);
    }
}

void SourceOptionRow::mouseReleaseEvent(QMouseEvent* event) {
    // The release must be of the left button and inside the row, so a press dragged off the card
    // and released outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

QString displaySizeText(const platform::DisplayInfo& display) {
    return QStringLiteral("%1 × %2").arg(display.frame.width()).arg(display.frame.height());
}

QString deviceSubtitle(const CaptureDevice& device) {
    QStringList parts;
    if (!device.manufacturer.isEmpty()) parts << device.manufacturer;
    if (!device.modelId.isEmpty()) parts << device.modelId;
    // Manufacturer "A" with model "B" gives "A • B"; with an empty model, just "A".
    return parts.isEmpty() ? QStringLiteral("External Device") : parts.join(QStringLiteral(" • "));
}

bool deviceLooksLikeIPad(const CaptureDevice& device) {
    // Matched case-insensitively anywhere in the name.
    return device.localizedName.toLower().contains(QStringLiteral("ipad"));
}

ScreenOptionRow::ScreenOptionRow(const platform::DisplayInfo& screen, bool isSelected, std::function<void()> onTap,
                                 QWidget* parent)
    : SourceOptionRow(Style{16, 12, 10, QSize(280, 176), 13, 11, 22}, displayNameForDisplayID(screen.id),
                      displaySizeText(screen), isSelected, std::move(onTap), parent),
      thumbnail_(new ScreenThumbnail(screen.id)) {
    setTitleSymbol("display");
    setLeadingWidget(thumbnail_);
}

WindowOptionRow::WindowOptionRow(const CaptureWindow& window, std::optional<QString> applicationName, bool isSelected,
                                 std::function<void()> onTap, QWidget* parent)
    : SourceOptionRow(Style{12, 12, 10, QSize(28, 28), 13, 10, 22}, window.title.value_or(QStringLiteral("Untitled")),
                      applicationName.value_or(QString()), isSelected, std::move(onTap), parent) {
    setLeadingSymbol("macwindow", 20);
}

AppOptionRow::AppOptionRow(const AppCaptureTarget& app, bool isSelected, std::function<void()> onTap, QWidget* parent)
    : SourceOptionRow(Style{12, 12, 10, QSize(22, 22), 13, 10, 22}, app.name, app.bundleIdentifier.value_or(QString()),
                      isSelected, std::move(onTap), parent) {
    // The desktop's icon for the application's window class, looked up each
    // time a row is made.
    const QIcon icon = app.bundleIdentifier ? QIcon::fromTheme(app.bundleIdentifier->toLower()) : QIcon();
    if (!icon.isNull()) {
        // The 44×44 image is scaled into the 22×22 leading rectangle by drawImage.
        setLeadingImage(icon.pixmap(44, 44).toImage());
    } else {
        setLeadingSymbol("app.fill", 18);
    }
}

IOSDeviceOptionRow::IOSDeviceOptionRow(const CaptureDevice& device, bool isSelected, std::function<void()> onTap,
                                       QWidget* parent)
    : SourceOptionRow(Style{12, 12, 10, QSize(28, 28), 13, 10, 22}, device.localizedName, deviceSubtitle(device),
                      isSelected, std::move(onTap), parent) {
    // The symbol is chosen only from the device's name by deviceLooksLikeIPad.
    setLeadingSymbol(deviceLooksLikeIPad(device) ? "ipad" : "iphone", 20);
}

DualRecordingScreenRow::DualRecordingScreenRow(const platform::DisplayInfo& screen, bool isSelected,
                                               std::function<void()> onTap, QWidget* parent)
    : SourceOptionRow(Style{12, 10, 8, QSize(24, 24), 11, 9, 14}, displayNameForDisplayID(screen.id),
                      displaySizeText(screen), isSelected, std::move(onTap), parent) {
    setLeadingSymbol("display", 16);
}

namespace {

// The dark veil over the picture of a display that is not selected.
class RegionVeil : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 64));
        painter.drawRoundedRect(rect(), 10, 10);
    }
};

constexpr int regionPadding = 12;
constexpr int regionHeaderHeight = 26;
constexpr int regionSpacing = 10;

}  // namespace

QSizeF RegionOptionRow::pictureSize(int width, int height) {
    // A display wider than 16:9 is fitted to width 480, otherwise to height 270: 1920×1080 gives
    // 480×270, 1440×900 (ratio 1.6) gives 432×270. A height of 0 counts as 1.
    const double a = double(width) / double(height > 0 ? height : 1);
    if (a >= 16.0 / 9.0) return {480, 480 / a};
    return {270 * a, 270};
}

RegionOptionRow::RegionOptionRow(const platform::DisplayInfo& screen, bool isSelected, QRectF normalizedRect,
                                 std::optional<double> aspectRatio, std::function<void()> onSelectDisplay,
                                 std::function<void(QRectF)> onRectChange, QWidget* parent)
    : QWidget(parent), screen_(screen), isSelected_(isSelected),
      selectButton_(new QPushButton(isSelected ? tr("Selected") : tr("Select"), this)),
      thumbnail_(new ScreenThumbnail(screen.id, this)) {
    picture_ = pictureSize(screen.frame.width(), screen.frame.height()).toSize();
    // Fixed height is padding, header, spacing and picture: for 1920×1080, 24+26+10+270=330.
    setFixedHeight(2 * regionPadding + regionHeaderHeight + regionSpacing + picture_.height());
    // At least 300 wide even for a narrow picture, plus padding on both sides.
    setMinimumWidth(std::max(picture_.width(), 300) + 2 * regionPadding);
    // The callback is copied into the lambda and checked, so a row built without one ignores
    // clicks.
    connect(selectButton_, &QPushButton::clicked, this, [onSelectDisplay] {
        if (onSelectDisplay) onSelectDisplay();
    });
    selectButton_->adjustSize();
    // Exactly one of overlay_ and veil_ is created, decided once here; a change of selection needs
    // a new row.
    if (isSelected) {
        overlay_ = new RegionSelectionOverlay(normalizedRect, aspectRatio, std::move(onRectChange), this);
        // The overlay gets the display's width/height only when the height is positive.
        if (screen.frame.height() > 0) overlay_->setDisplayAspect(double(screen.frame.width()) / screen.frame.height());
    } else {
        veil_ = new RegionVeil(this);
    }
}

void RegionOptionRow::resizeEvent(QResizeEvent*) {
    // Button in the top-right corner; the picture centred horizontally below the header.
    // Thumbnail, overlay and veil share one rectangle, and the later-created overlay or veil lies
    // above the thumbnail.
    selectButton_->move(width() - regionPadding - selectButton_->width(), regionPadding);
    const QRect pictureRect((width() - picture_.width()) / 2, regionPadding + regionHeaderHeight + regionSpacing,
                            picture_.width(), picture_.height());
    thumbnail_->setGeometry(pictureRect);
    if (overlay_) overlay_->setGeometry(pictureRect);
    if (veil_) veil_->setGeometry(pictureRect);
}

void RegionOptionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    const QColor outline = platform::withOpacity(colors.label(), 0.08);
    painter.setPen(QPen(isSelected_ ? platform::withOpacity(colors.blue(), 0.6) : outline, 1));
    painter.setBrush(isSelected_ ? platform::withOpacity(colors.blue(), 0.15) : colors.controlBackground());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.setPen(colors.label());
    painter.setFont(pixelFont(13, QFont::DemiBold));
    // The name's width leaves room for the button so the two do not overlap.
    painter.drawText(QRect(regionPadding, regionPadding, width() - 2 * regionPadding - selectButton_->width(),
                           regionHeaderHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, displayNameForDisplayID(screen_.id));
}

}  // namespace kestrova
