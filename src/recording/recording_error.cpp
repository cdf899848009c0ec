/*
 * Named factories build RecordingError values, each setting only the fields its kind uses.
 * message() and debugDescription() turn a kind into user text and diagnostic text, and
 * formattedFileByteCount renders the byte counts used by the disk-space message.
 * RecordingException builds its message once, when it is constructed, so what() returns a string
 * owned by the exception.
 */
#include "recording/recording_error.h"

#include <array>
#include <cmath>

namespace kestrova {

// Fields that other kinds leave at 0 or empty still take part in the defaulted operator==, so two
// disk-space errors are equal only when both byte counts match.
RecordingError RecordingError::insufficientDiskSpace(int64_t required, int64_t available) {
    RecordingError error(Kind::insufficientDiskSpace);
    error.required_ = required;
    error.available_ = available;
    return error;
}

RecordingError RecordingError::stopTimedOut(QString writerName) {
    RecordingError error(Kind::stopTimedOut);
    error.writerName_ = std::move(writerName);
    return error;
}

QString RecordingError::message() const {
    switch (kind_) {
    case Kind::insufficientDiskSpace:
        return QStringLiteral("Not enough free disk space to start recording. Kestrova needs at least ") +
               formattedFileByteCount(required_) + QStringLiteral(" available; this disk has ") +
               formattedFileByteCount(available_) + QStringLiteral(".");
    case Kind::stopTimedOut:
        return QStringLiteral("Stopping ") + writerName_ +
               QStringLiteral(" took too long. Kestrova stopped capture and kept any partial file it could recover.");
    case Kind::invalidOutputPath:
        return QStringLiteral("Invalid output path for recording");
    case Kind::captureNotStarted:
        return QStringLiteral("Screen capture could not be started");
    case Kind::encoderFailed:
        return QStringLiteral("Video encoder failed");
    case Kind::noFramesRecorded:
        return QStringLiteral(
            "Recording stopped before any video frames were captured. Try again after the preview is visible.");
    }
    // Every enumerator returns inside the switch; this empty result is reached only by a Kind
    // value outside the enumeration.
    return {};
}

QString RecordingError::debugDescription() const {
    switch (kind_) {
    case Kind::insufficientDiskSpace:
        return QStringLiteral("insufficientDiskSpace(required: %1, available: %2)").arg(required_).arg(available_);
    case Kind::stopTimedOut:
        return QStringLiteral("stopTimedOut(\"%1\")").arg(writerName_);
    case Kind::invalidOutputPath:
        return QStringLiteral("invalidOutputPath");
    case Kind::captureNotStarted:
        return QStringLiteral("captureNotStarted");
    case Kind::encoderFailed:
        return QStringLiteral("encoderFailed");
    case Kind::noFramesRecorded:
        return QStringLiteral("noFramesRecorded");
    }
    return {};
}

// error_ is declared before what_, so it already holds the moved-in error when its message is
// read; reading the moved-from parameter instead would lose the writer name.
RecordingException::RecordingException(RecordingError error)
    : error_(std::move(error)), what_(error_.message().toStdString()) {}

QString formattedFileByteCount(int64_t bytes) {
    if (bytes == 0) return QStringLiteral("Zero KB");
    // Units are chosen by absolute size while the sign stays in the value, so -1500 gives "-1.5
    // KB".
    const double magnitude = std::fabs(double(bytes));
    if (magnitude < 1000) return QStringLiteral("%1 %2").arg(bytes).arg(magnitude == 1 ? "byte" : "bytes");
    // Kilobytes without decimals, megabytes with one, larger units with two.
    static constexpr std::array<std::pair<const char*, int>, 6> units{
        {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};
    // Decimal steps of 1000: 1234567 becomes 1234.567 KB, then one pass of the loop gives 1.234567
    // MB, printed with one decimal as "1.2 MB".
    double value = double(bytes) / 1000;
    size_t unit = 0;
    // The loop stops at EB even if the value is still 1000 or more; int64 tops out near 9.22 EB.
    while (unit + 1 < units.size() && std::fabs(value) >= 1000) {
        value /= 1000;
        ++unit;
    }
    QString text = QString::number(value, 'f', units[unit].second);
    // Zeros are trimmed only after a decimal point, so "120 KB" keeps its zero while 1500000000
    // prints "1.50" and becomes "1.5 GB".
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text + ' ' + units[unit].first;
}

}  // namespace kestrova
