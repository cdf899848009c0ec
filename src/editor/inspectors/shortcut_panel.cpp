/*
 * Lays out the shortcut annotation's controls, Mode, the Keys group, Style and Size, and turns
 * each user action into one edit through the annotation editor. refresh writes the annotation's
 * state back into the controls. It shows the keys group only in custom mode and sets the recorder
 * only when its keys differ.
 */
#include "editor/inspectors/shortcut_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/key_shortcut_recorder.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/segmented.h"
#include "editor/inspectors/slider_row.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The themes in the order offered; each stores its index as the key style.
const QStringList kThemes{QStringLiteral("Modern"), QStringLiteral("Classic"), QStringLiteral("Dark")};

}  // namespace

ShortcutPanel::ShortcutPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent), mode_(new Segmented(enumTitles<KeystrokeMode>())), keysGroup_(new QWidget),
      recorder_(new KeyShortcutRecorder), theme_(new Segmented(kThemes)),
      size_(new SliderRow(QStringLiteral("Size"), 30, 120, 0, 35)) {
    mode_->setAccessibleName(QStringLiteral("Mode"));
    theme_->setAccessibleName(QStringLiteral("Theme"));
    auto* keys = new QVBoxLayout(keysGroup_);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(12);
    keys->addWidget(captionLabel(QStringLiteral("Keys")));
    keys->addWidget(recorder_);
    keys->addSpacing(4);
    keys->addWidget(horizontalDivider());
    keys->addWidget(horizontalDivider());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(captionLabel(QStringLiteral("Mode")));
    column->addWidget(mode_);
    column->addWidget(horizontalDivider());
    column->addWidget(keysGroup_);
    column->addWidget(captionLabel(QStringLiteral("Style")));
    column->addWidget(theme_);
    column->addWidget(horizontalDivider());
    column->addWidget(size_);

    connect(mode_, &Segmented::segmentClicked, this, [this](int index) {
        // Maps the clicked position back to a mode through enumCases, which must list the modes in
        // the same order as the enumTitles the picker was built from.
        const KeystrokeMode mode = enumCases<KeystrokeMode>()[size_t(index)];
        this->editor().edit([mode](Annotation& a) { a.keystrokeMode = mode; });
    });
    connect(recorder_, &KeyShortcutRecorder::keysRecorded, this, [this](const std::vector<QString>& recorded) {
        // The whole recorded list replaces the annotation's keys in a single edit.
        this->editor().edit([&](Annotation& a) { a.keys = recorded; });
    });
    connect(theme_, &Segmented::segmentClicked, this,
            [this](int index) { this->editor().edit([index](Annotation& a) { a.keyStyle = index; }); });
    connect(size_->slider(), &DoubleSlider::valueEdited, this,
            [this](double size) { this->editor().edit([size](Annotation& a) { a.keySize = size; }); });
}

void ShortcutPanel::refresh(const Annotation& a) {
    // Uses the mode's underlying value as the segment index, which holds only while the enum's
    // values follow its titles' order.
    mode_->setCurrentIndex(int(a.keystrokeMode));
    keysGroup_->setVisible(a.keystrokeMode == KeystrokeMode::custom);
    // setKeys runs only when the lists differ, so a refresh with the same keys leaves the recorder
    // untouched.
    if (recorder_->keys() != a.keys) recorder_->setKeys(a.keys);
    // A stored style outside the three themes selects no segment rather than a wrong one.
    theme_->setCurrentIndex(a.keyStyle >= 0 && a.keyStyle < kThemes.size() ? a.keyStyle : -1);
    // The size is shown as a whole number next to the slider position.
    size_->showValue(a.keySize, wholeNumberText(a.keySize));
}

}  // namespace kestrova
