#pragma once

#include <QImage>

#include <filesystem>
#include <map>
#include <utility>
#include <optional>
#include <vector>

namespace kestrova {

struct Annotation;

// The pictures of the annotations that name a picture file but hold no
// picture (overlay and privacy-mask images), decoded on the caller's thread
// before any frame is drawn: frames are drawn from held pictures only and
// never read files. Only regular files are read, within the decoder's
// allocation limit, and with a package folder only those inside it (after
// links are followed). A file that cannot be read leaves the annotation
// without a picture, and it is drawn without one.
//
// The cache keeps each file's picture with the file's modification time, so
// a file is decoded once for as long as it is unchanged, however often
// frames are built; a file rewritten since is decoded afresh. It keeps the
// files of the latest fill only.
class AnnotationImageCache {
public:
    // The package the files must lie in; none reads any regular file (the
    // pictures of a recording not yet saved, which the user chose).
    explicit AnnotationImageCache(std::optional<std::filesystem::path> packageFolder = std::nullopt)
        : packageFolder_(std::move(packageFolder)) {}

    const std::optional<std::filesystem::path>& packageFolder() const { return packageFolder_; }
    void setPackageFolder(std::optional<std::filesystem::path> folder) { packageFolder_ = std::move(folder); }

    void fill(std::vector<Annotation>& annotations);

    // How many decodings the cache has made; for tests.
    int decodeCount() const { return decodeCount_; }

private:
    struct Entry {
        std::filesystem::file_time_type modified;
        std::optional<std::filesystem::path> packageFolder;  // the folder it was read within
        QImage image;  // null for a file that could not be read
    };

    std::optional<std::filesystem::path> packageFolder_;
    std::map<std::filesystem::path, Entry> entries_;
    int decodeCount_ = 0;
};

// Gives the annotations their pictures from files inside `packageFolder`,
// before an export draws its frames; one file named by several annotations
// is decoded once.
void loadAnnotationImages(std::vector<Annotation>& annotations, const std::filesystem::path& packageFolder);

}  // namespace kestrova
