#include "project/dual_video_settings.h"
#include "rendering/exact/dual_video_arrangement.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_frame_fixtures.h"

#include "support/test_environment.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::exportFrame;

ExportSettings sheetSettings() {
    ExportSettings settings;
    settings.background = ExportBackground::gradient({QColor(255, 150, 60), QColor(110, 50, 190)}, 0);
    settings.padding = 0.15;
    settings.cornerRadius = 10;
    return settings;
}

double luminance(QRgb p) { return 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p); }

bool near(QRgb p, QColor c, int tolerance) {
    return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
           std::abs(qBlue(p) - c.blue()) <= tolerance;
}

// Along the row through `screen`'s middle, from the screen's left edge out to
// the canvas behind: the pixels of whatever lies between (the bezel), as
// their count and the luminance of the brightest (the metal rim).
struct Band {
    int width = 0;
    double luminance = 0;
};
Band bandLeftOf(const QImage& sheet, const QRect& screen, int cellLeft) {
    const int y = screen.center().y();
    const QRgb behind = sheet.pixel(cellLeft + 2, y);
    Band band;
    for (int x = screen.left() - 2; x > cellLeft + 2; --x) {
        const QRgb p = sheet.pixel(x, y);
        if (std::abs(luminance(p) - luminance(behind)) < 30 && std::abs(qRed(p) - qRed(behind)) < 40) break;
        ++band.width;
        band.luminance = std::max(band.luminance, luminance(p));
    }
    return band;
}

void save(const QImage& sheet, const char* name) {
    const std::filesystem::path folder = testing::testOutputDirectory();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(sheet.save(QString::fromStdString((folder / name).string())));
}

// Every device model in every finish, as the export draws them: one row per
// finish, one column per model, for a person to judge.
TEST(ExportFrameSheet, EveryDeviceModelAndFinish) {
    const auto models = enumCases<DeviceFrameType>();
    const auto finishes = enumCases<DeviceFrameColor>();
    const QSize cell(300, 400);
    QImage sheet(cell.width() * int(models.size()), cell.height() * int(finishes.size()), QImage::Format_RGB32);
    std::vector<std::vector<QRect>> screens(finishes.size(), std::vector<QRect>(models.size()));
    QPainter painter(&sheet);
    for (size_t row = 0; row < finishes.size(); ++row) {
        for (size_t column = 0; column < models.size(); ++column) {
            ExportSettings settings = sheetSettings();
            settings.deviceFrameType = models[column];
            settings.deviceFrameColor = finishes[row];
            const DeviceFrameType model = models[column];
            const bool tablet = model == DeviceFrameType::ipadPro13 || model == DeviceFrameType::ipadMini;
            const ExportFrameState frame =
                exportFrame(testing::coordinatePicture(tablet ? QSize(1024, 1366) : QSize(430, 932)), cell, settings);
            renderFrame(frame, painter, QRectF(QPointF(column * cell.width(), row * cell.height()), cell));
            screens[row][column] = ExportFrameView(frame).layout().videoRect.toAlignedRect().translated(
                int(column) * cell.width(), int(row) * cell.height());
        }
    }
    painter.end();
    save(sheet, "export_frame_device_models.png");

    for (size_t column = 0; column < models.size(); ++column) {
        SCOPED_TRACE(enumText(models[column]).toStdString());
        std::vector<Band> bands;
        for (size_t row = 0; row < finishes.size(); ++row) {
            const QRect screen = screens[row][column];
            // The screen shows the recording: the picture's middle colour.
            EXPECT_TRUE(near(sheet.pixel(screen.center()), QColor(128, 128, 64), 24)) << enumText(finishes[row]).toStdString();
            bands.push_back(bandLeftOf(sheet, screen, int(column) * cell.width()));
        }
        if (models[column] == DeviceFrameType::none) {
            for (const Band& band : bands) EXPECT_LE(band.width, 3) << "no bezel";
            continue;
        }
        // A bezel of the finish around the screen: its rim lighter in the
        // titaniums than in space black.
        for (const Band& band : bands) EXPECT_GE(band.width, 1);
        // The iPad mini's rim is under 3 pixels at this size, too thin to
        // read beside its dark border.
        if (models[column] == DeviceFrameType::ipadMini) continue;
        const auto finish = [&](DeviceFrameColor color) { return bands[size_t(color)].luminance; };
        EXPECT_GT(finish(DeviceFrameColor::naturalTitanium), finish(DeviceFrameColor::spaceBlack));
        EXPECT_GT(finish(DeviceFrameColor::slateTitanium), finish(DeviceFrameColor::spaceBlack));
    }
}

