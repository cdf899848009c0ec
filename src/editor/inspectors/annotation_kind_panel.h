#pragma once

#include "project/annotation_enums.h"

#include <QWidget>

namespace kestrova {

class AnnotationEditor;
struct Annotation;

// The panel of one annotation kind, below the common section of the
// annotation inspector. The inspector builds it once, when an annotation of
// its kind is first selected, and refreshes it with the selected annotation
// on every change; its controls show that annotation's fields quietly and
// write through the inspector's AnnotationEditor.
class AnnotationKindPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationKindPanel(AnnotationEditor& editor, QWidget* parent = nullptr)
        : QWidget(parent), editor_(editor) {}

    virtual void refresh(const Annotation& annotation) = 0;

protected:
    AnnotationEditor& editor() const { return editor_; }

private:
    AnnotationEditor& editor_;
};

// The panel of `type`.
AnnotationKindPanel* makeAnnotationKindPanel(AnnotationType type, AnnotationEditor& editor);

}  // namespace kestrova
