/*
 * Lets later launches of the same user hand paths to the first one over a local socket. The first
 * process calls listen and handles connections in accept, buffering a 4-byte big-endian length and
 * a JSON body per client. A later process calls sendToRunningInstance, which writes that message
 * and waits for a one-byte answer. Both sides read the peer's user id from the socket and drop the
 * exchange when it differs from their own.
 */
#include "platform/shell/single_instance_channel.h"

#include "platform/core/json.h"
#include "platform/core/log.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace kestrova::platform {

namespace {

// A body over 1 MiB ends the connection, and so does a client that has not finished within
// stalledClientMs.
constexpr quint32 maximumMessageBytes = 1 << 20;
constexpr char acknowledgement = 'k';
constexpr int stalledClientMs = 5000;

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(qintptr descriptor) {
    if (descriptor < 0) return std::nullopt;
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // SO_PEERCRED gives the peer's credentials from when it connected; with no descriptor or a
    // failed call there is no uid, and the peer counts as another user.
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
}

bool peerIsSameUser(const QLocalSocket& socket) {
    const std::optional<uid_t> uid = peerUid(socket.socketDescriptor());
    return uid && *uid == getuid();
}

QByteArray encodeMessage(const QStringList& paths) {
    const std::string text = writeCompactJson(encodeJson(std::vector<QString>(paths.begin(), paths.end())));
    QByteArray message(4, '\0');
    // The body ["/a"] is 6 bytes, so the message starts with 00 00 00 06.
    qToBigEndian<quint32>(quint32(text.size()), message.data());
    message.append(text.data(), qsizetype(text.size()));
    return message;
}

// The absolute paths of a message body; throws JsonError when it is not a
// list of texts.
QStringList decodePaths(const QByteArray& body) {
    const auto list = decodeJson<std::vector<QString>>(parseJson(std::string_view(body.data(), body.size())),
                                                       QStringLiteral("paths"));
    QStringList paths;
    for (const QString& path : list) {
        // Relative paths are dropped without an error.
        if (QDir::isAbsolutePath(path)) paths.append(path);
    }
    return paths;
}

}  // namespace

QString SingleInstanceChannel::defaultSocketName() {
    const QString name = QStringLiteral("kestrova-%1").arg(getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(folder).filePath(name);
}

SingleInstanceChannel::SingleInstanceChannel(QString socketName, QObject* parent)
    : QObject(parent), socketName_(std::move(socketName)) {
    // UserAccessOption makes the socket file accessible to the owning user only.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceChannel::accept);
}

bool SingleInstanceChannel::listen() {
    QLocalSocket probe;
    probe.connectToServer(socketName_);
    // A process that accepts within 500 ms is taken as the running instance.
    if (probe.waitForConnected(500)) return false;
    // Nobody answers: a socket file left there belongs to a process that ended.
    QLocalServer::removeServer(socketName_);
    // removeServer deleted the stale file first; otherwise listen would fail because the name is
    // taken.
    if (server_.listen(socketName_)) return true;
    logLine(QStringLiteral("Warning: Cannot listen for later launches: ") + server_.errorString());
    return false;
}

bool SingleInstanceChannel::sendToRunningInstance(const QString& socketName, const QStringList& paths,
                                                  int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(timeoutMs)) return false;
    if (!peerIsSameUser(socket)) {
        logLine(QStringLiteral("Warning: The process listening on ") + socketName +
                QStringLiteral(" runs as another user; nothing was sent."));
        return false;
    }
    socket.write(encodeMessage(paths));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Waits until the one answer byte has arrived, over as many waits as it takes.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == acknowledgement;
}

void SingleInstanceChannel::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            logLine(QStringLiteral("Warning: Refused a launch request from another user."));
            socket->abort();
            continue;
        }
        // The timer belongs to the socket and goes away with it; otherwise it aborts a client that
        // has not finished within five seconds.
        QTimer::singleShot(stalledClientMs, socket, [socket] { socket->abort(); });
        // One buffer per connection, shared with the readyRead handler, collects bytes across
        // reads.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() < 4) return;
            const quint32 length = qFromBigEndian<quint32>(buffer->constData());
            // The length is capped before the body is awaited, so 4 + length cannot overflow.
            if (length > maximumMessageBytes) {
                socket->abort();
                return;
            }
            if (quint32(buffer->size()) < 4 + length) return;
            QStringList paths;
            try {
                paths = decodePaths(buffer->mid(4, length));
            } catch (const std::exception& error) {
                logLine(QStringLiteral("Warning: Ignored a malformed launch request: ") + QString::fromUtf8(error.what()));
                socket->abort();
                return;
            }
            // Bytes beyond the message are discarded with the buffer.
            buffer->clear();
            socket->putChar(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            // The answer is written and the socket closed before the signal is emitted.
            emit received(paths);
        });
    }
}

}  // namespace kestrova::platform
