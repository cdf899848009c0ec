/*
 * Checks that readMovieInfo opens only plain local files. Each test works in its fixture's
 * temporary folder and uses MovieWriter to make a real five-frame movie. It then renames, copies,
 * truncates or writes text beside that movie and asserts what readMovieInfo returns or which
 * MediaError it throws. A local name that only looks like a protocol is still read. Protocol
 * strings, playlists, folders and missing files are refused, and damaged input is reported with
 * one fixed sentence.
 */
#include "platform/media/media_error.h"
#include "platform/media/movie_info.h"
#include "platform/media/movie_writer.h"
#include "platform/media/media_probe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrova::platform {
namespace {

// Names a document could hold: each must be refused before FFmpeg follows it.
class MediaInputTest : public ::testing::Test {
protected:
    // Every helper resolves names inside dir_, so the files are removed with the fixture and each
    // name stays relative to that one folder.
    std::filesystem::path file(const std::string& name) const {
        return std::filesystem::path(dir_.path().toStdString()) / name;
    }
    void writeText(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }

    void writeSmallMovie(const std::filesystem::path& path) const {
        MovieWriterSettings s;
        s.path = path;
        s.width = 64;
        s.height = 48;
        s.frameRate = 30;
        s.bitrate = 200'000;
        // With dropWhenBusy off, none of the five frames is skipped, so the file is a complete
        // movie to rename, copy or cut.
        s.dropWhenBusy = false;
        MovieWriter writer(s);
        writer.start();
        writer.startSession(0);
        for (int i = 0; i < 5; ++i) writer.appendVideo(testing::solidFrame(64, 48, 10, 20, 30, i / 30.0));
        // Waiting on finish keeps later renames and copies from seeing a half-written file.
        writer.finish().waitForFinished();
    }

    QTemporaryDir dir_;
};

TEST_F(MediaInputTest, ReadsALocalMovieEvenWithAColonInItsName) {
    writeSmallMovie(file("movie.mp4"));
    std::filesystem::rename(file("movie.mp4"), file("concat:movie.mp4"));
    // The full path starts with the temporary folder, so only the file name holds "concat:". It
    // must be read as an ordinary file with its 64-pixel width.
    const MovieInfo info = readMovieInfo(file("concat:movie.mp4"));
    ASSERT_EQ(info.videoTracks.size(), 1u);
    EXPECT_EQ(info.videoTracks[0].codedWidth, 64);
}

TEST_F(MediaInputTest, RefusesProtocolsPlaylistsAndFolders) {
    writeSmallMovie(file("a.mp4"));
    writeText("list.ffconcat", "ffconcat version 1.0\nfile a.mp4\n");
    writeText("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\na.mp4\n#EXT-X-ENDLIST\n");
    writeText("list.sdp", "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\n");
    // Both joined paths name a real file, so a refusal here cannot come from a missing target.
    const std::string concat = "concat:" + file("a.mp4").string() + "|" + file("a.mp4").string();
    for (const std::string& name : {concat, std::string("http://127.0.0.1:9/a.mp4"), file("list.ffconcat").string(),
                                    file("list.m3u8").string(), file("list.sdp").string(), dir_.path().toStdString(),
                                    file("missing.mp4").string()}) {
        EXPECT_THROW(readMovieInfo(std::filesystem::path(name)), MediaError) << name;
    }
}

// A file that is no movie, or a movie cut short, is said in plain words to be
// damaged, never in FFmpeg's ("Invalid data found when processing input").
TEST_F(MediaInputTest, ADamagedMovieIsSaidToBeOneInPlainWords) {
    writeText("noise.mp4", "not a movie at all");
    writeSmallMovie(file("whole.mp4"));
    std::filesystem::copy_file(file("whole.mp4"), file("cut.mp4"));
    // Keeping only the first 40 bytes makes a movie cut short, as distinct from the plain-text
    // noise file.
    std::filesystem::resize_file(file("cut.mp4"), 40);
    writeText("empty.mp4", "");
    for (const char* name : {"noise.mp4", "cut.mp4", "empty.mp4"}) {
        try {
            readMovieInfo(file(name));
            ADD_FAILURE() << name << " was read";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.what(), "“" + file(name).string() + "” cannot be read: it is damaged or is not a movie.");
        }
    }
}

}  // namespace
}  // namespace kestrova::platform
