/*
 * Keeps one JSON manifest of the recording in progress in the application-support folder, so an
 * interrupted recording can be found after a crash. The manifest converts to and from JSON by
 * named fields, and the store's public operations each take the one mutex before they resolve the
 * file path, so save, update, loadManifest and clear never interleave. update reads, modifies,
 * re-stamps and rewrites the file in one locked step. loadManifest and clear swallow failures,
 * while save and update let them propagate.
 */
#include "records/recording_recovery_store.h"

#include "platform/core/atomic_file.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kestrova {

namespace {

// Qt's toStdString yields UTF-8, which becomes the path's bytes.
std::filesystem::path fileURL(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

// Dates are stored with whole seconds.
QDateTime wholeSeconds(const QDateTime& date) {
    // Milliseconds are dropped and the result is in UTC.
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

// Reads the whole file in binary. An open failure reports errno, and a stream error while copying
// reports EIO.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "Cannot read " + file.string());
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) throw std::system_error(EIO, std::generic_category(), "Cannot read " + file.string());
    return contents.str();
}

}  // namespace

std::filesystem::path RecordingRecoveryManifest::primaryVideoURL() const {
    // The Mac-display path when set, else the main path.
    return fileURL(macScreenVideoPath.value_or(mainVideoPath));
}

std::vector<std::filesystem::path> RecordingRecoveryManifest::recoverableFileURLs() const {
    // When there is no Mac-display path, the primary and main paths are equal, so duplicates are
    // skipped below. An existence check that fails counts as absent.
    std::vector<std::filesystem::path> candidates{primaryVideoURL(), fileURL(mainVideoPath)};
    if (cameraVideoPath) candidates.push_back(fileURL(*cameraVideoPath));
    std::vector<std::filesystem::path> found;
    for (const auto& candidate : candidates) {
        if (std::find(found.begin(), found.end(), candidate) != found.end()) continue;
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) found.push_back(candidate);
    }
    return found;
}

platform::Json RecordingRecoveryManifest::toJson() const {
    return platform::JsonObjectWriter()
        .set("id", id)
        .set("status", status)
        .set("sourceName", sourceName)
        .set("startedAt", startedAt)
        .set("updatedAt", updatedAt)
        .set("mainVideoPath", mainVideoPath)
        .set("cameraVideoPath", cameraVideoPath)
        .set("macScreenVideoPath", macScreenVideoPath)
        .set("frameCount", frameCount)
        .take();
}

// Braced initialisation follows the struct's member order, so these reads must stay in that order.
RecordingRecoveryManifest RecordingRecoveryManifest::fromJson(const platform::JsonReader& in) {
    return {in.required<QUuid>("id"),
            in.required<Status>("status"),
            in.required<QString>("sourceName"),
            in.required<QDateTime>("startedAt"),
            in.required<QDateTime>("updatedAt"),
            in.required<QString>("mainVideoPath"),
            in.optional<QString>("cameraVideoPath"),
            in.optional<QString>("macScreenVideoPath"),
            in.required<int64_t>("frameCount")};
}

RecordingRecoveryStore& RecordingRecoveryStore::shared() {
    // A function-local static is created once, even when first called from several threads.
    static RecordingRecoveryStore store;
    return store;
}

std::filesystem::path RecordingRecoveryStore::recoveryDirectoryURL() const {
    const auto support = platform::paths::applicationSupportDirectory();
    // An empty support path is reported as ENOENT rather than turned into a relative path.
    if (support.empty()) throw std::system_error(ENOENT, std::generic_category(), "No application support folder");
    return support / "Kestrova" / "Recording Recovery";
}

std::filesystem::path RecordingRecoveryStore::manifestFile() const {
    return recoveryDirectoryURL() / "active-recording.json";
}

// Callers already hold mutex_. The folder is created before the atomic write, which needs it to
// exist.
void RecordingRecoveryStore::write(const RecordingRecoveryManifest& manifest) {
    const auto file = manifestFile();
    std::filesystem::create_directories(file.parent_path());
    platform::writeFileAtomically(file, platform::writeJson(manifest.toJson(), platform::JsonKeyOrder::sorted));
}

void RecordingRecoveryStore::save(const RecordingRecoveryManifest& manifest) {
    std::lock_guard lock(mutex_);
    write(manifest);
}

void RecordingRecoveryStore::update(const std::function<void(RecordingRecoveryManifest&)>& modification) {
    std::lock_guard lock(mutex_);
    const auto file = manifestFile();
    // With no file, update does nothing, so an update after clear() does not bring the manifest
    // back.
    if (!std::filesystem::exists(file)) return;
    auto manifest = platform::decodeRecord<RecordingRecoveryManifest>(readFile(file));
    modification(manifest);
    // Stamped after `modification`, so any updatedAt it sets is overwritten.
    manifest.updatedAt = wholeSeconds(QDateTime::currentDateTimeUtc());
    write(manifest);
}

std::optional<RecordingRecoveryManifest> RecordingRecoveryStore::loadManifest() const {
    std::lock_guard lock(mutex_);
    try {
        const auto file = manifestFile();
        if (!std::filesystem::exists(file)) return std::nullopt;
        return platform::decodeRecord<RecordingRecoveryManifest>(readFile(file));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void RecordingRecoveryStore::clear() {
    std::lock_guard lock(mutex_);
    try {
        // The error_code overload keeps removal failures silent; the catch covers manifestFile()
        // throwing.
        std::error_code ignored;
        std::filesystem::remove(manifestFile(), ignored);
    } catch (const std::system_error&) {
        // No application-support folder: nothing to remove.
    }
}

}  // namespace kestrova
