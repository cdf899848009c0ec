#include "editor/model/editor_view_model.h"

#include "project/editor_project.h"
#include "records/app_state.h"

namespace kestrova {

namespace fs = std::filesystem;

EditorViewModel::EditorViewModel(QObject* parent) : QObject(parent) {}

EditorState EditorViewModel::editorState() const {
    EditorState state = state_;
    state.cameraVideoURL = cameraVideoURL();
    return state;
}

std::optional<fs::path> EditorViewModel::cameraVideoURL() const {
    const auto existing = [](const fs::path& file) -> std::optional<fs::path> {
        std::error_code error;
        return fs::exists(file, error) ? std::optional<fs::path>(file) : std::nullopt;
    };
    const auto lastCamera = [&]() -> std::optional<fs::path> {
        const auto& last = AppState::shared().lastCameraRecordingURL();
        return last ? existing(*last) : std::nullopt;
    };
    if (!mainVideoURL_) return lastCamera();
    const fs::path folder = mainVideoURL_->parent_path();
    std::string base = mainVideoURL_->stem().string();
    if (auto beside = existing(folder / (base + "_camera.mp4"))) return beside;
    for (const std::string suffix : {"_mac", "_ios"}) {
        if (base.ends_with(suffix)) {
            base.resize(base.size() - suffix.size());
            if (auto shared = existing(folder / (base + "_camera.mp4"))) return shared;
            break;
        }
    }
    return lastCamera();
}

void EditorViewModel::applyProject(const EditorProject& project, const fs::path& packageFolder) {
    EditorState s = editorState();
    project.applyEditState(s, packageFolder);

    setHeadTrim(s.headTrim);
    setTailTrim(s.tailTrim);
    setBackgroundType(s.backgroundType);
    setCustomBackgroundColor(s.customBackgroundColor);
    setSelectedWallpaper(s.selectedWallpaper);
    setSelectedGradient(s.selectedGradient);
    setBackgroundPadding(s.backgroundPadding);
    setCanvasAspectRatio(s.canvasAspectRatio);
    setCanvasContentMode(s.canvasContentMode);
    setCanvasCropEnabled(s.canvasCropEnabled);
    setCanvasCropRegion(s.canvasCropRegion);
    setCursorStyle(s.cursorStyle);
    setMouseSize(s.mouseSize);
    setClickEffect(s.clickEffect);
    setRingColor(s.ringColor);
    setCursorSmoothing(s.cursorSmoothing);
    setDeviceFrameType(s.deviceFrameType);
    setDeviceFrameColor(s.deviceFrameColor);
    setIncludeCameraOverlay(s.includeCameraOverlay);
    setIncludeOriginalAudioInExport(s.includeOriginalAudioInExport);
    setBackgroundSoundPreset(s.backgroundSoundPreset);
    setBackgroundSoundVolume(s.backgroundSoundVolume);
    setBackgroundSoundLoop(s.backgroundSoundLoop);
    setCustomBackgroundSoundURL(s.customBackgroundSoundURL);
    setCustomBackgroundSoundFile(s.customBackgroundSoundFile);
    if (s.customBackgroundSoundURL) setBackgroundSoundPreset(std::nullopt);
    if (project.customBackgroundImageFile) setCustomImage(s.customImage);
    setSegments(std::move(s.segments));
    setTimelineClips(std::move(s.timelineClips));
    setMarkers(std::move(s.markers));
    setAnnotations(std::move(s.annotations));
    setSelectedSegment(std::nullopt);
    setSelectedClip(std::nullopt);
    setSelectedAnnotationID(std::nullopt);
    setSelectedMarkerID(std::nullopt);
}

}  // namespace kestrova
