#pragma once

#include "platform/screen/display_list.h"
#include "platform/screen/shareable_content.h"
#include "records/capture_aspect_ratio.h"
#include "records/capture_source.h"

#include <QDialog>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QScrollArea;
class QTabBar;
class QVBoxLayout;

namespace kestrova {

class SourceOptionRow;

enum class SourcePickerMode { screen, window, app, region, device };

// The tab's label: "Screen", "Window", "App", "Area", "Device".
QString sourcePickerModeLabel(SourcePickerMode mode);

// The display an application capture is attached to: the listed display that
// holds the largest part of one of the application's windows (earlier display
// on a tie). Window and display frames are both in root-window pixels. Without
// such a display: the first listed display, else the primary one.
uint32_t displayIDForApplication(int32_t processID, const std::vector<platform::DisplayInfo>& screens,
                                 const std::vector<platform::ShareableWindow>& windows);

// The sheet in which the user chooses what to record: a display, a window, an
// application, a region of a display or a USB iPhone/iPad. Confirming hands
// the chosen source to `onSelect`, writes it into `selectedSource` and closes
// the sheet. A region chosen earlier is offered again as it was.
class SourcePickerSheet : public QDialog {
    Q_OBJECT
public:
    SourcePickerSheet(std::optional<CaptureSource>& selectedSource, std::function<void(CaptureSource)> onSelect,
                      QWidget* parent = nullptr);

    SourcePickerMode mode() const { return mode_; }
    void setMode(SourcePickerMode mode);
    const std::optional<CaptureSource>& pendingSource() const { return pendingSource_; }
    void setPendingSource(std::optional<CaptureSource> source);
    std::optional<uint32_t> regionDisplayID() const { return regionDisplayID_; }
    QRectF regionRect() const { return regionRect_; }

    // The Area tab's callbacks for the row of a display.
    void selectRegionDisplay(uint32_t displayID);
    void changeRegionRect(uint32_t displayID, QRectF rect);
    // Crops the region to a recording aspect ratio (in display pixels).
    void applyCaptureAspectRatio(CaptureAspectRatio ratio);
    void confirmSelection();

    QPushButton* confirmButton() const { return confirmButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QTabBar* tabBar() const { return tabBar_; }
    // The rows of the visible tab (rebuilt when anything they show changes).
    QWidget* content() const { return content_; }
    // Rebuilds the rows now instead of on the next turn of the event loop.
    void rebuildNow();

private:
    void scheduleRebuild();
    void buildRows(QVBoxLayout* layout);
    void buildDeviceTab(QVBoxLayout* layout);
    void updateConfirmButton();
    void addSelectable(QVBoxLayout* layout, SourceOptionRow* row, std::function<bool(const CaptureSource&)> isSelected);
    // Marks the rows of the pending source without rebuilding them.
    void refreshSelection();
    std::optional<double> displayAspect(uint32_t displayID) const;

    std::optional<CaptureSource>& selectedSource_;
    std::function<void(CaptureSource)> onSelect_;
    SourcePickerMode mode_ = SourcePickerMode::screen;
    std::optional<CaptureSource> pendingSource_;
    std::optional<uint32_t> regionDisplayID_;
    QRectF regionRect_{0.1, 0.1, 0.8, 0.8};
    CaptureAspectRatio appliedRatio_ = CaptureAspectRatio::original;

    QTabBar* tabBar_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QPushButton* cancelButton_;
    QPushButton* confirmButton_;
    bool rebuildScheduled_ = false;
    std::vector<std::pair<QPointer<SourceOptionRow>, std::function<bool(const CaptureSource&)>>> selectables_;
};

}  // namespace kestrova
