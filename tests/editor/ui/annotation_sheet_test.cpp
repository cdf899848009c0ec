// Every annotation kind on the real preview canvas, shown and selected, on
// one sheet in the test output folder for a person to judge; a few pixels of
// each picture prove that the kind is drawn and that selecting it shows.

#include "editor/window/preview_canvas.h"
#include "editor/window/synced_camera_view.h"
#include "records/camera_overlay_frames.h"
#include "editor_view_fixture.h"

#include <QPainter>
#include <QTest>

#include <functional>

namespace kestrova {
namespace {

using testing::waitUntil;

// Builds one annotation of each kind that sheetKinds lists, draws it on a 360 × 225 preview canvas
// unselected and then selected, checks each picture's pixels, and pastes both pictures into one
// grid image. Each SheetKind supplies a setUp function applied after fixed defaults, an ink test
// with a minimum pixel count, and flags that switch the selection, yellow and camera checks on or
// off. The model, the canvas and the sheet's painter are shared by every kind. Each kind replaces
// the whole annotation list, so only one annotation is ever on the canvas.
const QSize kCanvas(360, 225);

// Each of red, green and blue is checked on its own and alpha is ignored; for example (230, 40,
// 160) matches kPlate (220, 40, 160) at the default tolerance of 12.
bool near(QColor actual, QColor expected, int tolerance = 12) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Loose bounds, so blended edge pixels of the selection's yellow count too.
bool yellowish(QColor c) { return c.red() > 200 && c.green() > 150 && c.blue() < 90; }

// Visits every pixel; each true result adds 1 to the count.
int countPixels(const QImage& image, const std::function<bool(QColor)>& test) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += test(image.pixelColor(x, y));
    }
    return count;
}

// Returns -1 for different sizes, which fails any EXPECT_GT against a positive threshold.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

// One cell of the sheet: an annotation of one kind and what shows it.
struct SheetKind {
    QString title;
    AnnotationType type;
    std::function<void(Annotation&)> setUp;
    // A pixel of the annotation's own drawing, and how many there are at least.
    std::function<bool(QColor)> ink;
    int least = 0;
    // Selecting it changes the picture (the camera's box draws no marks).
    bool selectionShows = true;
    // Selected, its own lines turn yellow.
    bool yellowWhenSelected = false;
    // A point (fractions of the canvas) that shows the camera's picture.
    std::optional<QPointF> cameraPoint{};
};

// Every text style gets this as its background, but for the code style the test expects a dark
// plate of about (26, 26, 31) instead.
const QColor kPlate(220, 40, 160);

