/*
 * Runs the modal "Select Source to Record" dialog: a tab bar of five modes, a scrolling list of
 * cards for the current mode and Cancel/confirm buttons. Tapping a card only sets pendingSource_;
 * refreshSelection marks the matching card through its stored predicate, and confirmSelection
 * reports the pending source, writes it into the caller's optional and accepts. Changes to
 * screens, windows, apps, devices or settings go through scheduleRebuild, which replaces the whole
 * list once per event-loop turn. The Area tab keeps its own display and normalized rectangle,
 * cropped to the settings' aspect ratio.
 */
#include "recorder_ui/source_picker_sheet.h"

#include "capture/capture_stream_config.h"
#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "project_widgets/dividers.h"
#include "recorder_ui/region_selection_overlay.h"
#include "recorder_ui/source_option_rows.h"
#include "records/app_state.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

namespace kestrova {

namespace {

// Order gives the tab indices: setMode uses int(mode) as the tab index and the tab handler indexes
// this array, so the enum's values must follow this order from 0.
constexpr SourcePickerMode allModes[] = {SourcePickerMode::screen, SourcePickerMode::window, SourcePickerMode::app,
                                         SourcePickerMode::region, SourcePickerMode::device};

QLabel* textLabel(const QString& text, int pixels, bool secondary, bool bold = false) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    // Secondary text takes the palette's mid colour.
    if (secondary) label->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return label;
}

// A card of the Device tab: padding 12, rounded 10, the control background.
QFrame* card(const QString& style = QStringLiteral("background: palette(base); border-radius: 10px;")) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("card"));
    frame->setStyleSheet(QStringLiteral("QFrame#card { %1 }").arg(style));
    return frame;
}

}  // namespace

QString sourcePickerModeLabel(SourcePickerMode mode) {
    switch (mode) {
    case SourcePickerMode::screen: return QStringLiteral("Screen");
    case SourcePickerMode::window: return QStringLiteral("Window");
    case SourcePickerMode::app: return QStringLiteral("App");
    case SourcePickerMode::region: return QStringLiteral("Area");
    case SourcePickerMode::device: return QStringLiteral("Device");
    }
    // Reached only for a value outside the listed modes.
    return {};
}

uint32_t displayIDForApplication(int32_t processID, const std::vector<platform::DisplayInfo>& screens,
                                 const std::vector<platform::ShareableWindow>& windows) {
    // When nothing better is found: the first given screen, else the first listed display, else 0.
    uint32_t fallback = 0;
    if (!screens.empty()) {
        fallback = screens.front().id;
    } else {
        const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
        if (!displays.empty()) fallback = displays.front().id;
    }
    // Each screen scores the largest single overlap with one of the app's windows, not their sum.
    // Windows of 800×600 on A and 400×300 on B give A 480000 and B 120000, so A wins. Strict >
    // keeps the earlier screen on a tie, and a screen with no overlap never beats the fallback.
    std::optional<uint32_t> best;
    double bestScore = 0;
    for (const platform::DisplayInfo& screen : screens) {
        double score = 0;
        for (const platform::ShareableWindow& window : windows) {
            if (!window.owningApplication || window.owningApplication->processID != processID) continue;
            const QRectF overlap = window.frame.intersected(QRectF(screen.frame));
            score = std::max(score, overlap.isEmpty() ? 0.0 : overlap.width() * overlap.height());
        }
        if (score > bestScore) {
            bestScore = score;
            best = screen.id;
        }
    }
    return best.value_or(fallback);
}

