#pragma once

#include <QColor>
#include <QPalette>

namespace kestrova::platform {

// The colours the views name: semantic ones (accent, labels, backgrounds,
// separator) taken from a Qt palette, and the named tints (red, orange,
// green, blue...) with fixed values, a little brighter on a dark palette.
class SystemColors {
public:
    explicit SystemColors(QPalette palette);
    // The application's palette as it is now.
    static SystemColors application();

    // A dark palette: the window background darker than its text.
    bool isDark() const;

    // The user's highlight colour; selected rows, default buttons, tinted
    // controls. `controlAccent` is the same colour.
    QColor accent() const;
    QColor controlAccent() const { return accent(); }
    // Text of decreasing emphasis: primary, then at 50 %, 26 % and 10 %.
    QColor label() const;
    QColor secondaryLabel() const;
    QColor tertiaryLabel() const;
    QColor quaternaryLabel() const;
    QColor windowBackground() const;
    // The background of lists, fields and other content controls.
    QColor controlBackground() const;
    QColor separator() const;
    QColor selectedContentBackground() const { return accent(); }
    QColor selectedText() const;

    QColor red() const;
    QColor orange() const;
    QColor yellow() const;
    QColor green() const;
    QColor mint() const;
    QColor teal() const;
    QColor cyan() const;
    QColor blue() const;
    QColor indigo() const;
    QColor purple() const;
    QColor pink() const;
    QColor brown() const;
    QColor gray() const;

private:
    QColor tint(QRgb light, QRgb dark) const { return QColor::fromRgb(isDark() ? dark : light); }
    QColor labelAt(double opacity) const;

    QPalette palette_;
};

// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);
// `color` with its opacity set to `alpha` (held to 0...1).
QColor withAlpha(QColor color, double alpha);
// The colour `share` of the way from `from` to `to` (held to 0...1), each
// channel and the opacity alike.
QColor mixed(const QColor& from, const QColor& to, double share);

}  // namespace kestrova::platform
