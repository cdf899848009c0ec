#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>

class QWidget;

namespace kestrova {

// The user-visible name of the display with the RandR id `displayID`;
// "Display <id>" when no connected display has that id.
QString displayNameForDisplayID(uint32_t displayID);

// The date text of recording file names, "yyyy-MM-dd HH-mm-ss" (24-hour clock,
// ASCII digits) in `zone`, the system's time zone unless given.
QString fileDateStamp(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());

// Makes a top-level window fill the available area of its screen (the screen
// less panels and docks); a full-screen window is left alone. Main thread.
void fillVisibleFrame(QWidget* window, bool animate);

}  // namespace kestrova
