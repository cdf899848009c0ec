#include "project/annotation.h"
#include "rendering/exact/annotation_layers.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_frame_fixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace kestrova {
namespace {

// A 1000 × 600 frame of a coordinate picture on a gradient, each annotation
// on a fractional place, so that the kept layers carry sub-pixel positions.
ExportFrameState frameWith(std::vector<Annotation> annotations, double zoom = 1) {
    ExportSettings settings;
    settings.background = ExportBackground::gradient({QColor(30, 60, 200), QColor(220, 80, 40)}, 0);
    settings.padding = 0.1;
    settings.sourcePreviewWidth = 1000;
    settings.sourcePreviewHeight = 600;
    settings.annotations = std::move(annotations);
    ExportFrameState frame = testing::exportFrame(testing::coordinatePicture({800, 450}), {1000, 600}, settings);
    frame.time = 5;
    frame.zoom = zoom;
    frame.centerX = 0.45;
    frame.centerY = 0.55;
    return frame;
}

Annotation shown(AnnotationType type, QPointF position) {
    Annotation a = testing::timedAnnotation(type, 0, 10);
    a.animationStyle = AnnotationAnimationStyle::none;
    a.position = position;
    return a;
}

QImage picture(QColor fill, QColor middle) {
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    QPainter(&image).fillRect(30, 20, 60, 40, middle);
    return image;
}

// One of each kind that is kept, in looks with shadows, strokes, pictures
// and tiles.
std::vector<Annotation> keptKinds() {
    std::vector<Annotation> all;
    const TextAnnotationStyle styles[] = {TextAnnotationStyle::callout, TextAnnotationStyle::highlight,
                                          TextAnnotationStyle::code, TextAnnotationStyle::step,
                                          TextAnnotationStyle::branding};
    for (size_t i = 0; i < std::size(styles); ++i) {
        Annotation& text = all.emplace_back(shown(AnnotationType::text, {0.137 + 0.17 * double(i), 0.2113}));
        text.textStyle = styles[i];
        text.text = QStringLiteral("Open %1").arg(i + 1);
        text.fontSize = 17.5;
    }
    Annotation& mask = all.emplace_back(shown(AnnotationType::privacyMask, {0.3071, 0.5037}));
    mask.privacyMaskStyle = PrivacyMaskStyle::image;
    mask.image = picture(Qt::darkCyan, Qt::yellow);
    mask.overlaySize = {143.3, 91.7};
    Annotation& mosaic = all.emplace_back(shown(AnnotationType::privacyMask, {0.5519, 0.4977}));
    mosaic.privacyMaskStyle = PrivacyMaskStyle::mosaic;
    mosaic.privacyMaskColor = QColor(200, 40, 90);
    Annotation& overlay = all.emplace_back(shown(AnnotationType::overlay, {0.7717, 0.5123}));
    overlay.image = picture(Qt::darkGreen, Qt::white);
    overlay.overlayStyle = OverlayShapeStyle::circle;
    Annotation& box = all.emplace_back(shown(AnnotationType::drawBox, {0.4033, 0.8071}));
    box.drawBoxStyle = DrawBoxStyle::roundedRect;
    Annotation& keys = all.emplace_back(shown(AnnotationType::keystroke, {0.7351, 0.8219}));
    keys.keystrokeMode = KeystrokeMode::custom;
    keys.keys = {QStringLiteral("⌘"), QStringLiteral("K")};
    return all;
}

// The frame drawn on a fresh picture at `pixelRatio` device pixels per
// frame pixel, as the canvas draws it.
QImage drawn(const ExportFrameState& frame, double pixelRatio = 1) {
    QImage image((frame.outputSize * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    ExportFrameView(frame).paint(painter);
    return image;
}

// The largest difference of a colour channel between two pictures of a size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(int(rowA[x] >> shift & 0xff) - int(rowB[x] >> shift & 0xff)));
        }
    }
    return largest;
}

