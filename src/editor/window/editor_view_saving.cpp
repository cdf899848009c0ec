// Saving the window's edit as a project package.

#include "editor/window/editor_view.h"

#include "editor/model/editor_view_model.h"
#include "project/project_store.h"

#include <QCoreApplication>

namespace kestrova {

void EditorView::saveProject(const QString& name) {
    set(isSavingProject_, true);
    const QString saved = name.trimmed().isEmpty() ? currentProjectName_ : name;
    ProjectStore::shared()
        .saveProject(currentProjectFolderURL_, saved, videoURL_, viewModel_->editorState())
        .then(qApp, [view = QPointer<EditorView>(this)](const ProjectSaveResult& result) {
            if (!view) return;
            if (!result.summary) {
                // The sheet stays up with the typed name for another try.
                view->set(view->isSavingProject_, false);
                view->set(view->saveProjectError_, std::optional<QString>(result.error));
                return;
            }
            view->set(view->currentProjectFolderURL_, std::optional<std::filesystem::path>(result.summary->folderURL));
            view->set(view->currentProjectName_, result.summary->name);
            view->set(view->showSaveProjectSheet_, false);
            view->set(view->isSavingProject_, false);
        });
}

}  // namespace kestrova
