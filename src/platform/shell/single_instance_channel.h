#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrova::platform {

// Keeps Kestrova to one process per user. The first launch listens on a local
// socket private to the user; a later launch hands its command-line paths
// (none when it was only started again) to that process and exits.
//
// Both ends check that the peer runs as the same user, so no other account can
// feed paths to Kestrova or receive them. A message is one length-prefixed
// JSON array of absolute paths; the running process answers one byte once it
// has taken the paths.
class SingleInstanceChannel : public QObject {
    Q_OBJECT
public:
    // The socket of the current user: "kestrova-<uid>" in XDG_RUNTIME_DIR when
    // that folder exists, else in the temporary folder.
    static QString defaultSocketName();

    explicit SingleInstanceChannel(QString socketName, QObject* parent = nullptr);

    // Listens as the running instance. A socket file left behind by a process
    // that has ended is replaced; false when a process listens already or
    // the socket cannot be made.
    bool listen();
    bool isListening() const { return server_.isListening(); }

    // Sends `paths` to the running instance and waits for its answer. False
    // when no instance of the same user answers within `timeoutMs`. Blocking;
    // meant for a launch before its event loop runs.
    static bool sendToRunningInstance(const QString& socketName, const QStringList& paths, int timeoutMs = 5000);

signals:
    // A later launch handed over these paths (empty: it was started again).
    void received(const QStringList& paths);

private:
    void accept();

    QString socketName_;
    QLocalServer server_;
};

}  // namespace kestrova::platform
