/*
 * Wraps a QComboBox and a title label into one picker. User choices come out through optionChosen,
 * while options and the current index set from code stay silent because those calls block the
 * combo box's signals.
 */
#include "editor/inspectors/menu_picker.h"

#include "platform/style/symbol_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace kestrova {

MenuPicker::MenuPicker(const QString& title, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), menu_(new QComboBox) {
    setAccessibleName(title);
    menu_->setAccessibleName(title);
    menu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    menu_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The buddy lets the title's mnemonic focus the menu.
    title_->setBuddy(menu_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title_);
    row->addWidget(menu_, 1);
    // activated fires only on a user choice, and also when the current option is picked again,
    // unlike currentIndexChanged.
    connect(menu_, &QComboBox::activated, this, &MenuPicker::optionChosen);
}

void MenuPicker::addOption(const QString& label, const QString& symbol) {
    const QSignalBlocker quiet(menu_);
    if (symbol.isEmpty()) {
        menu_->addItem(label);
    } else {
        menu_->addItem(platform::SymbolIcons::icon(symbol), label);
    }
}

int MenuPicker::count() const { return menu_->count(); }

int MenuPicker::currentIndex() const { return menu_->currentIndex(); }

void MenuPicker::setCurrentIndex(int index) {
    const QSignalBlocker quiet(menu_);
    menu_->setCurrentIndex(index);
}

QString MenuPicker::optionLabel(int index) const { return menu_->itemText(index); }

void MenuPicker::setTitleHidden(bool hidden) { title_->setHidden(hidden); }

}  // namespace kestrova
