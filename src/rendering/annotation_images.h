#pragma once

#include <filesystem>
#include <vector>

namespace kestrova {

struct Annotation;

// Gives every annotation that names a picture file but holds no picture (an
// overlay or privacy-mask image) the decoded picture, once, before an export
// draws its frames: the frames are drawn from the held pictures only and never
// read files. Only regular files inside `packageFolder` are read, within the
// decoder's allocation limit; one file named by several annotations is
// decoded once. A file that cannot be read leaves the annotation without a
// picture, and it is drawn without one.
void loadAnnotationImages(std::vector<Annotation>& annotations, const std::filesystem::path& packageFolder);

}  // namespace kestrova
