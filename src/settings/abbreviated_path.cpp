/*
 * Shortens a path to ".../" plus its last two components when it has four or more, a leading slash
 * counting as one.
 */
#include "settings/abbreviated_path.h"

#include <QStringList>

namespace kestrova {

QString abbreviatedPath(const QString& path) {
    QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    // So "/a/b/c" counts four components and becomes ".../b/c".
    if (path.startsWith(u'/')) components.prepend(QStringLiteral("/"));
    if (components.size() < 4) return path;
    return QStringLiteral(".../") + components[components.size() - 2] + u'/' + components.back();
}

}  // namespace kestrova
