/*
 * Factory helpers that give panel labels and buttons their fonts, colours, icons and accessible
 * names, plus a guard against rewriting a field's unchanged text.
 */
#include "editor/inspectors/panel_widgets.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kestrova {

// The label starts in the caption font and gets the secondary colour through useSecondaryColor.
QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(platform::textStyleFont(platform::TextStyle::caption));
    useSecondaryColor(label);
    return label;
}

QLabel* headlineLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(platform::textStyleFont(platform::TextStyle::headline));
    return label;
}

QToolButton* closeButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(platform::SymbolIcons::icon(QStringLiteral("xmark")));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Close"));
    button->setAccessibleName(QStringLiteral("Close"));
    return button;
}

void useSecondaryColor(QWidget* widget) {
    // Only the WindowText role changes; the rest of the widget's palette is kept.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, platform::SystemColors(palette).secondaryLabel());
    widget->setPalette(palette);
}

void showFieldText(QLineEdit* field, const QString& text) {
    // setText would move the cursor to the end, so equal text is left alone.
    if (field->text() != text) field->setText(text);
}

}  // namespace kestrova
