#include "overlays/device_font.h"
#include "project/annotation.h"
#include "rendering/exact/annotation_pictures.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace kestrova {
namespace {

using exact_detail::AnnotationPicture;

// Red text on a blue plate, so that every part of a look has its own colour.
const QColor kText(255, 0, 0);
const QColor kPlate(0, 0, 255);

Annotation textAnnotation(TextAnnotationStyle style, double fontSize, QString text) {
    Annotation a;
    a.type = AnnotationType::text;
    a.textStyle = style;
    a.fontSize = fontSize;
    a.text = std::move(text);
    a.textColor = kText;
    a.backgroundColor = kPlate;
    return a;
}

// A picture drawn at one output pixel per preview point on a white image,
// its box at (40, 40).
struct DrawnLook {
    QImage image;
    QRectF box;

    explicit DrawnLook(const AnnotationPicture& picture) : box(QPointF(40, 40), picture.size) {
        image = QImage(int(std::ceil(box.right())) + 40, int(std::ceil(box.bottom())) + 40,
                       QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        picture.paint(painter, box);
    }
    // A text look for a frame `frameWidth` wide.
    explicit DrawnLook(const Annotation& a, double frameWidth = 1000)
        : DrawnLook(exact_detail::textAnnotationPicture(a, 1, frameWidth, probe())) {}

    static const QImage& probe() {
        static const QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        return image;
    }

    // The pixel that holds `point`.
    QColor at(double x, double y) const { return image.pixelColor(int(std::floor(x)), int(std::floor(y))); }
    // Columns (or rows, `vertical`) of the box's inside where some pixel is
    // mostly red: the text's ink on the plate.
    std::pair<int, int> inkSpan(bool vertical = false) const {
        int first = -1;
        int last = -1;
        const QRect inside = box.toAlignedRect().adjusted(2, 2, -2, -2);
        for (int i = vertical ? inside.top() : inside.left(); i <= (vertical ? inside.bottom() : inside.right()); ++i) {
            bool ink = false;
            for (int j = vertical ? inside.left() : inside.top(); j <= (vertical ? inside.right() : inside.bottom());
                 ++j) {
                const QColor c = vertical ? image.pixelColor(j, i) : image.pixelColor(i, j);
                ink = ink || (c.red() > 128 && c.blue() < 128);
            }
            if (ink && first < 0) first = i;
            if (ink) last = i;
        }
        return {first, last};
    }
};

QColor over(QColor top, double opacity, QColor under) {
    return QColor::fromRgbF(float(top.redF() * opacity + under.redF() * (1 - opacity)),
                            float(top.greenF() * opacity + under.greenF() * (1 - opacity)),
                            float(top.blueF() * opacity + under.blueF() * (1 - opacity)));
}

bool near(QColor actual, QColor expected, int tolerance = 4) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

#define EXPECT_AT(look, x, y, expected)                                                                       \
    EXPECT_TRUE(near((look).at(x, y), expected))                                                              \
        << "at " << (x) - (look).box.left() << ", " << (y) - (look).box.top() << " of the box: "              \
        << (look).at(x, y).name().toStdString() << " for " << QColor(expected).name().toStdString()

// The sizes of the bar, the dot, the step badge and the tip's tile follow the
// font size F above their floors: F = 10 shows the floors, F = 40 the
// multiples. Each edge is probed one pixel inside and one outside.
TEST(TextAnnotationLooks, SizesFollowTheFontSizeAboveTheirFloors) {
    struct Case {
        double F;
        double bar, dot, step, tile;
    };
    for (const Case& c : {Case{10, 24, 6, 34, 10.8}, Case{40, 42, 11.2, 58, 43.2}}) {
        SCOPED_TRACE(c.F);
        const DrawnLook callout(textAnnotation(TextAnnotationStyle::callout, c.F, "Save"));
        const double cy = callout.box.center().y();
        const QColor bar = over(kText, 0.86, kPlate);
        const double barX = callout.box.left() + 18;  // after the padding, 4 wide
        // (the bar's round ends reach their full length at its middle only)
        EXPECT_AT(callout, barX + 2, cy - c.bar / 2 + 1.5, bar);
        EXPECT_AT(callout, barX + 2, cy + c.bar / 2 - 1.5, bar);
        EXPECT_AT(callout, barX + 2, cy - c.bar / 2 - 1, kPlate);
        EXPECT_AT(callout, barX + 2, cy + c.bar / 2 + 1, kPlate);
        EXPECT_AT(callout, barX - 1, cy, kPlate);
        EXPECT_AT(callout, barX + 1, cy, bar);
        EXPECT_AT(callout, barX + 4 + 1, cy, kPlate);

        const DrawnLook label(textAnnotation(TextAnnotationStyle::label, c.F, "Save"));
        const QPointF dot(label.box.left() + 14 + c.dot / 2, label.box.center().y());
        const QColor dotColor = over(kText, 0.88, kPlate);
        EXPECT_AT(label, dot.x(), dot.y(), dotColor);
        EXPECT_AT(label, dot.x(), dot.y() - c.dot / 2 + 1, dotColor);
        EXPECT_AT(label, dot.x(), dot.y() + c.dot / 2 - 1, dotColor);
        EXPECT_AT(label, dot.x(), dot.y() - c.dot / 2 - 1, kPlate);
        EXPECT_AT(label, dot.x(), dot.y() + c.dot / 2 + 1, kPlate);
        EXPECT_AT(label, dot.x() - c.dot / 2 - 1, dot.y(), kPlate);

        // A one-digit step is a circle of the least diameter.
        const DrawnLook step(textAnnotation(TextAnnotationStyle::step, c.F, "3"));
        EXPECT_NEAR(step.box.width(), c.step, 0.01);
        EXPECT_NEAR(step.box.height(), c.step, 0.01);
        EXPECT_AT(step, step.box.left() + 1, step.box.center().y(), kPlate);
        EXPECT_AT(step, step.box.center().x(), step.box.top() + 1, kPlate);
        EXPECT_FALSE(near(step.at(step.box.left() + 0.1 * c.step, step.box.top() + 0.1 * c.step), kPlate))
            << "round, not square";

        const DrawnLook tip(textAnnotation(TextAnnotationStyle::tip, c.F, "Save"));
        const QRectF tile(tip.box.left() + 16, tip.box.center().y() - c.tile / 2, c.tile, c.tile);
        const QColor tileColor = over(kText, 0.16, kPlate);
        EXPECT_AT(tip, tile.left() + 1, tile.center().y(), tileColor);
        EXPECT_AT(tip, tile.right() - 1, tile.center().y(), tileColor);
        EXPECT_AT(tip, tile.center().x(), tile.top() + 1, tileColor);
        EXPECT_AT(tip, tile.center().x(), tile.bottom() - 1, tileColor);
        EXPECT_AT(tip, tile.left() - 1, tile.center().y(), kPlate);
        EXPECT_AT(tip, tile.right() + 1, tile.center().y(), kPlate);
        EXPECT_AT(tip, tile.center().x(), tile.top() - 1, kPlate);
        EXPECT_AT(tip, tile.center().x(), tile.bottom() + 1, kPlate);
    }
}

// F = 10: the terminal symbol fills 7.2 after the padding, 10 before the
// text, whose monospaced letters are 9 high (0.6 of that wide each).
TEST(TextAnnotationLooks, CodeSymbolAndTextSizes) {
    const DrawnLook code(textAnnotation(TextAnnotationStyle::code, 10, "MMMMMMMMMM"));
    const double symbolLeft = code.box.left() + 16;
    const auto inkInColumns = [&](double from, double to) {
        for (int x = int(std::ceil(from)); x < int(std::floor(to)); ++x) {
            for (int y = int(code.box.top()) + 3; y < int(code.box.bottom()) - 3; ++y) {
                if (code.image.pixelColor(x, y).red() > 60) return true;
            }
        }
        return false;
    };
    const QColor plate = QColor::fromRgbF(0.1f, 0.1f, 0.12f);
    EXPECT_AT(code, symbolLeft - 1, code.box.center().y(), plate);
    EXPECT_TRUE(inkInColumns(symbolLeft, symbolLeft + 7.2));
    EXPECT_FALSE(inkInColumns(symbolLeft + 7.2 + 1, symbolLeft + 17.2 - 1)) << "the spacing of 10";
    EXPECT_TRUE(inkInColumns(symbolLeft + 17.2, symbolLeft + 30));
    EXPECT_NEAR(code.box.width() - 16 - 7.2 - 10 - 16, 10 * 0.6 * 9, 1.5);
}

// The plate of a highlight turns by -1 degree (its right end rises), its text
// stays level.
TEST(TextAnnotationLooks, HighlightPlateTiltsTextStaysLevel) {
    Annotation a = textAnnotation(TextAnnotationStyle::highlight, 20, "MMMMMMMMMMMMMMMMMMMM");
    a.textColor = Qt::black;
    a.backgroundColor = Qt::yellow;
    const DrawnLook look(a);
    const double w = look.box.width();
    ASSERT_GT(w, 250);
    const double rise = std::sin(M_PI / 180) * (w / 2 - 4);  // at 4 from either end
    const auto plate = [&](double x, double y) { return look.at(x, y).blue() < 40; };
    EXPECT_TRUE(plate(look.box.right() - 4, look.box.top() - rise + 1));
    EXPECT_FALSE(plate(look.box.right() - 4, look.box.bottom() - rise + 1));
    EXPECT_FALSE(plate(look.box.left() + 4, look.box.top() + rise - 1));
    EXPECT_TRUE(plate(look.box.left() + 4, look.box.bottom() + rise - 1));

    // The first row of ink over the first and over the last letter.
    const auto inkTop = [&](double from, double to) {
        for (int y = int(look.box.top()) - 4; y < int(look.box.bottom()) + 4; ++y) {
            for (int x = int(from); x < int(to); ++x) {
                if (look.image.pixelColor(x, y).red() < 100) return y;
            }
        }
        return -1;
    };
    const double letter = (w - 12) / 20;
    const int left = inkTop(look.box.left() + 6, look.box.left() + 6 + letter);
    EXPECT_GT(left, 0);
    EXPECT_EQ(left, inkTop(look.box.right() - 6 - letter, look.box.right() - 6));
}

// On a frame 300 wide, a long text takes as many lines as its look allows,
// never wider than the frame: callout and tip two, label and code one, a
// highlight all it needs.
TEST(TextAnnotationLooks, LongTextsWrapWithinTheirLineLimits) {
    const QString longText = QString("many words ").repeated(20).trimmed();
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    struct Case {
        TextAnnotationStyle style;
        double lineHeight;
        int lines;
    };
    const double F = 30;
    const auto lineHeight = [&](double size, QFont::Weight weight, FontDesign design = FontDesign::standard) {
        return QFontMetricsF(systemFont(size, weight, design, probe), &probe).height();
    };
    const std::vector<Case> cases = {
        {TextAnnotationStyle::callout, lineHeight(F, QFont::DemiBold), 2},
        {TextAnnotationStyle::tip, lineHeight(F, QFont::DemiBold), 2},
        {TextAnnotationStyle::label, lineHeight(F, QFont::DemiBold), 1},
        {TextAnnotationStyle::code, lineHeight(0.9 * F, QFont::DemiBold, FontDesign::monospaced), 1},
        {TextAnnotationStyle::highlight, lineHeight(F, QFont::Medium), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumText(c.style).toStdString());
        const auto size = [&](const QString& text) {
            return exact_detail::textAnnotationPicture(textAnnotation(c.style, F, text), 1, 300, probe).size;
        };
        const QSizeF one = size("many");
        const QSizeF many = size(longText);
        EXPECT_NEAR((many.height() - one.height()) / c.lineHeight, c.lines - 1, 0.05);
        EXPECT_LE(many.width(), 300);
        EXPECT_GT(many.width(), 200) << "the lines fill the width";
    }
}

// A number too wide for the frame shrinks to fit, as far as 0.6 of its size;
// beyond that it is cut.
TEST(TextAnnotationLooks, StepNumberShrinksBeforeItIsCut) {
    const Annotation a = textAnnotation(TextAnnotationStyle::step, 40, "2024");
    const DrawnLook natural(a);
    const double padding = 0.36 * 40;
    const double textWidth = natural.box.width() - 2 * padding;
    const auto [top, bottom] = natural.inkSpan(true);
    const double digitHeight = bottom - top + 1;
    ASSERT_GT(digitHeight, 20);

    // Natural width: the digits lie between the paddings.
    const auto [first, last] = natural.inkSpan();
    EXPECT_GE(first, natural.box.left() + padding - 0.5);
    EXPECT_LE(first, natural.box.left() + padding + 6);
    EXPECT_LE(last, natural.box.right() - padding + 0.5);
    EXPECT_GE(last, natural.box.right() - padding - 6);

    const DrawnLook shrunk(a, textWidth * 0.8 + 2 * padding);
    EXPECT_LE(shrunk.box.width(), textWidth * 0.8 + 2 * padding + 0.01);
    const auto [shrunkTop, shrunkBottom] = shrunk.inkSpan(true);
    EXPECT_NEAR(shrunkBottom - shrunkTop + 1, 0.8 * digitHeight, 1.5);

    const DrawnLook cut(a, textWidth * 0.5 + 2 * padding);
    EXPECT_LE(cut.box.width(), textWidth * 0.5 + 2 * padding + 0.01);
    const auto [cutTop, cutBottom] = cut.inkSpan(true);
    EXPECT_NEAR(cutBottom - cutTop + 1, 0.6 * digitHeight, 1.5);
}

// Runs of consecutive pixels of `line` (x from `from` to `to` in row `y`)
// that pass `test`: their lengths, in order.
std::vector<int> runs(const QImage& image, int y, int from, int to, const std::function<bool(QColor)>& test) {
    std::vector<int> lengths;
    int length = 0;
    for (int x = from; x <= to; ++x) {
        if (test(image.pixelColor(x, y))) {
            ++length;
        } else if (length > 0) {
            lengths.push_back(length);
            length = 0;
        }
    }
    if (length > 0) lengths.push_back(length);
    return lengths;
}

Annotation keystroke(std::vector<QString> keys, KeystrokeMode mode = KeystrokeMode::custom, int keyStyle = 2) {
    Annotation a;
    a.type = AnnotationType::keystroke;
    a.keys = std::move(keys);
    a.keystrokeMode = mode;
    a.keyStyle = keyStyle;
    a.keySize = 40;
    return a;
}

std::optional<AnnotationPicture> keystrokePicture(const Annotation& a, exact_detail::AnnotationDrawing drawing) {
    return exact_detail::keystrokeAnnotationPicture(a, 1, a.keys, DrawnLook::probe(), drawing);
}

// Columns of the dark badge holding white ink (keys and separators), as runs:
// the keys' text starts after the padding of 16 and the key's own 2.
std::vector<int> inkColumns(const DrawnLook& look, int* first = nullptr) {
    std::vector<int> columns;
    const QRect inside = look.box.toAlignedRect().adjusted(4, 8, -4, -8);
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (look.image.pixelColor(x, y).lightness() > 120) {
                columns.push_back(x);
                break;
            }
        }
    }
    if (first) *first = columns.empty() ? -1 : columns.front();
    std::vector<int> lengths;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i == 0 || columns[i] != columns[i - 1] + 1) lengths.push_back(0);
        ++lengths.back();
    }
    return lengths;
}

