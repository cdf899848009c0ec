/*
 * ControlBarView paints all of its controls itself on a translucent widget. layout() works out
 * which items exist and where they sit from the coordinator's state on every call. Painting,
 * tooltips, clicks and itemRect all recompute it, so a hit test always matches what was last drawn
 * for the same state. There are three layouts: idle (source button plus four round controls),
 * previewing (status, Stop Sharing, Start Recording) and recording (status with duration, pause,
 * Stop, hide). Signals from the coordinator, app state, devices and audio server trigger a repaint
 * or refresh. Errors go to coordinator_.setError and come back through errorChanged to
 * syncErrorAlert.
 */
#include "recorder_ui/control_bar_view.h"

#include "capture/audio_server_status.h"
#include "capture/capture_device_permission.h"
#include "capture/device_error.h"
#include "capture/device_manager.h"
#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/notification_center.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "recorder_ui/camera_preview_window_manager.h"
#include "recorder_ui/control_bar_options_menu_button.h"
#include "recorder_ui/editor_window_manager.h"
#include "recorder_ui/source_picker_sheet.h"
#include "recording/recording_coordinator.h"
#include "records/app_preferences.h"
#include "records/app_state.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <vector>

namespace kestrova {

namespace {

// Shared sizes in pixels: the outer inset, the square control's side, and the gap between idle
// controls.
constexpr int sidePadding = 12;
constexpr int controlSize = 28;
constexpr int stackSpacing = 12;

// Only a request for monospaced text switches the family. Otherwise the application's default font
// is used, with just its pixel size and weight set.
QFont labelFont(int pixels, QFont::Weight weight, bool monospaced = false) {
    QFont font;
    if (monospaced) font = QFont(QStringLiteral("monospace"));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

int textWidth(const QString& text, const QFont& font) { return QFontMetrics(font).horizontalAdvance(text); }

// What the sound controls' tooltips add while no audio server answers.
QString unavailableSuffix() { return QStringLiteral(" (unavailable: no audio server is running)"); }

// Fills in each service the caller left empty. The coordinator is filled first because the default
// stopRecording captures it, so an injected coordinator is also the one that gets stopped.
ControlBarView::Services defaults(ControlBarView::Services services) {
    if (!services.coordinator) services.coordinator = &RecordingCoordinator::shared();
    if (!services.stopRecording) {
        RecordingCoordinator* coordinator = services.coordinator;
        services.stopRecording = [coordinator] { return coordinator->stopRecording(); };
    }
    if (!services.permissionsGranted) {
        // The default check refreshes the onboarding manager's status before reading it, so
        // permissions granted outside the app are seen on the next check.
        services.permissionsGranted = [] {
            PermissionsOnboardingManager& permissions = PermissionsOnboardingManager::shared();
            permissions.refreshStatus();
            return permissions.allPermissionsGranted();
        };
    }
    if (!services.openEditor) {
        services.openEditor = [](const std::filesystem::path& url, bool autoZoom) {
            EditorWindowManager::shared().openEditorWindow(url, std::nullopt, autoZoom);
        };
    }
    return services;
}

}  // namespace

// One layout pass: the items in drawing order with their rects, plus the source title already
// elided to fit its button.
struct ControlBarView::Layout {
    std::vector<std::pair<Item, QRect>> items;
    QString sourceTitle;
};

ControlBarView::ControlBarView(QWidget* parent) : ControlBarView(Services{}, parent) {}

// coordinator_ is bound from services_ after defaults() has filled it, so a missing coordinator
// falls back to RecordingCoordinator::shared(). The options button is a child placed over the
// options item by refresh().
ControlBarView::ControlBarView(Services services, QWidget* parent)
    : QWidget(parent), services_(defaults(std::move(services))), coordinator_(*services_.coordinator),
      appState_(AppState::shared()), deviceManager_(DeviceManager::shared()), preferences_(AppPreferences::shared()),
      optionsButton_(new ControlBarOptionsMenuButton(preferences_, this)) {
    setObjectName(QStringLiteral("controlBarView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(320);
    setMouseTracking(true);

    // A state change calls refresh to show or hide the options button. Duration ticks only
    // repaint, and error changes drive the alert.
    connect(&coordinator_, &RecordingCoordinator::changed, this, &ControlBarView::refresh);
    connect(&coordinator_, &RecordingCoordinator::recordingDurationChanged, this, qOverload<>(&QWidget::update));
    connect(&coordinator_, &RecordingCoordinator::errorChanged, this, &ControlBarView::syncErrorAlert);
    // Only what the bar shows: the pointer's position is published 60 times a second.
    connect(&appState_, &AppState::selectedSourceChanged, this, qOverload<>(&QWidget::update));
    connect(&appState_, &AppState::settingsChanged, this, qOverload<>(&QWidget::update));
    connect(&deviceManager_, &DeviceManager::devicesChanged, this, qOverload<>(&QWidget::update));
    connect(&deviceManager_, &DeviceManager::selectedAudioDeviceChanged, this, qOverload<>(&QWidget::update));
    connect(&deviceManager_.camera(), &CameraCapture::selectedDeviceChanged, this, qOverload<>(&QWidget::update));
    connect(&AudioServerStatus::shared(), &AudioServerStatus::reachabilityChanged, this, qOverload<>(&QWidget::update));

    platform::NotificationCenter& center = platform::NotificationCenter::shared();
    // The status-bar commands use the same handlers as the bar's own controls.
    center.observe(commands::statusBarToggleRecording, this, [this](const QVariantMap&) { handleToggleRecording(); });
    center.observe(commands::statusBarTogglePause, this, [this](const QVariantMap&) { handleTogglePause(); });
    center.observe(commands::statusBarCancelRecording, this, [this](const QVariantMap&) { handleCancelRecording(); });
    refresh();
}

// The alert and the picker sheet are parented to window(), not to the bar, so the bar deletes any
// that are still alive.
ControlBarView::~ControlBarView() {
    if (errorAlert_) delete errorAlert_.data();
    if (sourcePicker_) delete sourcePicker_.data();
}

bool ControlBarView::isIdleLayout() const { return !coordinator_.isPreviewing() && !coordinator_.isRecording(); }

bool ControlBarView::areSoundSourcesUnavailable() const { return !AudioServerStatus::shared().isReachable(); }

QString ControlBarView::sourceTitle() const {
    if (selectedSource_) return selectedSource_->displayName();
    if (appState_.selectedSource()) return appState_.selectedSource()->displayName();
    return QStringLiteral("Select Source");
}

// Example idle layout at width 400: left = 12 and right = 388. The group is 4·28 + 3·12 = 148
// wide, so the items start at x = 240, 280, 320 and 360. That leaves 388 − 148 − 12 − 12 = 216 for
// the source button, and the title is elided to 216 − 42 = 174 pixels.
ControlBarView::Layout ControlBarView::layout() const {
    Layout result;
    const int left = sidePadding;
    const int right = width() - sidePadding;
    const int top = (height() - controlSize) / 2;
    const QFont medium = labelFont(12, QFont::Medium);
    if (isIdleLayout()) {
        const int groupWidth = 4 * controlSize + 3 * stackSpacing;
        int x = right - groupWidth;
        for (Item item : {Item::systemAudio, Item::microphone, Item::camera, Item::options}) {
            result.items.emplace_back(item, QRect(x, top, controlSize, controlSize));
            x += controlSize + stackSpacing;
        }
        const int available = std::max(0, right - groupWidth - stackSpacing - left);
        // Matches what paintEvent draws for the source button: padding 12, symbol 13, gap 5 and
        // padding 12, so the elided title exactly fills the rest.
        const int chrome = 12 + 13 + 5 + 12;
        result.sourceTitle =
            QFontMetrics(medium).elidedText(sourceTitle(), Qt::ElideRight, std::max(0, available - chrome));
        result.items.emplace_back(Item::sourceButton,
                                  QRect(left, top, std::min(available, chrome + textWidth(result.sourceTitle, medium)),
                                        controlSize));
        return result;
    }
    const bool recording = coordinator_.isRecording();
    const QFont mono = labelFont(12, QFont::Medium, true);
    // Padding 10, dot 8, then 6 and the duration text only while recording, then padding 10.
    // paintEvent places the text at left + 24, which is 10 + 8 + 6.
    const int indicatorWidth = 10 + 8 + (recording ? 6 + textWidth(coordinator_.durationText(), mono) : 0) + 10;
    result.items.emplace_back(Item::statusIndicator, QRect(left, top, indicatorWidth, controlSize));
    if (recording) {
        const int stopWidth = 10 + 10 + 4 + textWidth(tr("Stop"), medium) + 10;
        // The pause, Stop and hide controls are aligned to the right edge with 8-pixel gaps, so
        // together they end at right.
        int x = right - (controlSize + 8 + stopWidth + 8 + controlSize);
        result.items.emplace_back(Item::pauseResume, QRect(x, top, controlSize, controlSize));
        x += controlSize + 8;
        result.items.emplace_back(Item::stop, QRect(x, top, stopWidth, controlSize));
        x += stopWidth + 8;
        result.items.emplace_back(Item::hide, QRect(x, top, controlSize, controlSize));
    } else {
        // Start Recording is padding 12, dot 8, gap 4, text and 12; Stop Sharing is padding 10,
        // symbol 10, gap 4, text and 10. Both match the labelled() calls in paintEvent.
        const int startWidth = 12 + 8 + 4 + textWidth(tr("Start Recording"), labelFont(12, QFont::DemiBold)) + 12;
        const int sharingWidth = 10 + 10 + 4 + textWidth(tr("Stop Sharing"), medium) + 10;
        int x = right - (sharingWidth + stackSpacing + startWidth);
        result.items.emplace_back(Item::stopSharing, QRect(x, top, sharingWidth, controlSize));
        x += sharingWidth + stackSpacing;
        result.items.emplace_back(Item::startRecording, QRect(x, top, startWidth, controlSize));
    }
    return result;
}

// Returns an empty QRect when the current layout has no such item. refresh relies on this to hide
// the options button outside the idle layout.
QRect ControlBarView::itemRect(Item item) const {
    for (const auto& [candidate, rect] : layout().items) {
        if (candidate == item) return rect;
    }
    return {};
}

// Items without a case get an empty string, and event() then shows no tip for them. The audio
// label uses the source stored in app state, not the bar's own selectedSource_.
QString ControlBarView::toolTipFor(Item item) const {
    switch (item) {
    case Item::systemAudio: {
        const bool device = appState_.selectedSource() && appState_.selectedSource()->as<CaptureSource::IosDevice>();
        const QString name = device ? tr("Device Audio") : tr("System Audio");
        return areSoundSourcesUnavailable() ? name + unavailableSuffix() : name;
    }
    case Item::microphone:
        return areSoundSourcesUnavailable() ? tr("Microphone") + unavailableSuffix() : tr("Microphone");
    case Item::camera: return tr("Camera");
    case Item::options: return tr("Options");
    case Item::pauseResume: return coordinator_.isPaused() ? tr("Resume") : tr("Pause");
    case Item::hide: return tr("Hide Control Bar");
    default: return {};
    }
}

// Call this whenever the layout can change, so the real child button follows the painted options
// item.
void ControlBarView::refresh() {
    const QRect options = itemRect(Item::options);
    optionsButton_->setVisible(!options.isEmpty());
    if (!options.isEmpty()) optionsButton_->setGeometry(options);
    update();
}

void ControlBarView::resizeEvent(QResizeEvent*) { refresh(); }

void ControlBarView::showEvent(QShowEvent*) {
    // appeared_ limits handleAppear to the first show in the view's lifetime. Hiding the bar and
    // showing it again does not re-run it.
    if (appeared_) return;
    appeared_ = true;
    handleAppear();
}

bool ControlBarView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& [item, rect] : layout().items) {
            // The first item under the pointer that has a tip wins. Passing its rect makes Qt hide
            // the tip once the pointer leaves that rect.
            if (rect.contains(help->pos()) && !toolTipFor(item).isEmpty()) {
                QToolTip::showText(help->globalPos(), toolTipFor(item), this, rect);
                return true;
            }
        }
        // Over empty space or an item without a tip, any visible tip is hidden and the event
        // counts as handled.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void ControlBarView::paintEvent(QPaintEvent*) {
    using platform::withOpacity;
    const platform::SystemColors colors(palette());
    const QColor blue = colors.blue(), red = colors.red(), orange = colors.orange(), green = colors.green(),
                 purple = colors.purple(), gray = colors.gray();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The bar's backdrop is a fixed dark, partly transparent fill, whatever the palette says.
    painter.setBrush(QColor(28, 28, 30, 215));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);

