#pragma once

#include <QString>

class QPushButton;

namespace kestrova {

// The editor window's spacing and the two button looks of its commands.

// The padding around bars and sheets.
inline constexpr int windowPadding = 16;

// A push button with an optional symbol before its title.
QPushButton* makeBorderedButton(const QString& title, const QString& symbol = {});
// The same filled with the accent colour: the main command of a bar or sheet.
QPushButton* makeProminentButton(const QString& title, const QString& symbol = {});

}  // namespace kestrova