// A look is drawn into a layer that is not kept the first time, into its
// kept layer the second, and from then on only composited; a new look, a
// painter's opacity or a drawing reaching past the picture is drawn
// directly each time.
TEST(AnnotationLayers, KeepsALookDrawnTwiceAtOnePlace) {
    AnnotationLayers layers;
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    int paints = 0;
    const auto draw = [&](QRectF rect, const QByteArray& look) {
        layers.draw(painter, rect, 2, look, [&](QPainter& p, const QRectF& r) {
            ++paints;
            p.fillRect(r, Qt::red);
        });
    };
    const QRectF rect(20.25, 10.5, 40, 30);
    for (int i = 0; i < 4; ++i) draw(rect, "red");
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(image.pixelColor(40, 25), QColor(Qt::red));

    paints = 0;
    draw(rect.translated(50, 20), "red");
    EXPECT_EQ(paints, 0) << "the same look at the same sub-pixel place elsewhere";
    draw(rect.translated(50.5, 20), "red");
    draw(rect, "red, edited");
    draw(rect, "");
    draw(rect, "");
    EXPECT_EQ(paints, 4);

    paints = 0;
    painter.setOpacity(0.5);
    draw(rect, "red");
    painter.setOpacity(1);
    draw(rect.translated(170, 0), "red");
    draw(rect.translated(170, 0), "red");
    EXPECT_EQ(paints, 3);
}

// A picture composited from a kept layer differs from one drawn directly at
// most by the rounding of blending its pixels in two steps.
constexpr int kBlendRounding = 2;

// Frames drawn again and again with the kept layers (the first drawing
// through layers not kept, the second making the layers, the later ones
// compositing them) show what the frame drawn without them shows: at rest,
// zoomed (masks carried on the video), on a hi-DPI picture, and on the
// editor's canvas with one annotation being edited. Every drawing has the
// same pixels, so an export's frames do not depend on which of its workers
// had drawn a look before.
TEST(AnnotationLayers, KeptLayersDrawWhatTheAnnotationsDraw) {
    struct Case {
        const char* name;
        double zoom;
        double pixelRatio;
        bool editing;
    };
    const Case cases[] = {
        {"at rest", 1, 1, false},
        {"zoomed", 2, 1, false},
        {"hi-DPI", 1, 2, false},
        {"canvas, editing", 1.5, 1, true},
    };
    for (const Case& c : cases) {
        ExportFrameState frame = frameWith(keptKinds(), c.zoom);
        if (c.editing) {
            frame.editorCanvas = true;
            frame.editingAnnotationID = frame.settings->annotations.back().id;
        }
        const QImage expected = drawn(frame, c.pixelRatio);
        frame.annotationLayers = std::make_shared<AnnotationLayers>();
        const QImage first = drawn(frame, c.pixelRatio);
        for (int round = 1; round <= 3; ++round) {
            const QImage kept = round == 1 ? first : drawn(frame, c.pixelRatio);
            ASSERT_EQ(kept.size(), expected.size());
            EXPECT_LE(largestDifference(kept, expected), kBlendRounding) << c.name << ", drawing " << round;
            EXPECT_EQ(kept, first) << c.name << ", drawing " << round;
        }
        EXPECT_GT(largestDifference(expected, drawn(frameWith({}, c.zoom), c.pixelRatio)), 100)
            << c.name << ": the annotations show";
    }
}

// An edit of anything an annotation's picture is drawn from shows at once:
// its layer is never reused for the edited look.
TEST(AnnotationLayers, AnEditShowsInsteadOfTheKeptLayer) {
    const std::vector<std::pair<const char*, std::function<void(Annotation&)>>> edits = {
        {"text", [](Annotation& a) { a.text = QStringLiteral("Open 9"); }},
        {"text colour", [](Annotation& a) { a.textColor = QColor(255, 255, 1); }},
        {"text style", [](Annotation& a) { a.textStyle = TextAnnotationStyle::label; }},
        {"font size", [](Annotation& a) { a.fontSize = 18; }},
        {"mask picture", [](Annotation& a) { a.image = picture(Qt::darkCyan, Qt::magenta); }},
        {"mask corner", [](Annotation& a) { a.privacyMaskCornerRadius = 30; }},
        {"keys", [](Annotation& a) { a.keys = {QStringLiteral("⌘"), QStringLiteral("L")}; }},
    };
    for (const auto& [name, edit] : edits) {
        std::vector<Annotation> annotations = keptKinds();
        const auto layers = std::make_shared<AnnotationLayers>();
        ExportFrameState before = frameWith(annotations);
        before.annotationLayers = layers;
        drawn(before);
        drawn(before);
        for (Annotation& a : annotations) edit(a);
        ExportFrameState after = frameWith(annotations);
        const QImage expected = drawn(after);
        after.annotationLayers = layers;
        EXPECT_LE(largestDifference(drawn(after), expected), kBlendRounding) << name;
        EXPECT_LE(largestDifference(drawn(after), expected), kBlendRounding) << name << ", drawn again";
        EXPECT_GT(largestDifference(expected, drawn(before)), 20) << name << " changes the picture";
    }
}

}  // namespace
}  // namespace kestrova