// Every dual-video layout (columns): plain panes, the phone in a device frame,
// and a frame without the phone's picture (rows).
TEST(ExportFrameSheet, EveryDualVideoLayout) {
    const auto layouts = enumCases<DualVideoLayout>();
    const QSize cell(480, 270);
    QImage sheet(cell.width() * int(layouts.size()), cell.height() * 3, QImage::Format_RGB32);
    std::vector<std::vector<std::pair<DualVideoArrangement, QPointF>>> arrangements(3);
    QPainter painter(&sheet);
    for (int row = 0; row < 3; ++row) {
        for (size_t column = 0; column < layouts.size(); ++column) {
            DualVideoSettings dual;
            dual.layout = layouts[column];
            dual.pipCustomPosition = QPointF(0.85, 0.8);
            dual.pipBorderWidth = 2;
            dual.iosDeviceFrameType = row == 1 ? DeviceFrameType::iphone17Pro : DeviceFrameType::none;
            ExportSettings settings = sheetSettings();
            settings.dualVideoSettings = dual;
            ExportFrameState frame = exportFrame(testing::coordinatePicture({1920, 1080}), cell, settings);
            if (row != 2) frame.secondaryVideoImage = testing::coordinatePicture({430, 932});
            renderFrame(frame, painter, QRectF(QPointF(column * cell.width(), row * cell.height()), cell));
            const QRectF window = ExportFrameView(frame).layout().videoRect;
            arrangements[size_t(row)].push_back(
                {arrangeDualVideo(dual, window.size(), 0), window.topLeft() + QPointF(column * cell.width(), row * cell.height())});
        }
    }
    painter.end();
    save(sheet, "export_frame_dual_layouts.png");

    for (size_t column = 0; column < layouts.size(); ++column) {
        SCOPED_TRACE(enumText(layouts[column]).toStdString());
        for (int row = 0; row < 3; ++row) {
            const auto& [arrangement, origin] = arrangements[size_t(row)][column];
            const auto at = [&](QPointF point) { return sheet.pixel((point + origin).toPoint()); };
            // Where the phone lies without its picture: black; with it, the
            // picture (a plain pane) or the device around it.
            std::vector<DualVideoPane> panes = arrangement.panes;
            if (arrangement.pictureInPicture) panes.push_back(arrangement.pictureInPicture->pane);
            for (const DualVideoPane& pane : panes) {
                const QRgb middle = at(pane.rect.center());
                if (pane.source == DualVideoSource::ios && row == 2) {
                    EXPECT_TRUE(near(middle, Qt::black, 4)) << "row " << row;
                } else {
                    EXPECT_FALSE(near(middle, Qt::black, 4)) << "row " << row;
                }
            }
            // Side by side: a divider unlike the panes on either side, its
            // white handle in its middle.
            if (arrangement.divider) {
                const QRectF bar = *arrangement.divider;
                const QRgb divider = at(QPointF(bar.center().x(), bar.top() + 10));
                EXPECT_NE(divider, at(QPointF(bar.left() - 6, bar.top() + 10))) << "row " << row;
                EXPECT_NE(divider, at(QPointF(bar.right() + 6, bar.top() + 10))) << "row " << row;
                EXPECT_GT(qGray(at(bar.center())), qGray(divider)) << "the handle, row " << row;
            }
        }
    }
}

}  // namespace
}  // namespace kestrova
