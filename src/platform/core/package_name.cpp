/*
 * Checks that names stored in a package stay inside it, resolves them against the package folder,
 * and remaps paths when a folder moves. All of it works on text alone and never touches the file
 * system.
 */
#include "platform/core/package_name.h"

#include <QStringList>

namespace kestrova::platform {

bool isPackageRelativeName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(u'\0'))) return false;
    // Splitting on '/' turns a doubled or trailing slash into an empty component, which is
    // rejected, so "a//b" and "a/" both fail.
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

std::filesystem::path movedWith(const std::filesystem::path& file, const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    const std::filesystem::path relative = file.lexically_normal().lexically_relative(from.lexically_normal());
    // With from=/p and file=/p/m/x, relative is m/x and the result is to/m/x. A file of /q/x gives
    // ../q/x and is returned unchanged, as is from itself, which gives ".".
    if (relative.empty() || relative == "." || *relative.begin() == "..") return file;
    return to / relative;
}

}  // namespace kestrova::platform
