#pragma once

#include "project/annotation.h"

#include <QSizeF>

#include <optional>
#include <vector>

namespace kestrova {

class EditorViewModel;

// Privacy masks saved before masks lay on the recording keep their place on
// the canvas (anchoredToRecording off), so that a later crop or canvas shape
// would move them off what they hid. These are the model's annotations with
// each such mask placed on the recording where a `canvas`-sized preview
// shows it unzoomed with the model's settings, so that it goes on hiding the
// same pixels; none when the model holds no such mask or has no video size
// yet.
std::optional<std::vector<Annotation>> annotationsWithMasksOnRecording(const EditorViewModel& model, QSizeF canvas);

}  // namespace kestrova
