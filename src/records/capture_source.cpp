/*
 * Gives each capture source its user-visible name and its identity test by visiting the variant
 * held in CaptureSource with one of two function objects. NameOf is applied to the one case held.
 * SameSource is applied to the cases of both sources at once, so each pair of kinds reaches
 * exactly one overload.
 */
#include "records/capture_source.h"

#include "records/display_name.h"

namespace kestrova {

namespace {

// Overload resolution prefers the non-template overloads when both sources are of one kind, so the
// template below only receives pairs of different kinds.
struct SameSource {
    bool operator()(const CaptureSource::Screen& a, const CaptureSource::Screen& b) const {
        return a.display.id == b.display.id;
    }
    bool operator()(const CaptureSource::Window& a, const CaptureSource::Window& b) const {
        return a.window.windowID == b.window.windowID;
    }
    bool operator()(const CaptureSource::Application& a, const CaptureSource::Application& b) const {
        // The target compares process id, bundle identifier and name together, so the same
        // application on another display is a different source.
        return a.target == b.target && a.displayID == b.displayID;
    }
    bool operator()(const CaptureSource::Region& a, const CaptureSource::Region& b) const {
        const QRectF& r = a.normalizedRect;
        const QRectF& s = b.normalizedRect;
        // Exact comparison: QRectF's own operator== allows a tolerance.
        return a.displayID == b.displayID && r.x() == s.x() && r.y() == s.y() && r.width() == s.width() &&
               r.height() == s.height();
    }
    bool operator()(const CaptureSource::IosDevice& a, const CaptureSource::IosDevice& b) const {
        return a.uniqueID == b.uniqueID;
    }
    template <typename A, typename B>
    bool operator()(const A&, const B&) const {
        return false;
    }
};

struct NameOf {
    QString operator()(const CaptureSource::Screen& s) const { return displayNameForDisplayID(s.display.id); }
    QString operator()(const CaptureSource::Window& s) const {
        return s.window.title.value_or(QStringLiteral("Untitled Window"));
    }
    QString operator()(const CaptureSource::Application& s) const { return s.target.name; }
    QString operator()(const CaptureSource::Region& s) const {
        return QStringLiteral("Region on ") + displayNameForDisplayID(s.displayID);
    }
    QString operator()(const CaptureSource::IosDevice& s) const { return s.name; }
};

}  // namespace

QString CaptureSource::displayName() const {
    return std::visit(NameOf{}, value_);
}

bool CaptureSource::operator==(const CaptureSource& other) const {
    return std::visit(SameSource{}, value_, other.value_);
}

}  // namespace kestrova
