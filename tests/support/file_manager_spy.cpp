/*
 * Sends each file: URL given to QDesktopServices::openUrl to open(), which appends it to opened,
 * until the destructor removes the handler.
 */
#include "support/file_manager_spy.h"

#include <QDesktopServices>

namespace kestrova::testing {

FileManagerSpy::FileManagerSpy() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }

FileManagerSpy::~FileManagerSpy() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void FileManagerSpy::open(const QUrl& url) { opened.append(url); }

}  // namespace kestrova::testing
