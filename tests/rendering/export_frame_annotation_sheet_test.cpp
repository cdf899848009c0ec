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
    QString title;
    std::function<void(Annotation&)> setUp;
};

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

void drawRow(QPainter& painter, int row, AnnotationType type, const std::vector<SheetCell>& cells, QSize cell) {
    const QImage camera = [] {
        QImage image(320, 240, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(60, 140, 90));
        p.setBrush(QColor(240, 200, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(160, 130), 60, 75);
        return image;
    }();
    for (size_t column = 0; column < cells.size(); ++column) {
        ExportSettings settings;
        settings.background = ExportBackground::solidColor(QColor(70, 70, 80));
        settings.padding = 0.1;
        settings.sourcePreviewWidth = cell.width();
        settings.sourcePreviewHeight = cell.height();
        Annotation a = baseAnnotation(type);
        cells[column].setUp(a);
        settings.keyboardTrackData = KeyboardTrackData{};
        settings.annotations.push_back(a);
        ExportFrameState frame = testing::exportFrame(testing::solidPicture({1440, 900}, QColor(200, 200, 205)),
                                                      cell, settings);
        frame.time = 2;
        frame.cameraFrames[a.id] = camera;
        const QRectF target(QPointF(double(column) * cell.width(), double(row) * cell.height()), cell);
        renderFrame(frame, painter, target);
        painter.setPen(Qt::black);
        painter.drawText(target.adjusted(6, 4, 0, 0), cells[column].title);
    }
}

// Every annotation kind in every style, as the export draws them, for a
// person to judge.
TEST(ExportFrameAnnotationSheet, EveryKindAndStyle) {
    using Cells = std::vector<SheetCell>;
    std::vector<std::pair<AnnotationType, Cells>> rows;
    Cells text;
    for (TextAnnotationStyle style : enumCases<TextAnnotationStyle>()) {
        text.push_back({enumText(style), [style](Annotation& a) {
                            a.textStyle = style;
                            if (style == TextAnnotationStyle::step) a.text = QStringLiteral("3");
                            if (style == TextAnnotationStyle::code) a.text = QStringLiteral("make <img src=x>");
                            if (style == TextAnnotationStyle::branding) a.text.clear();
                        }});
    }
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
    masks.push_back({QStringLiteral("Box"), [](Annotation& a) { a.type = AnnotationType::drawBox; }});
    masks.push_back({QStringLiteral("Rounded box half drawn"), [](Annotation& a) {
                         a.type = AnnotationType::drawBox;
                         a.drawBoxStyle = DrawBoxStyle::roundedRect;
                         a.startTime = 1.7;
                     }});
    rows.emplace_back(AnnotationType::privacyMask, masks);
    Cells keys;
    for (int style : {0, 1, 2}) {
        keys.push_back({QStringLiteral("Keys style %1").arg(style), [style](Annotation& a) {
                            a.keyStyle = style;
                            a.keys = {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("K")};
                        }});
    }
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
    for (CameraDisplayMode mode : {CameraDisplayMode::fullScreen, CameraDisplayMode::halfLeft}) {
        cameras.push_back({QStringLiteral("Camera ") + enumText(mode),
                           [mode](Annotation& a) {
                               a.cameraDisplayMode = mode;
                               a.cameraShape = CameraShapeStyle::rounded;
                           }});
    }
    rows.emplace_back(AnnotationType::camera, cameras);

    size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.second.size());
    const QSize cell(560, 350);
    QImage sheet(cell.width() * int(columns), cell.height() * int(rows.size()), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t row = 0; row < rows.size(); ++row) drawRow(painter, int(row), rows[row].first, rows[row].second, cell);
    painter.end();
    const std::filesystem::path folder = testing::testOutputDirectory();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(sheet.save(QString::fromStdString((folder / "export_frame_annotations.png").string())));
}

}  // namespace
}  // namespace kestrova
