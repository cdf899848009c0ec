/*
 * Stores a folder bookmark as its normalised absolute path and checks it again when it is
 * resolved. A bookmark is refused when it is empty, contains NUL or is relative. After that, a
 * folder that is missing or cannot be written to is reported through BookmarkException, whose text
 * comes from bookmarkErrorMessage.
 */
#include "platform/core/bookmark.h"

#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace kestrova::platform {

namespace fs = std::filesystem;

QString bookmarkErrorMessage(BookmarkError error) {
    switch (error) {
    case BookmarkError::invalidData: return QStringLiteral("The bookmark data is not valid.");
    case BookmarkError::folderMissing: return QStringLiteral("The bookmarked folder no longer exists.");
    case BookmarkError::folderNotWritable: return QStringLiteral("The bookmarked folder cannot be written to.");
    }
    // Reached only for a value outside the enumeration, which gives an empty message.
    return {};
}

BookmarkException::BookmarkException(BookmarkError error)
    : std::runtime_error(bookmarkErrorMessage(error).toStdString()), error_(error) {}

namespace {

bool isFolder(const fs::path& path) {
    std::error_code error;
    // The error_code overload answers false instead of throwing when the path cannot be examined.
    return fs::is_directory(path, error);
}

}  // namespace

QByteArray createBookmark(const fs::path& folder) {
    if (!isFolder(folder)) throw BookmarkException(BookmarkError::folderMissing);
    // A relative folder is made absolute against the current folder, and the dot components are
    // then removed by text: "/a/b/../c" becomes "/a/c".
    const fs::path absolute = fs::absolute(folder).lexically_normal();
    return QByteArray::fromStdString(absolute.string());
}

fs::path resolveBookmark(const QByteArray& bookmark) {
    const fs::path stored(bookmark.toStdString());
    // A NUL byte would cut the path short at the system call, and a relative path would depend on
    // the current folder.
    if (bookmark.isEmpty() || bookmark.contains('\0') || !stored.is_absolute()) {
        throw BookmarkException(BookmarkError::invalidData);
    }
    if (!isFolder(stored)) throw BookmarkException(BookmarkError::folderMissing);
    if (!isWritableFolder(stored)) throw BookmarkException(BookmarkError::folderNotWritable);
    return stored;
}

bool isWritableFolder(const fs::path& folder) {
    if (!isFolder(folder)) return false;
    const fs::path probe =
        folder / (".kestrova-write-probe-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    // O_EXCL with a random name makes the open fail rather than reuse an existing file, so no user
    // file is ever truncated or removed.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace kestrova::platform