std::vector<SheetKind> sheetKinds() {
    std::vector<SheetKind> kinds;
    // One kind for each text style, titled with enumText.
    for (TextAnnotationStyle style : enumCases<TextAnnotationStyle>()) {
        const bool code = style == TextAnnotationStyle::code;
        const QColor plate = code ? QColor::fromRgbF(0.1f, 0.1f, 0.12f) : kPlate;
        kinds.push_back({QStringLiteral("Text ") + enumText(style), AnnotationType::text,
                         [style](Annotation& a) {
                             a.textStyle = style;
                             a.fontSize = 20;
                             a.backgroundColor = kPlate;
                             a.text = style == TextAnnotationStyle::step ? QStringLiteral("2") : QStringLiteral("Click Save");
                             // Overrides the text chosen on the line above.
                             if (style == TextAnnotationStyle::branding) a.text = QStringLiteral("Recorded with Acme");
                         },
                         [plate](QColor c) { return near(c, plate); }, 150});
    }
    kinds.push_back({QStringLiteral("Arrow"), AnnotationType::arrow,
                     [](Annotation& a) {
                         a.arrowStart = {0.25, 0.3};
                         a.arrowEnd = {0.7, 0.65};
                         a.arrowColor = QColor(40, 200, 80);
                     },
                     [](QColor c) { return near(c, QColor(40, 200, 80)); }, 100});
    kinds.push_back({QStringLiteral("Overlay"), AnnotationType::overlay,
                     [](Annotation& a) {
                         a.overlayStyle = OverlayShapeStyle::circle;
                         a.overlayColor = QColor(0, 200, 230);
                         a.overlaySize = {120, 90};
                     },
                     [](QColor c) { return near(c, QColor(0, 200, 230)) || yellowish(c); }, 100, true, true});
    kinds.push_back({QStringLiteral("Draw box"), AnnotationType::drawBox,
                     [](Annotation& a) { a.drawBoxColor = QColor(255, 120, 0); },
                     [](QColor c) { return near(c, QColor(255, 120, 0)); }, 200});
    kinds.push_back({QStringLiteral("Privacy mask"), AnnotationType::privacyMask,
                     [](Annotation& a) {
                         a.privacyMaskStyle = PrivacyMaskStyle::solid;
                         a.privacyMaskColor = QColor(120, 40, 200);
                         a.privacyMaskOpacity = 1;
                         // Points of the recording shown 1440 wide: over a
                         // third of the video's width.
                         a.overlaySize = {640, 320};
                     },
                     [](QColor c) { return near(c, QColor(120, 40, 200)); }, 5000, true, true});
    kinds.push_back({QStringLiteral("Keystroke"), AnnotationType::keystroke,
                     [](Annotation& a) {
                         a.keystrokeMode = KeystrokeMode::custom;
                         a.keys = {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("K")};
                         a.keyStyle = 2;
                         a.keySize = 40;
                     },
                     [](QColor c) { return c.lightness() < 40; }, 1000, true, true});
    // Makes the setUp for one framing; all camera kinds share shape, border, size and position.
    const auto camera = [](CameraDisplayMode mode) {
        return [mode](Annotation& a) {
            a.cameraDisplayMode = mode;
            a.cameraShape = CameraShapeStyle::rounded;
            a.cameraBorderColor = QColor(0, 160, 255);
            a.cameraBorderWidth = 4;
            a.overlaySize = {120, 90};
            a.position = {0.75, 0.7};
        };
    };
    const auto cameraBorder = [](QColor c) { return near(c, QColor(0, 160, 255), 20); };
    // The half-left frame for this canvas size; its centre divided by the canvas size gives the
    // fractions used as cameraPoint below.
    const QRectF halfLeft = cameraCornerFrame(false, kCanvas.width(), kCanvas.height());
    kinds.push_back({QStringLiteral("Camera picture in picture"), AnnotationType::camera,
                     camera(CameraDisplayMode::pip), cameraBorder, 300, false, false, QPointF(0.75, 0.7)});
    kinds.push_back({QStringLiteral("Camera half left"), AnnotationType::camera, camera(CameraDisplayMode::halfLeft),
                     cameraBorder, 300, false, false,
                     QPointF(halfLeft.center().x() / kCanvas.width(), halfLeft.center().y() / kCanvas.height())});
    kinds.push_back({QStringLiteral("Spotlight"), AnnotationType::spotlight,
                     [](Annotation& a) {
                         a.position = {0.3, 0.4};
                         a.spotlightRadius = 40;
                         a.spotlightDimming = 0.6;
                     },
                     {}, 0});
    return kinds;
}

class AnnotationSheetTest : public testing::EditorViewTest {};

