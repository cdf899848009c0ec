#pragma once

#include <QColor>
#include <QImage>

#include <variant>
#include <vector>

namespace kestrova {

// What fills an exported frame behind the video.
class ExportBackground {
public:
    // Colour stops, first to last, evenly spaced, running at `angle` degrees
    // (0 left to right, 90 bottom to top; the exact renderer ignores the angle).
    struct Gradient {
        std::vector<QColor> colors;
        double angle = 0;
    };
    struct SolidColor {
        QColor color;
    };
    // A picture scaled to fill the frame (aspect fill, centred).
    struct Image {
        QImage image;
    };
    struct None {};

    using Value = std::variant<Gradient, SolidColor, Image, None>;

    ExportBackground() = default;
    static ExportBackground gradient(std::vector<QColor> colors, double angle) {
        return ExportBackground(Gradient{std::move(colors), angle});
    }
    static ExportBackground solidColor(QColor color) { return ExportBackground(SolidColor{color}); }
    static ExportBackground image(QImage image) { return ExportBackground(Image{std::move(image)}); }
    static ExportBackground none() { return {}; }

    const Value& value() const { return value_; }
    bool isNone() const { return std::holds_alternative<None>(value_); }

private:
    explicit ExportBackground(Value value) : value_(std::move(value)) {}

    Value value_ = None{};
};

}  // namespace kestrova