// Three keys show two separators between them, none before the first; one
// key none. An empty custom badge shows "..." only while it is edited.
TEST(KeystrokeLooks, KeysSeparatorsAndTheStandInKey) {
    using exact_detail::AnnotationDrawing;
    struct Case {
        std::vector<QString> keys;
        AnnotationDrawing drawing;
        size_t inkRuns;
    };
    const std::vector<Case> cases = {
        {{"A", "B", "C"}, AnnotationDrawing::exported, 5},
        {{"A"}, AnnotationDrawing::onCanvas, 1},
        {{}, AnnotationDrawing::edited, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inkRuns);
        const std::optional<AnnotationPicture> picture = keystrokePicture(keystroke(c.keys), c.drawing);
        ASSERT_TRUE(picture);
        const DrawnLook look(*picture);
        int first = 0;
        EXPECT_EQ(inkColumns(look, &first).size(), c.inkRuns);
        EXPECT_GE(first, look.box.left() + 18);
        EXPECT_LE(first, look.box.left() + 18 + 4);
    }
    EXPECT_FALSE(keystrokePicture(keystroke({}), AnnotationDrawing::onCanvas));
    EXPECT_FALSE(keystrokePicture(keystroke({}, KeystrokeMode::automatic), AnnotationDrawing::edited));
    const std::optional<AnnotationPicture> exported = keystrokePicture(keystroke({}), AnnotationDrawing::exported);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->size.width(), 32) << "the export's empty badge";
}

