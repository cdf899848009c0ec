#include "project/dual_video_settings.h"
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
        }
    }
    painter.end();
    save(sheet, "export_frame_device_models.png");
}

// Every dual-video layout (columns): plain panes, the phone in a device frame,
// and a frame without the phone's picture (rows).
TEST(ExportFrameSheet, EveryDualVideoLayout) {
    const auto layouts = enumCases<DualVideoLayout>();
    const QSize cell(480, 270);
    QImage sheet(cell.width() * int(layouts.size()), cell.height() * 3, QImage::Format_RGB32);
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
        }
    }
    painter.end();
    save(sheet, "export_frame_dual_layouts.png");
}

}  // namespace
}  // namespace kestrova
