#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace kestrova {

// The small line pictures of the recorder's controls, drawn into a square.
enum class Symbol {
    recordSource,   // dashed rectangle with a record dot
    speakerOn,
    speakerOff,
    micOn,
    micOff,
    videoOn,
    videoOff,
    ellipsis,
    pause,
    play,
    stop,
    eyeSlash,
    xmark,
    checkmark,
    checkmarkCircle,
    display,
    window,
    app,
    iphone,
    ipad,
};

void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);

}  // namespace kestrova
