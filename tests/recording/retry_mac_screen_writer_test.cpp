// A dual recording whose Mac-screen writer cannot start tries again at most
// once a second while the display's frames keep coming, and records once it can.

#include "platform/core/clock.h"
#include "recording/ios_route_fixture.h"
#include "recording/video_encoder.h"

#include <fstream>
#include <iterator>

namespace kestrova {
namespace {

using testing::awaitDone;
using testing::waitUntil;
using State = RecordingCoordinator::RecordingLifecycleState;

int countLines(const std::string& text, const std::string& start) {
    int count = 0;
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) ++count;
    return count;
}

class RetryMacScreenWriter : public testing::IOSRouteTest {};

TEST_F(RetryMacScreenWriter, AFailedStartIsRetriedAtMostOnceASecond) {
    RecordingSettings settings;
    settings.recordMicrophone = false;
    settings.recordSystemAudio = false;
    settings.dualRecordingEnabled = true;
    settings.dualRecordingMacDisplayID = displays.front().id;

    // Something that is not a movie sits where the Mac-screen movie goes from
    // the moment the recording runs, before any display frame is handled.
    std::filesystem::path blocked;
    QObject::connect(coordinator.get(), &RecordingCoordinator::isRecordingChanged, coordinator.get(), [&] {
        if (!coordinator->isRecording() || !coordinator->macScreenOutputURL() || !blocked.empty()) return;
        blocked = *coordinator->macScreenOutputURL();
        std::filesystem::create_directories(blocked);
        std::ofstream(blocked / "keep") << "not a movie";
    });

    // What is logged so far: standard output is captured into a file, which
    // is read again without ending the capture.
    const auto failuresLogged = [] {
        std::ifstream captured("/proc/self/fd/1");
        const std::string output((std::istreambuf_iterator<char>(captured)), std::istreambuf_iterator<char>());
        return countLines(output, "Failed to start Mac screen encoder: ");
    };
    ::testing::internal::CaptureStdout();
    awaitDone(coordinator->startRecording(phoneSource(), settings));
    ASSERT_TRUE(coordinator->isDualRecording());
    ASSERT_FALSE(blocked.empty());
    const double start = platform::monotonicSeconds();
    // However slowly the display's frames come on a loaded machine.
    const bool retried = waitUntil([&] { return failuresLogged() >= 2; }, std::chrono::seconds(30));
    const double watched = platform::monotonicSeconds() - start;
    EXPECT_FALSE(coordinator->macScreenEncoder());

    std::filesystem::remove_all(blocked);
    const bool recovered = waitUntil([&] { return coordinator->macScreenEncoder() != nullptr; });
    const std::string output = ::testing::internal::GetCapturedStdout();

    const int failures = countLines(output, "Failed to start Mac screen encoder: ");
    EXPECT_TRUE(retried) << "the failed start is tried again";
    EXPECT_LE(failures, int(watched) + 2) << "a start is tried at most once a second";
    ASSERT_TRUE(recovered);
    EXPECT_TRUE(coordinator->macScreenEncoder()->isRecording());
    EXPECT_EQ(coordinator->macScreenEncoder()->outputURL(), blocked);

    // The recording ends here without the stop: its writer is finished directly.
    coordinator->setLifecycleState(State::stopping);
    auto released = testing::awaitResult(coordinator->releaseRecording());
    ASSERT_TRUE(released && released->macScreenEncoder);
    EXPECT_EQ(testing::awaitResult(released->macScreenEncoder->finish()), blocked);
    devices->stopIOSDeviceCapture();
    coordinator->setLifecycleState(State::idle);
}

}  // namespace
}  // namespace kestrova
