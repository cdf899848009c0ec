/*
 * Gives tests an isolated environment and ways to wait on the Qt event loop. ScopedXdgHome points
 * each variable of kVariables at its own folder in a temporary directory and restores the earlier
 * values when destroyed, and ScopedNoFileOpener does the same for PATH. waitUntil and
 * spinEventLoop both run processEventsUntil. answerMessageBox finds its box from a timer, so it
 * also acts inside the box's modal loop.
 */
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace kestrova::testing {

namespace {
// Index i pairs with the folder name at i in the constructor and with the saved value at i, so the
// two arrays must stay in the same order.
constexpr std::array kVariables = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_VIDEOS_DIR",
                                   "KESTROVA_HOME"};
}

struct ScopedXdgHome::Saved {
    std::array<std::optional<std::string>, kVariables.size()> values;
};

// A variable that was unset stays empty in saved_, so the destructor unsets it instead of setting
// it to an empty string. For example, XDG_CONFIG_HOME becomes root()/config.
ScopedXdgHome::ScopedXdgHome() : saved_(new Saved) {
    const std::array<const char*, kVariables.size()> folders = {"config", "data", "cache", "Videos", "home"};
    for (size_t i = 0; i < kVariables.size(); ++i) {
        if (const char* old = std::getenv(kVariables[i])) saved_->values[i] = old;
        const auto folder = root() / folders[i];
        std::filesystem::create_directories(folder);
        setenv(kVariables[i], folder.c_str(), 1);
    }
}

ScopedXdgHome::~ScopedXdgHome() {
    for (size_t i = 0; i < kVariables.size(); ++i) {
        if (saved_->values[i]) {
            setenv(kVariables[i], saved_->values[i]->c_str(), 1);
        } else {
            unsetenv(kVariables[i]);
        }
    }
    delete saved_;
}

std::filesystem::path ScopedXdgHome::root() const {
    return dir_.path().toStdString();
}

// Whether PATH was set at all is kept, so a PATH that was unset is unset again instead of being
// restored as empty.
ScopedNoFileOpener::ScopedNoFileOpener() : path_(qEnvironmentVariableIsSet("PATH") ? std::optional(qgetenv("PATH")) : std::nullopt) {
    qputenv("PATH", QFile::encodeName(emptyFolder_.path()));
}

ScopedNoFileOpener::~ScopedNoFileOpener() {
    if (path_) {
        qputenv("PATH", *path_);
    } else {
        qunsetenv("PATH");
    }
}

namespace {
// Between events the thread sleeps in the event dispatcher, as the
// application's does, woken at least this often to look again at conditions
// that other threads change without posting an event.
constexpr std::chrono::milliseconds kWakeInterval{2};

// Handles the events that come, asleep between them, until `stop` says so.
void processEventsUntil(const std::function<bool()>& stop) {
    // Without this timer, WaitForMoreEvents could sleep until some unrelated event arrives and
    // miss a condition another thread changed. Its timeouts wake the loop at least every 2 ms, and
    // it stops when wake goes out of scope.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(kWakeInterval);
    while (!stop()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
}  // namespace

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    bool met = false;
    processEventsUntil([&] {
        // done is recorded before the timeout is checked, so a condition met on the last look
        // still returns true. With the default timeout, false comes once more than 5000 ms have
        // passed.
        met = done();
        return met || timer.elapsed() > timeout.count();
    });
    return met;
}

void answerMessageBox(const QString& objectName, const QString& button, std::function<void(QMessageBox*)> seen) {
    // The timer has no parent and outlives this call. Its 20 ms timeouts also fire inside the
    // modal loop of a shown box, which is how a box blocking in exec() is reached.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, objectName, button, seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible() || box->objectName() != objectName) continue;
            // Stopped before the box is handed on or clicked, so each call answers at most one
            // box. deleteLater is used because this code runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            if (seen) seen(box);
            for (QAbstractButton* candidate : box->buttons()) {
                if (candidate->text() == button) {
                    candidate->click();
                    return;
                }
            }
            // If no button has that title, the box is left open.
            return;
        }
    });
    poll->start(20);
}

void spinEventLoop(std::chrono::milliseconds duration) {
    QElapsedTimer timer;
    timer.start();
    processEventsUntil([&] { return timer.elapsed() >= duration.count(); });
}

std::filesystem::path testOutputDirectory() {
    std::filesystem::path dir;
    // The variable takes precedence over a folder under the working directory.
    if (const char* env = std::getenv("KESTROVA_TEST_OUTPUT")) {
        dir = env;
    } else {
        dir = std::filesystem::current_path() / "test-output";
    }
    std::filesystem::create_directories(dir);
    return dir;
}

void saveScreenshot(QWidget* widget, const QString& name) {
    widget->grab().save(QString::fromStdString((testOutputDirectory() / (name.toStdString() + ".png")).string()));
}

}  // namespace kestrova::testing
