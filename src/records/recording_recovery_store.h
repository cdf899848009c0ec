#pragma once

#include "platform/core/json.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrova {

// What is known of the recording in progress, kept on disk so that a
// recording interrupted by a crash can be found at the next launch.
struct RecordingRecoveryManifest {
    enum class Status { preparing, recording, stopping };

    QUuid id;
    Status status = Status::preparing;
    QString sourceName;
    QDateTime startedAt;
    QDateTime updatedAt;
    QString mainVideoPath;
    std::optional<QString> cameraVideoPath;
    std::optional<QString> macScreenVideoPath;
    int64_t frameCount = 0;

    bool operator==(const RecordingRecoveryManifest&) const = default;

    // The Mac-display movie of a dual recording, else the main movie.
    std::filesystem::path primaryVideoURL() const;
    // The movies of this recording still on disk: the primary movie, the main
    // movie and the camera movie, each once.
    std::vector<std::filesystem::path> recoverableFileURLs() const;

    platform::Json toJson() const;
    static RecordingRecoveryManifest fromJson(const platform::JsonReader& in);
};

template <>
struct EnumTexts<RecordingRecoveryManifest::Status> {
    static constexpr std::array<std::pair<RecordingRecoveryManifest::Status, std::string_view>, 3> table{{
        {RecordingRecoveryManifest::Status::preparing, "preparing"},
        {RecordingRecoveryManifest::Status::recording, "recording"},
        {RecordingRecoveryManifest::Status::stopping, "stopping"},
    }};
};

// Keeps the one recovery manifest, "active-recording.json" in
// "<application support>/Kestrova/Recording Recovery". Operations are
// serialised, so an update that comes after clear() finds no file and does
// not bring it back. Usable from any thread.
class RecordingRecoveryStore {
public:
    static RecordingRecoveryStore& shared();

    // The recovery folder (not created). Throws std::system_error(ENOENT) when
    // there is no application-support folder.
    std::filesystem::path recoveryDirectoryURL() const;

    // Writes the manifest atomically, creating the folder first. Throws
    // std::system_error or platform::JsonError; the old file is then unchanged.
    void save(const RecordingRecoveryManifest& manifest);

    // Reads the manifest, applies `modification`, stamps updatedAt with now
    // and writes it back. Without a file it does nothing. Throws as save(), and
    // platform::JsonError when the file cannot be decoded (it stays unchanged).
    void update(const std::function<void(RecordingRecoveryManifest&)>& modification);

    // The manifest on disk, or none when there is none or it cannot be read.
    std::optional<RecordingRecoveryManifest> loadManifest() const;

    // Removes the manifest; never fails.
    void clear();

private:
    std::filesystem::path manifestFile() const;
    void write(const RecordingRecoveryManifest& manifest);

    mutable std::mutex mutex_;
};

}  // namespace kestrova
