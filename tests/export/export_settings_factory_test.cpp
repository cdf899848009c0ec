/*
 * Checks the functions that turn the editor's state and the user's export choices into
 * ExportSettings. makeExportSettings and makeExportBackground read an EditorViewModel, and
 * applyExportOptions layers ExportOptions on top. sanitizedGifFrameRate bounds the GIF rate, and
 * defaultExportOptions reads AppPreferences. Each test builds the inputs, calls the function and
 * compares fields.
 */
#include "export/export_settings_factory.h"

#include "editor/model/editor_view_model.h"
#include "platform/core/login_item.h"
#include "platform/core/user_defaults.h"
#include "records/app_preferences.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

// Gives each annotation a fresh id, so the tests can tell them apart after filtering.
Annotation annotationOf(AnnotationType type) {
    Annotation annotation;
    annotation.id = QUuid::createUuid();
    annotation.type = type;
    return annotation;
}

TEST(ExportSettingsFactory, SnapshotsTheEditorsState) {
    EditorViewModel model;
    model.setBackgroundPadding(20);
    model.setBackgroundSoundVolume(1.5);
    model.setCanvasAspectRatio(CaptureAspectRatio::ratio9x16);
    const Annotation text = annotationOf(AnnotationType::text);
    const Annotation camera = annotationOf(AnnotationType::camera);
    const Annotation arrow = annotationOf(AnnotationType::arrow);
    model.setAnnotations({text, camera, arrow});
    model.setIncludeCameraOverlay(false);
    EditSegment trim{QUuid::createUuid(), SegmentType::trim, 4, 5};
    EditSegment lateZoom{QUuid::createUuid(), SegmentType::zoom, 3, 4};
    EditSegment earlyZoom{QUuid::createUuid(), SegmentType::zoom, 1, 2};
    // Zooms go in late-first with a trim between them; the settings are expected to hold them
    // split by type and sorted by start.
    model.setSegments({lateZoom, trim, earlyZoom});
    model.setMarkers({{QUuid::createUuid(), 9, "Later"}, {QUuid::createUuid(), 2, "Earlier"}});
    model.setCustomBackgroundSoundURL(std::filesystem::path("/sounds/own.wav"));
    model.setBackgroundSoundPreset(BackgroundSoundPreset::calm);

    const ExportSettings settings = makeExportSettings(model, 1280, 800);
    // The model's padding of 20 becomes 0.2, a volume of 1.5 is clamped to 1.0, and 9:16 gives
    // 0.5625.
    EXPECT_DOUBLE_EQ(settings.padding, 0.2);
    EXPECT_EQ(settings.backgroundSoundVolume, 1.0);
    EXPECT_DOUBLE_EQ(*settings.canvasAspectRatio, 0.5625);
    // Of text, camera and arrow, only text and arrow remain, in their given order, with the camera
    // overlay turned off.
    ASSERT_EQ(settings.annotations.size(), 2u);
    EXPECT_EQ(settings.annotations[0].id, text.id);
    EXPECT_EQ(settings.annotations[1].id, arrow.id);
    ASSERT_EQ(settings.zoomSegments.size(), 2u);
    EXPECT_EQ(settings.zoomSegments[0].id, earlyZoom.id);
    ASSERT_EQ(settings.trimSegments.size(), 1u);
    // Markers keep the order they were set in, so Later, given first, stays first even though its
    // time is later.
    EXPECT_EQ(settings.markers[0].title, "Later");
    // The user's own sound wins over a preset.
    EXPECT_EQ(settings.backgroundSoundURL, std::filesystem::path("/sounds/own.wav"));
    EXPECT_EQ(settings.sourcePreviewWidth, 1280);
    EXPECT_EQ(settings.cornerRadius, 12);

    model.setBackgroundSoundVolume(-0.2);
    model.setCanvasAspectRatio(CaptureAspectRatio::original);
    // A volume below 0 clamps to 0.0, the original aspect leaves canvasAspectRatio empty, and zero
    // preview sizes are accepted.
    const ExportSettings quiet = makeExportSettings(model, 0, 0);
    EXPECT_EQ(quiet.backgroundSoundVolume, 0.0);
    EXPECT_FALSE(quiet.canvasAspectRatio);
}

TEST(ExportSettingsFactory, ACompanionVideoMakesADualRecording) {
    testing::ScopedXdgHome home;
    EditorViewModel model;
    // The main file need not exist; only the companion with the _ios name is looked for on disk.
    model.setMainVideoURL(home.root() / "Take_mac.mp4");
    ExportSettings settings = makeExportSettings(model, 0, 0);
    EXPECT_FALSE(settings.secondaryVideoURL);
    EXPECT_FALSE(settings.dualVideoSettings);
    // One byte is enough, since the companion is found by its name and its existence.
    std::ofstream(home.root() / "Take_ios.mp4") << "x";
    settings = makeExportSettings(model, 0, 0);
    EXPECT_EQ(settings.secondaryVideoURL, home.root() / "Take_ios.mp4");
    EXPECT_TRUE(settings.dualVideoSettings);
}

