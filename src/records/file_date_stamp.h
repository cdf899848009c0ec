#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace kestrova {

// The date text of recording file names, "yyyy-MM-dd HH-mm-ss" (24-hour clock,
// ASCII digits) in `zone`, the system's time zone unless given.
QString fileDateStamp(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace kestrova
