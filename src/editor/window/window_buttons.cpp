/*
 * Builds the editor's two kinds of command button, which differ only in the accent fill and white
 * text and icon of the prominent one.
 */
#include "editor/window/window_buttons.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <QPushButton>

namespace kestrova {

QPushButton* makeBorderedButton(const QString& title, const QString& symbol) {
    auto* button = new QPushButton(title);
    // With auto-default off, Return in a dialog does not press this button unless it is made the
    // default.
    button->setAutoDefault(false);
    if (!symbol.isEmpty()) button->setIcon(platform::SymbolIcons::icon(symbol));
    return button;
}

QPushButton* makeProminentButton(const QString& title, const QString& symbol) {
    auto* button = new QPushButton(title);
    button->setAutoDefault(false);
    const platform::SystemColors colors = platform::SystemColors::application();
    QPalette palette = button->palette();
    // The Active and Inactive groups are both set so the fill stays when the window loses focus.
    // The Disabled group keeps the style's colours.
    palette.setColor(QPalette::Active, QPalette::Button, colors.accent());
    palette.setColor(QPalette::Inactive, QPalette::Button, colors.accent());
    palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    // The icon is tinted white to match the title on the accent fill.
    if (!symbol.isEmpty()) button->setIcon(platform::SymbolIcons::icon(symbol, Qt::white));
    return button;
}

}  // namespace kestrova
