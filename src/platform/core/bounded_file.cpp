#include "platform/core/bounded_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {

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

namespace {

// Why an open file is not read: none for a regular file within the limit.
std::optional<FileReadError> refusalOf(const struct stat& status, std::uintmax_t maxBytes) {
    if (S_ISDIR(status.st_mode)) return FileReadError::folder;
    if (!S_ISREG(status.st_mode)) return FileReadError::notRegularFile;
    if (std::uintmax_t(status.st_size) > maxBytes) return FileReadError::tooLarge;
    return std::nullopt;
}

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes)
    : file_(file), maxBytes_(maxBytes) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        throw FileReadException(missing ? FileReadError::missing : FileReadError::unreadable, file);
    }
    struct stat status {};
    const std::optional<FileReadError> refusal =
        ::fstat(fd_, &status) != 0 ? FileReadError::unreadable : refusalOf(status, maxBytes);
    if (refusal) {
        ::close(fd_);
        throw FileReadException(*refusal, file);
    }
    size_ = std::uintmax_t(status.st_size);
}

RegularFile::~RegularFile() { ::close(fd_); }

size_t RegularFile::read(char* buffer, size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, capacity);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileReadException(FileReadError::unreadable, file_);
        consumed_ += std::uintmax_t(got);
        // What a file gained since it was measured (or a file that reports
        // no size) counts against the same limit.
        if (consumed_ > maxBytes_) throw FileReadException(FileReadError::tooLarge, file_);
        return size_t(got);
    }
}

RegularFileBuffer::int_type RegularFileBuffer::underflow() {
    const size_t got = file_.read(block_.data(), block_.size());
    if (got == 0) return traits_type::eof();
    setg(block_.data(), block_.data(), block_.data() + got);
    return traits_type::to_int_type(block_[0]);
}

std::string readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    RegularFile in(file, maxBytes);
    std::string content(size_t(in.size()), '\0');
    size_t filled = 0;
    while (filled < content.size()) {
        const size_t got = in.read(content.data() + filled, content.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    content.resize(filled);
    char more[65536];
    while (const size_t got = in.read(more, sizeof more)) content.append(more, got);
    return content;
}

}  // namespace kestrova::platform
