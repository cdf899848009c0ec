/*
 * Formats a moment in the given zone with the C locale's fixed digits.
 */
#include "records/file_date_stamp.h"

#include <QLocale>

namespace kestrova {

QString fileDateStamp(const QDateTime& date, const QTimeZone& zone) {
    return QLocale::c().toString(date.toTimeZone(zone), QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

}  // namespace kestrova
