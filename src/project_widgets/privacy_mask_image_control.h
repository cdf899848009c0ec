#pragma once

#include "project/annotation.h"
#include "project_widgets/image_file_chooser.h"

#include <QWidget>

#include <filesystem>
#include <functional>

class QPushButton;
class QToolButton;

namespace kestrova {

// The row with which the user picks, replaces or removes the picture of an
// image-style privacy mask: a thumbnail, the upload button and the remove
// button. It never changes editor state itself: it hands a changed copy of
// the annotation to `onUpdate`, and the owner applies it (and feeds the
// stored annotation back through setAnnotation).
class PrivacyMaskImageControl : public QWidget {
    Q_OBJECT
public:
    using UpdateHandler = std::function<void(const Annotation&)>;

    PrivacyMaskImageControl(Annotation annotation, UpdateHandler onUpdate, QWidget* parent = nullptr);

    const Annotation& annotation() const { return annotation_; }
    void setAnnotation(Annotation annotation);

    // The upload button: the chooser's open panel for one image file, then
    // the picture it holds.
    void chooseImage();
    void setImageFileChooser(ImageFileChooser chooser) { chooser_ = std::move(chooser); }
    // Loads `file` as the mask's picture; a file that is no image changes nothing.
    void uploadFile(const std::filesystem::path& file);
    // The remove button.
    void removeImage();

    // The changed copies the two actions hand over.
    static Annotation withImage(Annotation annotation, const QImage& image, const std::filesystem::path& file);
    static Annotation withoutImage(Annotation annotation);

private:
    class Thumbnail;

    void refresh();

    Annotation annotation_;
    UpdateHandler onUpdate_;
    ImageFileChooser chooser_ = runImageFileDialog;
    Thumbnail* thumbnail_;
    QPushButton* uploadButton_;
    QToolButton* removeButton_;
};

}  // namespace kestrova
