/*
 * Implements the annotation picture cache and a one-shot loader. fill builds a new map holding
 * only the files this call names. It reuses a cached entry whose modification time and package
 * folder both match, and decodes otherwise. It then replaces entries_, which drops files no longer
 * named.
 */
#include "rendering/annotation_images.h"

#include "platform/image/image_file.h"
#include "project/annotation.h"

#include <system_error>

namespace kestrova {

namespace fs = std::filesystem;

void AnnotationImageCache::fill(std::vector<Annotation>& annotations) {
    std::map<fs::path, Entry> kept;
    for (Annotation& annotation : annotations) {
        // Annotations that already hold a picture, or name no file, are skipped and add no entry.
        if (annotation.image || !annotation.imagePath) continue;
        const fs::path& file = *annotation.imagePath;
        // Looking in kept first means a file named by several annotations is stat'ed and decoded
        // once per fill.
        auto found = kept.find(file);
        if (found == kept.end()) {
            std::error_code error;
            const fs::file_time_type modified = fs::last_write_time(file, error);
            if (error) continue;  // gone: nothing to read, nothing to keep
            auto cached = entries_.find(file);
            // A changed package folder forces a re-read, since the folder decides whether the file
            // may be read at all.
            if (cached == entries_.end() || cached->second.modified != modified ||
                cached->second.packageFolder != packageFolder_) {
                ++decodeCount_;
                Entry entry{modified, packageFolder_,
                            packageFolder_ ? platform::readImageFileInside(file, *packageFolder_)
                                           : platform::readImageFile(file)};
                found = kept.emplace(file, std::move(entry)).first;
            } else {
                // Moving the entry out of entries_ is harmless because entries_ is replaced
                // wholesale at the end.
                found = kept.emplace(file, std::move(cached->second)).first;
            }
        }
        // A failed decode leaves the annotation without a picture, but its entry is still kept, so
        // it is not retried until the file's time changes.
        if (!found->second.image.isNull()) annotation.image = found->second.image;
    }
    entries_ = std::move(kept);
}

void loadAnnotationImages(std::vector<Annotation>& annotations, const fs::path& packageFolder) {
    // The temporary cache keeps nothing between calls; it only removes duplicate decodes within
    // this call.
    AnnotationImageCache(packageFolder).fill(annotations);
}

}  // namespace kestrova
