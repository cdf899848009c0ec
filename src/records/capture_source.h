#pragma once

#include "platform/screen/display_list.h"

#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace kestrova {

// A running application offered for capture. Its identity is the process id;
// equality uses all three fields.
struct AppCaptureTarget {
    int32_t processID = 0;
    std::optional<QString> bundleIdentifier;
    QString name;

    int32_t id() const { return processID; }
    bool operator==(const AppCaptureTarget&) const = default;
};

// A window offered for capture.
struct CaptureWindow {
    uint32_t windowID = 0;         // the X window
    std::optional<QString> title;  // no value when the window has no title
    QRect frame;                   // on the root window, in pixels
};

// One kind of thing that can be recorded. Sources of different kinds are never
// equal; within a kind equality follows the kind's identity (see operator==).
class CaptureSource {
public:
    struct Screen {
        platform::DisplayInfo display;
    };
    struct Window {
        CaptureWindow window;
    };
    struct Application {
        AppCaptureTarget target;
        uint32_t displayID = 0;
    };
    // A rectangle of a display as fractions 0...1 of its width and height.
    struct Region {
        uint32_t displayID = 0;
        QRectF normalizedRect;
    };
    // A USB-connected iPhone or iPad, by its capture device.
    struct IosDevice {
        QString uniqueID;
        QString name;
    };
    using Value = std::variant<Screen, Window, Application, Region, IosDevice>;

    CaptureSource(Value value) : value_(std::move(value)) {}
    static CaptureSource screen(platform::DisplayInfo display) { return CaptureSource(Screen{std::move(display)}); }
    static CaptureSource window(CaptureWindow window) { return CaptureSource(Window{std::move(window)}); }
    static CaptureSource application(AppCaptureTarget target, uint32_t displayID) {
        return CaptureSource(Application{std::move(target), displayID});
    }
    static CaptureSource region(uint32_t displayID, QRectF normalizedRect) { return CaptureSource(Region{displayID, normalizedRect}); }
    static CaptureSource iosDevice(QString uniqueID, QString name) {
        return CaptureSource(IosDevice{std::move(uniqueID), std::move(name)});
    }

    const Value& value() const { return value_; }
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }

    // The name shown to the user and written to the recovery manifest.
    QString displayName() const;

    // Screens by display id, windows by window id, applications by target and
    // display, regions by display and exact rectangle, devices by unique id.
    bool operator==(const CaptureSource& other) const;

private:
    Value value_;
};

}  // namespace kestrova