TEST_F(AnnotationSheetTest, EveryKindShownAndSelected) {
    const std::filesystem::path video = trackedRecording("Sheet.mp4", true);
    // A camera movie of its own colours: pink at 1 s where the screen is
    // purple.
    testing::GeneratedMovie cameraMovie;
    cameraMovie.frameRate = 30;
    // 60 frames at 30 per second last 2 s, so the seek to 1 s lands on frame 30.
    cameraMovie.frames = 60;
    testing::writeGeneratedMovie(file("Sheet_camera.mp4"), cameraMovie);
    EditorView& view = open(video);
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    model.setIncludeCameraOverlay(true);
    model.setBackgroundType(BackgroundType::color);
    // A known backdrop that none of the kinds' ink colours match.
    model.setCustomBackgroundColor(QColor(60, 70, 90));
    model.seek(1.0);
    PreviewCanvas canvas(view);
    canvas.resize(kCanvas);
    canvas.show();

    // The canvas's picture once it shows the model as it is now.
    const auto picture = [&] {
        EXPECT_TRUE(waitUntil([&] { return canvas.isUpToDate() && !canvas.picture().isNull(); }));
        // Scaling to kCanvas makes every picture 360 × 225, so pixel tests and sheet cells line up
        // whatever size picture() returns.
        return canvas.picture().convertToFormat(QImage::Format_RGB32).scaled(kCanvas);
    };
    // The picture with no annotations, the reference for the spotlight's check.
    model.setAnnotations({});
    const QImage bare = picture();

    const std::vector<SheetKind> kinds = sheetKinds();
    const int columns = 4;  // two kinds a row, each shown and selected
    const int title = 18;
    const QSize cell(kCanvas.width(), kCanvas.height() + title);
    // Rows are (kinds + 1) / 2 rounded down, which rounds up in pairs: 9 kinds give 5 rows of 360
    // × 243 cells.
    QImage sheet(cell.width() * columns, cell.height() * int((kinds.size() + 1) / 2), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);

    for (size_t k = 0; k < kinds.size(); ++k) {
        const SheetKind& kind = kinds[k];
        SCOPED_TRACE(kind.title.toStdString());
        Annotation a = model.makeAnnotation(kind.type);
        a.startTime = 0;
        a.endTime = 2;
        a.animationStyle = AnnotationAnimationStyle::none;
        a.position = {0.5, 0.5};
        // Runs after the defaults, so a kind can override the centred position.
        kind.setUp(a);
        // Cleared before the list is set, so the first picture is always unselected.
        model.setSelectedAnnotationID(std::nullopt);
        model.setAnnotations({a});
        // A camera's own player shows its picture of the moment.
        const auto cameraShows = [&] {
            if (kind.type != AnnotationType::camera) return true;
            // Non-camera kinds pass at once; a camera must show a valid frame within 0.05 s of 1
            // s.
            return waitUntil([&] {
                const SyncedCameraView* camera = canvas.cameraView(a.id);
                return camera && camera->player().currentFrame().isValid() &&
                       std::abs(camera->player().currentFrame().time() - 1.0) < 0.05;
            });
        };
        EXPECT_TRUE(cameraShows());
        const QImage shown = picture();
        model.setSelectedAnnotationID(a.id);
        // Checked again because the selected picture is taken separately and must also show the
        // frame at 1 s.
        EXPECT_TRUE(cameraShows());
        const QImage selected = picture();

        if (kind.ink) {
            EXPECT_GE(countPixels(shown, kind.ink), kind.least);
            EXPECT_GE(countPixels(selected, kind.ink), kind.least);
        } else {
            // A spotlight darkens all but its circle.
            EXPECT_GT(differingPixels(shown, bare), kCanvas.width() * kCanvas.height() / 2);
        }
        if (kind.cameraPoint) {
            // Frame 30 of the camera movie: red 240, blue 128.
            const QPoint point(int(kind.cameraPoint->x() * kCanvas.width()), int(kind.cameraPoint->y() * kCanvas.height()));
            EXPECT_TRUE(near(shown.pixelColor(point), QColor(240, 0, 128), 24)) << shown.pixelColor(point).name().toStdString();
            EXPECT_TRUE(near(selected.pixelColor(point), QColor(240, 0, 128), 24));
        }
        // More than 20 pixels must change when the kind is selected.
        if (kind.selectionShows) { EXPECT_GT(differingPixels(shown, selected), 20); }
        if (kind.yellowWhenSelected) {
            // Nothing yellow before selection, so the 30 or more yellow pixels afterwards come
            // from selecting it.
            EXPECT_EQ(countPixels(shown, yellowish), 0);
            EXPECT_GE(countPixels(selected, yellowish), 30);
        }

        for (int state = 0; state < 2; ++state) {
            // Two kinds per row, each taking two columns: k = 3 selected goes to column 3, row 1,
            // at (1080, 243).
            const QPoint origin(int((k % 2) * 2 + state) * cell.width(), int(k / 2) * cell.height());
            painter.drawImage(origin + QPoint(0, title), state == 0 ? shown : selected);
            painter.setPen(Qt::black);
            // The title goes in the 18-pixel strip above the picture, indented 4 pixels.
            painter.drawText(QRect(origin, QSize(cell.width(), title)).adjusted(4, 0, 0, 0), Qt::AlignVCenter,
                             kind.title + (state == 0 ? QString() : QStringLiteral(", selected")));
        }
    }
    // Ends painting before the image is saved.
    painter.end();
    ASSERT_TRUE(sheet.save(QString::fromStdString((testing::testOutputDirectory() / "annotation_sheet.png").string())));
}

}  // namespace
}  // namespace kestrova
