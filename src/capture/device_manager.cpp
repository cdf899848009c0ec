/*
 * Keeps the lists of audio, video, external and iPhone/iPad capture devices from one provider,
 * refreshing them at construction and on every change the provider reports. refreshDevices
 * rebuilds each list sorted by name, re-resolves the selections against the new lists, stops iOS
 * capture when its device vanished, then emits devicesChanged. The camera, microphone and iOS
 * sessions receive the provider at construction. provider_ is declared before them, so it is built
 * before the sessions and destroyed after them.
 */
#include "capture/device_manager.h"

#include "capture/capture_device_permission.h"
#include "capture/system_capture_device_provider.h"
#include "platform/core/log.h"
#include "platform/permissions/access_checks.h"

#include <algorithm>

namespace kestrova {

using platform::logLine;

namespace {

// Filters one media type's devices down to the listed device types, keeping the provider's order.
std::vector<CaptureDevice> discover(CaptureDeviceProvider& provider, CaptureMediaType mediaType,
                                    std::initializer_list<CaptureDeviceType> types) {
    std::vector<CaptureDevice> devices;
    for (CaptureDevice& device : provider.devices(mediaType)) {
        if (std::find(types.begin(), types.end(), device.deviceType) != types.end()) {
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

// The device of `list` that is the same as `selected`, or none.
std::optional<CaptureDevice> resolve(const std::optional<CaptureDevice>& selected,
                                     const std::vector<CaptureDevice>& list) {
    // With no selection, or a selection missing from the list, the result is none, so assigning it
    // back clears the selection. Otherwise the list's own entry is returned, replacing the stale
    // copy with fresh fields.
    if (!selected) return std::nullopt;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const CaptureDevice& device) { return device.isSameDevice(*selected); });
    return found == list.end() ? std::nullopt : std::optional<CaptureDevice>(*found);
}

void logExternalDeviceDetails(const std::vector<CaptureDevice>& devices) {
    for (const CaptureDevice& device : devices) {
        // One line per device with name, maker, model, type and active size, so it can be seen why
        // the iOS heuristic passed the device over.
        logLine(QStringLiteral("   - ") + device.localizedName + QStringLiteral(" • manufacturer=") +
                device.manufacturer + QStringLiteral(" • modelID=") + device.modelId + QStringLiteral(" • type=") +
                captureDeviceTypeText(device.deviceType) + QStringLiteral(" • active=") +
                QString::number(device.activeWidth) + 'x' + QString::number(device.activeHeight));
    }
}

}  // namespace

DeviceAccess DeviceAccess::system() {
    DeviceAccess access;
    // Camera access is only checked; the microphone gets a permission request and a way to open
    // system settings.
    access.cameraAuthorized = [] { return platform::isCameraAccessAllowed(); };
    access.microphone.request = [] { return MicrophonePermission::shared().requestPermissionIfNeeded(); };
    access.microphone.openSettings = [] { MicrophonePermission::shared().openSystemSettings(); };
    return access;
}

bool isIOSScreenDevice(const CaptureDevice& device) {
    // Name, maker and model are lowercased, so every match below ignores case.
    const QString name = device.localizedName.toLower();
    const QString maker = device.manufacturer.toLower();
    const QString model = device.modelId.toLower();
    const bool named = name.contains(QLatin1String("iphone")) || name.contains(QLatin1String("ipad")) ||
                       model.contains(QLatin1String("iphone")) || model.contains(QLatin1String("ipad"));
    if (!named) return false;
    // A name that mentions a camera, in English or Chinese, marks a phone camera rather than a
    // screen.
    if (name.contains(QLatin1String("camera")) || name.contains(QStringLiteral("摄像头"))) {
        logLine(QStringLiteral("   📹 Excluded (camera device): ") + device.localizedName);
        return false;
    }
    const int32_t w = device.activeWidth;
    const int32_t h = device.activeHeight;
    const int32_t longSide = std::max(w, h);
    const int32_t shortSide = std::min(w, h);
    // The aspect is only logged. A short side of 0 or 1 falls back to the long side, which avoids
    // dividing by it.
    const double aspect = shortSide > 1 ? double(longSide) / double(shortSide) : double(longSide);
    // Big enough means at least 1000 by 1500 in either orientation, or at least 1.5 million
    // pixels. For example, 1170x2532 passes the first test, while 1280x1100 (1,408,000 pixels)
    // fails both.
    bool bigEnough = (w >= 1000 && h >= 1500) || (h >= 1000 && w >= 1500);
    if (!bigEnough) bigEnough = double(w) * double(h) >= 1'500'000.0;
    const bool byApple = maker.contains(QLatin1String("apple"));
    // A device too small still counts when its maker mentions Apple.
    if (!bigEnough && !byApple) return false;
    logLine(QStringLiteral("   📱 Detected as iOS screen: ") + device.localizedName + QStringLiteral(" @ ") +
            QString::number(w) + 'x' + QString::number(h) + QStringLiteral(" aspect=") +
            QString::asprintf("%.2f", aspect));
    return true;
}

DeviceManager& DeviceManager::shared() {
    // Created on first use and kept for the whole process.
    static DeviceManager* instance =
        new DeviceManager(std::make_unique<SystemCaptureDeviceProvider>(), DeviceAccess::system());
    return *instance;
}

DeviceManager::DeviceManager(std::unique_ptr<CaptureDeviceProvider> provider, DeviceAccess access, QObject* parent)
    : QObject(parent),
      provider_(std::move(provider)),
      camera_(*provider_, std::move(access.cameraAuthorized)),
      microphone_(*provider_, std::move(access.microphone)),
      iosDevice_(*provider_) {
    // The handler captures this, so the destructor clears it before the manager goes away.
    provider_->setDevicesChangedHandler([this] { refreshDevices(); });
    // The first scan fills the lists before anything reads them.
    refreshDevices();
}

DeviceManager::~DeviceManager() { provider_->setDevicesChangedHandler(nullptr); }

void DeviceManager::refreshDevices() {
    // The captured iOS device's id is taken before the lists change, so its disappearance can be
    // detected afterwards.
    const std::optional<QString> rememberedIOSDevice =
        selectedIOSDevice() ? std::optional<QString>(selectedIOSDevice()->uniqueId) : std::nullopt;

    availableAudioDevices_ = discover(*provider_, CaptureMediaType::audio,
                                      {CaptureDeviceType::builtInMicrophone, CaptureDeviceType::externalUnknown});
    sortByLocalizedName(availableAudioDevices_);
    availableVideoDevices_ = discover(*provider_, CaptureMediaType::video,
                                      {CaptureDeviceType::builtInWideAngleCamera, CaptureDeviceType::externalUnknown});
    sortByLocalizedName(availableVideoDevices_);

    // One entry per device: a device reported as muxed and as video is listed once.
    std::vector<CaptureDevice> external;
    // Muxed devices are scanned first. A device also reported as video replaces its muxed entry in
    // place, so each device appears once.
    for (CaptureMediaType mediaType : {CaptureMediaType::muxed, CaptureMediaType::video}) {
        for (CaptureDevice& device : discover(*provider_, mediaType, {CaptureDeviceType::externalUnknown})) {
            const auto same = std::find_if(external.begin(), external.end(),
                                           [&](const CaptureDevice& other) { return other.isSameDevice(device); });
            if (same != external.end()) {
                *same = std::move(device);
            } else {
                external.push_back(std::move(device));
            }
        }
    }
    sortByLocalizedName(external);
    availableExternalCaptureDevices_ = std::move(external);

    // The iOS list is rebuilt from scratch, from the external devices that pass isIOSScreenDevice.
    availableIOSDevices_.clear();
    for (const CaptureDevice& device : availableExternalCaptureDevices_) {
        if (isIOSScreenDevice(device)) availableIOSDevices_.push_back(device);
    }
    iosDevicesAreFallback_ = false;
    // The details are logged only when external devices exist but none of them qualified.
    if (availableIOSDevices_.empty() && !availableExternalCaptureDevices_.empty()) {
        logLine(QStringLiteral("⚠️ Found external capture devices but none matched iOS screen capture heuristic:"));
        logExternalDeviceDetails(availableExternalCaptureDevices_);
    }

    // The audio selection is re-resolved, and the signal fires even when it resolves to the same
    // device or to none.
    if (selectedAudioDevice_) {
        selectedAudioDevice_ = resolve(selectedAudioDevice_, availableAudioDevices_);
        emit selectedAudioDeviceChanged();
    }
    // The camera and iOS sessions hold their own selections and are updated only while something
    // is selected.
    if (selectedVideoDevice()) camera_.setSelectedDevice(resolve(selectedVideoDevice(), availableVideoDevices_));
    if (selectedIOSDevice()) iosDevice_.setSelectedDevice(resolve(selectedIOSDevice(), availableIOSDevices_));

    // Capture stops only when the remembered id is no longer among the new iOS devices.
    if (rememberedIOSDevice && !findIOSDevice(*rememberedIOSDevice)) {
        // The device being captured has gone.
        stopIOSDeviceCapture();
    }

    logLine(QStringLiteral("Found %1 audio devices").arg(availableAudioDevices_.size()));
    logLine(QStringLiteral("Found %1 video devices").arg(availableVideoDevices_.size()));
    logLine(QStringLiteral("Found %1 iOS devices").arg(availableIOSDevices_.size()));
    // The signal comes last, after all lists and selections are updated and counted.
    emit devicesChanged();
}

std::optional<CaptureDevice> DeviceManager::findIOSDevice(const QString& uniqueId) const {
    // Matches by uniqueId, only among the devices that qualified as iOS screens.
    const auto found = std::find_if(availableIOSDevices_.begin(), availableIOSDevices_.end(),
                                    [&](const CaptureDevice& device) { return device.uniqueId == uniqueId; });
    return found == availableIOSDevices_.end() ? std::nullopt : std::optional<CaptureDevice>(*found);
}

void DeviceManager::selectAudioDevice(std::optional<CaptureDevice> device) {
    selectedAudioDevice_ = std::move(device);
    // A cleared selection (nullopt) is allowed and is logged as None.
    logLine(QStringLiteral("Selected audio device: ") +
            (selectedAudioDevice_ ? selectedAudioDevice_->localizedName : QStringLiteral("None")));
    emit selectedAudioDeviceChanged();
}

}  // namespace kestrova
