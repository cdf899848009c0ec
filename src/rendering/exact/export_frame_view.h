#pragma once

#include "overlays/cursor_effect_overlay.h"
#include "overlays/device_typing_overlay.h"
#include "rendering/exact/export_frame_geometry.h"
#include "rendering/exact/export_frame_state.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;
class QPainterPath;

namespace kestrova {

namespace exact_detail {
struct AnnotationPicture;
}

struct Annotation;
struct DeviceFrameView;
struct DropShadow;
struct DualVideoSettings;
struct DualVideoZoomModifier;
struct ExportSettings;
enum class DualVideoSource;

// The exact picture of one output frame: the background, the video (padded
// and rounded, in a device frame, or the two videos of a dual recording) with
// its zoom and shadow, the annotations, and over them the pointer layers.
// Paint code over an ExportFrameState, safe on any thread: the export draws
// its frames with it on workers and the editor's preview canvas draws the
// picture on screen with it, so both show the same.
//
// Coordinates are output pixels, origin at the frame's top-left corner, y
// down. A part of the frame that cannot be drawn (a missing picture) is left
// out; it never fails the frame.
//
// The view only reads the state it was made with; it lives as long as one
// drawing.
class ExportFrameView {
public:
    explicit ExportFrameView(const ExportFrameState& frame);

    // Draws the frame with its top-left corner at the painter's origin,
    // clipped to the output size.
    void paint(QPainter& painter) const;

    // The frame as a new opaque picture of the output size (rounded to whole
    // pixels); null for an empty size or when memory runs out.
    QImage render() const;

    // What lies behind the video: the settings' background over the whole
    // frame (black without one). The preview canvas shows it alone while its
    // video loads.
    void paintBackground(QPainter& painter) const;

    // The screen's shadow is the same in every frame of a steady layout: its
    // outline alone casts it (a device frame, or an opaque video filling its
    // rounded window).
    bool backdropHasShadow() const;
    // What lies behind the screen and stays the same from frame to frame: the
    // background and, where backdropHasShadow(), the screen's shadow. An
    // export draws it once and starts each frame from a copy of it (the
    // state's backdropDrawn).
    void paintBackdrop(QPainter& painter) const;
    // The pixels that the screen's picture paints over whatever lies beneath,
    // every one of them opaque: the plain window filled by an opaque picture,
    // inside its rounded corners and their antialiased edge. Empty for other
    // screens. A frame drawn over its backdrop needs the backdrop only
    // outside them.
    QRect opaqueScreenPixels() const;
    // Every pixel that paint() changes over the drawn backdrop lies in it:
    // the screen's window and the pointer with its click effect. None when
    // the frame draws what could reach anywhere (a shadow not in the
    // backdrop, annotations, a liquid lens, a typing bubble). A frame drawn
    // over its backdrop differs from it only there.
    std::optional<QRect> paintedBounds() const;

    // The two videos of a dual recording (the state's video and secondary
    // pictures) arranged by `dual` in `window`, full-size panes rounded by
    // `paneRadius`. The frame draws them so in its video window; the editor's
    // dual preview draws them alone, with the settings of the moment.
    //
    // The live preview's look differs from the export's in three ways: a
    // video without a picture is left out (a side-by-side pane stays black),
    // a computer video in the picture-in-picture is rounded by its corners,
    // and the divider shows blue while it is dragged.
    struct DualVideoPreviewLook {
        bool dividerDragged = false;
    };
    void paintDualVideo(QPainter& painter, const DualVideoSettings& dual, const QRectF& window, double paneRadius,
                        std::optional<DualVideoPreviewLook> preview = std::nullopt) const;

    // The video in the output frame.
    ExportVideoLayout layout() const;
    // Output pixels per point of the editor's preview canvas.
    double previewToOutputScale() const;
    // A point stored as fractions of the preview canvas, in output pixels.
    QPointF previewPointToOutput(QPointF point) const;

    // The annotations shown at the frame's time, back to front: every
    // spotlight (their dimming lies beneath the rest), then the others, each
    // group in the settings' order. A camera annotation stays 0.18 s past its
    // end for its fade; the annotation being edited shows at any time.
    std::vector<const Annotation*> visibleAnnotations() const;
    // The annotation is the one the editor's canvas is editing.
    bool isEditing(const Annotation& annotation) const;
    // Where an annotation's picture lies in output pixels at the frame's
    // time, before its entrance or exit moves it: the text, overlay,
    // keystroke, focus box, privacy mask or camera rectangle. None for arrows
    // and spotlights (they span the frame) and for a picture that draws
    // nothing. `device` measures the text, as the painter's would.
    std::optional<QRectF> annotationFrame(const Annotation& annotation, const QPaintDevice& device) const;
    // Where a privacy mask lies on the frame's video before its zoom, and
    // how the zoom carries it. A mask anchored to the recording lies on the
    // recorded frame (the content rectangle); one saved before lies where it
    // sat at zoom 1, as the other kinds do.
    struct PrivacyMaskPlacement {
        // The mask on the unzoomed video, output pixels.
        QRectF rect;
        // Output pixels per unit of the mask's lengths (size, corner radius).
        double lengthScale = 1;
        // Carries a point of the unzoomed video to where the frame shows it.
        QTransform zoom;

