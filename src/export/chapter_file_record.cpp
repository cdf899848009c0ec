/*
 * Keeps a JSON record of the chapter files written, each as a resolved path and a SHA-256 of its
 * bytes. It answers whether a file still holds those bytes. Both wrote() and remember() reread the
 * whole record while holding one process-wide mutex. remember() also rewrites the record
 * atomically, so concurrent calls within the process never lose each other's entries. A record
 * that cannot be read acts as empty.
 */
#include "export/chapter_file_record.h"

#include "platform/core/atomic_file.h"
#include "platform/core/bounded_file.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

#include <QCryptographicHash>

#include <mutex>
#include <string>
#include <vector>

namespace kestrova {

namespace fs = std::filesystem;
using platform::Json;

namespace {

// Far more than any list of chapters; a larger file is the user's own.
constexpr std::uintmax_t kLargestChapterFile = 1 << 20;
// Entries kept, newest last.
constexpr size_t kRememberedFiles = 500;

// Reads and rewrites of the record, one at a time in this process.
std::mutex recordMutex;

// This is one entry, serialized as {"path": ..., "sha256": ...}.
struct WrittenFile {
    std::string path;
    std::string sha256;

    static WrittenFile fromJson(const platform::JsonReader& in) {
        return {in.required<QString>("path").toStdString(), in.required<QString>("sha256").toStdString()};
    }
    Json toJson() const {
        return platform::JsonObjectWriter()
            .set("path", QString::fromStdString(path))
            .set("sha256", QString::fromStdString(sha256))
            .take();
    }
};

struct RecordDocument {
    std::vector<WrittenFile> files;

    static RecordDocument fromJson(const platform::JsonReader& in) {
        return {in.required<std::vector<WrittenFile>>("files")};
    }
    Json toJson() const { return platform::JsonObjectWriter().set("files", files).take(); }
};

// QByteArray::toHex gives lowercase hex, 64 characters for SHA-256, matching what remember()
// stored.
std::string sha256Of(std::string_view contents) {
    return QCryptographicHash::hash(QByteArrayView(contents.data(), qsizetype(contents.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// One name for a file, whatever links lead to its folder.
std::string placeOf(const fs::path& file) {
    // If the absolute path fails, the lexically normalized input is used. Otherwise the folder is
    // resolved and the file name kept as is. For example, "docs/ch.txt", with "docs" a link to
    // "/b", becomes "/b/ch.txt".
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error) return file.lexically_normal().string();
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
    return (error ? absolute.lexically_normal() : folder / absolute.filename()).string();
}

std::vector<WrittenFile> readRecord(const fs::path& recordFile) {
    try {
        // The record itself may be up to 16 MiB (16 × 1,048,576 bytes). Any read or decode failure
        // yields an empty list.
        return platform::decodeRecord<RecordDocument>(platform::readRegularFile(recordFile, 16 * kLargestChapterFile))
            .files;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

ChapterFileRecord::ChapterFileRecord()
    : ChapterFileRecord(platform::paths::applicationSupportDirectory() / "Kestrova" / "chapter-files.json") {}

ChapterFileRecord::ChapterFileRecord(fs::path recordFile) : recordFile_(std::move(recordFile)) {}

bool ChapterFileRecord::wrote(const fs::path& file) const {
    std::string sha256;
    try {
        // Hashing happens before taking the lock, so a slow read does not block other threads.
        sha256 = sha256Of(platform::readRegularFile(file, kLargestChapterFile));
    } catch (const std::exception&) {
        return false;  // nothing there, or no small regular file: not Kestrova's
    }
    const std::string place = placeOf(file);
    std::lock_guard lock(recordMutex);
    const std::vector<WrittenFile> files = readRecord(recordFile_);
    // The search runs from the newest entry. remember() keeps one entry per place, so the first
    // match is the only one.
    for (auto entry = files.rbegin(); entry != files.rend(); ++entry) {
        if (entry->path == place) return entry->sha256 == sha256;
    }
    return false;
}

void ChapterFileRecord::remember(const fs::path& file, std::string_view contents) const {
    const std::string place = placeOf(file);
    std::lock_guard lock(recordMutex);
    std::vector<WrittenFile> files = readRecord(recordFile_);
    // The old entry for this place is removed before the new one is appended, which keeps entries
    // newest last. Entries of paths that no longer exist are pruned.
    std::erase_if(files, [&](const WrittenFile& entry) {
        return entry.path == place || !platform::paths::entryExists(entry.path);
    });
    files.push_back({place, sha256Of(contents)});
    // For example, 502 entries lose their first 2, the oldest.
    if (files.size() > kRememberedFiles) files.erase(files.begin(), files.end() - kRememberedFiles);
    try {
        fs::create_directories(recordFile_.parent_path());
        // Sorted keys make the same record encode to the same bytes.
        platform::writeFileAtomically(recordFile_,
                                      platform::encodeRecord(RecordDocument{files}, platform::JsonKeyOrder::sorted));
    } catch (const std::exception& error) {
        // Nothing is thrown, so a failure here leaves the chapter file counting as the user's on
        // the next export.
        platform::logLine(QStringLiteral("Warning: Cannot keep the record of written chapter files: ") + error.what());
    }
}

}  // namespace kestrova
