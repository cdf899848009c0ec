#pragma once

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace kestrova {

// Small pieces the panels are made of.

// A label in the caption font and the secondary text colour.
QLabel* captionLabel(const QString& text, QWidget* parent = nullptr);

// Text in the secondary colour of the label's palette.
void useSecondaryColor(QWidget* widget);

// A hairline across the panel, or between two columns.
QFrame* horizontalDivider(QWidget* parent = nullptr);
QFrame* verticalDivider(QWidget* parent = nullptr);

}  // namespace kestrova
