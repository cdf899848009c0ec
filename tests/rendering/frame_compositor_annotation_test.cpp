#include "platform/media/frame_image.h"
#include "rendering/export_frame_fixtures.h"
#include "rendering/compositor/frame_compositor.h"
#include "rendering/layers/shape_layer.h"
#include "rendering/layers/text_layer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kestrova {
namespace {

const QSizeF kOutput(640, 360);
const QRectF kWholeFrame(0, 0, 640, 360);

// The video fills the frame and the preview was 640 / `scale` points wide:
// `scale` output pixels per preview point.
ExportSettings annotated(std::vector<Annotation> annotations, double scale = 1) {
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.sourcePreviewWidth = kOutput.width() / scale;
    settings.annotations = std::move(annotations);
    return settings;
}

Annotation annotation(AnnotationType type, double start = 0, double end = 10) {
    return testing::timedAnnotation(type, start, end);
}

QImage renderAt(FrameCompositor& compositor, double time) {
    compositor.updateAnnotationLayers(time, kWholeFrame);
    const std::optional<platform::VideoFrame> frame = compositor.renderToPixelBuffer();
    return frame ? platform::imageOfFrame(*frame).copy() : QImage();
}

QRect boundsWhere(const QImage& image, const std::function<bool(QRgb)>& test) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

template <class T>
std::vector<const T*> layersOf(const Layer& container) {
    std::vector<const T*> found;
    for (const auto& layer : container.sublayers())
        if (const auto* typed = dynamic_cast<const T*>(layer.get())) found.push_back(typed);
    return found;
}

// The start and end of a straight line layer.
std::pair<QPointF, QPointF> endsOf(const ShapeLayer& line) {
    return {line.path.elementAt(0), line.path.elementAt(1)};
}

TEST(FrameCompositorAnnotations, ShownFromStartToEndInOrder) {
    Annotation below = annotation(AnnotationType::text, 1, 5);
    below.text = QStringLiteral("Below");
    below.backgroundColor = Qt::red;
    Annotation above = below;
    above.id = QUuid::createUuid();
    above.text = QStringLiteral("Above");
    above.backgroundColor = Qt::blue;
    FrameCompositor compositor(kOutput, annotated({below, above}));
    for (const auto& [time, count] : {std::pair{0.99, 0}, {1.0, 2}, {5.0, 2}, {5.1, 0}}) {
        const QImage image = renderAt(compositor, time);
        EXPECT_EQ(compositor.annotationLayer().sublayers().size(), size_t(count)) << "t " << time;
        if (count) { EXPECT_EQ(QColor(image.pixel(320, 190)), QColor(Qt::blue)) << "t " << time; }
    }
}

// A label: bold text of fontSize × s, 16 s of padding at the sides and 8 s
// above and below, a box rotated clockwise on the output by its rotation.
TEST(FrameCompositorAnnotations, TextBoxPaddingAndRotation) {
    const double s = 2;
    Annotation label = annotation(AnnotationType::text);
    label.text = QStringLiteral("Kestrova");
    label.fontSize = 12;
    label.backgroundColor = QColor(0, 0, 200);
    label.textColor = Qt::white;
    FrameCompositor compositor(kOutput, annotated({label}, s));
    const QImage plain = renderAt(compositor, 1);
    const Layer& box = *compositor.annotationLayer().sublayers().front();
    const auto& text = dynamic_cast<const TextLayer&>(*box.sublayers().front());
    EXPECT_DOUBLE_EQ(text.fontSize, 24);
    EXPECT_EQ(text.font.weight(), QFont::Bold);
    const QSizeF measured = text.textSize();
    EXPECT_NEAR(box.frame.width(), measured.width() + 64, 1e-9);
    EXPECT_NEAR(box.frame.height(), measured.height() + 32, 1e-9);
    EXPECT_EQ(text.frame, box.bounds().adjusted(32, 16, -32, -16));
    const auto blue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 60; };
    const QRect drawn = boundsWhere(plain, blue);
    EXPECT_NEAR(drawn.width(), box.frame.width(), 1.5);
    EXPECT_NEAR(drawn.height(), box.frame.height(), 1.5);
    EXPECT_NEAR(drawn.center().x(), 320, 1);

