// Saving the window's edit as a project package, and exporting it.

#include "editor/window/editor_view.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/export_save_panel.h"
#include "editor/window/unsaved_changes_prompt.h"
#include "export/editor_export_task.h"
#include "export/export_settings_factory.h"
#include "platform/core/log.h"
#include "platform/core/package_name.h"
#include "project/project_store.h"
#include "records/app_preferences.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QUndoStack>

namespace kestrova {

QFuture<bool> EditorView::saveProject(const QString& name) {
    set(isSavingProject_, true);
    const QString saved = name.trimmed().isEmpty() ? currentProjectName_ : name;
    // The state written is the one at this undo step: the stack is marked
    // saved there only when no edit has come since.
    QPointer<QUndoStack> stack = viewModel_->undoManager();
    const int savedStep = stack ? stack->index() : 0;
    viewModel_->endUndoCoalescing();
    return ProjectStore::shared()
        .saveProject(currentProjectFolderURL_, saved, videoURL_, viewModel_->editorState())
        .then(qApp, [view = QPointer<EditorView>(this), stack, savedStep](const ProjectSaveResult& result) {
            if (!view) return false;
            if (result.move) view->followPackageMove(*result.move);
            if (!result.summary) {
                // The sheet stays up with the typed name for another try.
                view->set(view->isSavingProject_, false);
                view->set(view->saveProjectError_, std::optional<QString>(result.error));
                return false;
            }
            if (stack && stack->index() == savedStep) stack->setClean();
            view->set(view->currentProjectFolderURL_, std::optional<std::filesystem::path>(result.summary->folderURL));
            view->set(view->currentProjectName_, result.summary->name);
            view->set(view->showSaveProjectSheet_, false);
            view->set(view->isSavingProject_, false);
            return true;
        });
}

bool EditorView::hasUnsavedChanges() const {
    const QUndoStack* stack = viewModel_->undoManager();
    return stack && !stack->isClean();
}

bool EditorView::confirmClose() {
    if (!hasUnsavedChanges()) return true;
    if (askingToClose_) return false;
    askingToClose_ = true;
    const UnsavedChangesChoice choice = askToSaveChanges(window(), currentProjectName_);
    bool mayClose = choice == UnsavedChangesChoice::discard;
    if (choice == UnsavedChangesChoice::save) {
        // The same save as the header's, waited for: the window closes only
        // once the package is written, and stays with the failure's alert
        // otherwise.
        QFuture<bool> saved = saveProject(currentProjectName_);
        QEventLoop wait;
        QFutureWatcher<bool> watcher;
        connect(&watcher, &QFutureWatcher<bool>::finished, &wait, &QEventLoop::quit);
        watcher.setFuture(saved);
        if (!saved.isFinished()) wait.exec();
        mayClose = saved.result();
    }
    askingToClose_ = false;
    return mayClose;
}

void EditorView::setExportDefaultsAndShowSheet() {
    if (isExporting_) return;
    set(exportOptions_, defaultExportOptions(AppPreferences::shared()));
    set(showExportOptions_, true);
}

void EditorView::cancelExportOptions() { set(showExportOptions_, false); }

void EditorView::confirmExportOptions() {
    set(showExportOptions_, false);
    // The panel comes once the options have gone, with the options as they
    // are then.
    QTimer::singleShot(exportSavePanelDelay, this, [this] { presentExportSavePanel(exportOptions_); });
}

void EditorView::presentExportSavePanel(const ExportOptions& options) {
    if (isExporting_) return;
    const platform::SavePanelRequest request = exportSavePanelRequest(
        currentProjectName_, videoURL_, options, AppPreferences::shared().defaultExportDirectory());
    const std::optional<std::filesystem::path> destination = services_.savePanel(request, window());
    if (!destination || isExporting_) return;
    // The window shows a still of itself under the overlay meanwhile, and its
    // playing would take the processor from the export.
    viewModel_->pause();
    // Started first, so that the export's threads work while the window
    // puts up the overlay.
    runExportTask(*destination, options);
    set(isExporting_, true);
}

void EditorView::runExportTask(const std::filesystem::path& destination, const ExportOptions& options) {
    exportDestination_ = destination;
    exportTask_->start(videoURL_, destination, options, *viewModel_, playerContainerSize_, currentProjectFolderURL_);
}

void EditorView::followPackageMove(const PackageMove& move) {
    videoURL_ = platform::movedWith(videoURL_, move.from, move.to);
    viewModel_->movePackage(move.from, move.to);
    set(currentProjectFolderURL_, std::optional<std::filesystem::path>(move.to));
}

void EditorView::exportSucceeded() {
    set(isExporting_, false);
    set(exportedFileURL_, std::optional<std::filesystem::path>(exportDestination_));
    set(showExportSuccess_, true);
    if (AppPreferences::shared().autoOpenExportedFile()) revealInFiles(exportDestination_);
}

void EditorView::exportFailed(const QString& message) {
    platform::logLine(QStringLiteral("Export failed: ") + message);
    set(isExporting_, false);
    // The last exported file stays the one "Open Folder" shows.
    set(exportError_, std::optional<QString>(message));
}

}  // namespace kestrova
