#pragma once

#include "platform/core/json.h"
#include "records/video_crop_region.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

struct Annotation;
struct EditSegment;
struct EditorState;
struct GradientPreset;
class PackagePictures;

// The saved form of one edited recording: the content of "project.json" at
// the top of a project package. Every file name in it is relative to the
// package folder. Enumerations are kept as their texts here; the conversion
// to and from the editor's state maps them, with a fallback for texts that
// name no case.
//
// Decoding is strict (a missing or mistyped required key fails the whole
// document); a stored file name that is absolute or climbs out of the
// package is treated as absent, and the project does not open when that is
// its main video. Writing is pretty-printed with sorted keys, dates in whole
// UTC seconds, optional fields without a value left out.
struct EditorProject {
    struct CodableColor {
        double r = 0;
        double g = 0;
        double b = 0;
        double a = 1;
        bool operator==(const CodableColor&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct CodablePoint {
        double x = 0;
        double y = 0;
        bool operator==(const CodablePoint&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct CodableSize {
        double width = 0;
        double height = 0;
        bool operator==(const CodableSize&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct CodableGradientPreset {
        QString name;
        std::vector<CodableColor> colors;
        bool operator==(const CodableGradientPreset&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct ZoomKeyframeState {
        double time = 0;
        double zoomLevel = 1;
        double centerX = 0.5;
        double centerY = 0.5;
        QString easing;
        bool operator==(const ZoomKeyframeState&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct Segment {
        QString type;  // "zoom" or "trim"
        double startTime = 0;
        double endTime = 0;
        double zoomLevel = 1;
        double centerX = 0.5;
        double centerY = 0.5;
        QString zoomMode;
        std::vector<ZoomKeyframeState> zoomKeyframes;
        std::optional<QString> origin;
        bool operator==(const Segment&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct TimelineClipState {
        double startTime = 0;
        double endTime = 0;
        double speed = 1;  // 1.0 when the stored key is absent or null
        bool hasZoom = false;
        double zoomLevel = 1;
        double centerX = 0.5;
        double centerY = 0.5;
        bool operator==(const TimelineClipState&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct MarkerState {
        double time = 0;
        QString title;
        bool operator==(const MarkerState&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct CameraKeyframeState {
        double time = 0;
        CodablePoint position;
        CodableSize size;
        QString easing;
        bool operator==(const CameraKeyframeState&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct SpotlightKeyframeState {
        double time = 0;
        double radius = 0;
        double dimming = 0;
        QString easing;
        bool operator==(const SpotlightKeyframeState&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    // One annotation; `overlayImageFile` names the saved picture.
    struct AnnotationState {
        QString type;
        CodablePoint position;
        double scale = 1;
        double rotation = 0;
        std::optional<QString> placement;
        std::optional<QString> animationStyle;
        std::optional<double> animationDuration;
        CodablePoint arrowStart;
        CodablePoint arrowEnd;
        QString text;
        QString brandingCaption;
        QString brandingStyle;
        CodableColor textColor;
        CodableColor backgroundColor;
        double fontSize = 0;
        QString textStyle;
        QString arrowStyle;
        CodableColor arrowColor;
        double arrowWidth = 0;
        QString overlayStyle;
        CodableColor overlayColor;
        double overlayStrokeWidth = 0;
        CodableSize overlaySize;
        std::optional<QString> overlayImageFile;
        double startTime = 0;
        double endTime = 0;
        QString drawBoxStyle;
        CodableColor drawBoxColor;
        double drawBoxWidth = 0;
        CodableSize drawBoxSize;
        double drawAnimationDuration = 0;
        std::optional<QString> privacyMaskStyle;
        std::optional<CodableColor> privacyMaskColor;
        std::optional<double> privacyMaskOpacity;
        std::optional<double> privacyMaskCornerRadius;
        std::optional<bool> anchoredToRecording;
        std::vector<QString> keys;
        int64_t keyStyle = 0;
        double keySize = 0;
        QString keystrokeMode;
        QString cameraDisplayMode;
        QString cameraShape;
        CodableColor cameraBorderColor;
        double cameraBorderWidth = 0;
        double cameraShadowOpacity = 0;
        double cameraScale = 1;
        double cameraOffsetX = 0;
        double cameraOffsetY = 0;
        std::vector<CameraKeyframeState> cameraKeyframes;
        double spotlightRadius = 0;
        double spotlightDimming = 0;
        std::vector<SpotlightKeyframeState> spotlightKeyframes;
        bool operator==(const AnnotationState&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    struct EditState {
        double headTrim = 0;
        double tailTrim = 0;
        QString backgroundType;
        CodableColor customBackgroundColor;
        QString selectedWallpaper;
        CodableGradientPreset selectedGradient;
        double backgroundPadding = 0;
        std::optional<QString> canvasAspectRatio;
        std::optional<QString> canvasContentMode;
        std::optional<bool> canvasCropEnabled;
        std::optional<VideoCropRegion> canvasCropRegion;
        // Read for compatibility only; never written.
        std::optional<double> canvasCropOffsetX;
        std::optional<double> canvasCropOffsetY;
        std::optional<double> canvasCropScale;
        QString cursorStyle;
        double mouseSize = 1;
        QString clickEffect;
        CodableColor ringColor;
        double cursorSmoothing = 0;
        QString deviceFrameType;
        std::optional<QString> deviceFrameColor;
        std::optional<bool> includeCameraOverlay;
        std::optional<bool> includeOriginalAudioInExport;
        std::optional<QString> backgroundSoundPreset;
        std::optional<double> backgroundSoundVolume;
        std::optional<bool> backgroundSoundLoop;
        std::vector<Segment> segments;
        std::vector<TimelineClipState> timelineClips;
        std::vector<MarkerState> markers;
        std::vector<AnnotationState> annotations;
        bool operator==(const EditState&) const = default;
        template <typename Fields>
        static void jsonFields(Fields& fields);
    };

    QUuid id;
    QString name;
    QDateTime createdAt;
    QDateTime updatedAt;
    QString mainVideoFile;
    std::optional<QString> cameraVideoFile;
    std::optional<QString> iosDeviceVideoFile;
    std::optional<QString> customBackgroundImageFile;
    std::optional<QString> customSoundFile;
    EditState editState;

    bool operator==(const EditorProject&) const = default;

    template <typename Fields>
    static void jsonFields(Fields& fields);

    // The document from the text of a "project.json"; throws platform::JsonError.
    static EditorProject decode(std::string_view text);
    // Far above any real document: a larger "project.json" is refused unread.
    static constexpr std::uintmax_t kDocumentByteLimit = 64u << 20;

    // Reads and decodes "project.json" of a package folder, from inside it;
    // throws platform::JsonError or platform::FileReadException (a missing
    // file, a folder, a pipe or device, a link leading out of the package, a
    // file over the limit).
    static EditorProject read(const std::filesystem::path& packageFolder);
    // The text of "project.json"; throws platform::JsonError on a NaN or an
    // infinite number, or when the text would not decode again.
    std::string encode() const;

    // Colours: stored as red, green, blue and alpha; an invalid colour is
    // stored as opaque black. Loaded colours are sRGB.
    static CodableColor codableColor(const QColor& color);
    static QColor color(const CodableColor& stored);
    static CodableGradientPreset codableGradientPreset(const GradientPreset& preset);
    // A new gradient (new identity) with exactly the stored name and colours.
    static GradientPreset gradientPreset(const CodableGradientPreset& stored);

    // The document for the editor's state, with the identity, dates and
    // package-relative media names the caller supplies. `overlayImageFiles`
    // maps an annotation's position in the list to its saved picture.
    static EditorProject editStateFromEditor(const QUuid& id, const QString& name, const QDateTime& createdAt,
                                             const QDateTime& updatedAt, const QString& mainVideoFile,
                                             const std::optional<QString>& cameraVideoFile,
                                             const std::optional<QString>& iosDeviceVideoFile,
                                             const std::optional<QString>& customBackgroundImageFile,
                                             const std::optional<QString>& customSoundFile,
                                             const EditorState& editor,
                                             const std::map<int, QString>& overlayImageFiles);

    // Writes this document into the editor's state: every named field in a
    // fixed order, with new identities for every segment, clip, marker,
    // annotation and keyframe; file names are resolved against
    // `packageFolder`, each picture decoded once (PackagePictures). A sound,
    // camera movie or picture that leads out of the package is left out.
    // Fields the document does not hold keep their values.
    void applyEditState(EditorState& editor, const std::filesystem::path& packageFolder) const;

    // The files of this project in `packageFolder` that lead out of it (links
    // to elsewhere), which the editor leaves out: the main video's side files,
    // the camera movie, the custom sound and the pictures it names.
    std::vector<std::filesystem::path> filesLeadingOut(const std::filesystem::path& packageFolder) const;

    static AnnotationState annotationState(int index, const Annotation& annotation,
                                           const std::map<int, QString>& overlayImageFiles);
    static EditSegment editSegment(const Segment& stored);
    // `projectCameraVideo` is the package's camera video; without one a camera
    // annotation takes `editorCameraVideo`. Its picture comes from `pictures`.
    static Annotation annotation(const AnnotationState& stored, const std::filesystem::path& packageFolder,
                                 PackagePictures& pictures,
                                 const std::optional<std::filesystem::path>& projectCameraVideo,
                                 const std::optional<std::filesystem::path>& editorCameraVideo);
};

}  // namespace kestrova