    const QFont medium = labelFont(12, QFont::Medium);
    auto pill = [&](const QRect& rect, const QColor& color) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(rect), 6, 6);
    };
    auto squareSymbol = [&](const QRect& rect, QStringView symbol, const QColor& color, int size = 12) {
        QRectF box(0, 0, size, size);
        box.moveCenter(QRectF(rect).center());
        platform::SymbolIcons::draw(painter, symbol, box, color);
    };
    // A pill whose content is a symbol, 4 (or 5) points, then a text.
    auto labelled = [&](const QRect& rect, int padding, QStringView symbol, bool dot, const QString& text, const QFont& font,
                        int symbolSize, int gap) {
        int x = rect.left() + padding;
        const int cy = rect.center().y();
        if (dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRectF(x, cy - 3.5, 8, 8));
            x += 8;
        } else if (!symbol.isEmpty()) {
            platform::SymbolIcons::draw(painter, symbol, QRectF(x, cy - symbolSize / 2.0 + 0.5, symbolSize, symbolSize),
                                        Qt::white);
            x += symbolSize;
        }
        x += gap;
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    };

    const Layout current = layout();
    for (const auto& [item, rect] : current.items) {
        switch (item) {
        case Item::sourceButton: {
            pill(rect, blue);
            labelled(rect, 12, u"rectangle.dashed.badge.record", false, current.sourceTitle, medium, 13, 5);
            break;
        }
        case Item::systemAudio:
        case Item::microphone: {
            const bool system = item == Item::systemAudio;
            if (areSoundSourcesUnavailable()) {
                // Unavailable: fainter than off.
                pill(rect, withOpacity(gray, 0.3));
                squareSymbol(rect, system ? u"speaker.slash.fill" : u"mic.slash.fill", withOpacity(Qt::white, 0.3));
                break;
            }
            // An available sound control shows the stored setting, not the effective one.
            // recordedSettings forces it off only while no server answers.
            const bool on = system ? appState_.settings().recordSystemAudio : appState_.settings().recordMicrophone;
            pill(rect, on ? withOpacity(system ? green : orange, 0.8) : withOpacity(gray, 0.5));
            const QStringView symbol = system ? (on ? u"speaker.wave.2.fill" : u"speaker.slash.fill")
                                              : (on ? u"mic.fill" : u"mic.slash.fill");
            squareSymbol(rect, symbol, on ? Qt::white : withOpacity(Qt::white, 0.5));
            break;
        }
        case Item::camera: {
            // The camera counts as on whenever a video device is selected, whether or not its
            // preview window is showing.
            const bool on = deviceManager_.selectedVideoDevice().has_value();
            pill(rect, on ? withOpacity(purple, 0.8) : withOpacity(gray, 0.5));
            squareSymbol(rect, on ? u"video.fill" : u"video.slash.fill", on ? Qt::white : withOpacity(Qt::white, 0.5));
            break;
        }
        case Item::options:
            pill(rect, withOpacity(gray, 0.5));
            squareSymbol(rect, u"ellipsis", withOpacity(Qt::white, 0.8));
            break;
        case Item::statusIndicator: {
            pill(rect, withOpacity(Qt::black, 0.5));
            // Green means previewing, orange means a paused recording, and red means an active
            // recording.
            const QColor dot = !coordinator_.isRecording() ? green : coordinator_.isPaused() ? orange : red;
            painter.setBrush(dot);
            painter.drawEllipse(QRectF(rect.left() + 10, rect.center().y() - 3.5, 8, 8));
            if (coordinator_.isRecording()) {
                painter.setPen(Qt::white);
                painter.setFont(labelFont(12, QFont::Medium, true));
                painter.drawText(QRect(rect.left() + 24, rect.top(), rect.width() - 24, rect.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, coordinator_.durationText());
            }
            break;
        }
        case Item::pauseResume:
            pill(rect, withOpacity(blue, 0.7));
            squareSymbol(rect, coordinator_.isPaused() ? u"play.fill" : u"pause.fill", Qt::white);
            break;
        case Item::stop: {
            pill(rect, red);
            labelled(rect, 10, u"stop.fill", false, tr("Stop"), medium, 10, 4);
            break;
        }
        case Item::hide:
            pill(rect, withOpacity(gray, 0.3));
            squareSymbol(rect, u"eye.slash", gray);
            break;
        case Item::stopSharing: {
            pill(rect, withOpacity(gray, 0.6));
            labelled(rect, 10, u"xmark", false, tr("Stop Sharing"), medium, 10, 4);
            break;
        }
        case Item::startRecording:
            pill(rect, red);
            labelled(rect, 12, {}, true, tr("Start Recording"), labelFont(12, QFont::DemiBold), 8, 4);
            break;
        }
    }
}

