#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <stdexcept>

namespace kestrova::platform {

// Remembered access to a folder outside the application's own. On this
// system a bookmark is the folder's absolute path (UTF-8); resolving it
// checks that the folder still exists and can be written to.
enum class BookmarkError { invalidData, folderMissing, folderNotWritable };

QString bookmarkErrorMessage(BookmarkError error);

class BookmarkException : public std::runtime_error {
public:
    explicit BookmarkException(BookmarkError error);
    BookmarkError error() const { return error_; }

private:
    BookmarkError error_;
};

// Throws BookmarkException(folderMissing) when `folder` is not an existing folder.
QByteArray createBookmark(const std::filesystem::path& folder);

// The bookmarked folder; throws BookmarkException. A path bookmark never
// goes stale: it names the folder for as long as the folder exists.
std::filesystem::path resolveBookmark(const QByteArray& bookmark);

// True when a file can actually be created in `folder` (a probe file is
// written and removed), so the answer holds whatever the permission bits say.
bool isWritableFolder(const std::filesystem::path& folder);

}  // namespace kestrova::platform
