/*
 * Exercises the ways a movie or GIF export must fail: a destination that is one of its inputs or
 * lies inside a project package, a folder that cannot be written, a disk that fills up, a late
 * cancel, a failing writer and an unreadable recording. Each test starts from a generated 60-frame
 * recording in a fresh folder and runs VideoExporter or GIFExporter, often through runExport so a
 * progress callback can watch or cancel. It then checks the thrown ExportException or
 * platform::MediaError and its words. It also checks that an earlier file at the destination is
 * untouched and that the scoped temporary export folder holds no leftovers. FileSizeLimit and
 * MountedFolder stand in for full or read-only disks.
 */
#include "export/export_destination.h"
#include "export/export_error.h"
#include "export/gif_exporter.h"
#include "export/video_exporter.h"
#include "export_fixtures.h"
#include "platform/media/media_error.h"
#include "support/file_system_refusals.h"
#include "support/test_environment.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::MountedFolder;

// Reads the whole file as raw bytes, so tests can compare a file before and after an export byte
// for byte.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Exports with the temporary folder at `temporary`.
class ExportFaultsTest : public ::testing::Test {
protected:
    // Every test gets a 320×180 recording of 60 frames at folder()/Take.mp4, which serves as the
    // export's source.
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
    // Each test ends with this check, so a refused, cancelled or failed export is also shown to
    // remove its temporary renders.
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
    // Initialised after dir_ because members are built in declaration order and folder() reads
    // dir_; swapping the two lines would read an unbuilt directory.
    testing::ScopedTemporaryFolder temporary_{folder() / "tmp"};
    testing::ScopedXdgHome home_;  // keeps the record of written chapter files
    fs::path source_;
};

TEST_F(ExportFaultsTest, ADestinationThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    const std::string before = contentsOf(source_);
    const fs::path sound = folder() / "Sound.wav";
    testing::writeWav(sound, std::vector<int16_t>(9600, 0));
    fs::create_directories(folder() / "linked");
    fs::create_symlink(source_, folder() / "linked" / "Take.mp4");
    // Spelled differently from source_ but naming the same file, so the refusal cannot rest on
    // comparing path strings.
    const fs::path sameThroughDots = folder() / "linked" / ".." / "Take.mp4";

    ExportSettings withSound = drawnSettings();
    withSound.backgroundSoundURL = sound;
    // Each destination names the source or the background sound directly, through "..", or through
    // a symlink, under settings that either draw frames or copy them.
    const std::pair<fs::path, ExportSettings> cases[] = {
        {source_, drawnSettings()},
        {sameThroughDots, drawnSettings()},
        {folder() / "linked" / "Take.mp4", drawnSettings()},
        {source_, ExportSettings{}},  // a passthrough copy would have removed it first
        {sound, withSound},
    };
    for (const auto& [destination, settings] : cases) {
        // A fresh exporter per case, so no state carries over from the previous refusal.
        VideoExporter exporter(source_, destination, settings);
        try {
            exporter.exportMovie();
            ADD_FAILURE() << destination << " was accepted";
        } catch (const ExportException& error) {
            EXPECT_EQ(error.error(), ExportError::destinationIsInput) << destination;
        }
    }
    // The recording is byte-identical after all five attempts, so the refusal came before any
    // write.
    EXPECT_EQ(contentsOf(source_), before);
    // A 44-byte WAV header plus 9600 samples of 2 bytes: 19244 bytes, the size it was written
    // with.
    EXPECT_EQ(fs::file_size(sound), 44u + 9600 * 2);
    EXPECT_TRUE(exportFolderIsEmpty());
}

