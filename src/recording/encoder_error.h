#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace kestrova {

// Failures of the recording writer.
enum class EncoderError {
    startFailed,    // carries the writer's error description, if any
    finishFailed,   // carries the writer's error description, if any
    notPrepared,
    notRecording,
};

// The fixed English description; `detail` is the writer's error for
// startFailed and finishFailed ("Unknown error" when there is none).
QString encoderErrorMessage(EncoderError error, const std::optional<QString>& detail = std::nullopt);

// The exception that the writer's operations throw.
class EncoderException : public std::exception {
public:
    explicit EncoderException(EncoderError error, std::optional<QString> detail = std::nullopt);

    EncoderError error() const { return error_; }
    const std::optional<QString>& detail() const { return detail_; }
    QString message() const { return encoderErrorMessage(error_, detail_); }
    // The case name with its value, for diagnostics: "startFailed(disk full)", "notRecording".
    QString debugDescription() const;
    const char* what() const noexcept override { return what_.c_str(); }

private:
    EncoderError error_;
    std::optional<QString> detail_;
    std::string what_;
};

}  // namespace kestrova
