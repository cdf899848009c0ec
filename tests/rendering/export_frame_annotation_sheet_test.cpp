/*
 * Renders every annotation kind and style into one sheet image that a person can judge, and checks
 * a few pixels of each so that a broken look also fails the test. The test builds rows of
 * SheetCell, each a title and a change to a shared base annotation. drawRow renders each cell
 * twice with the same settings, once with the annotation and once without. The box of differing
 * pixels is kept as the cell's `changed` area, and the cell is painted with its title at its row
 * and column of the sheet. After saving the sheet, the test uses those boxes and hasColour to
 * check placement and colours cell by cell.
 */
#include "project/annotation.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_frame_fixtures.h"

#include "support/test_environment.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace kestrova {
namespace {

// One cell: a grey frame with one annotation on it, drawn at time 2 of a
// 0...4 span (fully shown), authored on a preview of the cell's size, so
// that a preview point is an output pixel.
struct SheetCell {
    // Painted on the cell and used by cellOf to find the cell again, where the first cell with a
    // matching title wins.
    QString title;
    // Edits the row's base annotation; it may also replace its type, as the box and spotlight
    // cells do.
    std::function<void(Annotation&)> setUp;
};

// Shared starting point of every cell; its blue background is the colour the boxed text checks
// look for.
Annotation baseAnnotation(AnnotationType type) {
    Annotation a;
    a.id = QUuid::createUuid();
    a.type = type;
    a.startTime = 0;
    a.endTime = 4;
    a.position = {0.5, 0.5};
    a.text = QStringLiteral("Click Save");
    a.textColor = Qt::white;
    a.backgroundColor = QColor(30, 90, 220);
    a.fontSize = 28;
    return a;
}

// What one cell shows: its picture, and the box of the pixels in which it
// differs from the same frame without the annotation.
struct DrawnCell {
    QImage image;
    // Union of all pixels that differ; it stays null when the annotation changed nothing, which
    // the test reports as nothing drawn.
    QRect changed;
};

// Returns the drawn cells in the order of `cells`, so drawn[row][column] lines up with
// rows[row].second[column].
std::vector<DrawnCell> drawRow(QPainter& painter, int row, AnnotationType type, const std::vector<SheetCell>& cells,
                               QSize cell) {
    // Green with a skin-toned ellipse, given to each annotated frame under its annotation's id;
    // the picture-in-picture checks look for the ellipse's colour in the cell's middle.
    const QImage camera = [] {
        QImage image(320, 240, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(60, 140, 90));
        p.setBrush(QColor(240, 200, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(160, 130), 60, 75);
        return image;
    }();
    std::vector<DrawnCell> drawn;
    for (size_t column = 0; column < cells.size(); ++column) {
        ExportSettings settings;
        settings.background = ExportBackground::solidColor(QColor(70, 70, 80));
        settings.padding = 0.1;
        settings.sourcePreviewWidth = cell.width();
        settings.sourcePreviewHeight = cell.height();
        Annotation a = baseAnnotation(type);
        // Runs before the annotation joins the settings, so a changed type or time is what gets
        // drawn.
        cells[column].setUp(a);
        settings.keyboardTrackData = KeyboardTrackData{};
        ExportFrameState plain = testing::exportFrame(testing::solidPicture({1440, 900}, QColor(200, 200, 205)),
                                                      cell, settings);
        // Made before the annotation is pushed, so this is the same frame without it, at the same
        // time.
        plain.time = 2;
        settings.annotations.push_back(a);
        ExportFrameState frame = testing::exportFrame(testing::solidPicture({1440, 900}, QColor(200, 200, 205)),
                                                      cell, settings);
        frame.time = 2;
        frame.cameraFrames[a.id] = camera;
        DrawnCell result{ExportFrameView(frame).render(), {}};
        const QImage without = ExportFrameView(plain).render();
        // A pixel counts as changed when its red, green and blue differences sum past 12; (200,
        // 200, 205) against (205, 204, 210) sums 14 and counts.
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const QRgb p = result.image.pixel(x, y), q = without.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12)
                    result.changed |= QRect(x, y, 1, 1);
            }
        }
        // Cells tile the sheet without gaps: row 2, column 3 starts at (1680, 700).
        const QRectF target(QPointF(double(column) * cell.width(), double(row) * cell.height()), cell);
        painter.drawImage(target.topLeft(), result.image);
        painter.setPen(Qt::black);
        // Inset 6 right and 4 down from the cell's corner.
        painter.drawText(target.adjusted(6, 4, 0, 0), cells[column].title);
        drawn.push_back(std::move(result));
    }
    return drawn;
}

