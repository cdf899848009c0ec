/*
 * Builds the spotlight panel as one column: title, keyframe list, Radius row and Dimming row, with
 * each control wired to the editor. Slider edits go through editor().edit, each writing a single
 * field of the current annotation. Keyframe easing changes and deletions bypass edit and call the
 * model directly with the annotation's id. refresh copies the annotation back into the list and
 * both rows.
 */
#include "editor/inspectors/spotlight_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/keyframe_list.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/slider_row.h"
#include "editor/model/editor_view_model.h"
#include "platform/style/text_styles.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

SpotlightPanel::SpotlightPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent),
      keyframes_(new KeyframeList(editor.model(),
                                  {[this](const QUuid& key, KeyframeEasing easing) {
                                       // The id is read from editor().annotation() when the
                                       // callback runs, not when it is built, so it targets
                                       // whichever annotation the editor holds at the click.
                                       this->editor().model().updateSpotlightKeyframe(this->editor().annotation().id,
                                                                                      key, easing);
                                   },
                                   [this](const QUuid& key) {
                                       this->editor().model().deleteSpotlightKeyframe(this->editor().annotation().id,
                                                                                      key);
                                   }})),
      radius_(new SliderRow(QStringLiteral("Radius"), 40, 400, 0, 40)),
      dimming_(new SliderRow(QStringLiteral("Dimming"), 0, 0.9, 0, 40)) {
    const QFont caption = platform::textStyleFont(platform::TextStyle::caption);
    // Both rows were built with a read-out width of 40, so readout() is non-null here. A row built
    // with width 0 would make these calls dereference null.
    radius_->readout()->setFont(caption);
    dimming_->readout()->setFont(caption);
    QLabel* title = headlineLabel(QStringLiteral("Spotlight"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title);
    column->addWidget(keyframes_);
    column->addWidget(radius_);
    column->addWidget(dimming_);

    // Each slider edit is handed to editor().edit as a lambda that writes one field, so Radius and
    // Dimming never overwrite each other.
    connect(radius_->slider(), &DoubleSlider::valueEdited, this,
            [this](double radius) { this->editor().edit([radius](Annotation& a) { a.spotlightRadius = radius; }); });
    connect(dimming_->slider(), &DoubleSlider::valueEdited, this,
            [this](double dimming) { this->editor().edit([dimming](Annotation& a) { a.spotlightDimming = dimming; }); });
}

void SpotlightPanel::refresh(const Annotation& a) {
    keyframes_->showKeyframes(keyframeEntries(a.spotlightKeyframes));
    // The slider gets the unrounded value, and only the read-out text is formatted, by
    // wholeNumberText for the radius and percentText for the dimming.
    radius_->showValue(a.spotlightRadius, wholeNumberText(a.spotlightRadius));
    dimming_->showValue(a.spotlightDimming, percentText(a.spotlightDimming));
}

}  // namespace kestrova
