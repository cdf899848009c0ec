#pragma once

#include "platform/core/enum_text.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLayout;
class QVBoxLayout;

namespace kestrova {

class ElidedPathLabel;

// The body of one settings tab: its title, then sections of rows, each
// section under a headline and on a rounded panel. A control added with a
// label gets that label as its accessible name, so it can be found by it.
class SettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit SettingsForm(const QString& title, QWidget* parent = nullptr);

    // Starts a section; the rows added next go into it.
    void addSection(const QString& title);
    // A row: `label` at the leading edge, `control` at the trailing edge.
    void addRow(const QString& label, QWidget* control);
    // A row that is `widget` alone, or a row laid out by `layout`.
    void addRow(QWidget* widget);
    void addRow(QLayout* layout);
    // A toggle row; the box shows `label` and carries it as its name.
    QCheckBox* addToggle(const QString& label, const QString& toolTip = {});
    // A menu picker row offering `options` (shown text, stored value) in order.
    QComboBox* addPicker(const QString& label, const QList<std::pair<QString, int>>& options);

    // A folder row: `label`, the folder's path shortened, a "Choose..." button
    // that calls `choose`. Returns the path text for the caller to fill.
    ElidedPathLabel* addFolderRow(const QString& label, std::function<void()> choose);

    // Shows `label` in the secondary label colour.
    static void setSecondaryColor(QWidget* label);
    // Selects the option whose value is `value`, without emitting signals.
    static void select(QComboBox* picker, int value);
    // Sets a toggle without emitting signals.
    static void setChecked(QCheckBox* toggle, bool checked);

private:
    QVBoxLayout* sections_;
    QVBoxLayout* rows_ = nullptr;
};

// Picker options for every case of an enumeration, shown as the case's text.
template <typename E>
QList<std::pair<QString, int>> enumOptions() {
    QList<std::pair<QString, int>> options;
    for (E value : enumCases<E>()) options.append({enumText(value), int(value)});
    return options;
}

}  // namespace kestrova
