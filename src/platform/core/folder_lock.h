#pragma once

#include <filesystem>
#include <optional>

namespace kestrova::platform {

// An advisory lock on a folder, held until the object is destroyed. The
// system releases it when the process ends, however it ends, so a killed
// holder never leaves the folder locked. Two locks of one folder exclude
// each other also within one process.
class FolderLock {
public:
    // Waits until the lock is free. Throws std::system_error.
    static FolderLock acquire(const std::filesystem::path& folder);
    // The lock, or none when it is held elsewhere or the folder cannot be opened.
    static std::optional<FolderLock> tryAcquire(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace kestrova::platform
