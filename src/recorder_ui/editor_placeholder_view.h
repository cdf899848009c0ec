#pragma once

#include <QLabel>

#include <filesystem>
#include <optional>

namespace kestrova {

// Stands in for the editor: names the recording or the project that was
// opened.
class EditorPlaceholderView : public QLabel {
    Q_OBJECT
public:
    EditorPlaceholderView(const std::filesystem::path& videoURL,
                          const std::optional<std::filesystem::path>& projectFolderURL);
};

}  // namespace kestrova