// Stored keys keep their glyphs; the badge names them as a Linux keyboard
// labels them.
TEST(KeystrokeLooks, TheBadgeShowsLinuxKeyNames) {
    using exact_detail::AnnotationDrawing;
    const std::optional<AnnotationPicture> stored =
        keystrokePicture(keystroke({"⌃", "⌥", "⇧", "⌘", "⌫"}), AnnotationDrawing::exported);
    const std::optional<AnnotationPicture> named =
        keystrokePicture(keystroke({"Ctrl", "Alt", "Shift", "Super", "Backspace"}), AnnotationDrawing::exported);
    ASSERT_TRUE(stored && named);
    EXPECT_EQ(stored->size, named->size);
    EXPECT_EQ(DrawnLook(*stored).image, DrawnLook(*named).image);
}

// The badge: padding 16 / 8 about the keys, corners of radius 12, dark only
// for key style 2, and while edited a dashed yellow line (4 on, 4 off, 2
// wide) inside its edge.
TEST(KeystrokeLooks, BadgeStylesAndEditedBorder) {
    using exact_detail::AnnotationDrawing;
    // The dark badge is translucent: its shadow (black 0.5) shows through.
    const QColor dark = over(Qt::black, 0.85, over(Qt::black, 0.5 * 0.85, Qt::white));
    const QColor light = QColor::fromRgbF(0.93f, 0.93f, 0.93f);
    const double keyHeight =
        QFontMetricsF(systemFont(20, QFont::Bold, FontDesign::rounded, DrawnLook::probe()), &DrawnLook::probe())
            .height();
    for (const auto& [style, fill] : std::vector<std::pair<int, QColor>>{{0, light}, {1, light}, {2, dark}, {3, light}}) {
        SCOPED_TRACE(style);
        const DrawnLook look(*keystrokePicture(keystroke({"K"}, KeystrokeMode::custom, style), AnnotationDrawing::exported));
        EXPECT_NEAR(look.box.height(), keyHeight + 16, 0.01);
        EXPECT_AT(look, look.box.left() + 15, look.box.center().y(), fill);
    }
    const DrawnLook darkBadge(*keystrokePicture(keystroke({"K"}), AnnotationDrawing::exported));
    EXPECT_LT(darkBadge.at(darkBadge.box.left() + 1, darkBadge.box.center().y()).lightness(), 60);
    EXPECT_GT(darkBadge.at(darkBadge.box.left() + 1.5, darkBadge.box.top() + 1.5).lightness(), 150) << "a rounded corner";
    EXPECT_LT(darkBadge.at(darkBadge.box.left() + 5, darkBadge.box.top() + 5).lightness(), 60);

    const auto yellowRuns = [](AnnotationDrawing drawing) {
        const DrawnLook look(*keystrokePicture(keystroke({"⌘", "⇧", "K"}), drawing));
        const auto yellow = [](QColor c) { return c.red() > 180 && c.green() > 130 && c.blue() < 90; };
        const int y = int(look.box.top()) + 1;
        return runs(look.image, y, int(look.box.left()) + 14, int(look.box.right()) - 14, yellow);
    };
    EXPECT_TRUE(yellowRuns(AnnotationDrawing::onCanvas).empty());
    const std::vector<int> dashes = yellowRuns(AnnotationDrawing::edited);
    ASSERT_GE(dashes.size(), 5u);
    for (size_t i = 1; i + 1 < dashes.size(); ++i) {
        EXPECT_GE(dashes[i], 3);
        EXPECT_LE(dashes[i], 5);
    }
}

