#pragma once

#include "records/mouse_track_data.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace kestrova {

class AnnotationLayers;
struct ExportSettings;

// Everything one exact output frame is drawn from: a plain record, filled by
// the exporter for each frame (on any thread) or by the editor's preview for
// the picture on screen, and read by ExportFrameView.
struct ExportFrameState {
    // The recording's picture (the computer's screen in a dual recording),
    // upright; it may arrive already shrunk, so its pixels need not match
    // sourceSize.
    QImage videoImage;
    // The part of the source frame that videoImage shows, as fractions of it
    // (x, y, width, height; y down): the whole frame unless a picture was cut
    // to what the frame shows of a zoomed video (the preview canvas's player
    // picture). A part may reach a little past the frame's edges.
    QRectF videoImageRegion{0, 0, 1, 1};
    // The size of the source frame the layout is computed for.
    QSizeF sourceSize;
    // The companion video's picture of a dual recording (the phone or
    // tablet); null when there is none for this frame.
    QImage secondaryVideoImage;
    // The frame's size in output pixels.
    QSizeF outputSize;
    // Seconds on the recording's clock: annotations, clicks and keystrokes
    // are timed against it.
    double time = 0;
    // The export's settings, shared by every frame of it. Never null.
    std::shared_ptr<const ExportSettings> settings;
    // The pointer, as fractions of the output frame; none hides it.
    std::optional<QPointF> cursorPosition;
    // The click whose effect shows, its position as fractions of the output
    // frame.
    std::optional<MouseClickEvent> recentClick;
    // The camera picture of each visible camera annotation, by its id; one
    // without a picture is left out.
    std::map<QUuid, QImage> cameraFrames;
    // Drawn for the editor's canvas rather than for an export: a camera
    // annotation without a picture above shows the editor's stand-ins (the
    // "No Video" card without a camera file, else an empty frame) instead of
    // the export's grey one, an empty custom keystroke badge nothing, and a
    // spotlight not being edited its handle over its dimming.
    bool editorCanvas = false;
    bool showCursorOverlay = true;
    // The picture drawn into already holds the frame's backdrop
    // (ExportFrameView::paintBackdrop): the view draws what lies over it.
    bool backdropDrawn = false;
    // The zoom of this frame: the level (1 is none) and its centre as
    // fractions of the video window, y down.
    double zoom = 1;
    double centerX = 0.5;
    double centerY = 0.5;
    // The zoom already drawn on the source pixels of videoImage (a GIF's):
    // the window of the source frame, as fractions of it (x, y, width,
    // height; y down), that the picture shows enlarged to the whole frame.
    // None when the frame draws its zoom itself (above).
    std::optional<QRectF> sourcePixelZoomWindow;
    // The typing bubble's content scale; none draws it at the frame's scale
    // of preview points (the preview canvas sizes it by its video instead).
    std::optional<double> typingContentScale;
    // The annotation being edited on the editor's canvas (the selected one);
    // an export never sets it. It shows at any time, as edited: without its
    // entrance and exit, a camera at full opacity and size, a spotlight at
    // its stored place rather than on the pointer.
    std::optional<QUuid> editingAnnotationID;
    // The desktop asks for reduced motion: arrows show drawn and still. Only
    // the editor's canvas follows the desktop; an export's arrows move.
    bool reduceMotion = false;
    // The kept layers of the run of frames this one belongs to: annotations
    // that look the same as before are composited from them rather than
    // drawn again. None draws every annotation anew.
    std::shared_ptr<AnnotationLayers> annotationLayers;
};

}  // namespace kestrova
