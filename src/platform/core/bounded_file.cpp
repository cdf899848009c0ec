#include "platform/core/bounded_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

QString fileReadErrorMessage(FileReadError error, const std::filesystem::path& file) {
    const QString name = QString::fromStdString(file.string());
    switch (error) {
    case FileReadError::missing: return QStringLiteral("“%1” is missing.").arg(name);
    case FileReadError::folder: return QStringLiteral("“%1” is a folder, not a file.").arg(name);
    case FileReadError::notRegularFile: return QStringLiteral("“%1” is not a regular file.").arg(name);
    case FileReadError::tooLarge: return QStringLiteral("“%1” is too large to be read.").arg(name);
    case FileReadError::unreadable: return QStringLiteral("“%1” could not be read.").arg(name);
    }
    return {};
}

FileReadException::FileReadException(FileReadError error, const std::filesystem::path& file)
    : std::runtime_error(fileReadErrorMessage(error, file).toStdString()), error_(error) {}

std::string readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        throw FileReadException(missing ? FileReadError::missing : FileReadError::unreadable, file);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) throw FileReadException(FileReadError::unreadable, file);
    if (S_ISDIR(status.st_mode)) throw FileReadException(FileReadError::folder, file);
    if (!S_ISREG(status.st_mode)) throw FileReadException(FileReadError::notRegularFile, file);
    if (std::uintmax_t(status.st_size) > maxBytes) throw FileReadException(FileReadError::tooLarge, file);

    std::string content(size_t(status.st_size), '\0');
    size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileReadException(FileReadError::unreadable, file);
        if (got == 0) break;
        filled += size_t(got);
    }
    content.resize(filled);
    // What a file gained since it was measured (or a file that reports no
    // size) counts against the same limit.
    char more[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), more, sizeof more);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileReadException(FileReadError::unreadable, file);
        if (got == 0) break;
        if (content.size() + size_t(got) > maxBytes) throw FileReadException(FileReadError::tooLarge, file);
        content.append(more, size_t(got));
    }
    return content;
}

}  // namespace kestrova::platform
