/*
 * Tests how a later launch hands its project paths to the running instance over a local socket.
 * launchPaths turns command-line arguments into absolute paths; SingleInstanceChannel listens on a
 * socket in a temporary folder, and acceptLaterLaunches feeds its received paths to the delegate.
 * handOver sends from a worker thread so this thread can keep running the event loop that serves
 * the listening side. Further tests cover a left-over socket file, the socket's permissions, and
 * malformed or oversized frames.
 */
#include "app_shell/kestrova_app.h"
#include "app_test_fixture.h"
#include "platform/shell/single_instance_channel.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::SingleInstanceChannel;
using testing::AppDelegateTest;
using testing::waitUntil;

// Sends from another thread, as a later launch would from its own process,
// while this thread runs the running instance's event loop.
bool handOver(const QString& socket, const QStringList& paths) {
    // sendToRunningInstance blocks for up to 3000 ms; running it elsewhere leaves this thread free
    // to serve the listener inside waitUntil.
    auto sent = std::async(std::launch::async,
                           [&] { return SingleInstanceChannel::sendToRunningInstance(socket, paths, 3000); });
    // Keeps processing events until the send finishes, for at most five seconds.
    EXPECT_TRUE(waitUntil([&] { return sent.wait_for(0s) == std::future_status::ready; }, 5s));
    return sent.get();
}

TEST(KestrovaApp, LaunchPathsAreEveryArgumentAfterTheProgramMadeAbsolute) {
    // The program name is skipped, relative paths resolve against the given folder ("../up" from
    // /home/user/Projects gives /home/user/up), and the empty argument is dropped.
    EXPECT_EQ(KestrovaApp::launchPaths({"kestrova", "Demo.kestrova", "/abs/Other.kestrova", "../up/x.kestrova", ""},
                                       "/home/user/Projects"),
              (QStringList{"/home/user/Projects/Demo.kestrova", "/abs/Other.kestrova", "/home/user/up/x.kestrova"}));
    EXPECT_TRUE(KestrovaApp::launchPaths({"kestrova"}, "/tmp").isEmpty());
}

class LaunchHandoverTest : public AppDelegateTest {
protected:
    // The socket file "s" sits inside the temporary folder, so each test has its own socket.
    QString socketName() const { return QString::fromStdString((fs::path(dir.path().toStdString()) / "s").string()); }

    QTemporaryDir dir;
};

TEST_F(LaunchHandoverTest, ALaterLaunchHandsItsPackagesToTheRunningInstance) {
    SingleInstanceChannel running(socketName());
    ASSERT_TRUE(running.listen());
    KestrovaApp::acceptLaterLaunches(running, *delegate);
    delegate->applicationDidFinishLaunching();

    // A second instance does not get the socket while the first listens.
    SingleInstanceChannel second(socketName());
    // Only one listener can hold the name at a time.
    EXPECT_FALSE(second.listen());

    const fs::path package = testing::writeSavedProject(home.projects, "Handed", testing::utc(1), testing::utc(2));
    ASSERT_TRUE(handOver(socketName(), {QString::fromStdString(package.string())}));
    ASSERT_TRUE(waitUntil([&] { return openedEditors.size() == 1; }));
    EXPECT_EQ(openedEditors[0].folder, package);
    EXPECT_EQ(testing::visibleWindows(QStringLiteral("editorWindow")).size(), 1u);

    // Started again without documents: the control bar comes forward.
    delegate->controlBarWindow()->hide();
    // An empty list is a plain relaunch: it brings the bar forward and opens no editor.
    ASSERT_TRUE(handOver(socketName(), {}));
    EXPECT_TRUE(waitUntil([&] { return delegate->controlBarWindow()->isVisible(); }));
    EXPECT_EQ(openedEditors.size(), 1u);
}

TEST_F(LaunchHandoverTest, WithoutARunningInstanceNothingIsSentAndALeftOverSocketIsReplaced) {
    // With no listener, sending fails within its 500 ms limit.
    EXPECT_FALSE(SingleInstanceChannel::sendToRunningInstance(socketName(), {"/x.kestrova"}, 500));

    // A socket file left by a process that ended without removing it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketName().toLocal8Bit();
    std::memcpy(address.sun_path, path.constData(), path.size());
    // Binding creates the socket file; closing without unlinking leaves it behind.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path.toStdString()));

    SingleInstanceChannel channel(socketName());
    // listen must succeed in spite of the left-over file.
    EXPECT_TRUE(channel.listen());
    QStringList received;
    QObject::connect(&channel, &SingleInstanceChannel::received, [&](const QStringList& paths) { received = paths; });
    EXPECT_TRUE(handOver(socketName(), {"/a.kestrova"}));
    EXPECT_EQ(received, QStringList{"/a.kestrova"});
    // Only the user can reach the socket.
    EXPECT_EQ(fs::status(path.toStdString()).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

TEST_F(LaunchHandoverTest, MalformedRequestsAreDroppedAndTheChannelKeepsWorking) {
    SingleInstanceChannel channel(socketName());
    ASSERT_TRUE(channel.listen());
    int requests = 0;
    QStringList received;
    QObject::connect(&channel, &SingleInstanceChannel::received, [&](const QStringList& paths) {
        ++requests;
        received = paths;
    });

    const auto sendRaw = [&](const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(socketName());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.flush();
        // Waits up to a second for the server to drop the connection; the result is not checked.
        waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 1s);
    };
    // Prefixes the body with its length as four big-endian bytes: "not json" becomes 00 00 00 08
    // followed by the text.
    const auto framed = [](const QByteArray& body) {
        QByteArray message(4, '\0');
        qToBigEndian<quint32>(quint32(body.size()), message.data());
        return message + body;
    };
    sendRaw(framed("not json"));
    sendRaw(framed(R"({"paths": 1})"));
    // The header claims 0x7fffffff bytes but only one follows.
    sendRaw(QByteArray::fromHex("7fffffff") + "x");  // claims far more than is allowed
    // None of the three bad frames produced a request.
    EXPECT_EQ(requests, 0);

    // Relative paths in a request are not taken.
    sendRaw(framed(R"(["relative.kestrova", "/abs.kestrova"])"));
    // The request with a relative path still arrives once, carrying only the absolute path.
    EXPECT_TRUE(waitUntil([&] { return requests == 1; }));
    EXPECT_EQ(received, QStringList{"/abs.kestrova"});
}

}  // namespace
}  // namespace kestrova
