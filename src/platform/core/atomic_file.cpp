/*
 * Writes a file's replacement into a temporary sibling and puts it in place only on commit(). The
 * constructor creates the temporary with mkstemp, write() appends to its descriptor, and commit()
 * sets the mode, flushes, closes, renames it over the target and then syncs the folder. The
 * destructor closes fd_ and unlinks temporary_ if either is still set, so a writer dropped before
 * commit() leaves the target as it was.
 */
#include "platform/core/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace kestrova::platform {

namespace {

[[noreturn]] void fail(const std::string& what) {
    // Wraps the current errno, so the exception reports the system call that has just failed.
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path file) : file_(std::move(file)) {
    // mkstemp replaces the six X's in place, so "data.json" becomes something like
    // "data.json.a1B2c3" in the same folder, and the later rename stays on one file system.
    std::string pattern = file_.string() + ".XXXXXX";
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) fail("Cannot create a temporary file beside " + file_.string());
    temporary_ = std::move(pattern);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFileWriter::write(std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write " + temporary_);
        }
        data += written;
        // A short write leaves left above zero and the loop writes the rest, while EINTR retries
        // without advancing.
        left -= size_t(written);
    }
}

void AtomicFileWriter::commit() {
    // mkstemp creates the file with mode 0600, so the replacement is given ordinary permissions
    // before it becomes visible.
    if (::fchmod(fd_, 0644) != 0) fail("Cannot set the mode of " + temporary_);
    if (::fsync(fd_) != 0) fail("Cannot flush " + temporary_);
    // fd_ is reset before close, so the destructor never closes the descriptor a second time, even
    // when close fails.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail("Cannot close " + temporary_);
    if (std::rename(temporary_.c_str(), file_.c_str()) != 0) fail("Cannot replace " + file_.string());
    // After the rename the temporary name no longer exists, and clearing it keeps the destructor
    // from unlinking it.
    temporary_.clear();

    // Make the rename itself durable.
    try {
        // A bare name such as "data.json" has no parent path, so the current folder is synced
        // instead.
        syncToDisk(file_.has_parent_path() ? file_.parent_path() : std::filesystem::path("."));
    } catch (const std::system_error&) {
        // The file is in place; only its durability is not confirmed.
    }
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    AtomicFileWriter writer(file);
    writer.write(contents);
    writer.commit();
}

void syncToDisk(const std::filesystem::path& fileOrFolder) {
    const int fd = ::open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail("Cannot open " + fileOrFolder.string());
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) {
        errno = error;
        fail("Cannot flush " + fileOrFolder.string());
    }
}

}  // namespace kestrova::platform
