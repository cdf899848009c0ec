/*
 * Resolves the user's home folder and the XDG config, data, cache, videos and temporary folders
 * from environment variables, falling back to fixed places under home. Each function reads the
 * environment on every call, so changes made at run time apply on the next call.
 */
#include "platform/core/paths.h"

#include <QStandardPaths>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace kestrova::platform::paths {

namespace {

// A folder variable counts only when it holds an absolute path.
std::filesystem::path folderVariable(const char* name) {
    const char* value = std::getenv(name);
    // A relative or empty value is ignored, so HOME=foo falls back as if HOME were unset.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

std::filesystem::path xdgOr(const char* name, const char* underHome) {
    auto folder = folderVariable(name);
    return folder.empty() ? realHomeDirectory() / underHome : folder;
}

}  // namespace

std::filesystem::path realHomeDirectory() {
    if (auto home = folderVariable("KESTROVA_HOME"); !home.empty()) return home;
    if (auto home = folderVariable("HOME"); !home.empty()) return home;
    // sysconf returns -1 when the limit is indeterminate, and a 16384-byte buffer is used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // The password entry counts only when the lookup succeeded, found the user, and holds an
    // absolute home; otherwise "/" is the last resort.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    return "/";
}

std::filesystem::path configDirectory() {
    return xdgOr("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path applicationSupportDirectory() {
    return xdgOr("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path cachesDirectory() {
    return xdgOr("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path moviesDirectory() {
    if (auto folder = folderVariable("XDG_VIDEOS_DIR"); !folder.empty()) return folder;
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!movies.isEmpty()) return movies.toStdString();
    return realHomeDirectory() / "Videos";
}

std::filesystem::path temporaryDirectory() {
    if (auto folder = folderVariable("TMPDIR"); !folder.empty()) return folder;
    return "/tmp";
}

bool entryExists(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts. On an error it yields
    // an unknown status, which exists() reports as false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace kestrova::platform::paths