// An overlay's picture fits within 0.3 of the frame each way; its circle is
// the largest in that box, and a scale of 2 enlarges the picture inside the
// same circle. Edited, the outline turns yellow.
TEST(OverlayLooks, PictureFittedScaledAndClipped) {
    using exact_detail::AnnotationDrawing;
    // Blue, with a red middle a quarter of each side.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(150, 75, 100, 50, Qt::red);
    Annotation a;
    a.type = AnnotationType::overlay;
    a.overlayStyle = OverlayShapeStyle::circle;
    a.overlayColor = Qt::green;
    a.overlayStrokeWidth = 2;
    a.overlaySize = {50, 50};
    a.image = picture;
    const QSizeF frame(1000, 600);
    // Within 300 x 180: 300 x 150, a circle of diameter 150.
    const AnnotationPicture plain = exact_detail::overlayAnnotationPicture(a, 1, frame, AnnotationDrawing::exported);
    EXPECT_EQ(plain.size, QSizeF(300, 150));
    const DrawnLook look(plain);
    const QPointF c = look.box.center();
    EXPECT_AT(look, c.x(), c.y(), Qt::red);
    EXPECT_AT(look, c.x() + 45, c.y(), Qt::blue) << "the red middle is 75 wide";
    EXPECT_AT(look, c.x() + 70, c.y(), Qt::blue);
    EXPECT_AT(look, c.x() + 75, c.y(), Qt::green) << "the outline on the circle";
    EXPECT_AT(look, c.x() + 80, c.y(), Qt::white) << "cut to the circle";

    a.scale = 2;
    const DrawnLook scaled(exact_detail::overlayAnnotationPicture(a, 1, frame, AnnotationDrawing::exported));
    EXPECT_EQ(scaled.box, look.box);
    EXPECT_AT(scaled, c.x() + 45, c.y(), Qt::red) << "the middle twice as large";
    EXPECT_AT(scaled, c.x() + 80, c.y(), Qt::white) << "in the same circle";

    const DrawnLook edited(exact_detail::overlayAnnotationPicture(a, 1, frame, AnnotationDrawing::edited));
    EXPECT_AT(edited, c.x() + 75, c.y(), QColor(255, 204, 0));
}

