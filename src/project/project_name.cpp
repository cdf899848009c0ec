/*
 * Turns user text or a video file's stem into a project name that can also serve as a file name.
 */
#include "project/project_name.h"

#include <QRegularExpression>

namespace kestrova {

QString sanitizedProjectName(const QString& text) {
    QString name = text.trimmed();
    if (name.isEmpty()) return {};
    static const QRegularExpression separators(QStringLiteral("[/:\\n\\r\\t]"));
    name.replace(separators, QStringLiteral("-"));
    while (name.contains(QLatin1String("  "))) name.replace(QLatin1String("  "), QLatin1String(" "));
    return name.trimmed();
}

QString initialProjectName(const std::filesystem::path& videoURL) {
    return sanitizedProjectName(QString::fromStdString(videoURL.stem().string()));
}

}  // namespace kestrova
