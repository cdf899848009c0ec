#include "rendering/annotation_images.h"

#include "platform/image/image_file.h"
#include "project/annotation.h"

#include <map>

namespace kestrova {

void loadAnnotationImages(std::vector<Annotation>& annotations, const std::filesystem::path& packageFolder) {
    std::map<std::filesystem::path, QImage> decoded;
    for (Annotation& annotation : annotations) {
        if (annotation.image || !annotation.imagePath) continue;
        auto found = decoded.find(*annotation.imagePath);
        if (found == decoded.end()) {
            found = decoded.emplace(*annotation.imagePath,
                                    platform::readImageFileInside(*annotation.imagePath, packageFolder))
                        .first;
        }
        if (!found->second.isNull()) annotation.image = found->second;
    }
}

}  // namespace kestrova
