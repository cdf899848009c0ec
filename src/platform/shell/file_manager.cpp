#include "platform/shell/file_manager.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace kestrova::platform {

void revealInFileManager(const std::filesystem::path& item) {
    const std::filesystem::path normal = item.lexically_normal();
    const std::filesystem::path named = normal.has_filename() ? normal : normal.parent_path();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(named.parent_path().string())));
}

}  // namespace kestrova::platform
