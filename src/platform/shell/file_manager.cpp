/*
 * Opens the folder that holds a path through Qt's desktop services, and builds the message naming
 * that folder and the item for when it cannot.
 */
#include "platform/shell/file_manager.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrova::platform {

namespace {

// The item named by a path that may end in a separator.
std::filesystem::path namedItem(const std::filesystem::path& item) {
    // For "/home/u/Videos/" the normal form keeps the trailing separator and has no filename, so
    // its parent path "/home/u/Videos" is taken as the item.
    const std::filesystem::path normal = item.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

QString text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

bool revealInFileManager(const std::filesystem::path& item) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(text(namedItem(item).parent_path())));
}

QString revealInFileManagerFailure(const std::filesystem::path& item) {
    const std::filesystem::path named = namedItem(item);
    return QStringLiteral("The folder could not be opened on this desktop. Open “%1” in a file manager to find “%2”.")
        .arg(text(named.parent_path()), text(named.filename()));
}

}  // namespace kestrova::platform