void ControlBarView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The layout is recomputed here, so a click hits whatever the bar shows for the current state.
    for (const auto& [item, rect] : layout().items) {
        if (rect.contains(event->position().toPoint())) {
            activate(item);
            return;
        }
    }
}

void ControlBarView::activate(Item item) {
    // The rect is used only to place the microphone and camera menus 4 pixels below the control.
    const QRect rect = itemRect(item);
    switch (item) {
    case Item::sourceButton: showSourcePicker(); break;
    case Item::systemAudio: {
        if (areSoundSourcesUnavailable()) {
            // Nothing to switch: asks again whether a server runs by now.
            AudioServerStatus::shared().check();
            break;
        }
        // The setting is changed on a copy and written back through setSettings, which emits
        // settingsChanged and so repaints the control.
        RecordingSettings settings = appState_.settings();
        settings.recordSystemAudio = !settings.recordSystemAudio;
        appState_.setSettings(settings);
        break;
    }
    case Item::microphone:
    case Item::camera: {
        QMenu* menu = item == Item::microphone ? makeMicrophoneMenu() : makeCameraMenu();
        // Each menu is built new and released once it hides, so its ticks always reflect the
        // devices at the moment it opens.
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(mapToGlobal(rect.bottomLeft() + QPoint(0, 4)));
        break;
    }
    case Item::options: optionsButton_->showMenu(); break;
    case Item::pauseResume:
        // There is no recording check here: this item exists only in the recording layout, so a
        // click can reach it only then.
        if (coordinator_.isPaused()) {
            coordinator_.resumeRecording();
        } else {
            coordinator_.pauseRecording();
        }
        break;
    case Item::stop: stopRecordingAndOpenEditor(); break;
    case Item::hide: hideControlBarWindow(this); break;
    case Item::stopSharing: stopPreviewAndReset(); break;
    case Item::startRecording: startRecordingWithCountdown(); break;
    case Item::statusIndicator: break;
    }
}