// Every file the project reads counts: its document and everything else in
// its package, the recording's tracks and the pictures its annotations name.
TEST_F(ExportFaultsTest, NoFileTheProjectReadsIsReplaced) {
    const fs::path package = folder() / "Demo.kestrova";
    fs::create_directories(package / "assets");
    std::ofstream(package / "project.json") << "{}";
    std::ofstream(folder() / "Take_mouse.json") << "{}";
    std::ofstream(folder() / "Take_keyboard.json") << "{}";
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    // The same green picture is saved once inside the package and once beside it, so both a
    // package asset and an outside file are covered.
    for (const fs::path& file : {package / "assets" / "picture.png", folder() / "outside.png"}) {
        ASSERT_TRUE(green.save(QString::fromStdString(file.string())));
    }
    ExportSettings settings = drawnSettings();
    settings.packageFolder = package;
    Annotation picture;
    picture.id = QUuid::createUuid();
    picture.type = AnnotationType::overlay;
    // Points outside the package, so the export must treat files its annotations name as inputs
    // even when the package does not hold them.
    picture.imagePath = folder() / "outside.png";
    picture.endTime = 1;
    settings.annotations = {picture};

    const fs::path inputs[] = {package / "project.json", package / "assets" / "picture.png",
                               folder() / "Take_mouse.json", folder() / "Take_keyboard.json",
                               folder() / "outside.png"};
    for (const fs::path& destination : inputs) {
        const std::string before = contentsOf(destination);
        for (const bool gif : {false, true}) {
            try {
                if (gif) {
                    GIFExporter(source_, destination, settings, GIFLoop::infinite).exportGif();
                } else {
                    VideoExporter(source_, destination, settings).exportMovie();
                }
                ADD_FAILURE() << destination << " was accepted";
            } catch (const ExportException& error) {
                EXPECT_EQ(error.error(), ExportError::destinationIsInput) << destination;
            }
        }
        // Checked after both the movie and the GIF attempt, so neither exporter may have touched
        // the file.
        EXPECT_EQ(contentsOf(destination), before) << destination;
    }
    EXPECT_TRUE(exportFolderIsEmpty());
}

// One export of the fixture's recording, movie or GIF; `onProgress` gets each
// progress value and a way to cancel the export.
void runExport(bool gif, const fs::path& source, const fs::path& destination, const ExportSettings& settings,
               const std::function<void(double, const std::function<void()>&)>& onProgress) {
    // The exporter lives only for this call, and the cancel closure captures it by reference, so
    // callers may cancel only from inside the progress callback.
    if (gif) {
        GIFExporter exporter(source, destination, settings, GIFLoop::infinite);
        // Each progress report is forwarded together with a closure that cancels this very
        // exporter, letting a test stop the export at a chosen step.
        exporter.onProgress = [&](double value) { onProgress(value, [&] { exporter.cancel(); }); };
        exporter.exportGif();
    } else {
        VideoExporter exporter(source, destination, settings);
        exporter.onProgress = [&](double value) { onProgress(value, [&] { exporter.cancel(); }); };
        exporter.exportMovie();
    }
}

// A save rewrites the files of a package: an export into one, however its
// folder is named or reached, is refused before the first frame with words
// naming the package, and nothing is written there.
TEST_F(ExportFaultsTest, AnExportIntoAProjectPackageIsRefusedBeforeTheFirstFrame) {
    const fs::path package = folder() / "Demo.kestrova";
    fs::create_directories(package / "assets");
    fs::create_symlink(package / "assets", folder() / "Shortcut");
    // Lacks the package extension, so it is recognised only because settings.packageFolder names
    // it.
    const fs::path opened = folder() / "Old";  // a package opened from a folder without the extension
    fs::create_directories(opened);
    ExportSettings settings = drawnSettings();
    settings.packageFolder = opened;
    // Each destination is paired with the package path the error message must quote; the symlinked
    // Shortcut expects the resolved, canonical package path.
    const std::pair<fs::path, fs::path> cases[] = {
        {package / "assets" / "My export.mp4", package},
        {package / "My export.mp4", package},
        {folder() / "Shortcut" / "My export.mp4", fs::canonical(package)},
        {opened / "My export.mp4", opened},
    };
    for (const auto& [destination, named] : cases) {
        for (const bool gif : {false, true}) {
            bool progressed = false;
            try {
                runExport(gif, source_, destination, settings,
                          [&](double, const std::function<void()>&) { progressed = true; });
                ADD_FAILURE() << destination << " was accepted";
            } catch (const ExportException& error) {
                EXPECT_EQ(error.error(), ExportError::destinationInsidePackage) << destination;
                // The package path must appear inside curly quotes in the message.
                EXPECT_NE(std::string(error.what()).find("“" + named.string() + "”"), std::string::npos)
                    << error.what();
            }
            // No progress report at all shows the refusal came before the first frame.
            EXPECT_FALSE(progressed) << destination;
            EXPECT_FALSE(fs::exists(destination)) << destination;
        }
    }
    EXPECT_TRUE(exportFolderIsEmpty());
    // Beside the package is fine.
    runExport(false, source_, folder() / "Demo export.mp4", settings, [](double, const std::function<void()>&) {});
    EXPECT_TRUE(fs::exists(folder() / "Demo export.mp4"));
}

