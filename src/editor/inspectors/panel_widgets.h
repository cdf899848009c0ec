#pragma once

#include "platform/core/enum_text.h"

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace kestrova {

// Small pieces the panels are made of.

// The texts of an enumeration's cases in declaration order: the titles of a
// picker over it.
template <typename Enum>
QStringList enumTitles() {
    QStringList titles;
    for (const Enum value : enumCases<Enum>()) titles << enumText(value);
    return titles;
}

// A label in the caption font and the secondary text colour.
QLabel* captionLabel(const QString& text, QWidget* parent = nullptr);

// A title in the headline font.
QLabel* headlineLabel(const QString& text, QWidget* parent = nullptr);

// The borderless "xmark" button that closes an inspector.
QToolButton* closeButton(QWidget* parent = nullptr);

// Text in the secondary colour of the label's palette.
void useSecondaryColor(QWidget* widget);

// Shows `text` in a text field unless it holds it already, so that a
// refresh while the user types keeps the cursor where it is.
void showFieldText(QLineEdit* field, const QString& text);

}  // namespace kestrova
