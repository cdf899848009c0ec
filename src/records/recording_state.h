#pragma once

#include <QString>

namespace kestrova {

// The recorder's state. Two states are equal when they are the same case;
// two error states only when their messages are equal too.
class RecordingState {
public:
    enum class Kind { idle, preparing, recording, paused, stopping, error };

    RecordingState(Kind kind = Kind::idle) : kind_(kind) {}
    static RecordingState error(QString message) { return RecordingState(Kind::error, std::move(message)); }

    Kind kind() const { return kind_; }
    // The message shown to the user; empty unless the state is an error.
    const QString& message() const { return message_; }

    bool operator==(const RecordingState&) const = default;

private:
    RecordingState(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    QString message_;
};

}  // namespace kestrova
