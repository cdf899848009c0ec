#pragma once

#include "capture/capture_device.h"
#include "platform/screen/display_list.h"
#include "records/capture_source.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace kestrova {

class RegionSelectionOverlay;
class ScreenThumbnail;

// One selectable card of the source picker: a leading picture or symbol, a
// title and a subtitle, and a checkmark while selected. A click anywhere on
// the card calls onTap once.
class SourceOptionRow : public QWidget {
    Q_OBJECT
public:
    struct Style {
        int spacing = 12;
        int padding = 12;
        int cornerRadius = 10;
        QSize leadingSize{28, 28};
        int titleFontPixels = 13;  // headline
        int subtitleFontPixels = 10;  // caption
        int checkmarkSize = 20;
    };

    SourceOptionRow(Style style, QString title, QString subtitle, bool isSelected, std::function<void()> onTap,
                    QWidget* parent = nullptr);

    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected) {
        isSelected_ = selected;
        update();
    }
    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The leading element: a child widget (placed by the row) or a drawn symbol.
    void setLeadingWidget(QWidget* widget);
    void setLeadingSymbol(QString symbolName, double pointSize) {
        leadingSymbol_ = std::move(symbolName);
        leadingSymbolSize_ = pointSize;
    }
    void setLeadingImage(QImage image) { leadingImage_ = std::move(image); }
    void setTitleSymbol(QString symbolName) { titleSymbol_ = std::move(symbolName); }
    QRect leadingRect() const;

private:
    Style style_;
    QString title_;
    QString subtitle_;
    bool isSelected_;
    std::function<void()> onTap_;
    QWidget* leadingWidget_ = nullptr;
    QString leadingSymbol_;  // a symbol name
    double leadingSymbolSize_ = 20;
    QImage leadingImage_;
    QString titleSymbol_;
};

// "1920 × 1080" of a display.
QString displaySizeText(const platform::DisplayInfo& display);
// The subtitle of a capture device: manufacturer and model joined by " • ",
// leaving out empty ones; "External Device" when both are empty.
QString deviceSubtitle(const CaptureDevice& device);
// Whether a device's name calls it an iPad.
bool deviceLooksLikeIPad(const CaptureDevice& device);

class ScreenOptionRow : public SourceOptionRow {
    Q_OBJECT
public:
    ScreenOptionRow(const platform::DisplayInfo& screen, bool isSelected, std::function<void()> onTap,
                    QWidget* parent = nullptr);
    ScreenThumbnail* thumbnail() const { return thumbnail_; }

private:
    ScreenThumbnail* thumbnail_;
};

class WindowOptionRow : public SourceOptionRow {
    Q_OBJECT
public:
    // `applicationName` is the owning application's name, none without one.
    WindowOptionRow(const CaptureWindow& window, std::optional<QString> applicationName, bool isSelected,
                    std::function<void()> onTap, QWidget* parent = nullptr);
};

class AppOptionRow : public SourceOptionRow {
    Q_OBJECT
public:
    AppOptionRow(const AppCaptureTarget& app, bool isSelected, std::function<void()> onTap, QWidget* parent = nullptr);
};

class IOSDeviceOptionRow : public SourceOptionRow {
    Q_OBJECT
public:
    IOSDeviceOptionRow(const CaptureDevice& device, bool isSelected, std::function<void()> onTap,
                       QWidget* parent = nullptr);
};

class DualRecordingScreenRow : public SourceOptionRow {
    Q_OBJECT
public:
    DualRecordingScreenRow(const platform::DisplayInfo& screen, bool isSelected, std::function<void()> onTap,
                           QWidget* parent = nullptr);
};

// A display of the Area tab: its name with a "Select" button, and its
// picture, carrying the region editor while the row is selected and a dark
// veil otherwise.
class RegionOptionRow : public QWidget {
    Q_OBJECT
public:
    RegionOptionRow(const platform::DisplayInfo& screen, bool isSelected, QRectF normalizedRect,
                    std::optional<double> aspectRatio, std::function<void()> onSelectDisplay,
                    std::function<void(QRectF)> onRectChange, QWidget* parent = nullptr);

    // The picture's size for a display of the given pixel size.
    static QSizeF pictureSize(int width, int height);

    QPushButton* selectButton() const { return selectButton_; }
    RegionSelectionOverlay* overlay() const { return overlay_; }
    ScreenThumbnail* thumbnail() const { return thumbnail_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::DisplayInfo screen_;
    bool isSelected_;
    QSize picture_;
    QWidget* veil_ = nullptr;
    QPushButton* selectButton_;
    ScreenThumbnail* thumbnail_;
    RegionSelectionOverlay* overlay_ = nullptr;
};

}  // namespace kestrova