// Cancelled at each progress step after the last frame (the sound, the
// chapter file and the move still to come): the export ends as cancelled,
// the earlier file at the destination stays, and nothing is left behind.
TEST_F(ExportFaultsTest, ACancelBeforeTheFinalMoveLeavesTheEarlierFile) {
    // One second of a constant, non-silent sound at 48000 samples, used as the background sound of
    // the mixed case.
    testing::writeWav(folder() / "Sound.wav", std::vector<int16_t>(48000, 1000));
    struct Case {
        const char* what;
        bool gif;
        ExportSettings settings;
    };
    ExportSettings silent = drawnSettings();
    silent.includeAudio = false;
    ExportSettings copiedSound = drawnSettings();
    copiedSound.markers = {{0.5, "Chapter"}};
    ExportSettings mixedSound = copiedSound;
    mixedSound.backgroundSoundURL = folder() / "Sound.wav";
    // Four finishing paths: frames only, the recording's sound copied with chapters, a mixed
    // background sound, and a GIF.
    const Case cases[] = {
        {"frames only", false, silent},
        {"the recording's sound", false, copiedSound},
        {"a background sound", false, mixedSound},
        {"a GIF", true, silent},
    };
    for (const Case& c : cases) {
        const std::string name = c.gif ? "Out.gif" : "Out.mp4";
        std::vector<double> steps;
        // A first, uncancelled run records every progress value, so the later runs know how many
        // reports follow the last frame.
        runExport(c.gif, source_, folder() / ("Whole " + name), c.settings,
                  [&](double value, const std::function<void()>&) { steps.push_back(value); });
        // The first value of at least 0.9 is taken as the end of the frames; a run with none fails
        // the case.
        const auto lastFrame = std::find_if(steps.begin(), steps.end(), [](double v) { return v >= 0.9; });
        ASSERT_NE(lastFrame, steps.end()) << c.what;
        ASSERT_EQ(steps.back(), 1.0) << c.what;
        // Cancels once at each report from that point up to, but not including, the final 1.0. For
        // example, with reports ..., 0.9, 0.95, 1.0 and 0.9 at index k, it cancels at k and then
        // at k+1.
        for (auto step = size_t(lastFrame - steps.begin()); step + 1 < steps.size(); ++step) {
            const fs::path destination = folder() / name;
            // Rewritten before every run so each cancel is checked against the same earlier file.
            std::ofstream(destination) << "an earlier export";
            size_t seen = 0;
            try {
                runExport(c.gif, source_, destination, c.settings,
                          [&](double, const std::function<void()>& cancel) {
                              // seen counts the reports of this run, so the cancel fires exactly
                              // on the step-th one and only once.
                              if (seen++ == step) cancel();
                          });
                ADD_FAILURE() << c.what << ": a cancel at step " << step << " of " << steps.size() << " was ignored";
            } catch (const ExportException& error) {
                EXPECT_EQ(error.error(), ExportError::cancelled) << c.what << ", step " << step;
            }
            EXPECT_EQ(contentsOf(destination), "an earlier export") << c.what << ", step " << step;
            // The chapter file takes the destination's name with .txt, so it must not appear when
            // the movie never arrived.
            EXPECT_FALSE(fs::exists(folder() / "Out.txt")) << c.what << ": no chapter file without the movie";
            EXPECT_TRUE(exportFolderIsEmpty()) << c.what << ", step " << step;
        }
    }
}