        // The mask as the frame shows it, output pixels.
        QRectF shownRect() const;
    };
    PrivacyMaskPlacement privacyMaskPlacement(const Annotation& mask) const;
    // `mask` moved and sized so that the frame shows it at `shown` (output
    // pixels), anchored to the recording and placed freely; the corner
    // radius keeps its look.
    Annotation privacyMaskShownAt(const Annotation& mask, const QRectF& shown) const;
    // Carries a point of the unzoomed video (output pixels) to where the
    // frame's zoomed video shows it, whether the frame draws its zoom or got
    // it drawn on the source pixels.
    QTransform videoZoomTransform() const;

    // The centre of a spotlight's hole at the frame's time: on the pointer
    // while the frame has one and the spotlight is not being edited, else at
    // its placement.
    QPointF spotlightCentre(const Annotation& annotation) const;

    // The composed frame (background, screen and annotations) for the liquid
    // lens cursor to magnify, `pixelScale` device pixels per frame pixel (the
    // picture's device pixel ratio); none for every other effective cursor
    // style.
    std::optional<QImage> liquidLensSourceView(double pixelScale = 1) const;

    // The look drawn for the pointer at the frame's time: hidden in a
    // recording of a phone or tablet, and `automatic` resolved from the
    // recorded cursor shape when there is a mouse track.
    CursorStyle effectiveCursorStyle() const;
    // The pointer and the recent click's effect in output pixels; none when
    // the frame has no pointer or there is nothing to draw. Its size follows
    // the editor's size factor, not the frame's zoom. A liquid lens gets the
    // composed frame at `lensPixelScale` device pixels per frame pixel.
    std::optional<CursorEffectOverlay> cursorOverlayLayer(double lensPixelScale = 1) const;
    // The bubble of the text typed in a recording of a phone or tablet,
    // beside the point it was typed at; none for screen recordings and
    // outside a typing burst.
    std::optional<DeviceTypingOverlay> typingOverlayLayer() const;
    // A point of the mouse track (pixels of the recorded frame) in the zoomed
    // output frame: it follows the video's zoom and pan
    // (canvasPointForSourcePoint). The origin without a mouse track.
    QPointF mouseTrackPointToOutput(QPointF point) const;

private:
    enum class ScreenForm { plain, deviceFrame, dualVideo };

    ScreenForm screenForm() const;
    // The screen's own rectangle: it clips the screen and casts its shadow.
    QRectF screenBounds(ScreenForm form, const ExportVideoLayout& layout) const;
    DropShadow screenShadow() const;
    // The main video, opaque, fills the whole video window.
    bool coversWindow(const ExportVideoLayout& layout) const;
    // Where the video picture lies for the zoomed video at `zoomed`: the
    // part of it that the picture's region shows.
    QRectF videoImageFrame(const QRectF& zoomed) const;
    DeviceFrameView deviceFrame(const ExportVideoLayout& layout) const;
    // The zoom of a dual arrangement laid out in `bounds`.
    DualVideoZoomModifier dualVideoZoom(const QRectF& bounds) const;

    void paintComposedFrame(QPainter& painter, bool backdropDrawn) const;
    void paintScreen(QPainter& painter) const;
    void paintScreenContent(QPainter& painter, ScreenForm form, const ExportVideoLayout& layout) const;
    // The zoomed main video inside `window` (the layout's video rectangle or
    // the device's screen), cut to `outline`.
    void paintZoomedVideo(QPainter& painter, const ExportVideoLayout& layout, const QRectF& window,
                          const QPainterPath& outline) const;
    void paintAnnotations(QPainter& painter) const;

    // Dual video (export_frame_dual_video.cpp).
    void paintIosPane(QPainter& painter, const DualVideoSettings& dual, const QRectF& rect, double radius) const;
    void paintDualPane(QPainter& painter, const DualVideoSettings& dual, DualVideoSource source, const QRectF& rect,
                       double radius) const;

    // One annotation's picture (export_frame_annotations.cpp).
    void paintAnnotation(QPainter& painter, const Annotation& annotation) const;
    // The picture of a text, overlay, focus box or keystroke annotation
    // `keyed` (its keyframes applied), centred on its anchor.
    std::optional<exact_detail::AnnotationPicture> annotationPicture(const Annotation& keyed,
                                                                     const QPaintDevice& device) const;

    const ExportFrameState& frame_;
    const ExportSettings& settings_;
};

// Draws `frame` into `target` of the painter: the output frame scaled to the
// target rectangle (the preview canvas draws a frame of its own size at 1:1).
void renderFrame(const ExportFrameState& frame, QPainter& painter, const QRectF& target);

}  // namespace kestrova
