#pragma once

#include "editor/inspectors/annotation_inspector.h"
#include "editor/inspectors/annotation_kind_panel.h"
#include "editor/inspectors/double_slider.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrova::testing {

// Moves `slider` as the user would, to the position that shows `value`.
inline void moveSlider(DoubleSlider* slider, double value) {
    const int position = slider->positionOfValue(value);
    ASSERT_NE(position, slider->value()) << "the slider is there already";
    slider->setValue(position);
}

// The annotation inspector, shown, over a model with an undo stack and a
// clock the test sets, and one selected annotation of the kind under test.
struct AnnotationPanelFixture : ::testing::Test {
    AnnotationPanelFixture() {
        model.setDuration(10);
        inspector.resize(340, 760);
        inspector.show();
    }

    // Stores and selects an annotation of `type` from 1 s to 4 s, as
    // `prepare` makes it, and returns the inspector's panel for it.
    template <typename Panel>
    Panel& select(AnnotationType type, const std::function<void(Annotation&)>& prepare = {}) {
        Annotation a = annotation(type, 1, 4);
        if (prepare) prepare(a);
        model.setAnnotations({a});
        model.setSelectedAnnotationID(a.id);
        auto* panel = dynamic_cast<Panel*>(inspector.kindPanel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    const Annotation& stored() const { return model.annotations().front(); }
    // Lets the coalescing interval pass, so that the next edit is a step.
    void later() { f.now += 1; }

    CommandFixture f;
    EditorViewModel& model = f.model;
    AnnotationInspector inspector{model};
};

}  // namespace kestrova::testing