QMenu* ControlBarView::makeMicrophoneMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("microphoneMenu"));
    // Turning the microphone off clears both the selected device and the recordMicrophone flag.
    QAction* off = menu->addAction(tr("Off"), this, [this] {
        deviceManager_.selectAudioDevice(std::nullopt);
        RecordingSettings settings = appState_.settings();
        settings.recordMicrophone = false;
        appState_.setSettings(settings);
    });
    off->setCheckable(true);
    off->setChecked(!appState_.settings().recordMicrophone);
    if (areSoundSourcesUnavailable()) {
        // The microphones last listed cannot be recorded: a note instead.
        menu->addSeparator();
        menu->addAction(tr("Unavailable: no audio server is running"))->setEnabled(false);
        // Opening the menu while no server answers also asks again, so the next opening can list
        // the devices.
        AudioServerStatus::shared().check();
        return menu;
    }
    if (!deviceManager_.availableAudioDevices().empty()) menu->addSeparator();
    for (const CaptureDevice& device : deviceManager_.availableAudioDevices()) {
        QAction* item = menu->addAction(device.localizedName, this, [this, device] { chooseMicrophone(device); });
        item->setCheckable(true);
        // Matching is by uniqueId, so a device re-listed with a new object is still ticked.
        item->setChecked(deviceManager_.selectedAudioDevice() &&
                         deviceManager_.selectedAudioDevice()->uniqueId == device.uniqueId);
    }
    return menu;
}

