#pragma once

#include "editor/inspectors/editor_panel.h"
#include "project/annotation.h"

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kestrova {

class CameraSourceBadge;
class ChoiceTile;

// The sidebar's "Camera Overlay" panel: whether a camera video exists, the
// switch for all camera overlays ("Camera Overlay", a step per flip), the
// overlay count, "Add Overlay" and "Edit", and the layout and style of the
// target overlay (the selected camera overlay, else the first one) through
// updateAnnotation ("Edit Annotation").
class CameraSettingsView : public EditorPanel {
    Q_OBJECT
public:
    explicit CameraSettingsView(EditorViewModel& model, QWidget* parent = nullptr);

    // Derived from the model as it is now.
    std::vector<Annotation> cameraAnnotations() const;
    std::optional<Annotation> targetCameraAnnotation() const;
    bool hasCameraSource() const;
    QString cameraSourceName() const;
    QString statusTitle() const;

    CameraSourceBadge* badge() const { return badge_; }
    QLabel* title() const { return title_; }
    QLabel* sourceName() const { return sourceName_; }
    QCheckBox* overlaySwitch() const { return switch_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* editButton() const { return editButton_; }
    QLabel* countBadge() const { return count_; }
    ChoiceTile* layoutTile(CameraDisplayMode mode) const;
    ChoiceTile* styleTile(CameraTemplate look) const;

    // "Add Overlay": a camera overlay appended and selected ("Add
    // Annotation"). Without a camera video of the editor's own it plays the
    // target overlay's video.
    void addOverlay();
    void applyDisplayMode(CameraDisplayMode mode);
    void applyTemplate(CameraTemplate look);

protected:
    void refresh() override;

private:
    CameraSourceBadge* badge_;
    QLabel* title_;
    QLabel* sourceName_;
    QCheckBox* switch_;
    QPushButton* addButton_;
    QPushButton* editButton_;
    QLabel* count_;
    std::vector<std::pair<CameraDisplayMode, ChoiceTile*>> layoutTiles_;
    std::vector<std::pair<CameraTemplate, ChoiceTile*>> styleTiles_;
};

}  // namespace kestrova
