#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kestrova::testing {

// Plays a 440 Hz stereo tone into a sink of the test session's audio server
// with pacat, so a capture of that sink's monitor (or of a source fed from
// it) hears something.
class TonePlayer {
public:
    explicit TonePlayer(const QString& sink, double seconds = 4.0) {
        QByteArray pcm;
        const int frames = int(48000 * seconds);
        pcm.resize(frames * 4);
        auto* samples = reinterpret_cast<int16_t*>(pcm.data());
        for (int i = 0; i < frames; ++i) {
            const auto value = int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0)));
            samples[2 * i] = value;
            samples[2 * i + 1] = value;
        }
        process_.start(QStringLiteral("pacat"),
                       {QStringLiteral("--playback"), QStringLiteral("--device=") + sink, QStringLiteral("--raw"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                        QStringLiteral("--channels=2")});
        process_.waitForStarted(3000);
        process_.write(pcm);
        process_.closeWriteChannel();
    }
    ~TonePlayer() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool started() const { return process_.state() != QProcess::NotRunning; }

private:
    QProcess process_;
};

// True when the test runs inside scripts/test-session with its audio server.
inline bool audioSessionAvailable() { return std::getenv("PULSE_SERVER") != nullptr; }

}  // namespace kestrova::testing