TEST(ExportSettingsFactory, WallpaperNamesAreLookedUpNeverOpened) {
    EditorViewModel model;
    model.setBackgroundType(BackgroundType::image);
    // wallpaper_1 and wallpaper_18 bound the built-in set, and each must load a non-null image.
    for (const QString& name : {QStringLiteral("wallpaper_1"), QStringLiteral("wallpaper_18")}) {
        model.setSelectedWallpaper(name);
        const ExportBackground background = makeExportBackground(model);
        ASSERT_TRUE(std::holds_alternative<ExportBackground::Image>(background.value())) << name.toStdString();
        EXPECT_FALSE(std::get<ExportBackground::Image>(background.value()).image.isNull());
    }
    // Names outside the built-in set are no background, even when a file of
    // that name exists.
    testing::ScopedXdgHome home;
    const QString planted = QString::fromStdString((home.root() / "planted.png").string());
    QImage(8, 8, QImage::Format_RGB32).save(planted);
    // Out-of-range numbers, a leading zero, custom without an image, an absolute path to a real
    // file and a relative path all give no background.
    for (const QString& name : {QStringLiteral("wallpaper_19"), QStringLiteral("wallpaper_0"),
                                QStringLiteral("wallpaper_01"), QStringLiteral("custom"), planted,
                                QStringLiteral("../wallpaper_1")}) {
        model.setSelectedWallpaper(name);
        EXPECT_TRUE(makeExportBackground(model).isNone()) << name.toStdString();
    }
    // custom with an image set does give an image background.
    model.setSelectedWallpaper(QStringLiteral("custom"));
    model.setCustomImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(std::holds_alternative<ExportBackground::Image>(makeExportBackground(model).value()));
    model.setBackgroundType(BackgroundType::gradient);
    // Switching to a gradient background gives a 45° gradient in the model's selected colours.
    const auto gradient = std::get<ExportBackground::Gradient>(makeExportBackground(model).value());
    EXPECT_EQ(gradient.angle, 45);
    EXPECT_EQ(gradient.colors, model.selectedGradient().colors);
}

TEST(ExportSettingsFactory, OptionsChooseSizeRateAndFormat) {
    ExportSettings settings;
    ExportOptions options;
    options.videoQuality = ExportQuality::original;
    options.videoFrameRate = ExportFrameRate::fps24;
    options.videoContainer = VideoContainer::mov;
    options.videoCodec = VideoCodec::hevc;
    applyExportOptions(settings, options);
    // Original keeps the source's size and sets no target.
    EXPECT_FALSE(settings.targetResolution);
    EXPECT_TRUE(settings.preserveSourceResolution);
    EXPECT_EQ(settings.frameRate, 24);
    EXPECT_EQ(settings.videoFileType, VideoContainer::mov);
    EXPECT_TRUE(settings.useHEVC);

    options.videoQuality = ExportQuality::low720p;
    applyExportOptions(settings, options);
    EXPECT_EQ(settings.targetResolution, QSize(1280, 720));
    EXPECT_FALSE(settings.preserveSourceResolution);

    // GIF drops both size rules and uses the scale instead, and 14.5 FPS rounds to 15.
    options.format = ExportFormat::gif;
    options.gifQualityScale = 0.5;
    options.gifFPS = 14.5;
    applyExportOptions(settings, options);
    EXPECT_FALSE(settings.targetResolution);
    EXPECT_FALSE(settings.preserveSourceResolution);
    EXPECT_EQ(settings.outputScale, 0.5);
    EXPECT_EQ(settings.frameRate, 15);
}

TEST(ExportSettingsFactory, GifFrameRateIsTheRoundedValueAtLeastOne) {
    // Halves round up (0.5 → 1, 14.5 → 15), anything below 1 becomes 1, and huge values stop at
    // kHighestGifFrameRate. NaN or either infinity falls back to 15, so -∞ gives 15 while -3 gives
    // 1.
    const std::pair<double, int> cases[] = {
        {14.5, 15}, {14.49, 14}, {0.4, 1}, {0.5, 1}, {1.5, 2}, {0, 1}, {-3, 1}, {240, 240}, {60.4, 60}, {4, 4},
        {1e300, kHighestGifFrameRate},
        {std::numeric_limits<double>::quiet_NaN(), 15}, {std::numeric_limits<double>::infinity(), 15},
        {-std::numeric_limits<double>::infinity(), 15},
    };
    for (const auto& [given, used] : cases) EXPECT_EQ(sanitizedGifFrameRate(given), used) << given;
}

// A login item that does nothing and reports notRegistered, so AppPreferences can be built in a
// test.
class NoLoginItem : public platform::LoginItem {
public:
    void registerItem() override {}
    void unregisterItem() override {}
    platform::LoginItemStatus status() const override { return platform::LoginItemStatus::notRegistered; }
};

TEST(ExportSettingsFactory, DefaultOptionsComeFromThePreferences) {
    testing::ScopedXdgHome home;
    // Defaults are stored in a file under the scoped home, so the preferences set here stay inside
    // it.
    platform::UserDefaults defaults(home.root() / "defaults.json");
    NoLoginItem loginItem;
    AppPreferences preferences(defaults, loginItem);
    preferences.setDefaultExportFormat(ExportFormatOption::gif);
    preferences.setDefaultExportQuality(ExportQualityOption::high);
    preferences.setDefaultExportFrameRate(ExportFrameRate::fps60);
    const ExportOptions options = defaultExportOptions(preferences);
    // A GIF default still yields MP4 as the container, and the other fields keep their own
    // defaults.
    EXPECT_EQ(options.format, ExportFormat::gif);
    EXPECT_EQ(options.videoContainer, VideoContainer::mp4);
    EXPECT_EQ(options.videoQuality, ExportQuality::high4K);
    EXPECT_EQ(options.videoFrameRate, ExportFrameRate::fps60);
    EXPECT_EQ(options.videoCodec, VideoCodec::h264);
    EXPECT_EQ(options.gifLoop, GIFLoop::infinite);
    EXPECT_EQ(options.gifFPS, 15.0);

    // The mov format option sets the container to MOV.
    preferences.setDefaultExportFormat(ExportFormatOption::mov);
    EXPECT_EQ(defaultExportOptions(preferences).videoContainer, VideoContainer::mov);
}

}  // namespace
}  // namespace kestrova
