#pragma once

class QFrame;
class QWidget;

namespace kestrova {

// A hairline in the desktop's separator colour: across a panel, or between
// two columns.
QFrame* horizontalDivider(QWidget* parent = nullptr);
QFrame* verticalDivider(QWidget* parent = nullptr);

}  // namespace kestrova
