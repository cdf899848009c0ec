/*
 * Builds one row of the project library: a bold name above a smaller, dimmed update line, then a
 * default "Open" button and a tool button whose menu reveals or deletes the package. Open, reveal
 * and delete all act on the summary's folder. Each failure becomes text passed to the error
 * callback; the row itself shows nothing. Deletion goes through the store, which is held by
 * reference and so must outlive the row.
 */
#include "recorder_ui/project_row.h"

#include "platform/shell/file_manager.h"
#include "project/project_store.h"
#include "recorder_ui/project_package_opening.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

ProjectRow::ProjectRow(ProjectSummary project, ProjectStore& store, std::function<void(const QString&)> onError,
                       QWidget* parent)
    : QWidget(parent), project_(std::move(project)), store_(store), onError_(std::move(onError)) {
    auto* row = new QHBoxLayout(this);
    row->setSpacing(12);
    row->setContentsMargins(8, 4, 8, 4);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name = new QLabel(project_.name);
    name->setObjectName(QStringLiteral("projectName"));
    name->setTextFormat(Qt::PlainText);
    QFont headline = name->font();
    headline.setBold(true);
    name->setFont(headline);
    auto* updated = new QLabel(updatedText(project_.updatedAt));
    updated->setObjectName(QStringLiteral("projectUpdated"));
    QFont caption = updated->font();
    // The caption is 85% of the default size, so a 10-point font becomes 8.5 points.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    updated->setFont(caption);
    updated->setForegroundRole(QPalette::PlaceholderText);
    text->addWidget(name);
    text->addWidget(updated);
    row->addLayout(text);
    row->addStretch();

    openButton_ = new QPushButton(QStringLiteral("Open"));
    openButton_->setDefault(true);
    connect(openButton_, &QPushButton::clicked, this, &ProjectRow::open);
    row->addWidget(openButton_);

    auto* actions = new QToolButton;
    actions->setObjectName(QStringLiteral("projectActions"));
    actions->setIcon(QIcon::fromTheme(QStringLiteral("view-more-symbolic")));
    // Without a themed icon the button shows an ellipsis, so it is never blank.
    if (actions->icon().isNull()) actions->setText(QStringLiteral("…"));
    actions->setAutoRaise(true);
    actions->setPopupMode(QToolButton::InstantPopup);
    // InstantPopup mode would draw a drop-down arrow; the style sheet removes it, leaving only the
    // icon or the ellipsis.
    actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(actions);
    revealAction_ = menu->addAction(QStringLiteral("Show in Files"));
    deleteAction_ = menu->addAction(QStringLiteral("Delete"));
    connect(revealAction_, &QAction::triggered, this, [this] {
        // A false return means the desktop could not show the folder; the platform layer builds
        // the message that is passed on.
        if (!platform::revealInFileManager(project_.folderURL)) {
            onError_(platform::revealInFileManagerFailure(project_.folderURL));
        }
    });
    connect(deleteAction_, &QAction::triggered, this, &ProjectRow::remove);
    actions->setMenu(menu);
    row->addWidget(actions);
}

QString ProjectRow::updatedText(const QDateTime& updatedAt) {
    // Converting first makes the date and the time come from the same local zone. The
    // default-constructed QLocale is the application's current locale.
    const QDateTime local = updatedAt.toLocalTime();
    const QLocale locale;
    return QStringLiteral("Updated: ") + locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

void ProjectRow::open() {
    try {
        openProjectPackage(project_.folderURL);
    } catch (const std::exception& error) {
        // The exception text is decoded as UTF-8, so messages that name files keep their non-ASCII
        // characters.
        onError_(QString::fromUtf8(error.what()));
    }
}

void ProjectRow::remove() {
    // The store refreshes its list after the removal, which rebuilds the rows:
    // nothing of this row may be used afterwards.
    const std::function<void(const QString&)> onError = onError_;
    try {
        store_.deleteProject(project_.folderURL);
    } catch (const std::exception& error) {
        onError(QString::fromUtf8(error.what()));
    }
}

}  // namespace kestrova
