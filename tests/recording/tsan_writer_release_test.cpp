// A writer's last owner may let go of it on any thread, also inside the
// continuation of its own finish, which runs on the writer's worker thread.

#include "platform/media/movie_info.h"
#include "platform/media/media_probe.h"
#include "recording/video_encoder.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace kestrova {
namespace {

TEST(WriterRelease, LastReferenceDroppedInsideItsOwnFinishContinuation) {
    QTemporaryDir folder;
    const std::filesystem::path movie = std::filesystem::path(folder.path().toStdString()) / "release.mp4";
    auto encoder = std::make_shared<VideoEncoder>(movie, 1280, 720, 30, 4'000'000);
    encoder->prepare();
    encoder->start();
    // Enough frames that the finish is still draining them when the
    // continuation is attached, so that it runs on the worker.
    for (int i = 0; i < 8; ++i) encoder->appendVideo(testing::solidFrame(1280, 720, 40, 90, 160, 10.0 + i / 30.0));

    std::weak_ptr<VideoEncoder> watched = encoder;
    std::atomic<bool> ranOnWorker{false};
    QFuture<void> released =
        encoder->finish().then([&ranOnWorker, last = std::move(encoder)](std::filesystem::path) mutable {
            ranOnWorker = QThread::currentThread() != qApp->thread();
            last.reset();
        });
    ASSERT_TRUE(testing::waitUntil([&] { return released.isFinished(); }, std::chrono::seconds(30)));
    released.waitForFinished();
    EXPECT_TRUE(ranOnWorker) << "the continuation ran on the main thread, so the release was not exercised";
    EXPECT_TRUE(watched.expired());
    // The worker completed the movie before it let go of it.
    EXPECT_EQ(platform::readMovieInfo(movie).videoTracks.size(), 1u);
}

}  // namespace
}  // namespace kestrova
