#include "export/export_destination.h"
#include "export/export_error.h"
#include "export/video_exporter.h"
#include "export_fixtures.h"
#include "platform/media/media_error.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Exports with the temporary folder at `temporary`.
class ExportFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::GeneratedMovie movie;
        movie.width = 320;
        movie.height = 180;
        movie.frames = 60;
        movie.toneFrom = 0;
        source_ = folder() / "Take.mp4";
        testing::writeGeneratedMovie(source_, movie);
    }

    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    bool exportFolderIsEmpty() const { return temporary_.exportLeftovers().empty(); }
    // Settings that make the export draw and encode its frames.
    static ExportSettings drawnSettings() {
        ExportSettings settings;
        settings.background = ExportBackground::solidColor(Qt::darkGray);
        settings.padding = 0.1;
        settings.frameRate = 30;
        return settings;
    }

    QTemporaryDir dir_;
    testing::ScopedTemporaryFolder temporary_{folder() / "tmp"};
    fs::path source_;
};

TEST_F(ExportFaultsTest, ADestinationThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    const std::string before = contentsOf(source_);
    const fs::path sound = folder() / "Sound.wav";
    testing::writeWav(sound, std::vector<int16_t>(9600, 0));
    fs::create_directories(folder() / "linked");
    fs::create_symlink(source_, folder() / "linked" / "Take.mp4");
    const fs::path sameThroughDots = folder() / "linked" / ".." / "Take.mp4";

    ExportSettings withSound = drawnSettings();
    withSound.backgroundSoundURL = sound;
    const std::pair<fs::path, ExportSettings> cases[] = {
        {source_, drawnSettings()},
        {sameThroughDots, drawnSettings()},
        {folder() / "linked" / "Take.mp4", drawnSettings()},
        {source_, ExportSettings{}},  // a passthrough copy would have removed it first
        {sound, withSound},
    };
    for (const auto& [destination, settings] : cases) {
        VideoExporter exporter(source_, destination, settings);
        try {
            exporter.exportMovie();
            ADD_FAILURE() << destination << " was accepted";
        } catch (const ExportException& error) {
            EXPECT_EQ(error.error(), ExportError::destinationIsInput) << destination;
        }
    }
    EXPECT_EQ(contentsOf(source_), before);
    EXPECT_EQ(fs::file_size(sound), 44u + 9600 * 2);
    EXPECT_TRUE(exportFolderIsEmpty());
}

// The size above which files written by this process fail, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(ExportFaultsTest, AFailingWriterEndsTheExportWithItsErrorAndLeavesNothing) {
    // Without sound: the frame writer is the last to write.
    ExportSettings settings = drawnSettings();
    settings.includeAudio = false;
    const fs::path whole = folder() / "Whole.mp4";
    VideoExporter(source_, whole, settings).exportMovie();
    const fs::path destination = folder() / "Out.mp4";
    std::ofstream(destination) << "an earlier export";
    std::optional<std::string> failure;
    {
        // The disk fills up half way through the movie.
        FileSizeLimit full(fs::file_size(whole) / 2);
        VideoExporter exporter(source_, destination, settings);
        try {
            exporter.exportMovie();
        } catch (const platform::MediaError& error) {
            failure = error.what();
        }
    }
    ASSERT_TRUE(failure) << "the export reported success";
    EXPECT_NE(failure->find("Cannot write"), std::string::npos) << *failure;
    EXPECT_EQ(contentsOf(destination), "an earlier export");
    EXPECT_TRUE(exportFolderIsEmpty());
}

TEST_F(ExportFaultsTest, AnUnreadableRecordingIsAnErrorNotAShortMovie) {
    // Half of the recording's picture data overwritten.
    {
        std::fstream file(source_, std::ios::in | std::ios::out | std::ios::binary);
        const auto size = fs::file_size(source_);
        file.seekp(std::streamoff(size / 4));
        const std::string garbage(size / 2, '\x5a');
        file.write(garbage.data(), std::streamsize(garbage.size()));
    }
    const fs::path destination = folder() / "Out.mp4";
    VideoExporter exporter(source_, destination, drawnSettings());
    EXPECT_THROW(exporter.exportMovie(), platform::MediaError);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(exportFolderIsEmpty());
}

TEST_F(ExportFaultsTest, TheFinishedMovieMovesIntoPlaceAcrossFileSystems) {
    struct stat shm {}, here {};
    if (stat("/dev/shm", &shm) != 0 || stat(folder().c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
        GTEST_SKIP() << "no second file system to render on";
    }
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/kestrova-export-XXXXXX"));
    temporary_.moveTo(fs::path(elsewhere.path().toStdString()));
    const fs::path destination = folder() / "Out.mp4";
    std::ofstream(destination) << "an earlier export";
    VideoExporter exporter(source_, destination, drawnSettings());
    exporter.exportMovie();
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
    ASSERT_GE(frames.size(), 60u);
    EXPECT_EQ(testing::frameIndexOf(frames.back()), 59);
    EXPECT_TRUE(exportFolderIsEmpty());
    for (const auto& entry : fs::directory_iterator(folder())) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
}

TEST_F(ExportFaultsTest, TemporaryRendersAreNamedAfterTheDestination) {
    ExportDestination destination(folder() / "Demo.mp4", VideoContainer::mp4);
    const fs::path render = destination.temporaryRenderURL();
    EXPECT_EQ(render.parent_path(), temporary_.exportFolder());
    const QString name = QString::fromStdString(render.filename().string());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Demo_render_[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.mp4$"))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    ExportDestination quickTime(folder() / "Demo", VideoContainer::mov);
    EXPECT_EQ(quickTime.temporaryRenderURL().extension(), ".mov");
}

}  // namespace
}  // namespace kestrova
