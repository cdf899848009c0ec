#pragma once

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

namespace kestrova {

// Opens the video editor: every call makes a new, independent editor window
// for one recording or one saved project, brings it to the front and then
// lets it fill the available area of its screen.
class EditorWindowManager {
public:
    // Builds the editor's view for a window: the movie, the project package
    // it belongs to (none for a fresh recording) and whether the first showing
    // may run automatic zoom.
    using EditorViewFactory = std::function<QWidget*(const std::filesystem::path& videoURL,
                                                     const std::optional<std::filesystem::path>& projectFolderURL,
                                                     bool allowsInitialAutoZoom)>;

    static EditorWindowManager& shared();
    EditorWindowManager();

    // The editor's view, with the application's project library behind its
    // "Projects…" command.
    static QWidget* editorView(const std::filesystem::path& videoURL,
                               const std::optional<std::filesystem::path>& projectFolderURL, bool allowsInitialAutoZoom);

    // The view the windows host: editorView, or another for tests; an empty
    // factory restores editorView.
    void setEditorViewFactory(EditorViewFactory factory);

    void openEditorWindow(const std::filesystem::path& videoURL,
                          const std::optional<std::filesystem::path>& projectFolderURL, bool allowsInitialAutoZoom);

    // The editor window opened last, until it is closed. Earlier windows
    // stay open on their own.
    QWidget* editorWindow() const { return editorWindow_; }

    // Before Kestrova quits: closes every open editor window. Each window
    // with unsaved edits asks first; false when the user keeps one open
    // (Cancel, or a save that failed), and Kestrova then goes on running.
    // The closed windows are freed on the event loop's next turn, at the
    // latest as it ends, while the application still exists.
    static bool closeEditorWindows();

private:
    EditorViewFactory factory_;
    QPointer<QWidget> editorWindow_;
};

}  // namespace kestrova
