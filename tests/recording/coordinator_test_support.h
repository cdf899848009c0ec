#pragma once

#include "recording/recording_coordinator.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>

#include <filesystem>
#include <vector>

namespace kestrova::testing {

// Presentation times, in seconds, of the video packets of a movie's first video track.
std::vector<double> videoPacketTimes(const std::filesystem::path& movie);

// Every decoded frame of a movie's video, as a grey `cells` grid: the area is
// cut out and each cell averaged to one byte (row by row), in display order.
std::vector<QByteArray> averagedCells(const std::filesystem::path& movie, const QRect& area, QSize cells);

// A region source of a display, from its rectangle in the display's pixels.
CaptureSource displayRegion(const platform::DisplayInfo& display, const QRect& pixels);

// Runs a program to its end while the event loop keeps running; its exit code.
int runProgram(const QString& program, const QStringList& arguments);

// The system's services with recordings going to `folder` and the given free space.
RecordingCoordinator::Services servicesWritingTo(const std::filesystem::path& folder,
                                                 std::optional<int64_t> freeBytes = std::nullopt);

// Waits (spinning the event loop) for a future and rethrows its failure.
template <typename T>
T awaitResult(QFuture<T> future);
void awaitDone(QFuture<void> future);

}  // namespace kestrova::testing