// Without a picture: the shape's outline in `overlaySize`; the spotlight
// style darkens its whole rectangle behind the circle with black at 0.3.
TEST(OverlayLooks, ShapesWithoutAPicture) {
    using exact_detail::AnnotationDrawing;
    Annotation a;
    a.type = AnnotationType::overlay;
    a.overlayColor = Qt::green;
    a.overlayStrokeWidth = 4;
    a.overlaySize = {200, 100};
    const QColor white = Qt::white;
    const QColor dimmed = over(Qt::black, 0.3, Qt::white);
    struct Case {
        OverlayShapeStyle style;
        QPointF inside;  // from the centre: inside the outline
        QPointF corner;  // from the top-left corner
        QColor insideColor, cornerColor;
    };
    const std::vector<Case> cases = {
        {OverlayShapeStyle::rectangle, {95, 0}, {1, 1}, white, Qt::green},
        {OverlayShapeStyle::roundedRect, {95, 0}, {1, 1}, white, white},
        {OverlayShapeStyle::circle, {45, 0}, {1, 1}, white, white},
        {OverlayShapeStyle::oval, {95, 0}, {1, 1}, white, white},
        {OverlayShapeStyle::spotlight, {45, 0}, {1, 1}, dimmed, dimmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumText(c.style).toStdString());
        a.overlayStyle = c.style;
        const AnnotationPicture picture = exact_detail::overlayAnnotationPicture(a, 1, {1000, 600}, AnnotationDrawing::exported);
        EXPECT_EQ(picture.size, QSizeF(200, 100));
        const DrawnLook look(picture);
        const QPointF centre = look.box.center();
        EXPECT_AT(look, centre.x() + c.inside.x(), centre.y(), c.insideColor);
        EXPECT_AT(look, look.box.left() + c.corner.x(), look.box.top() + c.corner.y(), c.cornerColor);
    }
    // Where the outlines run: the circle's at 50, the rounded one's straight
    // edges at the box's.
    a.overlayStyle = OverlayShapeStyle::circle;
    const DrawnLook circle(exact_detail::overlayAnnotationPicture(a, 1, {1000, 600}, AnnotationDrawing::exported));
    EXPECT_AT(circle, circle.box.center().x() + 50, circle.box.center().y(), Qt::green);
    EXPECT_AT(circle, circle.box.left() + 1, circle.box.center().y(), Qt::white);
    a.overlayStyle = OverlayShapeStyle::roundedRect;
    const DrawnLook rounded(exact_detail::overlayAnnotationPicture(a, 1, {1000, 600}, AnnotationDrawing::exported));
    EXPECT_AT(rounded, rounded.box.left() + 1, rounded.box.center().y(), Qt::green);
}

}  // namespace
}  // namespace kestrova
