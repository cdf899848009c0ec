/*
 * Takes an exclusive flock on a descriptor opened on a folder, and keeps it while the FolderLock
 * owns that descriptor; the destructor's close releases it. acquire blocks and throws on failure.
 * tryAcquire returns nothing at once when the folder cannot be opened or is already locked.
 */
#include "platform/core/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace kestrova::platform {

namespace {

int openFolder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

FolderLock FolderLock::acquire(const std::filesystem::path& folder) {
    const int fd = openFolder(folder);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot open " + folder.string());
    // A signal that interrupts the wait retries it. Any other error saves errno before close can
    // change it, then throws.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category(), "Cannot lock " + folder.string());
    }
    return FolderLock(fd);
}

std::optional<FolderLock> FolderLock::tryAcquire(const std::filesystem::path& folder) {
    const int fd = openFolder(folder);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FolderLock(fd);
}

// other is set to -1, so its destructor closes nothing and the lock stays with this object.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kestrova::platform
