#pragma once

#include <QTemporaryDir>

class QMessageBox;
class QWidget;

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace kestrova::testing {

// A private home for one test: XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_VIDEOS_DIR and the user's home folder (KESTROVA_HOME, "home") point into
// a fresh temporary folder for the object's lifetime, so preferences and
// stored files never touch the real user's.
class ScopedXdgHome {
public:
    ScopedXdgHome();
    ~ScopedXdgHome();
    ScopedXdgHome(const ScopedXdgHome&) = delete;
    ScopedXdgHome& operator=(const ScopedXdgHome&) = delete;

    std::filesystem::path root() const;

private:
    QTemporaryDir dir_;
    struct Saved;
    Saved* saved_;
};

// A desktop without an application to open files and folders with, for the
// object's lifetime: PATH names an empty folder, so no opener (xdg-open, a
// file manager, a browser) is found. Qt keeps the first opener it finds for
// the rest of the process, so nothing in the test program may open a file
// through the desktop before.
class ScopedNoFileOpener {
public:
    ScopedNoFileOpener();
    ~ScopedNoFileOpener();
    ScopedNoFileOpener(const ScopedNoFileOpener&) = delete;
    ScopedNoFileOpener& operator=(const ScopedNoFileOpener&) = delete;

private:
    QTemporaryDir emptyFolder_;
    std::optional<QByteArray> path_;
};

// Runs the Qt event loop until `done` returns true or `timeout` passes;
// returns the last value of `done`. The thread sleeps between events, and
// looks at `done` again every few milliseconds for what other threads change.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the Qt event loop for `duration`, asleep between events.
void spinEventLoop(std::chrono::milliseconds duration);

// The folder where tests leave artefacts a person may want to look at
// (screenshots): $KESTROVA_TEST_OUTPUT or build/test-output.
std::filesystem::path testOutputDirectory();

// Saves a picture of `widget` as "<name>.png" in the test output folder.
void saveScreenshot(QWidget* widget, const QString& name);

// Answers the next message box named `objectName` once it is shown, also
// one that waits in a modal loop of its own: hands it to `seen`, then
// clicks its button titled `button`.
void answerMessageBox(const QString& objectName, const QString& button,
                      std::function<void(QMessageBox*)> seen = {});

}  // namespace kestrova::testing