    // Turned a quarter: the box stands upright; turned 30 degrees its right
    // end goes down.
    label.rotation = 90;
    FrameCompositor turned(kOutput, annotated({label}, s));
    const QRect upright = boundsWhere(renderAt(turned, 1), blue);
    EXPECT_NEAR(upright.width(), box.frame.height(), 1.5);
    EXPECT_NEAR(upright.height(), box.frame.width(), 1.5);
    label.rotation = 30;
    FrameCompositor tilted(kOutput, annotated({label}, s));
    const QImage tilt = renderAt(tilted, 1);
    const double reach = 0.4 * box.frame.width();
    const double c = std::cos(std::numbers::pi / 6), sn = std::sin(std::numbers::pi / 6);
    EXPECT_TRUE(blue(tilt.pixel(int(320 + reach * c), int(180 + reach * sn))));
    EXPECT_FALSE(blue(tilt.pixel(int(320 + reach * c), int(180 - reach * sn))));
}

// Square tiles of max(14 s, 6) from the mask's lower-left corner; which are
// drawn follows (37 row + 19 column) mod 100.
TEST(FrameCompositorAnnotations, PrivacyMaskTilesFromTheLowerEdge) {
    Annotation mask = annotation(AnnotationType::privacyMask);
    mask.overlaySize = QSizeF(100, 40);
    mask.privacyMaskStyle = PrivacyMaskStyle::mosaic;
    mask.privacyMaskColor = QColor(128, 128, 128);
    mask.privacyMaskOpacity = 1;
    mask.privacyMaskCornerRadius = 0;
    FrameCompositor compositor(kOutput, annotated({mask}));
    const QImage image = renderAt(compositor, 1);
    // 7 × 2 tiles of 14; row 0, columns 0...6: dark, dark, dark, none,
    // none, light, dark; row 1: dark, none, none, light, dark, dark, none.
    // The mask spans picture rows 160...199, its lower edge at the bottom.
    const int plain = 128, dark = 100, light = 148;
    const int row0[] = {dark, dark, dark, plain, plain, light, dark};
    const int row1[] = {dark, plain, plain, light, dark, dark, plain};
    for (int c = 0; c < 7; ++c) {
        EXPECT_NEAR(qGray(image.pixel(270 + 14 * c + 7, 200 - 7)), row0[c], 2) << "row 0, column " << c;
        EXPECT_NEAR(qGray(image.pixel(270 + 14 * c + 7, 200 - 21)), row1[c], 2) << "row 1, column " << c;
    }
    EXPECT_NEAR(qGray(image.pixel(275, 165)), plain, 2);  // above the last row

    // At s = 0.2 the tiles are 6 (their least): 3 columns and 1 row of 20 × 8.
    FrameCompositor small(kOutput, annotated({mask}, 0.2));
    renderAt(small, 1);
    const Layer& smallMask = *small.annotationLayer().sublayers().front();
    double right = 0;
    for (const auto& tile : smallMask.sublayers()) {
        EXPECT_DOUBLE_EQ(tile->frame.width(), 6.5);
        EXPECT_DOUBLE_EQ(tile->frame.y(), 0);
        right = std::max(right, tile->frame.x());
    }
    EXPECT_EQ(right, 12);
}

// A shortcut's keys joined by " + ", in the dark label or the fixed light
// one; an automatic label that is no shortcut shows nothing.
TEST(FrameCompositorAnnotations, KeystrokeLabels) {
    struct Case {
        const char* name;
        std::vector<QString> keys;
        KeystrokeMode mode;
        int keyStyle;
        QString shown;  // empty: nothing
        QColor box;
    };
    const Case cases[] = {
        // Stored glyphs, shown as Linux names the keys.
        {"shortcut, light", {QStringLiteral("⌘"), QStringLiteral("C")}, KeystrokeMode::automatic, 0,
         QStringLiteral("Super + C"), QColor(237, 237, 237)},
        {"shortcut, dark", {QStringLiteral("⌃"), QStringLiteral("⇧"), QStringLiteral("C")}, KeystrokeMode::automatic, 2,
         QStringLiteral("Ctrl + Shift + C"), QColor(0, 0, 0)},
        {"a letter, automatic", {QStringLiteral("A")}, KeystrokeMode::automatic, 0, {}, {}},
        {"a letter, custom", {QStringLiteral("A")}, KeystrokeMode::custom, 0, QStringLiteral("A"), QColor(237, 237, 237)},
        {"no keys, custom", {}, KeystrokeMode::custom, 0, {}, {}},
    };
    for (const Case& c : cases) {
        Annotation keystroke = annotation(AnnotationType::keystroke);
        keystroke.keys = c.keys;
        keystroke.keystrokeMode = c.mode;
        keystroke.keyStyle = c.keyStyle;
        keystroke.keySize = 40;  // text of 20
        // Over a mid-grey video, so that the dark label shows.
        ExportSettings settings = annotated({keystroke});
        settings.background = ExportBackground::solidColor(QColor(90, 90, 90));
        FrameCompositor compositor(kOutput, settings);
        const QImage image = renderAt(compositor, 1);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(compositor.annotationLayer().sublayers().empty()) << c.name;
            continue;
        }
        const Layer& box = *compositor.annotationLayer().sublayers().front();
        const auto& text = dynamic_cast<const TextLayer&>(*box.sublayers().front());
        EXPECT_EQ(text.string, c.shown) << c.name;
        EXPECT_DOUBLE_EQ(text.fontSize, 20) << c.name;
        // Inside the box's padding, left of the text.
        const QPoint padding(int(box.frame.left() + 8), 180);
        EXPECT_NEAR(qGray(image.pixel(padding)), qGray(c.box.rgb()) + (c.keyStyle == 2 ? 0.15 * 90 : 0), 3) << c.name;
    }
}

