/*
 * Sets up the editor model's system services and its starting defaults, and loads an opened
 * project into the model. Loading goes through the public setters or publish, so each field counts
 * as its own change: it raises revision() and emits changed(). No undo step is registered while
 * loading. editorState snapshots the kept state and adds the camera video as found at that moment.
 * The helpers below it derive the sorted trim list and the speed check that drives the preview
 * player's mute rule.
 */
#include "editor/model/editor_view_model.h"

#include "platform/audio/audio_playback.h"
#include "platform/core/clock.h"
#include "platform/media/media_player.h"
#include "project/editor_project.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace fs = std::filesystem;

namespace {
// Gives the names "wallpaper_1" through "wallpaper_18"; the loop in the constructor counts from 1
// up to this value inclusive.
constexpr int kWallpaperCount = 18;
// Clip speeds closer to 1 than this play at the recording's own speed.
constexpr double kUnitSpeedTolerance = 0.001;
}  // namespace

EditorViewModel::Services EditorViewModel::Services::system() {
    Services services;
    services.clock = platform::monotonicSeconds;
    // Each call builds a new sound-only player (no video) on an AudioPlayback of its own, so
    // background sounds never share one playback.
    services.makeSoundPlayer = [](const platform::ReadableFile& file) {
        platform::MediaPlayerOptions soundOnly;
        soundOnly.kind = platform::MediaFileKind::sound;
        soundOnly.video = false;
        return std::make_shared<platform::MediaPlayer>(file, std::make_unique<platform::AudioPlayback>(), soundOnly);
    };
    return services;
}

EditorViewModel::EditorViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // The editor's own defaults, which differ from those of a project read
    // without the fields.
    state_.backgroundType = BackgroundType::image;
    state_.customBackgroundColor = Qt::black;
    state_.selectedWallpaper = QStringLiteral("wallpaper_1");
    state_.selectedGradient = GradientPreset::builtIns().front();
    state_.backgroundPadding = 20;
    state_.cursorStyle = CursorStyle::automatic;
    state_.mouseSize = 1.0;
    state_.clickEffect = ClickEffect::none;
    state_.ringColor = Qt::white;
    state_.cursorSmoothing = 0;
    state_.canvasCropRegion = VideoCropRegion{0, 0, 1, 1};
    state_.includeCameraOverlay = true;
    state_.includeOriginalAudioInExport = true;
    state_.backgroundSoundVolume = 0.5;
    state_.backgroundSoundLoop = true;
    // This sits in view_, not state_, so editorState() does not carry it.
    view_.dualVideoSettings.pipCustomPosition = QPointF(0.85, 0.85);
    for (int i = 1; i <= kWallpaperCount; ++i) wallpapers_.push_back(QStringLiteral("wallpaper_%1").arg(i));
}

EditorViewModel::~EditorViewModel() = default;

EditorState EditorViewModel::editorState() const {
    EditorState state = state_;
    state.cameraVideoURL = cameraVideoURL();
    return state;
}

void EditorViewModel::applyProject(const EditorProject& project, const fs::path& packageFolder) {
    // Starts from the full current state, so applyEditState works on a complete copy rather than
    // on a default-built one.
    EditorState s = editorState();
    project.applyEditState(s, packageFolder);

    setHeadTrim(s.headTrim);
    setTailTrim(s.tailTrim);
    setBackgroundType(s.backgroundType);
    setCustomBackgroundColor(s.customBackgroundColor);
    setSelectedWallpaper(s.selectedWallpaper);
    setSelectedGradient(s.selectedGradient);
    setBackgroundPadding(s.backgroundPadding);
    // These four fields are published directly, skipping their commands, so loading registers no
    // undo step and triggers none of those commands' side effects, such as resetting the ring
    // colour or ending the automatic device frame.
    publish(state_.canvasAspectRatio, s.canvasAspectRatio);
    setCanvasContentMode(s.canvasContentMode);
    setCanvasCropEnabled(s.canvasCropEnabled);
    setCanvasCropRegion(s.canvasCropRegion);
    setCursorStyle(s.cursorStyle);
    setMouseSize(s.mouseSize);
    publish(state_.clickEffect, s.clickEffect);
    setRingColor(s.ringColor);
    setCursorSmoothing(s.cursorSmoothing);
    publish(state_.deviceFrameType, s.deviceFrameType);
    publish(state_.deviceFrameColor, s.deviceFrameColor);
    setIncludeCameraOverlay(s.includeCameraOverlay);
    setIncludeOriginalAudioInExport(s.includeOriginalAudioInExport);
    setBackgroundSoundPreset(s.backgroundSoundPreset);
    setBackgroundSoundVolume(s.backgroundSoundVolume);
    setBackgroundSoundLoop(s.backgroundSoundLoop);
    setCustomBackgroundSoundURL(s.customBackgroundSoundURL);
    setCustomBackgroundSoundFile(s.customBackgroundSoundFile);
    // This runs after both sound fields are set, so a custom sound file wins over any preset the
    // project also holds.
    if (s.customBackgroundSoundURL) setBackgroundSoundPreset(std::nullopt);
    // Without a stored image file, the current custom image stays as it is.
    if (project.customBackgroundImageFile) setCustomImage(s.customImage);
    setSegments(std::move(s.segments));
    setTimelineClips(std::move(s.timelineClips));
    setMarkers(std::move(s.markers));
    setAnnotations(std::move(s.annotations));
    // The selections are cleared because the restored lists may no longer hold the items that were
    // selected.
    setSelectedSegment(std::nullopt);
    setSelectedClip(std::nullopt);
    setSelectedAnnotationID(std::nullopt);
    setSelectedMarkerID(std::nullopt);
}

std::vector<EditSegment> EditorViewModel::sortedTrimSegments() const {
    std::vector<EditSegment> trims;
    for (const EditSegment& segment : state_.segments) {
        if (segment.type == SegmentType::trim) trims.push_back(segment);
    }
    // The stable sort keeps trims with equal starts in the order they were added; for example,
    // starts 5, 2 and 5 come out as 2, then the first 5, then the second.
    std::stable_sort(trims.begin(), trims.end(),
                     [](const EditSegment& a, const EditSegment& b) { return a.startTime < b.startTime; });
    return trims;
}

bool EditorViewModel::hasSpeedEdits() const {
    return std::any_of(state_.timelineClips.begin(), state_.timelineClips.end(),
                       [](const TimelineClip& clip) { return std::abs(clip.speed - 1.0) > kUnitSpeedTolerance; });
}

void EditorViewModel::applyPlayerMuteRule() {
    // When there is no player, nothing happens. Example: if the original audio is included but one
    // clip plays at 2x, the player is still muted.
    if (player_) player_->setMuted(!state_.includeOriginalAudioInExport || hasSpeedEdits());
}

}  // namespace kestrova
