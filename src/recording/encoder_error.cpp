/*
 * Turns an EncoderError and an optional writer detail into text. encoderErrorMessage builds the
 * user-facing sentence. The exception stores that sentence as a std::string when it is built, so
 * what() returns a pointer that stays valid for the exception's life. debugDescription gives the
 * case name, with the detail or "nil" for the two failure cases.
 */
#include "recording/encoder_error.h"

namespace kestrova {

QString encoderErrorMessage(EncoderError error, const std::optional<QString>& detail) {
    // The fallback is computed for every case, but only startFailed and finishFailed append it;
    // notPrepared and notRecording ignore the detail.
    const QString reason = detail.value_or(QStringLiteral("Unknown error"));
    switch (error) {
    case EncoderError::startFailed:
        return QStringLiteral("Failed to start recording: ") + reason;
    case EncoderError::finishFailed:
        return QStringLiteral("Failed to finish recording: ") + reason;
    case EncoderError::notPrepared:
        return QStringLiteral("Encoder is not prepared");
    case EncoderError::notRecording:
        return QStringLiteral("Encoder is not currently recording");
    }
    return {};
}

// what_ is built from error_ and detail_. Members are initialised in declaration order, and both
// are declared before what_, so they are already set when the message is built.
EncoderException::EncoderException(EncoderError error, std::optional<QString> detail)
    : error_(error), detail_(std::move(detail)), what_(encoderErrorMessage(error_, detail_).toStdString()) {}

QString EncoderException::debugDescription() const {
    switch (error_) {
    case EncoderError::startFailed:
        return QStringLiteral("startFailed(%1)").arg(detail_.value_or(QStringLiteral("nil")));
    case EncoderError::finishFailed:
        return QStringLiteral("finishFailed(%1)").arg(detail_.value_or(QStringLiteral("nil")));
    case EncoderError::notPrepared:
        return QStringLiteral("notPrepared");
    case EncoderError::notRecording:
        return QStringLiteral("notRecording");
    }
    return {};
}

}  // namespace kestrova