SourcePickerSheet::SourcePickerSheet(std::optional<CaptureSource>& selectedSource,
                                     std::function<void(CaptureSource)> onSelect, QWidget* parent)
    : QDialog(parent), selectedSource_(selectedSource), onSelect_(std::move(onSelect)), tabBar_(new QTabBar),
      scroll_(new QScrollArea), cancelButton_(new QPushButton(tr("Cancel"))), confirmButton_(new QPushButton) {
    setObjectName(QStringLiteral("sourcePickerSheet"));
    setWindowTitle(QStringLiteral("Select Source to Record"));
    setFixedSize(560, 520);
    setWindowModality(Qt::WindowModal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = textLabel(QStringLiteral("Select Source to Record"), 13, false, true);
    header->setAlignment(Qt::AlignCenter);
    header->setContentsMargins(0, 20, 0, 10);
    column->addWidget(header);
    column->addWidget(horizontalDivider());

    for (SourcePickerMode mode : allModes) tabBar_->addTab(sourcePickerModeLabel(mode));
    tabBar_->setAccessibleName(QStringLiteral("Type"));
    tabBar_->setExpanding(true);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 6, 16, 10);
    tabRow->addWidget(tabBar_);
    column->addLayout(tabRow);
    // The new tab's index picks the mode from allModes.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { setMode(allModes[index]); });

    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll_, 1);
    column->addWidget(horizontalDivider());

    auto* footer = new QWidget;
    footer->setAutoFillBackground(true);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setSpacing(12);
    footerRow->addStretch(1);
    footerRow->addWidget(cancelButton_);
    footerRow->addWidget(confirmButton_);
    column->addWidget(footer);
    confirmButton_->setDefault(true);
    confirmButton_->setAutoDefault(true);
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmButton_, &QPushButton::clicked, this, &SourcePickerSheet::confirmSelection);
    // Ctrl+Escape cancels as the Cancel button does.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this, this, &QDialog::reject);

    AppState& state = AppState::shared();
    connect(&state, &AppState::availableScreensChanged, this, &SourcePickerSheet::scheduleRebuild);
    connect(&state, &AppState::availableWindowsChanged, this, &SourcePickerSheet::scheduleRebuild);
    connect(&state, &AppState::availableAppsChanged, this, &SourcePickerSheet::scheduleRebuild);
    // The ratio is reapplied only when it differs from the last one applied, so other settings
    // changes do not re-crop the region; every settings change still rebuilds.
    connect(&state, &AppState::settingsChanged, this, [this] {
        const CaptureAspectRatio ratio = AppState::shared().settings().captureAspectRatio;
        if (ratio != appliedRatio_) applyCaptureAspectRatio(ratio);
        scheduleRebuild();
    });
    connect(&DeviceManager::shared(), &DeviceManager::devicesChanged, this, &SourcePickerSheet::scheduleRebuild);

    // Opening steps.
    DeviceManager::shared().refreshDevices();
    // Starting choice: the caller's source, else the app state's, else the first screen. With none
    // of these the confirm button stays disabled.
    const std::vector<platform::DisplayInfo>& screens = state.availableScreens();
    if (selectedSource_) {
        pendingSource_ = selectedSource_;
    } else if (state.selectedSource()) {
        pendingSource_ = state.selectedSource();
    } else if (!screens.empty()) {
        pendingSource_ = CaptureSource::screen(screens.front());
    }
    // A region chosen before is offered again on its own display.
    if (const auto* region = pendingSource_ ? pendingSource_->as<CaptureSource::Region>() : nullptr) {
        regionDisplayID_ = region->displayID;
        regionRect_ = region->normalizedRect;
    } else if (!screens.empty()) {
        regionDisplayID_ = screens.front().id;
    }
    // Crops the region to the current ratio before the first list is built.
    applyCaptureAspectRatio(state.settings().captureAspectRatio);
    rebuildNow();
}

void SourcePickerSheet::setMode(SourcePickerMode mode) {
    mode_ = mode;
    const int index = int(mode);
    // Setting the tab emits currentChanged, which calls setMode again; the index check ends that
    // second call.
    if (tabBar_->currentIndex() != index) tabBar_->setCurrentIndex(index);
    updateConfirmButton();
    scheduleRebuild();
}

void SourcePickerSheet::setPendingSource(std::optional<CaptureSource> source) {
    // Only a change between device and non-device pending sources rebuilds; other changes just
    // re-mark cards.
    const bool wasDevice = pendingSource_ && pendingSource_->as<CaptureSource::IosDevice>();
    pendingSource_ = std::move(source);
    updateConfirmButton();
    refreshSelection();
    // The Device tab's dual-recording card shows only for a pending device.
    const bool isDevice = pendingSource_ && pendingSource_->as<CaptureSource::IosDevice>();
    if (mode_ == SourcePickerMode::device && wasDevice != isDevice) scheduleRebuild();
}