QMenu* ControlBarView::makeCameraMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cameraMenu"));
    // The menu shows the camera as it is: without one, "Off" is ticked and
    // there is no preview to show or hide.
    const bool cameraOn = deviceManager_.selectedVideoDevice().has_value();
    QAction* preview = menu->addAction(tr("Camera Preview"));
    preview->setCheckable(true);
    // The preview item stays unticked and disabled while no camera is selected, even if the
    // preview was last set to visible.
    preview->setChecked(cameraOn && isCameraPreviewVisible_);
    preview->setEnabled(cameraOn);
    connect(preview, &QAction::toggled, this, &ControlBarView::setCameraPreviewVisible);
    menu->addSeparator();
    QAction* off = menu->addAction(tr("Off"), this, [this] {
        // The work is queued, so the camera stops and its panel closes after the menu has finished
        // handling the action.
        QMetaObject::invokeMethod(
            this,
            [this] {
                deviceManager_.stopCameraCapture();
                CameraPreviewWindowManager::shared().closeCameraPreview();
                update();
            },
            Qt::QueuedConnection);
    });
    off->setCheckable(true);
    off->setChecked(!cameraOn);
    if (!deviceManager_.availableVideoDevices().empty()) menu->addSeparator();
    for (const CaptureDevice& device : deviceManager_.availableVideoDevices()) {
        QAction* item = menu->addAction(device.localizedName, this, [this, device] { chooseCamera(device); });
        item->setCheckable(true);
        item->setChecked(deviceManager_.selectedVideoDevice() &&
                         deviceManager_.selectedVideoDevice()->uniqueId == device.uniqueId);
    }
    return menu;
}

