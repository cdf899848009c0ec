#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace kestrova {

// A titled pop-up menu of options, each a label with an optional symbol: the
// title, then a button showing the current option that opens the menu. Every
// choice is reported (optionChosen), the current option chosen again too.
// Setting the current option reports nothing.
class MenuPicker : public QWidget {
    Q_OBJECT
public:
    explicit MenuPicker(const QString& title, QWidget* parent = nullptr);

    // `symbol` names a symbol of the style library; empty for none.
    void addOption(const QString& label, const QString& symbol = {});
    int count() const;
    int currentIndex() const;
    // -1 shows no option.
    void setCurrentIndex(int index);
    QString optionLabel(int index) const;
    // Only the menu shows; the title stays its accessible name.
    void setTitleHidden(bool hidden);

    QComboBox* menu() const { return menu_; }

signals:
    void optionChosen(int index);

private:
    QLabel* title_;
    QComboBox* menu_;
};

}  // namespace kestrova
