/*
 * Test doubles for the capture device provider. FakeCaptureDeviceProvider lists the devices a test
 * plugs in and calls the changed handler on each plug or unplug. It opens FakeSession objects
 * whose per-device FakeDeviceBehaviour decides which setup steps fail. Every opened session is
 * kept in sessions, so tests reach the newest through lastSession and push video or audio to it
 * from a short-lived thread, as a capture thread would. makeDevice builds a CaptureDevice whose
 * locator equals its id.
 */
#pragma once

#include "capture/capture_device_provider.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kestrova::testing {

// What a fake device lets a session do.
struct FakeDeviceBehaviour {
    // All flags default to true, so a device with no entry in behaviours goes through every step.
    bool canAddInput = true;
    bool canAddVideo = true;
    bool canAddAudio = true;
    bool opens = true;  // false: opening throws like a device that refuses us
};

// A session whose buffers the test pushes from a thread of its own, as a
// capture thread would deliver them.
class FakeSession : public CaptureSession {
public:
    FakeSession(CaptureDevice device, FakeDeviceBehaviour behaviour)
        : device(std::move(device)), behaviour_(behaviour) {}

    bool canAddInput() override { return behaviour_.canAddInput; }
    // A refused output leaves the handler and label unset; on success the queue label is kept for
    // tests to check.
    bool addVideoOutput(VideoHandler handler, const QString& queueLabel) override {
        if (!behaviour_.canAddVideo) return false;
        videoHandler_ = std::move(handler);
        videoLabel = queueLabel;
        return true;
    }
    bool addAudioOutput(AudioHandler handler, const QString& queueLabel) override {
        if (!behaviour_.canAddAudio) return false;
        audioHandler_ = std::move(handler);
        audioLabel = queueLabel;
        return true;
    }
    // A session never runs again once stopped, so startRunning returns false after stopRunning;
    // the mutex keeps start and stop from overlapping a delivery.
    bool startRunning() override {
        std::lock_guard guard(mutex_);
        if (!stopped_) running_ = true;
        return running_;
    }
    // Holding the same mutex as the push threads, stopRunning waits for a delivery in progress,
    // and later pushes see running_ false and deliver nothing.
    void stopRunning() override {
        std::lock_guard guard(mutex_);
        stopped_ = true;
        running_ = false;
    }
    // Reads the atomic without the lock, so tests may poll it from any thread.
    bool isRunning() const override { return running_; }
    // Hands on what the test put in `heldSound`, on the calling thread.
    void handOnHeldSound() override {
        // Buffers are moved out in order and the vector is emptied, so a second call hands on
        // nothing.
        for (platform::AudioBuffer& buffer : heldSound) audioHandler_(std::move(buffer));
        heldSound.clear();
    }
    bool wasStopped() const { return stopped_; }
    bool hasAudioOutput() const { return bool(audioHandler_); }

    // Delivers like the capture thread: on another thread, only while running.
    void pushFrame(platform::VideoFrame frame) {
        // The lambda captures frame by reference, which holds because join waits before pushFrame
        // returns; a frame pushed while not running, or before a video output exists, is dropped.
        std::thread([&] {
            std::lock_guard guard(mutex_);
            if (running_ && videoHandler_) videoHandler_(std::move(frame));
        }).join();
    }
    // Same delivery rules as pushFrame, for sound through the audio handler.
    void pushAudio(platform::AudioBuffer buffer) {
        std::thread([&] {
            std::lock_guard guard(mutex_);
            if (running_ && audioHandler_) audioHandler_(std::move(buffer));
        }).join();
    }

    // The device the session was opened for, kept so tests can check which device a session
    // belongs to.
    const CaptureDevice device;
    // Sound the session holds back until handOnHeldSound().
    std::vector<platform::AudioBuffer> heldSound;
    QString videoLabel;
    QString audioLabel;

private:
    FakeDeviceBehaviour behaviour_;
    VideoHandler videoHandler_;
    AudioHandler audioHandler_;
    std::mutex mutex_;
    // Atomic because isRunning and wasStopped read these flags without taking the mutex.
    std::atomic<bool> running_{false};
    std::atomic<bool> stopped_{false};
};

// Thrown by openSession when a behaviour has opens false; its message is the one the camera tests
// expect from a start.
class FakeDeviceOpenError : public std::runtime_error {
public:
    FakeDeviceOpenError() : std::runtime_error("The device is busy.") {}
};

// Devices the test plugs in and pulls out.
class FakeCaptureDeviceProvider : public CaptureDeviceProvider {
public:
    // Returns plugged devices of exactly the asked media type in plug order, so muxed devices
    // appear only when muxed is asked for.
    std::vector<CaptureDevice> devices(CaptureMediaType mediaType) override {
        std::vector<CaptureDevice> result;
        for (const auto& device : plugged) {
            if (device.mediaType == mediaType) result.push_back(device);
        }
        return result;
    }
    std::optional<CaptureDevice> defaultAudioDevice() override { return defaultAudio; }
    std::shared_ptr<CaptureSession> openSession(const CaptureDevice& device) override {
        // count is checked first so the lookup never inserts a default entry into behaviours.
        const FakeDeviceBehaviour behaviour = behaviours.count(device.uniqueId) ? behaviours[device.uniqueId]
                                                                                 : FakeDeviceBehaviour{};
        // The throw comes before the session is recorded, so lastSession keeps returning the
        // previous session.
        if (!behaviour.opens) throw FakeDeviceOpenError();
        auto session = std::make_shared<FakeSession>(device, behaviour);
        sessions.push_back(session);
        return session;
    }
    void setDevicesChangedHandler(std::function<void()> handler) override { changed_ = std::move(handler); }

    // The list is updated before the handler runs, synchronously and only if one is set, so a
    // refresh inside it sees the change.
    void plug(const CaptureDevice& device) {
        plugged.push_back(device);
        if (changed_) changed_();
    }
    // Removes every plugged device with that id, whatever its media type.
    void unplug(const QString& uniqueId) {
        std::erase_if(plugged, [&](const CaptureDevice& d) { return d.uniqueId == uniqueId; });
        if (changed_) changed_();
    }
    // Null until a session has been opened.
    std::shared_ptr<FakeSession> lastSession() const { return sessions.empty() ? nullptr : sessions.back(); }

    std::vector<CaptureDevice> plugged;
    std::optional<CaptureDevice> defaultAudio;
    std::map<QString, FakeDeviceBehaviour> behaviours;
    std::vector<std::shared_ptr<FakeSession>> sessions;

private:
    std::function<void()> changed_;
};

// Width and height default to 0, the case the iOS rule tests treat as no size reported.
inline CaptureDevice makeDevice(const QString& id, const QString& name, CaptureMediaType media,
                                CaptureDeviceType type, int width = 0, int height = 0,
                                const QString& manufacturer = {}, const QString& model = {}) {
    CaptureDevice device;
    device.uniqueId = id;
    device.localizedName = name;
    device.manufacturer = manufacturer;
    device.modelId = model;
    device.deviceType = type;
    device.mediaType = media;
    device.activeWidth = width;
    device.activeHeight = height;
    device.locator = id;
    return device;
}

}  // namespace kestrova::testing