void SourcePickerSheet::addSelectable(QVBoxLayout* layout, SourceOptionRow* row,
                                      std::function<bool(const CaptureSource&)> isSelected) {
    layout->addWidget(row);
    // Each card is kept with the predicate that says whether a source is its own; refreshSelection
    // skips entries whose row is null.
    selectables_.emplace_back(row, std::move(isSelected));
}

void SourcePickerSheet::refreshSelection() {
    for (const auto& [row, isSelected] : selectables_) {
        // Cards are built unselected; this marks exactly those whose predicate accepts the pending
        // source.
        if (row) row->setSelected(pendingSource_ && isSelected(*pendingSource_));
    }
}

// The first available screen with this ID and a positive height; none when not found.
std::optional<double> SourcePickerSheet::displayAspect(uint32_t displayID) const {
    for (const platform::DisplayInfo& screen : AppState::shared().availableScreens()) {
        if (screen.id == displayID && screen.frame.height() > 0) return double(screen.frame.width()) / screen.frame.height();
    }
    return std::nullopt;
}

void SourcePickerSheet::applyCaptureAspectRatio(CaptureAspectRatio ratio) {
    appliedRatio_ = ratio;
    if (const std::optional<double> r = aspectRatioValue(ratio)) {
        // The lock is a ratio of display pixels, so that the recording has it.
        const double aspect = regionDisplayID_ ? displayAspect(*regionDisplayID_).value_or(1.0) : 1.0;
        regionRect_ = aspectCropRect(regionRect_, *r / aspect).normalized();
    }
    // A pending region follows the cropped rectangle.
    if (pendingSource_ && pendingSource_->as<CaptureSource::Region>() && regionDisplayID_)
        pendingSource_ = CaptureSource::region(*regionDisplayID_, regionRect_);
    scheduleRebuild();
}

void SourcePickerSheet::selectRegionDisplay(uint32_t displayID) {
    // The region editor lives only on the selected display's row, which is fixed at build time, so
    // a new display needs new rows.
    if (regionDisplayID_ != displayID) scheduleRebuild();  // the editor moves to that display's row
    regionDisplayID_ = displayID;
    setPendingSource(CaptureSource::region(displayID, regionRect_));
}

void SourcePickerSheet::changeRegionRect(uint32_t displayID, QRectF rect) {
    if (regionDisplayID_ != displayID) scheduleRebuild();
    regionRect_ = rect;
    regionDisplayID_ = displayID;
    setPendingSource(CaptureSource::region(displayID, rect));
    // The editor of the selected row takes the rectangle back as it is.
    if (content_ && !rebuildScheduled_) {
        for (RegionOptionRow* row : content_->findChildren<RegionOptionRow*>()) {
            if (row->overlay()) row->overlay()->setNormalizedRect(rect);
        }
    }
}

void SourcePickerSheet::confirmSelection() {
    // Does nothing without a pending source. The callback runs before the caller's optional is
    // written and the dialog accepted.
    if (!pendingSource_) return;
    const CaptureSource source = *pendingSource_;
    if (onSelect_) onSelect_(source);
    selectedSource_ = source;
    accept();
}

void SourcePickerSheet::updateConfirmButton() {
    // Device mode labels the button "Prepare", the others "Share"; it is enabled only with a
    // pending source.
    confirmButton_->setText(mode_ == SourcePickerMode::device ? tr("Prepare") : tr("Share"));
    confirmButton_->setEnabled(pendingSource_.has_value());
}

void SourcePickerSheet::scheduleRebuild() {
    updateConfirmButton();
    // Coalesces requests into one rebuild on the next event-loop turn. rebuildNow clears the flag,
    // so a direct rebuild makes the queued one do nothing.
    if (rebuildScheduled_) return;
    rebuildScheduled_ = true;
    // Later, so that a row whose callback caused the change is not deleted under it.
    QTimer::singleShot(0, this, [this] {
        if (rebuildScheduled_) rebuildNow();
    });
}

