#pragma once

#include <QObject>

#include <memory>

namespace kestrova::platform {

class PulseConnection;

// Tells when audio sources come or go, or the default source changes.
// Created on the main thread; the signal arrives there. Without an audio
// server it stays silent.
class AudioSourceWatcher : public QObject {
    Q_OBJECT
public:
    explicit AudioSourceWatcher(QObject* parent = nullptr);
    ~AudioSourceWatcher() override;

    bool isWatching() const { return connection_ != nullptr; }

signals:
    void sourcesChanged();

private:
    std::unique_ptr<PulseConnection> connection_;
};

}  // namespace kestrova::platform
