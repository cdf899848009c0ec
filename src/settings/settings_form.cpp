/*
 * Lays out a settings tab as a title, then a column of sections, then a stretch. Each addSection
 * adds a headline and a rounded panel, and it makes that panel's layout the target for every row
 * added afterwards. A row therefore needs an earlier addSection, because `rows_` is null until
 * then. The select and setChecked helpers block signals, so the code can show stored values
 * without firing the handlers that write those values back.
 */
#include "settings/settings_form.h"

#include "platform/style/system_colors.h"
#include "settings/elided_path_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Starts from the default font and changes only its size and weight.
QFont pointFont(double points, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// The rounded panel behind a section's rows.
class SectionPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const platform::SystemColors colors(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.separator(), 1));
        painter.setBrush(platform::withOpacity(colors.label(), 0.05));  // a faint shade, under white fields
        // The half-pixel inset keeps the 1-pixel outline entirely inside the widget, so none of it
        // is clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

}  // namespace

SettingsForm::SettingsForm(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("formTitle"));
    heading->setFont(pointFont(15, QFont::Bold));
    column->addWidget(heading);
    sections_ = new QVBoxLayout;
    sections_->setSpacing(6);
    // The sections come before the final stretch, so they stay at the top and the stretch takes
    // any spare height.
    column->addLayout(sections_);
    column->addStretch(1);
}

void SettingsForm::addSection(const QString& title) {
    auto* header = new QLabel(title, this);
    header->setFont(pointFont(11, QFont::DemiBold));
    // Adds 8 pixels above each headline, on top of the column's normal 6-pixel spacing.
    sections_->addSpacing(8);
    sections_->addWidget(header);

    auto* panel = new SectionPanel(this);
    // Each new panel replaces the target layout; an earlier section's rows stay in the layout its
    // own panel owns.
    rows_ = new QVBoxLayout(panel);
    rows_->setContentsMargins(12, 8, 12, 8);
    rows_->setSpacing(8);
    sections_->addWidget(panel);
}

void SettingsForm::addRow(const QString& label, QWidget* control) {
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label, this);
    // Makes the label the control's buddy, so the label's mnemonic moves focus to the control.
    text->setBuddy(control);
    control->setAccessibleName(label);
    row->addWidget(text);
    row->addStretch(1);
    row->addWidget(control);
    addRow(row);
}

void SettingsForm::addRow(QWidget* widget) { rows_->addWidget(widget); }

void SettingsForm::addRow(QLayout* layout) { rows_->addLayout(layout); }

QCheckBox* SettingsForm::addToggle(const QString& label, const QString& toolTip) {
    auto* toggle = new QCheckBox(label, this);
    toggle->setAccessibleName(label);
    toggle->setToolTip(toolTip);
    // Aligning the toggle to the left keeps it from stretching across the panel.
    rows_->addWidget(toggle, 0, Qt::AlignLeft);
    return toggle;
}

QComboBox* SettingsForm::addPicker(const QString& label, const QList<std::pair<QString, int>>& options) {
    auto* picker = new QComboBox(this);
    // Each option's value is stored as item data; select finds an option by that data, not by its
    // position.
    for (const auto& [text, value] : options) picker->addItem(text, value);
    picker->setMinimumWidth(150);
    addRow(label, picker);
    return picker;
}

ElidedPathLabel* SettingsForm::addFolderRow(const QString& label, std::function<void()> choose) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    auto* path = new ElidedPathLabel(this);
    path->setAccessibleName(label);
    row->addWidget(path, 1);
    auto* button = new QPushButton(QStringLiteral("Choose..."), this);
    button->setAccessibleName(label);
    connect(button, &QPushButton::clicked, this, std::move(choose));
    row->addWidget(button);
    addRow(row);
    return path;
}

void SettingsForm::setSecondaryColor(QWidget* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::SystemColors(palette).secondaryLabel());
    label->setPalette(palette);
}

void SettingsForm::select(QComboBox* picker, int value) {
    const QSignalBlocker blocker(picker);
    // If no option has this value, findData returns -1 and the picker ends up with nothing
    // selected.
    picker->setCurrentIndex(picker->findData(value));
}

void SettingsForm::setChecked(QCheckBox* toggle, bool checked) {
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(checked);
}

}  // namespace kestrova
