#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <variant>

namespace kestrova {

// Failures of the recording engine, each with its fixed English message.
class RecordingError {
public:
    enum class Kind { insufficientDiskSpace, stopTimedOut, invalidOutputPath, captureNotStarted, encoderFailed,
                      noFramesRecorded };

    static RecordingError insufficientDiskSpace(int64_t required, int64_t available);
    static RecordingError stopTimedOut(QString writerName);
    static RecordingError invalidOutputPath() { return RecordingError(Kind::invalidOutputPath); }
    static RecordingError captureNotStarted() { return RecordingError(Kind::captureNotStarted); }
    static RecordingError encoderFailed() { return RecordingError(Kind::encoderFailed); }
    static RecordingError noFramesRecorded() { return RecordingError(Kind::noFramesRecorded); }

    Kind kind() const { return kind_; }
    int64_t requiredBytes() const { return required_; }
    int64_t availableBytes() const { return available_; }
    const QString& writerName() const { return writerName_; }

    // The message the interface shows.
    QString message() const;
    // The case name with its values, for diagnostics: "insufficientDiskSpace(required: 1, available: 0)".
    QString debugDescription() const;

    bool operator==(const RecordingError&) const = default;

private:
    explicit RecordingError(Kind kind) : kind_(kind) {}

    Kind kind_;
    int64_t required_ = 0;
    int64_t available_ = 0;
    QString writerName_;
};

// The exception the engine's operations throw; what() is the message.
class RecordingException : public std::exception {
public:
    explicit RecordingException(RecordingError error);
    const RecordingError& error() const { return error_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    RecordingError error_;
    std::string what_;
};

// A byte count as file sizes are shown: decimal units, "Zero KB", "1 byte",
// "999 bytes", "12 KB", "512.3 MB", "1.23 GB" (trailing zeros dropped).
QString formattedFileByteCount(int64_t bytes);

}  // namespace kestrova
