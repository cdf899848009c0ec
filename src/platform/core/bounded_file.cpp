#include "platform/core/bounded_file.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kestrova::platform {

namespace fs = std::filesystem;

namespace {

// O_NONBLOCK: opening a pipe would otherwise wait for a writer, and a
// device for its carrier. O_NOCTTY: a terminal never becomes ours.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
// More links than this on one way is a loop, as the system counts.
constexpr int kMaxLinksFollowed = 40;

[[noreturn]] void refuse(FileReadError error, const fs::path& file) { throw FileReadException(error, file); }

[[noreturn]] void refuseOpen(int error, const fs::path& file) {
    refuse(error == ENOENT || error == ENOTDIR ? FileReadError::missing : FileReadError::unreadable, file);
}

// The part of `file` below `folder`, component by component as named (a
// ".." in it is resolved on the disk, not here); none when `file` does not
// name something below `folder`.
std::optional<std::deque<std::string>> componentsBelow(const fs::path& file, const fs::path& folder) {
    auto name = file.begin();
    for (const fs::path& part : folder.lexically_normal()) {
        if (part.empty()) continue;  // a trailing separator
        if (name == file.end() || *name != part) return std::nullopt;
        ++name;
    }
    std::deque<std::string> below;
    for (; name != file.end(); ++name) {
        if (!name->empty() && *name != ".") below.push_back(name->string());
    }
    return below;
}

// The components of a link's target, in front of those still to resolve;
// an absolute target leads out of any folder.
void followLink(int folder, const std::string& link, std::deque<std::string>& pending, int& linksFollowed,
                const fs::path& file) {
    if (++linksFollowed > kMaxLinksFollowed) refuse(FileReadError::unreadable, file);
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, link.c_str(), target, sizeof target);
    // Not a link (any more), or no target: nothing to follow safely.
    if (length <= 0 || size_t(length) >= sizeof target) refuse(FileReadError::unreadable, file);
    const fs::path leadsTo(std::string(target, size_t(length)));
    if (leadsTo.is_absolute()) refuse(FileReadError::outsideFolder, file);
    std::vector<std::string> parts;
    for (const fs::path& part : leadsTo) {
        if (!part.empty() && part != ".") parts.push_back(part.string());
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

// Resolves `below` from the open folder `root` one component at a time:
// each folder on the way is opened (O_PATH) without following a link, a
// link met on the way is read and its target resolved from the folder that
// holds it, and ".." steps back along the folders opened, never above
// `root`. The last component is opened for reading, again without following
// a link.
FileDescriptor openBelow(FileDescriptor root, std::deque<std::string> below, const fs::path& file) {
    std::vector<FileDescriptor> folders;
    folders.push_back(std::move(root));
    int linksFollowed = 0;
    while (!below.empty()) {
        const std::string name = std::move(below.front());
        below.pop_front();
        if (name == "..") {
            if (folders.size() == 1) refuse(FileReadError::outsideFolder, file);
            folders.pop_back();
            continue;
        }
        const int folder = folders.back().get();
        const bool last = below.empty();
        FileDescriptor opened(::openat(folder, name.c_str(), (last ? kReadFlags : O_PATH | O_CLOEXEC) | O_NOFOLLOW));
        struct stat status {};
        if (!opened.isOpen()) {
            // O_NOFOLLOW refuses a link with ELOOP (O_PATH opens the link itself).
            if (errno != ELOOP) refuseOpen(errno, file);
            status.st_mode = S_IFLNK;
        } else if (::fstat(opened.get(), &status) != 0) {
            refuse(FileReadError::unreadable, file);
        }
        if (S_ISLNK(status.st_mode)) {
            followLink(folder, name, below, linksFollowed, file);
            continue;
        }
        if (last) return opened;
        if (!S_ISDIR(status.st_mode)) refuse(FileReadError::missing, file);
        folders.push_back(std::move(opened));
    }
    // The way ended on a folder ("sub/.." and the like).
    refuse(FileReadError::folder, file);
}

FileDescriptor openInside(const fs::path& file, const fs::path& folder) {
    std::optional<std::deque<std::string>> below = componentsBelow(file, folder);
    if (!below) refuse(FileReadError::outsideFolder, file);
    if (below->empty()) refuse(FileReadError::folder, file);
    FileDescriptor root(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen()) refuseOpen(errno, file);
    return openBelow(std::move(root), std::move(*below), file);
}

}  // namespace

QString fileReadErrorMessage(FileReadError error, const std::filesystem::path& file) {
    const QString name = QString::fromStdString(file.string());
    switch (error) {
    case FileReadError::missing: return QStringLiteral("“%1” is missing.").arg(name);
    case FileReadError::folder: return QStringLiteral("“%1” is a folder, not a file.").arg(name);
    case FileReadError::notRegularFile: return QStringLiteral("“%1” is not a regular file.").arg(name);
    case FileReadError::tooLarge: return QStringLiteral("“%1” is too large to be read.").arg(name);
    case FileReadError::unreadable: return QStringLiteral("“%1” could not be read.").arg(name);
    case FileReadError::outsideFolder: return QStringLiteral("“%1” leads out of the project package.").arg(name);
    }
    return {};
}

FileReadException::FileReadException(FileReadError error, const std::filesystem::path& file)
    : std::runtime_error(fileReadErrorMessage(error, file).toStdString()), error_(error) {}

ReadableFile ReadableFile::within(fs::path file, const std::optional<fs::path>& package) {
    const bool inside = package && componentsBelow(file, *package).has_value();
    return ReadableFile(std::move(file), inside ? package : std::nullopt);
}

FileDescriptor openRegularFile(const ReadableFile& readable) {
    const fs::path& file = readable.path;
    FileDescriptor fd = readable.insideFolder ? openInside(file, *readable.insideFolder)
                                              : FileDescriptor(::open(file.c_str(), kReadFlags));
    if (!fd.isOpen()) refuseOpen(errno, file);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) refuse(FileReadError::unreadable, file);
    if (S_ISDIR(status.st_mode)) refuse(FileReadError::folder, file);
    if (!S_ISREG(status.st_mode)) refuse(FileReadError::notRegularFile, file);
    return fd;
}

