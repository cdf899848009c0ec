/*
 * Builds a centred, selectable label that names the opened project folder, or the recording when
 * there is no project.
 */
#include "recorder_ui/editor_placeholder_view.h"

namespace kestrova {

EditorPlaceholderView::EditorPlaceholderView(const std::filesystem::path& videoURL,
                                             const std::optional<std::filesystem::path>& projectFolderURL) {
    const std::filesystem::path& named = projectFolderURL ? *projectFolderURL : videoURL;
    QString name = QString::fromStdString(named.lexically_normal().filename().string());
    // A path that ends in a separator, such as "x/Demo/", has an empty filename after normalising,
    // so the parent's name ("Demo") is used instead.
    if (name.isEmpty()) name = QString::fromStdString(named.lexically_normal().parent_path().filename().string());
    setObjectName(QStringLiteral("editorView"));
    setText((projectFolderURL ? QStringLiteral("Project: ") : QStringLiteral("Recording: ")) + name);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

}  // namespace kestrova
