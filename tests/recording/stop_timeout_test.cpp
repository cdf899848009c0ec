// The stop's race of a writer's finish against its time-out, and the side
// files' atomic write.

#include "recording/coordinator_test_support.h"
#include "recording/encoder_error.h"
#include "recording/recording_coordinator.h"
#include "recording/recording_error.h"
#include "records/keyboard_track_data.h"
#include "support/test_environment.h"

#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <variant>

namespace kestrova {
namespace {

using OptionalURL = std::optional<std::filesystem::path>;

class StopTimeoutTest : public ::testing::Test {
protected:
    void SetUp() override { coordinator_.setEncoderStopTimeoutSeconds(0.2); }

    std::shared_ptr<VideoEncoder> writer() const {
        return std::make_shared<VideoEncoder>(std::filesystem::path(dir_.path().toStdString()) / "movie.mp4", 64, 64,
                                              30, 100'000);
    }

    // The race's outcome: its URL, or the exception's message.
    std::variant<OptionalURL, QString> outcome(QFuture<OptionalURL> race) {
        EXPECT_TRUE(testing::waitUntil([&] { return race.isFinished(); }, std::chrono::seconds(5)));
        try {
            return race.result();
        } catch (const RecordingException& e) {
            return e.error().debugDescription();
        } catch (const EncoderException& e) {
            return e.debugDescription();
        }
    }

    QTemporaryDir dir_;
    testing::ScopedXdgHome home_;
    RecordingCoordinator coordinator_{testing::servicesWritingTo(dir_.path().toStdString())};
};

TEST_F(StopTimeoutTest, TheFirstOutcomeOfFinishAndTimeOutAnswers) {
    // No writer: nothing, at once.
    EXPECT_EQ(std::get<OptionalURL>(outcome(coordinator_.runWithStopTimeout(nullptr, "main recording"))),
              std::nullopt);

    // A finish that succeeds in time gives its movie.
    coordinator_.setWriterFinish([](VideoEncoder& w) { return QtFuture::makeReadyFuture(w.outputURL()); });
    const auto w = writer();
    EXPECT_EQ(std::get<OptionalURL>(outcome(coordinator_.runWithStopTimeout(w, "main recording"))), w->outputURL());

    // The writer's own failure passes through.
    coordinator_.setWriterFinish([](VideoEncoder&) {
        return QtFuture::makeExceptionalFuture<std::filesystem::path>(
            std::make_exception_ptr(EncoderException(EncoderError::finishFailed, QString("disk full"))));
    });
    EXPECT_EQ(std::get<QString>(outcome(coordinator_.runWithStopTimeout(writer(), "camera recording"))),
              EncoderException(EncoderError::finishFailed, QString("disk full")).debugDescription());

    // A finish that never completes: the time-out answers and the stop goes on.
    QPromise<std::filesystem::path> never;
    never.start();
    coordinator_.setWriterFinish([&](VideoEncoder&) { return never.future(); });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(std::get<QString>(outcome(coordinator_.runWithStopTimeout(writer(), "Mac screen recording"))),
              RecordingError::stopTimedOut("Mac screen recording").debugDescription());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // Its late completion is harmless.
    never.addResult(std::filesystem::path("/late.mp4"));
    never.finish();
    testing::spinEventLoop(std::chrono::milliseconds(50));
}

TEST(StopSideFiles, AreReplacedAtomicallyNeverRewrittenInPlace) {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "Demo_keyboard.json";
    std::ofstream(file) << "old";
    // A second name of the old file: an in-place rewrite would change it too,
    // a rename of a new file over the name leaves it as it was.
    const std::filesystem::path link = file.string() + ".link";
    std::filesystem::create_hard_link(file, link);
    KeyboardTrackData data;
    data.write(file);
    EXPECT_EQ(KeyboardTrackData::read(file).events.size(), 0u);
    std::ifstream old(link);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    std::filesystem::remove(link);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString())) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left";
}

}  // namespace
}  // namespace kestrova
