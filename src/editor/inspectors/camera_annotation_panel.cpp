/*
 * Builds the camera overlay's panel: a keyframe list, Display and Template segments, a border
 * group and three framing sliders, all in one column. Keyframe easing changes and deletions go
 * straight to the view model under the shown annotation's id. Every other control writes through
 * AnnotationEditor::edit, and a Display change runs its edit inside an eased animation
 * transaction. refresh maps stored values back to segment indices by their position in enumCases,
 * derives the template from the annotation, and hides the border group for the frameless template.
 */
#include "editor/inspectors/camera_annotation_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/keyframe_list.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/segmented.h"
#include "editor/inspectors/slider_row.h"
#include "editor/model/editor_view_model.h"
#include "platform/motion/animation_transaction.h"
#include "platform/style/text_styles.h"
#include "project/camera_template.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {

// A change of display eases in and out over this long.
constexpr double displayChangeSeconds = 0.25;

// Titles are listed in enumCases order, which the click handler relies on to turn a segment index
// back into a mode.
QStringList displayTitles() {
    QStringList titles;
    for (const CameraDisplayMode mode : enumCases<CameraDisplayMode>()) titles << cameraDisplayModeName(mode);
    return titles;
}

// Returns the position of `value` in enumCases. A value not in the list yields the case count, one
// past the last segment.
template <typename Value>
int caseIndex(Value value) {
    const auto cases = enumCases<Value>();
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

void addTo(QVBoxLayout* column, std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) column->addWidget(widget);
}

}  // namespace

// Both KeyframeList callbacks read editor().annotation().id when they run rather than capturing
// it. They therefore act on whichever annotation the panel shows at the moment a row is edited.
CameraAnnotationPanel::CameraAnnotationPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent),
      keyframes_(new KeyframeList(editor.model(),
                                  {[this](const QUuid& key, KeyframeEasing easing) {
                                       this->editor().model().updateCameraKeyframe(this->editor().annotation().id, key,
                                                                                   easing);
                                   },
                                   [this](const QUuid& key) {
                                       this->editor().model().deleteCameraKeyframe(this->editor().annotation().id, key);
                                   }})),
      display_(new Segmented(displayTitles())), template_(new Segmented(enumTitles<CameraTemplate>())),
      borderGroup_(new QWidget),
      borderColor_(new ColorWell(QStringLiteral("Border Color"), true)),
      borderWidth_(new SliderRow(QStringLiteral("Border Width"), 0, 20)),
      shadow_(new SliderRow(QStringLiteral("Shadow"), 0, 1)),
      zoom_(new SliderRow(QStringLiteral("Zoom"), 1, 2, 0, 35)),
      offsetX_(new SliderRow(QStringLiteral("H Offset"), -1, 1)),
      offsetY_(new SliderRow(QStringLiteral("V Offset"), -1, 1)) {
    display_->setAccessibleName(QStringLiteral("Display"));
    template_->setAccessibleName(QStringLiteral("Template"));
    // Only the Zoom readout is switched to the caption font.
    zoom_->readout()->setFont(platform::textStyleFont(platform::TextStyle::caption));
    QLabel* title = headlineLabel(QStringLiteral("Camera"));

    // The border controls share one container widget, so refresh can hide all of them with a
    // single setVisible call.
    auto* border = new QVBoxLayout(borderGroup_);
    border->setContentsMargins(0, 0, 0, 0);
    border->setSpacing(8);
    addTo(border, {horizontalDivider(), borderColor_, borderWidth_, shadow_});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    addTo(column, {title, keyframes_, horizontalDivider(), captionLabel(QStringLiteral("Display")), display_,
                   captionLabel(QStringLiteral("Template")), template_, borderGroup_, horizontalDivider(),
                   captionLabel(QStringLiteral("Framing")), zoom_, offsetX_, offsetY_});

    connect(display_, &Segmented::segmentClicked, this, [this](int index) {
        const CameraDisplayMode mode = enumCases<CameraDisplayMode>()[size_t(index)];
        // The canvas glides the camera to its new place.
        platform::withAnimation(platform::MotionCurve::easeInOut(displayChangeSeconds), [&] {
            this->editor().edit([mode](Annotation& a) { a.cameraDisplayMode = mode; });
        });
    });
    connect(template_, &Segmented::segmentClicked, this, [this](int index) {
        const CameraTemplate look = enumCases<CameraTemplate>()[size_t(index)];
        // The template is not stored as a field. applyCameraTemplate rewrites the annotation in
        // one edit, and refresh recovers the choice through cameraTemplateOf(a).
        this->editor().edit([look](Annotation& a) { applyCameraTemplate(a, look); });
    });
    connect(borderColor_, &ColorWell::colorEdited, this,
            [this](const QColor& color) { this->editor().edit([&](Annotation& a) { a.cameraBorderColor = color; }); });
    connect(borderWidth_->slider(), &DoubleSlider::valueEdited, this,
            [this](double width) { this->editor().edit([width](Annotation& a) { a.cameraBorderWidth = width; }); });
    connect(shadow_->slider(), &DoubleSlider::valueEdited, this,
            [this](double opacity) { this->editor().edit([opacity](Annotation& a) { a.cameraShadowOpacity = opacity; }); });
    connect(zoom_->slider(), &DoubleSlider::valueEdited, this,
            [this](double scale) { this->editor().edit([scale](Annotation& a) { a.cameraScale = scale; }); });
    connect(offsetX_->slider(), &DoubleSlider::valueEdited, this,
            [this](double offset) { this->editor().edit([offset](Annotation& a) { a.cameraOffsetX = offset; }); });
    connect(offsetY_->slider(), &DoubleSlider::valueEdited, this,
            [this](double offset) { this->editor().edit([offset](Annotation& a) { a.cameraOffsetY = offset; }); });
}

void CameraAnnotationPanel::refresh(const Annotation& a) {
    // The keyframe rows are rebuilt from the annotation's stored keyframes on every refresh.
    keyframes_->showKeyframes(keyframeEntries(a.cameraKeyframes));
    display_->setCurrentIndex(caseIndex(a.cameraDisplayMode));
    const CameraTemplate look = cameraTemplateOf(a);
    template_->setCurrentIndex(caseIndex(look));
    // Only the frameless template hides the border group. Its controls are still refreshed below,
    // so they already show current values when a framed template is chosen.
    borderGroup_->setVisible(look != CameraTemplate::frameless);
    borderColor_->setColor(a.cameraBorderColor);
    borderWidth_->showValue(a.cameraBorderWidth);
    shadow_->showValue(a.cameraShadowOpacity);
    // Zoom reads with one decimal and an "x"; for example, a scale of 1.5 shows "1.5x".
    zoom_->showValue(a.cameraScale, formattedValue("%.1fx", a.cameraScale));
    offsetX_->showValue(a.cameraOffsetX);
    offsetY_->showValue(a.cameraOffsetY);
}

}  // namespace kestrova
