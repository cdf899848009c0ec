/*
 * Decides the cursor shape for each pointer sample through injectable services. The application's
 * override cursor is consulted first; then, when accessibility is trusted, a rate-limited lookup
 * of the system cursor name decides. currentShape keeps a cached shape and the time of the last
 * lookup, and both paths update them. The static helpers map Qt shapes and cursor names and
 * convert pointer coordinates.
 */
#include "capture/cursor_shape_resolver.h"

#include "capture/accessibility_permission.h"
#include "capture/on_screen_window_lookup.h"
#include "platform/core/clock.h"
#include "platform/input/pointer_state.h"

#include <QCursor>
#include <QGuiApplication>

namespace kestrova {

namespace {

// Services backed by the real monotonic clock, the override cursor, accessibility trust, the
// pointer position and the screen layout.
CursorShapeResolver::Services systemServices() {
    CursorShapeResolver::Services services;
    services.now = [] { return platform::monotonicSeconds(); };
    services.appCursor = []() -> std::optional<Qt::CursorShape> {
        // Only an override cursor is consulted; with none set, the application path yields
        // nothing.
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) return cursor->shape();
        return std::nullopt;
    };
    services.isTrusted = [] { return AccessibilityPermission::shared().isTrusted(); };
    services.displayPointer = [] { return platform::pointerLocationInDisplaySpace(); };
    services.screenFrames = [] {
        std::vector<QRectF> frames;
        for (const ScreenGeometry& screen : currentScreenGeometry()) frames.push_back(screen.frame);
        return frames;
    };
    services.accessibilityShape = &CursorShapeResolver::accessibilityShape;
    return services;
}

}  // namespace

CursorShapeResolver::CursorShapeResolver() : CursorShapeResolver(systemServices()) {}

CursorShapeResolver::CursorShapeResolver(Services services) : services_(std::move(services)) {}

MouseCursorShape CursorShapeResolver::currentShape(QPointF point) {
    const std::optional<Qt::CursorShape> appCursor = services_.appCursor();
    const std::optional<MouseCursorShape> matched = appCursor ? shapeMatchingCursor(*appCursor) : std::nullopt;
    // An arrow from our own cursor does not decide, because the pointer may be over another
    // window; it falls through to the system lookup.
    if (matched && *matched != MouseCursorShape::arrow) {
        // Refreshing the cache here means a trusted call within the next 50 ms that falls to the
        // system path returns this shape without a lookup.
        cachedShape_ = *matched;
        lastLookupTime_ = services_.now();
        return *matched;
    }
    // Without trust, every sample that did not match reports the arrow, and the cache is left as
    // it was.
    if (!services_.isTrusted()) return MouseCursorShape::arrow;
    // Within lookupInterval (0.05 s) of the last lookup or application match, the cached shape is
    // reused.
    if (services_.now() - lastLookupTime_ < lookupInterval) return cachedShape_;

    std::optional<QPointF> displayPoint = services_.displayPointer();
    // When the display-space pointer is unavailable, it is derived from the sample point and the
    // screen frames.
    if (!displayPoint) displayPoint = globalDisplayPoint(point, services_.screenFrames());
    // A failed lookup counts as an arrow and is cached like any other answer.
    const MouseCursorShape answer = services_.accessibilityShape(*displayPoint).value_or(MouseCursorShape::arrow);
    cachedShape_ = answer;
    lastLookupTime_ = services_.now();
    return answer;
}

// Any other Qt shape yields nothing, so currentShape goes on to the system lookup.
std::optional<MouseCursorShape> CursorShapeResolver::shapeMatchingCursor(Qt::CursorShape cursor) {
    switch (cursor) {
    case Qt::IBeamCursor: return MouseCursorShape::iBeam;
    case Qt::PointingHandCursor: return MouseCursorShape::pointingHand;
    case Qt::CrossCursor: return MouseCursorShape::crosshair;
    case Qt::ArrowCursor: return MouseCursorShape::arrow;
    default: return std::nullopt;
    }
}

// Names must match exactly, case included; the lists are built once, on first call.
std::optional<MouseCursorShape> CursorShapeResolver::shapeForCursorName(const QString& name) {
    static const QStringList iBeam = {QStringLiteral("xterm"), QStringLiteral("text"), QStringLiteral("ibeam")};
    static const QStringList hand = {QStringLiteral("hand1"), QStringLiteral("hand2"), QStringLiteral("pointer"),
                                     QStringLiteral("pointing_hand")};
    static const QStringList crosshair = {QStringLiteral("crosshair"), QStringLiteral("cross"),
                                          QStringLiteral("tcross")};
    if (iBeam.contains(name)) return MouseCursorShape::iBeam;
    if (hand.contains(name)) return MouseCursorShape::pointingHand;
    if (crosshair.contains(name)) return MouseCursorShape::crosshair;
    return std::nullopt;
}

QPointF CursorShapeResolver::globalDisplayPoint(QPointF point, const std::vector<QRectF>& screenFrames) {
    if (screenFrames.empty()) return point;
    QRectF united = screenFrames.front();
    for (const QRectF& frame : screenFrames) united = united.united(frame);
    // x is measured from the left edge of the union and y is flipped against its bottom. For
    // example, with one screen at 0,0 sized 1920x1080, the point (100, 200) becomes (100, 880).
    return {point.x() - united.left(), united.bottom() - point.y()};
}

// The point is not used; the shape comes from whatever cursor name the platform reports as
// current.
std::optional<MouseCursorShape> CursorShapeResolver::accessibilityShape(QPointF) {
    const std::optional<QString> name = platform::currentCursorName();
    if (!name) return std::nullopt;
    return shapeForCursorName(*name);
}

}  // namespace kestrova
