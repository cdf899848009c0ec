#include "platform/core/package_name.h"

#include <QStringList>

#include <system_error>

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

bool resolvesInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path canonicalFile = std::filesystem::canonical(file, error);
    if (error) return false;
    const std::filesystem::path canonicalFolder = std::filesystem::canonical(folder, error);
    if (error) return false;
    auto f = canonicalFile.begin();
    for (auto d = canonicalFolder.begin(); d != canonicalFolder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        if (f == canonicalFile.end() || *f != *d) return false;
    }
    return f != canonicalFile.end();
}

}  // namespace kestrova::platform
