#pragma once

#include <QStringList>

#include <filesystem>
#include <vector>

namespace kestrova {

class AppDelegate;
namespace platform {
class SingleInstanceChannel;
}

// The application: one process per user, living in the tray with its
// control bar. The first launch runs it; a later launch hands its paths to
// that process and ends.
class KestrovaApp {
public:
    // Runs Kestrova; the result is the process's exit status.
    static int main(int argc, char** argv);

    // The documents a launch was handed (every argument after the program),
    // made absolute against `workingDirectory`.
    static QStringList launchPaths(const QStringList& arguments, const QString& workingDirectory);

    // Lets `delegate` answer later launches: their paths are opened, and a
    // launch without paths counts as the user reopening Kestrova.
    static void acceptLaterLaunches(platform::SingleInstanceChannel& channel, AppDelegate& delegate);

    static std::vector<std::filesystem::path> toURLs(const QStringList& paths);
};

}  // namespace kestrova