// The draw box in its own size, colour and width, drawn on over 30 % of its
// span (at least 0.1 s).
// An image overlay fills its box keeping the picture's shape, and the part
// of the picture beyond the box is not cut: a 2:1 picture in a 100 × 100 box
// centred at (320, 180) is drawn 200 × 100.
TEST(FrameCompositorAnnotations, ImageOverlayKeepsItsOverflow) {
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    Annotation overlay = annotation(AnnotationType::overlay);
    overlay.position = {0.5, 0.5};
    overlay.overlaySize = QSizeF(100, 100);
    overlay.image = picture;
    FrameCompositor compositor(kOutput, annotated({overlay}));
    const QImage image = renderAt(compositor, 1);
    const QRect red = boundsWhere(image, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 50; });
    EXPECT_NEAR(red.left(), 220, 1);
    EXPECT_NEAR(red.right() + 1, 420, 1);
    EXPECT_NEAR(red.top(), 130, 1);
    EXPECT_NEAR(red.bottom() + 1, 230, 1);
}

TEST(FrameCompositorAnnotations, DrawBoxDrawsItselfOn) {
    Annotation box = annotation(AnnotationType::drawBox, 2, 12);
    box.drawBoxSize = QSizeF(200, 100);
    box.drawBoxColor = QColor(0, 255, 0);
    box.drawBoxWidth = 3;
    box.overlaySize = QSizeF(50, 50);  // not the box's
    box.textColor = Qt::red;
    FrameCompositor compositor(kOutput, annotated({box}, 2));
    const auto strokeEnd = [&](double t) {
        renderAt(compositor, t);
        return layersOf<ShapeLayer>(compositor.annotationLayer()).front()->strokeEnd;
    };
    EXPECT_DOUBLE_EQ(strokeEnd(2), 0);
    EXPECT_DOUBLE_EQ(strokeEnd(3.5), 0.5);
    EXPECT_DOUBLE_EQ(strokeEnd(5), 1);
    const QImage whole = renderAt(compositor, 6);
    const QRect drawn = boundsWhere(whole, [](QRgb p) { return qGreen(p) > 120; });
    EXPECT_NEAR(drawn.width(), 400 + 6, 2);  // 200 × s plus the 3 × s line
    EXPECT_NEAR(drawn.height(), 200 + 6, 2);
    EXPECT_EQ(boundsWhere(whole, [](QRgb p) { return qRed(p) > 120; }), QRect());

    Annotation brief = annotation(AnnotationType::drawBox, 2, 2.2);
    FrameCompositor quick(kOutput, annotated({brief}));
    renderAt(quick, 2.1);
    EXPECT_DOUBLE_EQ(layersOf<ShapeLayer>(quick.annotationLayer()).front()->strokeEnd, 1);
}

// The track callout's first leg runs along the longer direction; its badge
// reads the trimmed text, "1" when blank, at most four characters.
TEST(FrameCompositorArrows, TrackCalloutLegsAndBadge) {
    const auto firstLeg = [](QPointF from, QPointF to, const QString& text) {
        Annotation arrow = annotation(AnnotationType::arrow);
        arrow.arrowStyle = ArrowAnnotationStyle::trackCallout;
        arrow.arrowStart = from;
        arrow.arrowEnd = to;
        arrow.text = text;
        FrameCompositor compositor({1920, 1080}, annotated({arrow}));
        compositor.updateAnnotationLayers(1, QRectF(0, 0, 1920, 1080));
        const std::vector<const ShapeLayer*> shapes = layersOf<ShapeLayer>(compositor.annotationLayer());
        const std::vector<const TextLayer*> labels = layersOf<TextLayer>(compositor.annotationLayer());
        return std::tuple{endsOf(*shapes.at(1)), endsOf(*shapes.at(3)), labels.at(0)->string};
    };
    // (0.2, 0.2) is the layer point (384, 864).
    const auto [horizontal, second, one] = firstLeg({0.2, 0.2}, {0.8, 0.3}, QStringLiteral("  \n"));
    EXPECT_DOUBLE_EQ(horizontal.second.y(), horizontal.first.y());
    EXPECT_GT(horizontal.second.x(), horizontal.first.x());
    EXPECT_EQ(second.first, horizontal.second);
    EXPECT_EQ(one, QStringLiteral("1"));
    const auto [vertical, unused, four] = firstLeg({0.2, 0.2}, {0.3, 0.8}, QStringLiteral(" Step 12 "));
    EXPECT_DOUBLE_EQ(vertical.second.x(), vertical.first.x());
    EXPECT_LT(vertical.second.y(), vertical.first.y());  // downward on the output
    EXPECT_EQ(four, QStringLiteral("Step"));
    // The line leaves the badge at its edge: 17 s from its centre (s = 3:
    // a 640-point preview of a 1920-pixel frame).
    EXPECT_NEAR(std::hypot(horizontal.first.x() - 384, horizontal.first.y() - 864), 51, 1e-9);
}

