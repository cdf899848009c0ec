#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <QByteArray>
#include <QColor>

#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

class QPainter;
class QPaintDevice;

// The pictures of the annotation kinds in the exact frame, in output pixels.
// ExportFrameView places them; each is paint code over the annotation (after
// its keyframes) and a few numbers of the frame.

namespace kestrova {

struct Annotation;
struct KeyboardTrackData;

namespace exact_detail {

// A picture centred on its anchor: its natural size, how far its shadows
// reach beyond it, and how it draws into a rectangle of that size. Its look
// names everything the drawing depends on (pictures of one look are the
// same), so that it can be kept as a layer (AnnotationLayers).
struct AnnotationPicture {
    QSizeF size;
    double spread = 0;
    std::function<void(QPainter&, const QRectF&)> paint;
    QByteArray look;
};

// The parts of a look: numbers, texts, colours, sizes, pictures (by their
// cache key, which changes with their pixels) and the resolution of a device
// that lays out text.
void appendLook(QByteArray& look, double number);
void appendLook(QByteArray& look, const QString& text);
void appendLook(QByteArray& look, const QColor& color);
void appendLook(QByteArray& look, QSizeF size);
void appendLook(QByteArray& look, const std::optional<QImage>& image);
void appendLook(QByteArray& look, const QPaintDevice& device);
template <typename Enum>
    requires std::is_enum_v<Enum>
void appendLook(QByteArray& look, Enum value) {
    appendLook(look, double(static_cast<std::underlying_type_t<Enum>>(value)));
}

// The look of a drawing of `kind` made from `parts`.
template <typename... Parts>
QByteArray pictureLook(std::string_view kind, const Parts&... parts) {
    QByteArray look(kind.data(), qsizetype(kind.size()));
    (appendLook(look, parts), ...);
    return look;
}

// Where an annotation is drawn: in an exported frame, or on the editor's
// canvas, there either shown or being edited (the selected one).
enum class AnnotationDrawing { exported, onCanvas, edited };

// Text in its style (export_frame_text_annotation.cpp); `s` is output pixels
// per preview point. Its lines wrap, are cut or (a step's number) shrink to
// fit the frame's `width`, as far as each style allows.
AnnotationPicture textAnnotationPicture(const Annotation& a, double s, double width, const QPaintDevice& device);

// An overlay's outline, or its picture at most 30 % of the frame, outlined in
// yellow while edited (export_frame_shape_annotations.cpp).
AnnotationPicture overlayAnnotationPicture(const Annotation& a, double s, QSizeF outputSize,
                                           AnnotationDrawing drawing);
// A focus box drawn on over its draw animation, at `t`.
AnnotationPicture drawBoxAnnotationPicture(const Annotation& a, double s, double t);
AnnotationPicture privacyMaskAnnotationPicture(const Annotation& a, double s);

// The keys a keystroke badge shows at `t` (export_frame_keystroke_annotation.cpp).
std::vector<QString> keystrokeKeys(const Annotation& a, double t, const KeyboardTrackData* keyboardTrack);
// The badge of `keys`, with a dashed yellow border while edited. Without
// keys an automatic badge draws nothing; a custom one draws its empty badge
// in an export, nothing on the canvas, and the key "..." while edited.
std::optional<AnnotationPicture> keystrokeAnnotationPicture(const Annotation& a, double s,
                                                            std::vector<QString> keys, const QPaintDevice& device,
                                                            AnnotationDrawing drawing);

// A spotlight: everything but a circle of `radius` about `centre` darkened,
// over a frame of `outputSize` (export_frame_shape_annotations.cpp).
void drawSpotlightDimming(QPainter& painter, QSizeF outputSize, QPointF centre, double radius, double dimming);

// What a camera overlay shows in its frame: the camera picture of the
// moment, or without one a stand-in, the export's grey one or the editor's
// (the "No Video" card for an overlay without a camera file, an empty frame
// while its file gives no picture).
struct CameraPicture {
    const QImage* image = nullptr;
    bool editorPlaceholders = false;
};

// The camera overlay's rectangle in the output and its picture there
// (export_frame_camera_annotation.cpp).
QRectF cameraAnnotationRect(const Annotation& a, double s, QSizeF outputSize, QPointF anchor);
void paintCameraAnnotation(QPainter& painter, const Annotation& a, double s, QSizeF outputSize, const QRectF& rect,
                           double fade, const CameraPicture& picture);

}  // namespace exact_detail
}  // namespace kestrova