// The wish is stored even without a camera, and chooseCamera applies it once a camera starts. The
// window work itself is queued until after the menu action.
void ControlBarView::setCameraPreviewVisible(bool visible) {
    isCameraPreviewVisible_ = visible;
    QMetaObject::invokeMethod(
        this,
        [this, visible] {
            CameraPreviewWindowManager& panel = CameraPreviewWindowManager::shared();
            if (visible && deviceManager_.selectedVideoDevice()) {
                panel.showCameraPreview(deviceManager_);
            } else if (!visible && panel.window()) {
                panel.window()->hide();
            }
        },
        Qt::QueuedConnection);
}

void ControlBarView::chooseMicrophone(const CaptureDevice& device) {
    QPointer<ControlBarView> self(this);
    // A denied permission opens the system settings and turns microphone recording off. The device
    // changes only on a grant, and self guards against a bar destroyed during the request.
    MicrophonePermission::shared().requestPermissionIfNeeded().then(this, [self, device](bool granted) {
        if (!self) return;
        RecordingSettings settings = self->appState_.settings();
        if (granted) {
            self->deviceManager_.selectAudioDevice(device);
            settings.recordMicrophone = true;
        } else {
            MicrophonePermission::shared().openSystemSettings();
            settings.recordMicrophone = false;
        }
        self->appState_.setSettings(settings);
    });
}

void ControlBarView::chooseCamera(const CaptureDevice& device) {
    QPointer<ControlBarView> self(this);
    CameraPermission::shared().requestPermissionIfNeeded().then(this, [self, device](bool granted) {
        if (!self) return;
        // Denial opens the system settings and reports it through the coordinator's error, which
        // shows the alert.
        if (!granted) {
            CameraPermission::shared().openSystemSettings();
            self->publishError(deviceErrorMessage(DeviceError::cameraPermissionDenied));
            return;
        }
        // If starting the capture fails, the error is published and the panel is left untouched.
        try {
            self->deviceManager_.startCameraCapture(device);
        } catch (const std::exception& error) {
            self->publishError(QString::fromUtf8(error.what()));
            return;
        }
        CameraPreviewWindowManager& panel = CameraPreviewWindowManager::shared();
        // The panel follows the stored preview wish: it shows with the new camera or stays hidden.
        if (self->isCameraPreviewVisible_) {
            panel.showCameraPreview(self->deviceManager_);
        } else if (panel.window()) {
            panel.window()->hide();
        }
        self->update();
    });
}

// Errors are stored only in the coordinator, so errorChanged and syncErrorAlert keep a single
// alert in step with them.
void ControlBarView::publishError(const QString& message) { coordinator_.setError(message); }

void ControlBarView::syncErrorAlert() {
    // There are three cases: no error closes any alert, an error with an open alert replaces its
    // text, and otherwise a new non-modal alert is opened.
    const std::optional<QString>& error = coordinator_.error();
    if (!error) {
        if (QMessageBox* alert = errorAlert_.data()) {
            // The pointer is cleared before closing. If the close emits finished, the handler
            // below then finds a different pointer and does not touch the coordinator.
            errorAlert_.clear();
            alert->close();
            alert->deleteLater();
        }
        return;
    }
    if (errorAlert_) {
        errorAlert_->setText(*error);
        return;
    }
    auto* alert = new QMessageBox(QMessageBox::Warning, tr("Recording Error"), *error, QMessageBox::Ok, window());
    alert->setObjectName(QStringLiteral("recordingErrorAlert"));
    alert->setWindowModality(Qt::NonModal);
    // Error texts come from exceptions and are shown as plain text, never read as markup.
    alert->setTextFormat(Qt::PlainText);
    errorAlert_ = alert;
    connect(alert, &QMessageBox::finished, this, [this, alert] {
        if (errorAlert_ == alert) {
            errorAlert_.clear();
            alert->deleteLater();
            // Dismissing the alert clears the coordinator's error. The errorChanged that follows
            // reaches syncErrorAlert with no error and no alert, so nothing more happens.
            coordinator_.setError(std::nullopt);
        }
    });
    alert->show();
}

void hideControlBarWindow(QWidget* controlBar) {
    // Only hides the bar's top-level window, which stays alive and can be shown again.
    if (controlBar && controlBar->window()) controlBar->window()->hide();
}

}  // namespace kestrova