// Scans the area with inclusive bounds and returns at the first pixel within `tolerance` on each
// channel; a null area runs no loop and gives false.
bool hasColour(const QImage& image, const QRect& area, QColor colour, int tolerance) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance &&
                std::abs(qBlue(p) - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// Every annotation kind in every style, as the export draws them, for a
// person to judge.
TEST(ExportFrameAnnotationSheet, EveryKindAndStyle) {
    using Cells = std::vector<SheetCell>;
    // The checks reach cells by row index (0 text, 2 arrows, 3 overlays, 4 masks, 6 cameras), so
    // the order of these pushes matters.
    std::vector<std::pair<AnnotationType, Cells>> rows;
    Cells text;
    for (TextAnnotationStyle style : enumCases<TextAnnotationStyle>()) {
        text.push_back({enumText(style), [style](Annotation& a) {
                            a.textStyle = style;
                            // The step holds one digit for the height check, and the code style is
                            // given markup, which shows as plain characters.
                            if (style == TextAnnotationStyle::step) a.text = QStringLiteral("3");
                            if (style == TextAnnotationStyle::code) a.text = QStringLiteral("make <img src=x>");
                            if (style == TextAnnotationStyle::branding) a.text.clear();
                        }});
    }
    // Every row's AnnotationType is the type its cells start from in baseAnnotation.
    rows.emplace_back(AnnotationType::text, text);
    Cells branding;
    for (BrandingWatermarkStyle style : enumCases<BrandingWatermarkStyle>()) {
        branding.push_back({QStringLiteral("Branding ") + enumText(style),
                            [style](Annotation& a) {
                                a.textStyle = TextAnnotationStyle::branding;
                                a.brandingStyle = style;
                                a.text = QStringLiteral("Recorded with Acme");
                                a.backgroundColor = QColor(20, 20, 24, 230);
                            }});
    }
    // Branding uses the text type in its branding style, with a nearly opaque dark background.
    rows.emplace_back(AnnotationType::text, branding);
    Cells arrows;
    for (ArrowAnnotationStyle style : enumCases<ArrowAnnotationStyle>()) {
        arrows.push_back({enumText(style), [style](Annotation& a) {
                              a.arrowStyle = style;
                              a.arrowStart = {0.25, 0.3};
                              a.arrowEnd = {0.7, 0.65};
                              a.text = QStringLiteral("2");
                          }});
    }
    rows.emplace_back(AnnotationType::arrow, arrows);
    Cells overlays;
    for (OverlayShapeStyle style : enumCases<OverlayShapeStyle>()) {
        overlays.push_back({enumText(style), [style](Annotation& a) {
                                a.overlayStyle = style;
                                a.overlaySize = {240, 150};
                            }});
    }
    // One more cell than the enum's styles: an orange picture overlay, checked by its colour.
    overlays.push_back({QStringLiteral("Picture"), [](Annotation& a) {
                            QImage picture(200, 120, QImage::Format_RGB32);
                            picture.fill(QColor(250, 120, 40));
                            a.image = picture;
                        }});
    rows.emplace_back(AnnotationType::overlay, overlays);
    Cells masks;
    for (PrivacyMaskStyle style : enumCases<PrivacyMaskStyle>()) {
        masks.push_back({enumText(style), [style](Annotation& a) {
                             a.privacyMaskStyle = style;
                             a.privacyMaskColor = QColor(40, 40, 60);
                             a.overlaySize = {300, 180};
                             a.privacyMaskCornerRadius = 16;
                             if (style == PrivacyMaskStyle::image) {
                                 QImage picture(100, 100, QImage::Format_RGB32);
                                 picture.fill(QColor(120, 180, 250));
                                 a.image = picture;
                             }
                         }});
    }
    // These two cells replace the mask type with drawBox; the rounded one starts 0.3 s before the
    // drawn time 2.
    masks.push_back({QStringLiteral("Box"), [](Annotation& a) { a.type = AnnotationType::drawBox; }});
    masks.push_back({QStringLiteral("Rounded box half drawn"), [](Annotation& a) {
                         a.type = AnnotationType::drawBox;
                         a.drawBoxStyle = DrawBoxStyle::roundedRect;
                         a.startTime = 1.7;
                     }});
    rows.emplace_back(AnnotationType::privacyMask, masks);
    Cells keys;
    // Key styles are plain integers here, named in the titles by number.
    for (int style : {0, 1, 2}) {
        keys.push_back({QStringLiteral("Keys style %1").arg(style), [style](Annotation& a) {
                            a.keyStyle = style;
                            a.keys = {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("K")};
                        }});
    }
    // The placement check skips the spotlight by this title.
    keys.push_back({QStringLiteral("Spotlight"), [](Annotation& a) { a.type = AnnotationType::spotlight; }});
    rows.emplace_back(AnnotationType::keystroke, keys);
    Cells cameras;
    for (CameraShapeStyle shape : enumCases<CameraShapeStyle>()) {
        cameras.push_back({QStringLiteral("Camera ") + enumText(shape),
                           [shape](Annotation& a) {
                               a.cameraShape = shape;
                               a.cameraDisplayMode = CameraDisplayMode::pip;
                               a.overlaySize = {220, 160};
                               a.cameraBorderWidth = 4;
                           }});
    }
    // The placement check skips cells titled "Camera Full" and "Camera Left", which these titles
    // must match to be skipped.
    for (CameraDisplayMode mode : {CameraDisplayMode::fullScreen, CameraDisplayMode::halfLeft}) {
        cameras.push_back({QStringLiteral("Camera ") + enumText(mode),
                           [mode](Annotation& a) {
                               a.cameraDisplayMode = mode;
                               a.cameraShape = CameraShapeStyle::rounded;
                           }});
    }
    rows.emplace_back(AnnotationType::camera, cameras);

    size_t columns = 0;
    // The sheet is as wide as the longest row; shorter rows leave white cells on the right.
    for (const auto& row : rows) columns = std::max(columns, row.second.size());
    const QSize cell(560, 350);
    // Seven rows of 350 make 2450 pixels of height; five columns would make 2800 of width.
    QImage sheet(cell.width() * int(columns), cell.height() * int(rows.size()), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    std::vector<std::vector<DrawnCell>> drawn;
    for (size_t row = 0; row < rows.size(); ++row)
        drawn.push_back(drawRow(painter, int(row), rows[row].first, rows[row].second, cell));
    // Ends painting so the sheet is complete before it is saved.
    painter.end();
    const std::filesystem::path folder = testing::testOutputDirectory();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(sheet.save(QString::fromStdString((folder / "export_frame_annotations.png").string())));

    // A few pixels per look, so that a look that breaks fails here: every
    // cell shows its annotation, the placed kinds about their point in the
    // cell's middle, each in its own colours.
    const QPoint middle(cell.width() / 2, cell.height() / 2);
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < drawn[row].size(); ++column) {
            SCOPED_TRACE(rows[row].second[column].title.toStdString());
            const DrawnCell& c = drawn[row][column];
            ASSERT_FALSE(c.changed.isNull()) << "nothing drawn";
            // Arrows, the spotlight and full or half-frame cameras are not placed about the
            // annotation's point, so their boxes are not expected at the cell's middle.
            const bool placed = rows[row].first != AnnotationType::arrow &&
                                rows[row].second[column].title != "Spotlight" &&
                                rows[row].second[column].title != "Camera Full" &&
                                rows[row].second[column].title != "Camera Left";
            if (placed) {
                // Within 16 pixels of (280, 175), the middle of a 560 × 350 cell.
                EXPECT_NEAR(c.changed.center().x(), middle.x(), 16);
                EXPECT_NEAR(c.changed.center().y(), middle.y(), 16);
            }
        }
    }
    // On a missing title it records a failure and returns the row's first cell, so the remaining
    // checks still run.
    const auto cellOf = [&](size_t row, QStringView title) -> const DrawnCell& {
        for (size_t column = 0; column < rows[row].second.size(); ++column)
            if (rows[row].second[column].title == title) return drawn[row][column];
        ADD_FAILURE() << "no cell " << title.toString().toStdString();
        return drawn[row][0];
    };
    const QColor blue(30, 90, 220);
    // Each boxed text style must show its blue background within 6 per channel somewhere in its
    // changed area.
    for (const char* boxed : {"Callout", "Label", "Tip", "Step", "Highlight"})
        EXPECT_TRUE(hasColour(cellOf(0, QString::fromLatin1(boxed)).image, cellOf(0, QString::fromLatin1(boxed)).changed,
                              blue, 6))
            << boxed << ": its background colour";
    EXPECT_TRUE(hasColour(cellOf(0, u"Code").image, cellOf(0, u"Code").changed, QColor(26, 26, 31), 4))
        << "code: its own dark box";
    // The step's "3" is a circle of the least size max(34, 1.45 × 28).
    EXPECT_NEAR(cellOf(0, u"Step").changed.height(), 1.45 * 28, 12);
    // Arrows reach from their start to their end (0.25, 0.3 to 0.7, 0.65 of
    // the preview, here the cell).
    for (const DrawnCell& arrow : drawn[2]) {
        // 0.25 × 560 + 12 is 152 and 0.7 × 560 − 12 is 380, so each arrow's box must span at least
        // 152 to 380 across.
        EXPECT_LE(arrow.changed.left(), 0.25 * cell.width() + 12);
        EXPECT_GE(arrow.changed.right(), 0.7 * cell.width() - 12);
    }
    EXPECT_TRUE(hasColour(cellOf(3, u"Picture").image, cellOf(3, u"Picture").changed, QColor(250, 120, 40), 6));
    // A solid mask hides the video under its colour at the mask's middle.
    const DrawnCell& solid = cellOf(4, u"Solid");
    // No pixel of the 40 × 40 square about the middle may be close to the video's grey.
    EXPECT_FALSE(hasColour(solid.image, QRect(middle - QPoint(20, 20), QSize(40, 40)), QColor(200, 200, 205), 10));
    // The picture-in-picture cameras show the camera picture in the middle.
    for (const char* shape : {"Camera Circle", "Camera Rect", "Camera Rounded"})
        EXPECT_TRUE(hasColour(cellOf(6, QString::fromLatin1(shape)).image, QRect(middle - QPoint(40, 40), QSize(80, 80)),
                              QColor(240, 200, 170), 8))
            << shape;
}

}  // namespace
}  // namespace kestrova