void SourcePickerSheet::rebuildNow() {
    rebuildScheduled_ = false;
    updateConfirmButton();
    // Each rebuild builds a fresh content widget; the old one is deleted later, after the event
    // that caused the rebuild has returned.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sourcePickerContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(12);
    // Entries of the old rows are dropped before the new rows register theirs.
    selectables_.clear();
    buildRows(layout);
    refreshSelection();
    layout->addStretch(1);
    // The scroll position carries over to the new content.
    const int scrollValue = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    scroll_->setWidget(content);
    content_ = content;
    scroll_->verticalScrollBar()->setValue(scrollValue);
}

void SourcePickerSheet::buildRows(QVBoxLayout* layout) {
    AppState& state = AppState::shared();
    switch (mode_) {
    case SourcePickerMode::screen:
        for (const platform::DisplayInfo& display : state.availableScreens()) {
            // Rows start unselected; refreshSelection marks them after all are built.
            addSelectable(layout, new ScreenOptionRow(display, false, [this, display] {
                              setPendingSource(CaptureSource::screen(display));
                          }),
                          [id = display.id](const CaptureSource& source) {
                              const auto* screen = source.as<CaptureSource::Screen>();
                              return screen && screen->display.id == id;
                          });
        }
        break;
    case SourcePickerMode::window: {
        const std::vector<platform::ShareableWindow>& shareable = ScreenCaptureManager::shared().allWindows();
        for (const CaptureWindow& window : state.availableWindows()) {
            std::optional<QString> owner;
            // The owner comes from the last shareable window with the same ID and an owning
            // application; none without a match.
            for (const platform::ShareableWindow& candidate : shareable) {
                if (candidate.windowID == window.windowID && candidate.owningApplication)
                    owner = candidate.owningApplication->applicationName;
            }
            addSelectable(layout, new WindowOptionRow(window, owner, false, [this, window] {
                              setPendingSource(CaptureSource::window(window));
                          }),
                          [id = window.windowID](const CaptureSource& source) {
                              const auto* pending = source.as<CaptureSource::Window>();
                              return pending && pending->window.windowID == id;
                          });
        }
        break;
    }
    case SourcePickerMode::app:
        for (const AppCaptureTarget& app : state.availableApps()) {
            addSelectable(layout, new AppOptionRow(app, false, [this, app] {
                              // The app's display is worked out at tap time from the current
                              // screens and windows.
                              setPendingSource(CaptureSource::application(
                                  app, displayIDForApplication(app.processID, AppState::shared().availableScreens(),
                                                               ScreenCaptureManager::shared().allWindows())));
                          }),
                          [pid = app.processID](const CaptureSource& source) {
                              const auto* pending = source.as<CaptureSource::Application>();
                              return pending && pending->target.processID == pid;
                          });
        }
        break;
    case SourcePickerMode::region: {
        layout->addWidget(textLabel(QStringLiteral("Choose a display, then drag to select region"), 11, true));
        const std::optional<double> ratio = aspectRatioValue(state.settings().captureAspectRatio);
        for (const platform::DisplayInfo& display : state.availableScreens()) {
            const uint32_t id = display.id;
            // Region rows are not in selectables_: the selected one is the row whose display
            // matches regionDisplayID_ at build time.
            layout->addWidget(new RegionOptionRow(
                display, regionDisplayID_ == id, regionRect_, ratio, [this, id] { selectRegionDisplay(id); },
                [this, id](QRectF rect) { changeRegionRect(id, rect); }));
        }
        break;
    }
    case SourcePickerMode::device: buildDeviceTab(layout); break;
    }
}

