#pragma once

#include "project/editor_state.h"

#include <QObject>
#include <QUuid>

#include <filesystem>
#include <optional>

namespace kestrova {

struct EditorProject;

// The editor window's observable state, one per window, main thread only.
// Every assignment of a property emits changed(), also when the value stays
// the same; views redraw from it.
class EditorViewModel : public QObject {
    Q_OBJECT
public:
    explicit EditorViewModel(QObject* parent = nullptr);

    // The state a project keeps, with the camera video as found now.
    EditorState editorState() const;

    // Fills the state from an opened project: every field the document holds,
    // in a fixed order, each a change of its own; selections are cleared.
    // File names resolve against `packageFolder`. Registers no undo step.
    void applyProject(const EditorProject& project, const std::filesystem::path& packageFolder);

    // The camera video of the main recording: "<name>_camera.mp4" beside the
    // main video, else the same without a trailing "_mac" or "_ios", else
    // the last camera recording; each only when the file exists.
    std::optional<std::filesystem::path> cameraVideoURL() const;

    const std::optional<std::filesystem::path>& mainVideoURL() const { return mainVideoURL_; }
    void setMainVideoURL(std::optional<std::filesystem::path> value) { publish(mainVideoURL_, std::move(value)); }

#define KESTROVA_EDITOR_PROPERTY(Type, name, Name)                              \
    const Type& name() const { return state_.name; }                            \
    void set##Name(Type value) { publish(state_.name, std::move(value)); }

    KESTROVA_EDITOR_PROPERTY(std::vector<EditSegment>, segments, Segments)
    KESTROVA_EDITOR_PROPERTY(std::vector<TimelineClip>, timelineClips, TimelineClips)
    KESTROVA_EDITOR_PROPERTY(std::vector<TimelineMarker>, markers, Markers)
    KESTROVA_EDITOR_PROPERTY(std::vector<Annotation>, annotations, Annotations)
    KESTROVA_EDITOR_PROPERTY(double, headTrim, HeadTrim)
    KESTROVA_EDITOR_PROPERTY(double, tailTrim, TailTrim)
    KESTROVA_EDITOR_PROPERTY(BackgroundType, backgroundType, BackgroundType)
    KESTROVA_EDITOR_PROPERTY(QColor, customBackgroundColor, CustomBackgroundColor)
    KESTROVA_EDITOR_PROPERTY(QString, selectedWallpaper, SelectedWallpaper)
    KESTROVA_EDITOR_PROPERTY(GradientPreset, selectedGradient, SelectedGradient)
    KESTROVA_EDITOR_PROPERTY(std::optional<QImage>, customImage, CustomImage)
    KESTROVA_EDITOR_PROPERTY(double, backgroundPadding, BackgroundPadding)
    KESTROVA_EDITOR_PROPERTY(CaptureAspectRatio, canvasAspectRatio, CanvasAspectRatio)
    KESTROVA_EDITOR_PROPERTY(CanvasContentModeSetting, canvasContentMode, CanvasContentMode)
    KESTROVA_EDITOR_PROPERTY(bool, canvasCropEnabled, CanvasCropEnabled)
    KESTROVA_EDITOR_PROPERTY(VideoCropRegion, canvasCropRegion, CanvasCropRegion)
    KESTROVA_EDITOR_PROPERTY(CursorStyle, cursorStyle, CursorStyle)
    KESTROVA_EDITOR_PROPERTY(double, mouseSize, MouseSize)
    KESTROVA_EDITOR_PROPERTY(ClickEffect, clickEffect, ClickEffect)
    KESTROVA_EDITOR_PROPERTY(QColor, ringColor, RingColor)
    KESTROVA_EDITOR_PROPERTY(double, cursorSmoothing, CursorSmoothing)
    KESTROVA_EDITOR_PROPERTY(DeviceFrameType, deviceFrameType, DeviceFrameType)
    KESTROVA_EDITOR_PROPERTY(DeviceFrameColor, deviceFrameColor, DeviceFrameColor)
    KESTROVA_EDITOR_PROPERTY(bool, includeCameraOverlay, IncludeCameraOverlay)
    KESTROVA_EDITOR_PROPERTY(bool, includeOriginalAudioInExport, IncludeOriginalAudioInExport)
    KESTROVA_EDITOR_PROPERTY(std::optional<BackgroundSoundPreset>, backgroundSoundPreset, BackgroundSoundPreset)
    KESTROVA_EDITOR_PROPERTY(std::optional<std::filesystem::path>, customBackgroundSoundURL, CustomBackgroundSoundURL)
    KESTROVA_EDITOR_PROPERTY(std::optional<QString>, customBackgroundSoundFile, CustomBackgroundSoundFile)
    KESTROVA_EDITOR_PROPERTY(double, backgroundSoundVolume, BackgroundSoundVolume)
    KESTROVA_EDITOR_PROPERTY(bool, backgroundSoundLoop, BackgroundSoundLoop)
#undef KESTROVA_EDITOR_PROPERTY

    const std::optional<EditSegment>& selectedSegment() const { return selectedSegment_; }
    void setSelectedSegment(std::optional<EditSegment> value) { publish(selectedSegment_, std::move(value)); }
    const std::optional<TimelineClip>& selectedClip() const { return selectedClip_; }
    void setSelectedClip(std::optional<TimelineClip> value) { publish(selectedClip_, std::move(value)); }
    const std::optional<QUuid>& selectedAnnotationID() const { return selectedAnnotationID_; }
    void setSelectedAnnotationID(std::optional<QUuid> value) { publish(selectedAnnotationID_, std::move(value)); }
    const std::optional<QUuid>& selectedMarkerID() const { return selectedMarkerID_; }
    void setSelectedMarkerID(std::optional<QUuid> value) { publish(selectedMarkerID_, std::move(value)); }

signals:
    void changed();

private:
    template <typename T>
    void publish(T& field, T value) {
        field = std::move(value);
        emit changed();
    }

    EditorState state_;
    std::optional<std::filesystem::path> mainVideoURL_;
    std::optional<EditSegment> selectedSegment_;
    std::optional<TimelineClip> selectedClip_;
    std::optional<QUuid> selectedAnnotationID_;
    std::optional<QUuid> selectedMarkerID_;
};

}  // namespace kestrova
