#include "project/project_package_writer.h"

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/package_name.h"
#include "platform/core/paths.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace kestrova {

namespace fs = std::filesystem;
using platform::paths::entryExists;

namespace {

bool isReadableFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    return bool(in);
}

bool sameSize(const fs::path& a, const fs::path& b) {
    std::error_code errorA;
    std::error_code errorB;
    const auto sizeA = fs::file_size(a, errorA);
    const auto sizeB = fs::file_size(b, errorB);
    return !errorA && !errorB && sizeA == sizeB;
}

// A source that lay inside the package before it was moved lies at the same
// place in the moved package.
void followMove(std::optional<fs::path>& source, const fs::path& from, const fs::path& to) {
    if (!source) return;
    const fs::path relative = source->lexically_normal().lexically_relative(from.lexically_normal());
    if (relative.empty() || relative == "." || *relative.begin() == "..") return;
    source = to / relative;
}

// The files of one save, staged beside their final places and renamed into
// place by commit(); whatever is not committed is removed again.
class PackageTransaction {
public:
    explicit PackageTransaction(fs::path folder)
        : folder_(std::move(folder)), staging_(folder_ / ".assets-saving"), previous_(folder_ / ".assets-previous") {
        fs::remove_all(staging_);
        fs::create_directories(staging_);
    }

    ~PackageTransaction() {
        std::error_code ignored;
        for (const auto& [temporary, destination] : pending_) fs::remove(temporary, ignored);
        fs::remove_all(staging_, ignored);
    }

    PackageTransaction(const PackageTransaction&) = delete;
    PackageTransaction& operator=(const PackageTransaction&) = delete;

    // Copies `source` over `destination` at commit. A destination of the same
    // size (or the source itself) stays as it is; a destination whose source
    // cannot be read stays too.
    void stageCopy(const fs::path& source, const fs::path& destination) {
        const bool destinationExists = entryExists(destination);
        if (!isReadableFile(source)) {
            if (destinationExists) {
                platform::logLine(QStringLiteral("Warning: Keeping %1 because its source cannot be read: %2")
                                      .arg(QString::fromStdString(destination.string()),
                                           QString::fromStdString(source.string())));
                return;
            }
            throw fs::filesystem_error("Cannot read the file to copy", source, destination,
                                       std::make_error_code(std::errc::no_such_file_or_directory));
        }
        if (destinationExists) {
            std::error_code error;
            if (fs::equivalent(source, destination, error) || sameSize(source, destination)) return;
        }
        const fs::path temporary = destination.parent_path() / ("." + destination.filename().string() + ".saving");
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
        pending_.emplace_back(temporary, destination);
    }

    // Where a package-relative "assets/..." name is written before commit.
    fs::path stagedAsset(const QString& name) const {
        static const QString prefix = QStringLiteral("assets/");
        const QString inside = name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
        if (!platform::isPackageRelativeName(inside)) {
            throw fs::filesystem_error("Not a file name inside the assets folder", fs::path(name.toStdString()),
                                       std::make_error_code(std::errc::invalid_argument));
        }
        const fs::path path = staging_ / inside.toStdString();
        fs::create_directories(path.parent_path());
        return path;
    }

    void commit() {
        for (const auto& [temporary, destination] : pending_) fs::rename(temporary, destination);
        pending_.clear();
        const fs::path assets = folder_ / "assets";
        std::error_code ignored;
        fs::remove_all(previous_, ignored);
        if (entryExists(assets)) fs::rename(assets, previous_);
        fs::rename(staging_, assets);
        fs::remove_all(previous_, ignored);
    }

private:
    fs::path folder_;
    fs::path staging_;
    fs::path previous_;
    std::vector<std::pair<fs::path, fs::path>> pending_;
};

}  // namespace

void writeProjectPackage(const std::optional<fs::path>& existing, const fs::path& target, SaveSnapshot snapshot) {
    if (existing && existing->lexically_normal() != target.lexically_normal() && entryExists(*existing)) {
        fs::rename(*existing, target);
        std::optional<fs::path> mainVideo = snapshot.mainVideoSourceURL;
        followMove(mainVideo, *existing, target);
        snapshot.mainVideoSourceURL = *mainVideo;
        followMove(snapshot.mouseDataSourceURL, *existing, target);
        followMove(snapshot.keyboardDataSourceURL, *existing, target);
        followMove(snapshot.cameraVideoSourceURL, *existing, target);
        followMove(snapshot.customBackgroundSoundSourceURL, *existing, target);
    }
    fs::create_directories(target);

    PackageTransaction transaction(target);
    const fs::path mainVideo = target / snapshot.mainVideoFileName.toStdString();
    transaction.stageCopy(snapshot.mainVideoSourceURL, mainVideo);
    if (snapshot.mouseDataSourceURL) {
        transaction.stageCopy(*snapshot.mouseDataSourceURL, MouseTrackData::sideFileURL(mainVideo));
    }
    if (snapshot.keyboardDataSourceURL) {
        transaction.stageCopy(*snapshot.keyboardDataSourceURL, KeyboardTrackData::sideFileURL(mainVideo));
    }
    if (snapshot.cameraVideoSourceURL) transaction.stageCopy(*snapshot.cameraVideoSourceURL, target / "main_camera.mp4");

    if (snapshot.customBackgroundImageData) {
        const QByteArray& png = *snapshot.customBackgroundImageData;
        platform::writeFileAtomically(transaction.stagedAsset(QStringLiteral("assets/custom_background.png")),
                                      std::string_view(png.constData(), size_t(png.size())));
    }

    std::optional<fs::path> sound = snapshot.customBackgroundSoundSourceURL;
    if (sound && !entryExists(*sound) && snapshot.customBackgroundSoundSourceRelPath) {
        const auto moved = platform::resolvePackageRelativeName(target, *snapshot.customBackgroundSoundSourceRelPath);
        if (moved && entryExists(*moved)) sound = moved;
    }
    if (sound && snapshot.customBackgroundSoundFile) {
        fs::copy_file(*sound, transaction.stagedAsset(*snapshot.customBackgroundSoundFile),
                      fs::copy_options::overwrite_existing);
    }

    for (const auto& [index, png] : snapshot.overlayImageDataByIndex) {
        const auto name = snapshot.overlayImageFilesByIndex.find(index);
        if (name == snapshot.overlayImageFilesByIndex.end()) continue;
        platform::writeFileAtomically(transaction.stagedAsset(name->second),
                                      std::string_view(png.constData(), size_t(png.size())));
    }

    platform::writeFileAtomically(target / "project.json", snapshot.project.encode());
    transaction.commit();
}

}  // namespace kestrova