void SourcePickerSheet::buildDeviceTab(QVBoxLayout* layout) {
    DeviceManager& devices = DeviceManager::shared();
    AppState& state = AppState::shared();

    QFrame* instructions = card();
    auto* instructionsColumn = new QVBoxLayout(instructions);
    instructionsColumn->setContentsMargins(12, 12, 12, 12);
    instructionsColumn->setSpacing(8);
    instructionsColumn->addWidget(textLabel(QStringLiteral("Record iPhone & iPad (USB)"), 13, false, true));
    for (const char* line : {"1) Connect your device with a USB cable (USB‑C to Lightning recommended).",
                             "2) Tap “Trust” on the device when prompted.",
                             "3) Keep the device unlocked during recording."})
        instructionsColumn->addWidget(textLabel(QString::fromUtf8(line), 11, true));
    layout->addWidget(instructions);

    // An extra warning card shows while iosDevicesAreFallback() is true.
    if (devices.iosDevicesAreFallback()) {
        QFrame* warning = card();
        auto* row = new QHBoxLayout(warning);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        auto* sign = new QLabel(QStringLiteral("⚠"));
        sign->setStyleSheet(QStringLiteral("color: #ffcc00;"));
        row->addWidget(sign);
        row->addWidget(textLabel(QString::fromUtf8("当前系统仅暴露“iPhone Camera”类设备，可能不是屏幕镜像。请点击 Prepare 进入预览确认：若预览是摄像头画面，则此方式无法录屏。"),
                                 11, true),
                       1);
        layout->addWidget(warning);
    }

    auto* devicesRow = new QHBoxLayout;
    devicesRow->addWidget(textLabel(QStringLiteral("Devices"), 12, true));
    devicesRow->addStretch(1);
    auto* refresh = new QPushButton(tr("Refresh"));
    // Only asks the device manager to refresh; the list changes when devicesChanged fires, which
    // the constructor ties to scheduleRebuild.
    connect(refresh, &QPushButton::clicked, this, [] { DeviceManager::shared().refreshDevices(); });
    devicesRow->addWidget(refresh);
    layout->addLayout(devicesRow);

    // An empty list gets a hint card instead of device rows.
    if (devices.availableIOSDevices().empty()) {
        QFrame* empty = card();
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        column->addWidget(textLabel(QStringLiteral("No iOS devices found."), 13, false, true));
        column->addWidget(textLabel(QString::fromUtf8("If you use a docking station and you don’t see your device, try "
                                                      "connecting it directly to this computer."),
                                    11, true));
        layout->addWidget(empty);
    }
    for (const CaptureDevice& device : devices.availableIOSDevices()) {
        addSelectable(layout, new IOSDeviceOptionRow(device, false, [this, device] {
                          setPendingSource(CaptureSource::iosDevice(device.uniqueId, device.localizedName));
                      }),
                      [id = device.uniqueId](const CaptureSource& source) {
                          const auto* pending = source.as<CaptureSource::IosDevice>();
                          return pending && pending->uniqueID == id;
                      });
    }

    // The dual-recording card shows only while a device is pending, matching the rebuild check in
    // setPendingSource.
    if (!pendingSource_ || !pendingSource_->as<CaptureSource::IosDevice>()) return;
    const bool dual = state.settings().dualRecordingEnabled;
    QFrame* dualCard = card(dual ? QStringLiteral("background: rgba(0,122,255,26); border: 1px solid rgba(0,122,255,77); "
                                                  "border-radius: 10px;")
                                 : QStringLiteral("background: palette(base); border-radius: 10px;"));
    auto* column = new QVBoxLayout(dualCard);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* toggle = new QCheckBox(QStringLiteral("Also record this computer\u2019s screen"));
    toggle->setChecked(dual);
    toggle->setObjectName(QStringLiteral("dualRecordingToggle"));
    // Writing the settings sends settingsChanged, whose handler rebuilds, so the card's style and
    // display list follow the toggle.
    connect(toggle, &QCheckBox::toggled, this, [](bool on) {
        RecordingSettings settings = AppState::shared().settings();
        settings.dualRecordingEnabled = on;
        AppState::shared().setSettings(settings);
    });
    column->addWidget(toggle);
    column->addWidget(textLabel(QStringLiteral("Record this computer\u2019s screen simultaneously. In editor, iOS "
                                               "will appear as picture-in-picture overlay."),
                                11, true));
    if (dual) {
        column->addWidget(textLabel(QStringLiteral("Select Computer Screen"), 12, true));
        for (const platform::DisplayInfo& display : state.availableScreens()) {
            const uint32_t id = display.id;
            // A display row is selected when its ID equals the saved display ID; a tap saves that
            // ID, and the settings rebuild re-marks the rows.
            column->addWidget(new DualRecordingScreenRow(display, state.settings().dualRecordingMacDisplayID == id, [id] {
                RecordingSettings settings = AppState::shared().settings();
                settings.dualRecordingMacDisplayID = id;
                AppState::shared().setSettings(settings);
            }));
        }
    }
    layout->addWidget(dualCard);
}

}  // namespace kestrova
