#pragma once

#include "records/export_options.h"
#include "rendering/export_settings.h"

namespace kestrova {

class AppPreferences;
class EditorViewModel;

// The settings of an export, read from the editor's state when the export
// starts (main thread): a snapshot that later edits never reach. The fields
// the export options decide keep the movie defaults (scale 1, no target
// size, 60 fps, MPEG-4, H.264); applyExportOptions sets them. A preset
// background sound is not resolved here (its file may first have to be
// synthesised): the export task does that on its own thread.
ExportSettings makeExportSettings(const EditorViewModel& model, double previewWidth, double previewHeight);

// What fills the canvas behind the video: the user's image, a built-in
// wallpaper (only the known names; any other name is no background), the
// chosen gradient at 45°, the custom colour, or nothing.
ExportBackground makeExportBackground(const EditorViewModel& model);

// Far above any frame rate a GIF can show (its times are centiseconds).
inline constexpr int kHighestGifFrameRate = 1000;

// The GIF frame rate to use for the dialog's value: 15 when it is not a
// number, else the value rounded (halves away from 0), at least 1 (and at
// most kHighestGifFrameRate). The dialog keeps its own 5 ... 60.
int sanitizedGifFrameRate(double framesPerSecond);

// The export options' part of the settings: container and codec; for a movie
// the output size (the quality's resolution, or the source's own for
// "Original") and frame rate; for a GIF the frame scale and rate, without a
// target size.
void applyExportOptions(ExportSettings& settings, const ExportOptions& options);

// The export dialog's first choices, from the preferences.
ExportOptions defaultExportOptions(const AppPreferences& preferences);

}  // namespace kestrova