// The guide line draws itself over max(animationDuration, 0.18) with a head
// from 8 % of its eased progress on; lengths follow the line width.
TEST(FrameCompositorArrows, GuideDrawsOnAndSizesFollowTheWidth) {
    Annotation arrow = annotation(AnnotationType::arrow, 1, 10);
    arrow.arrowStyle = ArrowAnnotationStyle::guide;
    arrow.arrowStart = {0.25, 0.5};  // (160, 180)
    arrow.arrowEnd = {0.75, 0.5};    // (480, 180)
    arrow.arrowColor = QColor(255, 0, 0);
    arrow.arrowWidth = 4;
    arrow.animationDuration = 0;
    FrameCompositor compositor(kOutput, annotated({arrow}));

    // At its first frame: no line, no head, only the target ring.
    const QImage first = renderAt(compositor, 1);
    EXPECT_EQ(layersOf<ShapeLayer>(compositor.annotationLayer()).size(), 3u);
    EXPECT_EQ(boundsWhere(first.copy(0, 0, 400, 360), [](QRgb p) { return qRed(p) > 20; }), QRect());
    // Half its time (0.09 s of 0.18): half way, with its head.
    const QImage half = renderAt(compositor, 1.09);
    const std::vector<const ShapeLayer*> shapes = layersOf<ShapeLayer>(compositor.annotationLayer());
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_NEAR(endsOf(*shapes[1]).second.x(), 320, 1e-9);
    EXPECT_GT(qRed(half.pixel(300, 180)), 200);
    EXPECT_LT(qRed(half.pixel(400, 180)), 60);

    // Width 0.5 at s = 1: a line of 1 and a click ring (head size) of 14;
    // width 8: 8 and 22.4.
    for (const auto& [width, line, headSize] : {std::tuple{0.5, 1.0, 14.0}, std::tuple{8.0, 8.0, 22.4}}) {
        arrow.arrowStyle = ArrowAnnotationStyle::click;
        arrow.arrowWidth = width;
        FrameCompositor click(kOutput, annotated({arrow}));
        click.updateAnnotationLayers(2, kWholeFrame);
        const std::vector<const ShapeLayer*> parts = layersOf<ShapeLayer>(click.annotationLayer());
        EXPECT_DOUBLE_EQ(parts[1]->lineWidth, line) << "width " << width;
        // Shadow line, line, two heads, two pulses, then the halo of radius hs.
        EXPECT_NEAR(parts[6]->path.boundingRect().width() / 2, headSize, 1e-9) << "width " << width;
    }
}

// Start and end at one point: lines of no length, heads along +x.
TEST(FrameCompositorArrows, ArrowWithoutLengthPointsRight) {
    Annotation arrow = annotation(AnnotationType::arrow);
    arrow.arrowStyle = ArrowAnnotationStyle::click;
    arrow.arrowStart = arrow.arrowEnd = {0.5, 0.5};
    FrameCompositor compositor(kOutput, annotated({arrow}));
    compositor.updateAnnotationLayers(1, kWholeFrame);
    const std::vector<const ShapeLayer*> shapes = layersOf<ShapeLayer>(compositor.annotationLayer());
    const QPainterPath& head = shapes[3]->path;  // the coloured head
    const QPointF tip = head.elementAt(0), barb = head.elementAt(1), other = head.elementAt(2);
    EXPECT_EQ(tip, QPointF(320, 180));
    EXPECT_LT(barb.x(), tip.x());
    EXPECT_NEAR(barb.y() - tip.y(), -(other.y() - tip.y()), 1e-9);
    EXPECT_NEAR(barb.x(), other.x(), 1e-9);
}

}  // namespace
}  // namespace kestrova
