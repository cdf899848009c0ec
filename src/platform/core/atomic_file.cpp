#include "platform/core/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kestrova::platform {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        std::string pattern = target.string() + ".XXXXXX";
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0) fail("Cannot create a temporary file beside " + target.string());
        path_ = pattern;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    void closeFile() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) fail("Cannot close " + path_);
    }
    void release() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    TemporaryFile temporary(file);
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(temporary.fd(), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write " + temporary.path());
        }
        data += written;
        left -= size_t(written);
    }
    if (::fchmod(temporary.fd(), 0644) != 0) fail("Cannot set the mode of " + temporary.path());
    if (::fsync(temporary.fd()) != 0) fail("Cannot flush " + temporary.path());
    temporary.closeFile();
    if (std::rename(temporary.path().c_str(), file.c_str()) != 0) fail("Cannot replace " + file.string());
    temporary.release();

    // Make the rename itself durable.
    try {
        syncToDisk(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
    } catch (const std::system_error&) {
        // The file is in place; only its durability is not confirmed.
    }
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