// Checked before the first frame is drawn, with plain words naming the folder.
TEST_F(ExportFaultsTest, APlaceTheExportCannotBeWrittenToFailsBeforeTheFirstFrame) {
    std::ofstream(folder() / "file") << "x";
    fs::create_directories(folder() / "Folder.mp4");
    // If the read-only mount is not allowed, the folder is made read-only through its permissions
    // instead.
    MountedFolder readOnly(folder() / "readonly", "1m", true);
    if (!readOnly.mounted()) fs::permissions(folder() / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    MountedFolder tiny(folder() / "tiny", "64k");
    struct Case {
        fs::path destination;
        ExportError error;
        fs::path named;
        std::string words;
    };
    std::vector<Case> cases = {
        {folder() / "missing" / "Out.mp4", ExportError::destinationFolderMissing, folder() / "missing",
         "does not exist"},
        {folder() / "file" / "Out.mp4", ExportError::destinationFolderIsNotAFolder, folder() / "file",
         "is not a folder"},
        {folder() / "Folder.mp4", ExportError::destinationIsAFolder, folder() / "Folder.mp4", "is a folder"},
    };
    // Root ignores permission bits, so an unmounted read-only folder is only tested when not
    // running as root.
    if (readOnly.mounted() || geteuid() != 0) {
        cases.push_back({folder() / "readonly" / "Out.mp4", ExportError::destinationFolderNotWritable,
                         folder() / "readonly", "cannot write to the folder"});
    }
    if (tiny.mounted()) {
        cases.push_back({folder() / "tiny" / "Out.mp4", ExportError::notEnoughSpace, folder() / "tiny",
                         "not enough space"});
    }
    // Each unwritable place is tried for both a movie and a GIF; the error kind, the quoted folder
    // and the plain words must all match.
    for (const Case& c : cases) {
        for (const bool gif : {false, true}) {
            bool progressed = false;
            try {
                runExport(gif, source_, c.destination, drawnSettings(),
                          [&](double, const std::function<void()>&) { progressed = true; });
                ADD_FAILURE() << c.destination << " was accepted";
            } catch (const ExportException& error) {
                EXPECT_EQ(error.error(), c.error) << c.destination;
                const std::string message = error.what();
                EXPECT_NE(message.find("“" + c.named.string() + "”"), std::string::npos) << message;
                EXPECT_NE(message.find(c.words), std::string::npos) << message;
            }
            EXPECT_FALSE(progressed) << c.destination << ": no frame is drawn";
            EXPECT_TRUE(exportFolderIsEmpty());
        }
    }
    // The skip comes after the loop, so the cases that needed no mount still ran and counted.
    if (!tiny.mounted()) GTEST_SKIP() << "no right to mount a small disk: the full and read-only folders untested";
}

// The disk fills up while the frames are written: the export says so
// plainly, and the earlier file stays.
TEST_F(ExportFaultsTest, ADiskThatFillsUpDuringTheExportIsReportedAsFull) {
    MountedFolder disk(folder() / "disk", "8m");
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk";
    // The temporary renders go onto the small disk, so filling it makes the frame writing fail
    // midway.
    temporary_.moveTo(folder() / "disk");
    const fs::path destination = folder() / "Out.mp4";
    std::ofstream(destination) << "an earlier export";
    bool filled = false;
    try {
        runExport(false, source_, destination, drawnSettings(), [&](double, const std::function<void()>&) {
            // The disk is filled on the first progress report only; later reports just keep filled
            // true.
            if (!filled) disk.fill();
            filled = true;
        });
        ADD_FAILURE() << "the export reported success";
    } catch (const ExportException& error) {
        EXPECT_EQ(error.error(), ExportError::notEnoughSpace);
        EXPECT_NE(std::string(error.what()).find("not enough space"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(filled);
    // The earlier file survives because the failed render never replaced it.
    EXPECT_EQ(contentsOf(destination), "an earlier export");
    EXPECT_TRUE(exportFolderIsEmpty());
}

// The size above which files written by this process fail, as on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft size limit, keeping the hard one. SIGXFSZ is ignored so a write past
    // the limit fails with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores both the old limit and the old signal handler, so later tests write files without a
    // limit.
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
    // A complete export first, to learn how large the finished movie is.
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
    // The block has ended, so the size limit is already lifted for the reads below.
    ASSERT_TRUE(failure) << "the export reported success";
    EXPECT_NE(failure->find("Cannot write"), std::string::npos) << *failure;
    EXPECT_EQ(contentsOf(destination), "an earlier export");
    EXPECT_TRUE(exportFolderIsEmpty());
}

TEST_F(ExportFaultsTest, AnUnreadableRecordingIsAnErrorNotAShortMovie) {
    // Half of the recording's picture data overwritten.
    {
        // Overwrites the middle half of the file with one constant byte, from size/4 up to
        // 3·size/4. For example, a 100000-byte file loses bytes 25000 through 74999.
        std::fstream file(source_, std::ios::in | std::ios::out | std::ios::binary);
        const auto size = fs::file_size(source_);
        file.seekp(std::streamoff(size / 4));
        const std::string garbage(size / 2, '\x5a');
        file.write(garbage.data(), std::streamsize(garbage.size()));
    }
    const fs::path destination = folder() / "Out.mp4";
    VideoExporter exporter(source_, destination, drawnSettings());
    // The damaged data must raise an error rather than yield a shorter movie, and no destination
    // file may appear.
    EXPECT_THROW(exporter.exportMovie(), platform::MediaError);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(exportFolderIsEmpty());
}

TEST_F(ExportFaultsTest, TheFinishedMovieMovesIntoPlaceAcrossFileSystems) {
    struct stat shm {}, here {};
    // Skips unless /dev/shm exists and sits on a different device than the test folder.
    if (stat("/dev/shm", &shm) != 0 || stat(folder().c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
        GTEST_SKIP() << "no second file system to render on";
    }
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/kestrova-export-XXXXXX"));
    // Renders land on another file system, so finishing cannot be a plain rename and must copy the
    // movie across.
    temporary_.moveTo(fs::path(elsewhere.path().toStdString()));
    const fs::path destination = folder() / "Out.mp4";
    std::ofstream(destination) << "an earlier export";
    VideoExporter exporter(source_, destination, drawnSettings());
    exporter.exportMovie();
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
    ASSERT_GE(frames.size(), 60u);
    // The last decoded frame shows source frame 59, so all 60 frames made it across the move.
    EXPECT_EQ(testing::frameIndexOf(frames.back()), 59);
    EXPECT_TRUE(exportFolderIsEmpty());
    // No file with .partial in its name may remain beside the destination after the move.
    for (const auto& entry : fs::directory_iterator(folder())) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
}

TEST_F(ExportFaultsTest, TemporaryRendersAreNamedAfterTheDestination) {
    // The render path lives in the export folder and is named after the destination: its stem,
    // "_render_", an uppercase UUID and the container's extension.
    ExportDestination destination(folder() / "Demo.mp4", VideoContainer::mp4);
    const fs::path render = destination.temporaryRenderURL();
    EXPECT_EQ(render.parent_path(), temporary_.exportFolder());
    const QString name = QString::fromStdString(render.filename().string());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Demo_render_[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.mp4$"))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    // A destination without an extension still gets a render named .mov, taken from the container.
    ExportDestination quickTime(folder() / "Demo", VideoContainer::mov);
    EXPECT_EQ(quickTime.temporaryRenderURL().extension(), ".mov");
}

}  // namespace
}  // namespace kestrova
