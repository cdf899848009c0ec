/*
 * Builds a fixed-size modal sheet with a title, a caption, a name field and Cancel and Save
 * buttons, and turns the user's actions into signals. Save's label and enabled state come from
 * updateSaveButton alone. It runs after each typed edit, each setName call and each setSaving
 * call.
 */
#include "editor/window/save_project_sheet.h"

#include "editor/window/window_buttons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

QLabel* textLabel(const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

SaveProjectSheet::SaveProjectSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("saveProjectSheet"));
    setWindowTitle(QStringLiteral("Save Project"));
    // Window modality blocks only the parent window and its ancestors.
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetSize);

    auto* caption = textLabel(QStringLiteral("Saved projects can be reopened later for editing."),
                              platform::textStyleFont(platform::TextStyle::caption));
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, platform::SystemColors(palette()).secondaryLabel());
    caption->setPalette(captionPalette);

    nameField_ = new QLineEdit;
    nameField_->setObjectName(QStringLiteral("projectNameField"));
    nameField_->setPlaceholderText(QStringLiteral("Project name"));
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(6);
    nameColumn->addWidget(textLabel(QStringLiteral("Name"), platform::textStyleFont(platform::TextStyle::headline)));
    nameColumn->addWidget(nameField_);

    cancel_ = makeBorderedButton(QStringLiteral("Cancel"));
    save_ = makeProminentButton(QStringLiteral("Save"));
    // Return in the sheet presses Save, which then goes through submit like a click.
    save_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(windowPadding, windowPadding, windowPadding, windowPadding);
    column->setSpacing(16);
    column->addWidget(textLabel(QStringLiteral("Save Project"),
                                platform::textStyleFont(platform::TextStyle::title2, QFont::DemiBold)));
    column->addWidget(caption);
    column->addLayout(nameColumn);
    column->addStretch(1);
    column->addLayout(buttons);

    // textEdited fires for the user's typing but not for setName's setText, so a name set by the
    // view is not echoed back to it.
    connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateSaveButton();
        emit nameEdited(text);
    });
    connect(cancel_, &QPushButton::clicked, this, &SaveProjectSheet::cancelRequested);
    connect(save_, &QPushButton::clicked, this, &SaveProjectSheet::submit);
    updateSaveButton();
}

QString SaveProjectSheet::name() const { return nameField_->text(); }

void SaveProjectSheet::setName(const QString& name) {
    // An equal text is not set again, so the cursor and undo history stay as the user left them.
    if (nameField_->text() != name) nameField_->setText(name);
    updateSaveButton();
}

void SaveProjectSheet::setSaving(bool saving) {
    saving_ = saving;
    updateSaveButton();
}

void SaveProjectSheet::submit() {
    // The enabled check means a call made while saving or with a blank name sends nothing; the
    // name is sent untrimmed.
    if (save_->isEnabled()) emit saveRequested(nameField_->text());
}

// Escape lands here and asks the view to cancel instead of closing the sheet.
void SaveProjectSheet::reject() { emit cancelRequested(); }

void SaveProjectSheet::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the sheet open until the view removes it.
    event->ignore();
    emit cancelRequested();
}

void SaveProjectSheet::updateSaveButton() {
    save_->setText(saving_ ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    // A name of only spaces trims to empty and leaves Save disabled.
    save_->setEnabled(!saving_ && !nameField_->text().trimmed().isEmpty());
}

}  // namespace kestrova
