#pragma once

#include <QImage>

#include <filesystem>
#include <map>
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
    void fill(std::vector<Annotation>& annotations, const std::optional<std::filesystem::path>& packageFolder);

    // How many decodings the cache has made; for tests.
    int decodeCount() const { return decodeCount_; }

private:
    struct Entry {
        std::filesystem::file_time_type modified;
        std::optional<std::filesystem::path> packageFolder;  // the folder it was read within
        QImage image;  // null for a file that could not be read
    };

    std::map<std::filesystem::path, Entry> entries_;
    int decodeCount_ = 0;
};

// Gives the annotations their pictures from files inside `packageFolder`,
// before an export draws its frames; one file named by several annotations
// is decoded once.
void loadAnnotationImages(std::vector<Annotation>& annotations, const std::filesystem::path& packageFolder);

}  // namespace kestrova