RegularFile::RegularFile(const ReadableFile& file, std::uintmax_t maxBytes)
    : file_(file.path), fd_(openRegularFile(file)), maxBytes_(maxBytes) {
    struct stat status {};
    if (::fstat(fd_.get(), &status) != 0) refuse(FileReadError::unreadable, file_);
    size_ = std::uintmax_t(status.st_size);
    if (size_ > maxBytes_) refuse(FileReadError::tooLarge, file_);
}

size_t RegularFile::read(char* buffer, size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd_.get(), buffer, capacity);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) refuse(FileReadError::unreadable, file_);
        consumed_ += std::uintmax_t(got);
        // What a file gained since it was measured (or a file that reports
        // no size) counts against the same limit.
        if (consumed_ > maxBytes_) refuse(FileReadError::tooLarge, file_);
        return size_t(got);
    }
}

RegularFileBuffer::int_type RegularFileBuffer::underflow() {
    const size_t got = file_.read(block_.data(), block_.size());
    if (got == 0) return traits_type::eof();
    setg(block_.data(), block_.data(), block_.data() + got);
    return traits_type::to_int_type(block_[0]);
}

std::string readRegularFile(const ReadableFile& file, std::uintmax_t maxBytes) {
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

std::optional<FileReadError> regularFileProblem(const ReadableFile& file) {
    try {
        openRegularFile(file);
        return std::nullopt;
    } catch (const FileReadException& refused) {
        return refused.error();
    }
}

void copyRegularFile(const ReadableFile& source, const fs::path& destination) {
    RegularFile from(source, std::numeric_limits<std::uintmax_t>::max());
    const auto cannotWrite = [&destination] {
        return std::system_error(errno, std::generic_category(), "Cannot copy to " + destination.string());
    };
    const FileDescriptor to(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!to.isOpen()) throw cannotWrite();
    std::vector<char> buffer(size_t(1) << 20);
    try {
        while (const size_t got = from.read(buffer.data(), buffer.size())) {
            for (size_t written = 0; written < got;) {
                const ssize_t put = ::write(to.get(), buffer.data() + written, got - written);
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) throw cannotWrite();
                written += size_t(put);
            }
        }
    } catch (...) {
        // A copy cut short is no copy.
        ::unlink(destination.c_str());
        throw;
    }
}

}  // namespace kestrova::platform
