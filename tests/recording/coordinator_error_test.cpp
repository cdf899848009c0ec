/*
 * Checks, with fixed expected outputs, the user-facing texts of recording errors, the byte-count
 * formatter, the coordinator's elapsed-time text and the frame rate it hands the writer. None of
 * these cases needs a display, a device or a running recording.
 */
#include "recording/recording_coordinator.h"
#include "recording/recording_error.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(CoordinatorError, MessagesAndByteCounts) {
    // 1'000'000'000 bytes reads as "1 GB" and 512'000'000 as "512 MB", so the sizes in the message
    // use decimal units.
    EXPECT_EQ(RecordingError::insufficientDiskSpace(1'000'000'000, 512'000'000).message(),
              "Not enough free disk space to start recording. Kestrova needs at least 1 GB available; this disk "
              "has 512 MB.");
    EXPECT_TRUE(RecordingError::stopTimedOut("camera recording")
                    .message()
                    .startsWith("Stopping camera recording took too long. Kestrova stopped capture"));
    EXPECT_EQ(RecordingError::captureNotStarted().message(), "Screen capture could not be started");
    EXPECT_EQ(RecordingException(RecordingError::invalidOutputPath()).what(),
              std::string("Invalid output path for recording"));

    // Zero is spelled out as a word, one byte is singular, and KB starts at exactly 1'000. 12'345
    // shows as whole KB, while MB and GB keep one or two decimals.
    const std::vector<std::pair<int64_t, QString>> counts{
        {0, "Zero KB"},      {1, "1 byte"},          {999, "999 bytes"},      {1'000, "1 KB"},
        {12'345, "12 KB"},   {512'300'000, "512.3 MB"}, {1'234'567'890, "1.23 GB"}, {2'000'000'000'000, "2 TB"},
    };
    for (const auto& [bytes, text] : counts) EXPECT_EQ(formattedFileByteCount(bytes), text) << bytes;
}

TEST(CoordinatorError, DurationTextTruncatesTenthsAndNeverWrapsMinutes) {
    // 59.99 gives 00:59.9, so tenths are cut rather than rounded. 3725 s gives 62:05.0 because
    // minutes keep counting with no hours field.
    const std::vector<std::pair<double, QString>> cases{
        {0.0, "00:00.0"}, {59.99, "00:59.9"}, {60.0, "01:00.0"}, {75.37, "01:15.3"}, {3725.0, "62:05.0"},
        {6000.0, "100:00.0"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(RecordingCoordinator::durationText(seconds), text);
}

TEST(CoordinatorError, WriterFrameRates) {
    EXPECT_EQ(RecordingCoordinator::writerFrameRate(24), 24);
    EXPECT_EQ(RecordingCoordinator::writerFrameRate(60), 60);
    // Only 25 changes, to 30, among the four rates checked; 24, 30 and 60 pass through unchanged.
    EXPECT_EQ(RecordingCoordinator::writerFrameRate(25), 30);
    EXPECT_EQ(RecordingCoordinator::writerFrameRate(30), 30);
}

}  // namespace
}  // namespace kestrova
