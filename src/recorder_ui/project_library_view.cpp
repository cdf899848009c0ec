/*
 * Builds the project library as a header with a Refresh button above a stacked area, which shows
 * either an empty-state page or a scrolling list of ProjectRow widgets. Refresh and every show ask
 * the ProjectStore to reload. The store's projectsChanged signal then rebuilds the rows, so only
 * rebuildRows reads the projects. Row failures come back through a callback into setErrorMessage,
 * which keeps at most one window-modal alert open.
 */
#include "recorder_ui/project_library_view.h"

#include "project/project_store.h"
#include "project_widgets/dividers.h"
#include "recorder_ui/project_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The page shown in place of the list when the store has no projects; both captions use the
// placeholder text colour.
QWidget* makeEmptyState() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("emptyState"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(8);
    layout->addStretch();
    auto* first = new QLabel(QStringLiteral("No saved projects yet."));
    auto* second = new QLabel(QStringLiteral("Open a recording in the editor and click “Save Project…”."));
    QFont caption = second->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    second->setFont(caption);
    for (QLabel* label : {first, second}) {
        label->setAlignment(Qt::AlignCenter);
        label->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(label);
    }
    layout->addStretch();
    return page;
}

}  // namespace

ProjectLibraryView::ProjectLibraryView(ProjectStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget;
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Window);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(QStringLiteral("Projects"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    refreshButton_ = new QPushButton(QStringLiteral("Refresh"));
    connect(refreshButton_, &QPushButton::clicked, this, &ProjectLibraryView::refresh);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    headerLayout->addWidget(refreshButton_);
    layout->addWidget(header);

    layout->addWidget(horizontalDivider());

    content_ = new QStackedWidget;
    emptyState_ = makeEmptyState();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget;
    // The layout's last item is a stretch that keeps the rows packed at the top; rows are inserted
    // before it.
    rowsLayout_ = new QVBoxLayout(list_);
    rowsLayout_->setContentsMargins(12, 8, 12, 8);
    rowsLayout_->setSpacing(4);
    rowsLayout_->addStretch();
    scroll->setWidget(list_);
    content_->addWidget(emptyState_);
    content_->addWidget(scroll);
    // Stretch factor 1 gives the content all the height that the header and divider do not take.
    layout->addWidget(content_, 1);

    connect(&store_, &ProjectStore::projectsChanged, this, &ProjectLibraryView::rebuildRows);
    rebuildRows();
}

void ProjectLibraryView::refresh() { store_.refreshProjects(); }

std::vector<ProjectRow*> ProjectLibraryView::rows() const {
    std::vector<ProjectRow*> rows;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        // Skips the trailing stretch, which has no widget, and any item that is not a row.
        if (auto* row = qobject_cast<ProjectRow*>(rowsLayout_->itemAt(i)->widget())) rows.push_back(row);
    }
    return rows;
}

bool ProjectLibraryView::showsEmptyState() const { return content_->currentWidget() == emptyState_; }

void ProjectLibraryView::setErrorMessage(const QString& message) {
    errorMessage_ = message;
    if (!alert_) {
        // Parented to the view and deleted when closed. The QPointer then empties, so the next
        // message opens a new alert.
        alert_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"), message, QMessageBox::Ok, this);
        alert_->setObjectName(QStringLiteral("errorAlert"));
        alert_->setAttribute(Qt::WA_DeleteOnClose);
        // Finishing the alert clears the message, so errorMessage is set exactly while the alert
        // is up.
        connect(alert_, &QMessageBox::finished, this, [this] { errorMessage_.reset(); });
        alert_->open();
    } else {
        alert_->setText(message);
    }
}

void ProjectLibraryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void ProjectLibraryView::rebuildRows() {
    // A row may be the one whose action refreshed the store: remove rows
    // from the list now, but destroy them only after the action returns.
    for (ProjectRow* row : rows()) {
        rowsLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    const auto& projects = store_.projects();
    for (size_t i = 0; i < projects.size(); ++i) {
        auto* row = new ProjectRow(projects[i], store_, [this](const QString& message) { setErrorMessage(message); });
        // Index i keeps the rows in the store's order, each ahead of the trailing stretch. For
        // example, three projects take positions 0, 1 and 2, and the stretch moves to 3.
        rowsLayout_->insertWidget(int(i), row);
    }
    // Index 1 is the scroll area, added second in the constructor.
    content_->setCurrentWidget(projects.empty() ? emptyState_ : content_->widget(1));
}

}  // namespace kestrova
