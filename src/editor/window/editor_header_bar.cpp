/*
 * Builds the bar at the top of the editor's main column: a title label and two command buttons
 * laid out in one padded row. Clicks on the buttons are forwarded as the bar's own
 * `projectsRequested` and `saveRequested` signals. The title text is composed by `titleText` and
 * replaced through `setProjectName`. `setSaving` only toggles whether the save button is enabled,
 * and `paintEvent` fills the whole bar with the control background.
 */
#include "editor/window/editor_header_bar.h"

#include "editor/window/window_buttons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kestrova {

EditorHeaderBar::EditorHeaderBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("editorHeader"));
    title_ = new QLabel(titleText({}));
    title_->setObjectName(QStringLiteral("editorTitle"));
    title_->setFont(platform::textStyleFont(platform::TextStyle::title2, QFont::DemiBold));
    // Plain text, so a project name containing markup characters is shown literally.
    title_->setTextFormat(Qt::PlainText);
    // A long name gives way to the window's width.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    projects_ = makeBorderedButton(QStringLiteral("Projects…"), QStringLiteral("tray.full"));
    projects_->setObjectName(QStringLiteral("projectsButton"));
    save_ = makeProminentButton(QStringLiteral("Save Project…"), QStringLiteral("square.and.arrow.down"));
    save_->setObjectName(QStringLiteral("saveProjectButton"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(windowPadding, windowPadding, windowPadding, windowPadding);
    // The stretch goes to the title, so the two buttons keep their preferred widths at the right
    // end.
    row->addWidget(title_, 1);
    row->addWidget(projects_);
    row->addWidget(save_);

    connect(projects_, &QPushButton::clicked, this, &EditorHeaderBar::projectsRequested);
    connect(save_, &QPushButton::clicked, this, &EditorHeaderBar::saveRequested);
}

QString EditorHeaderBar::titleText(const QString& projectName) {
    const QString title = QStringLiteral("Kestrova - Editor");
    // An empty name gives the base title alone; the name "Demo" gives the base title followed by "
    // — Demo".
    return projectName.isEmpty() ? title : title + QStringLiteral(" — ") + projectName;
}

void EditorHeaderBar::setProjectName(const QString& name) { title_->setText(titleText(name)); }

void EditorHeaderBar::setSaving(bool saving) { save_->setEnabled(!saving); }

void EditorHeaderBar::paintEvent(QPaintEvent*) {
    // Every paint covers the whole rectangle with the control background colour from the current
    // palette.
    QPainter(this).fillRect(rect(), platform::SystemColors(palette()).controlBackground());
}

}  // namespace kestrova
