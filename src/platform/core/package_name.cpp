#include "platform/core/package_name.h"

#include <QStringList>

namespace kestrova::platform {

bool isPackageRelativeName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(u'\0'))) return false;
    const auto components = name.split(u'/');
    for (const QString& component : components) {
        if (component.isEmpty() || component == u"." || component == u"..") return false;
    }
    return true;
}

std::optional<std::filesystem::path> resolvePackageRelativeName(const std::filesystem::path& package,
                                                                const QString& name) {
    if (!isPackageRelativeName(name)) return std::nullopt;
    return package / name.toStdString();
}

}  // namespace kestrova::platform
