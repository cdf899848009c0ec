/*
 * Builds the selected clip's inspector once and keeps it in step with the model. The constructor
 * lays out the header, time range, speed and delete sections and wires each control to a model
 * write. refresh reads the selected clip back into the controls. Edits carry clipID_, which only
 * refresh sets, so a slider or preset move writes to the clip that was last shown.
 */
#include "editor/inspectors/clip_inspector.h"

#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/menu_picker.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/model/editor_view_model.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace kestrova {

namespace {

QString speedText(double speed) { return formattedValue("%.2f\u00d7", speed); }

}  // namespace

// The trash icon is tinted with the red of this panel's palette; the button's text is turned red
// separately, from the button's own palette.
ClipInspector::ClipInspector(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), title_(headlineLabel(QStringLiteral("Clip Properties"))),
      close_(kestrova::closeButton()), timeRange_(new QLabel), speedReadout_(new QLabel),
      speedSlider_(new DoubleSlider(0.25, 8.0, 0.25)), presets_(new MenuPicker(QStringLiteral("Speed Preset"))),
      delete_(new QPushButton(platform::SymbolIcons::icon(QStringLiteral("trash"), platform::SystemColors(palette()).red()),
                              QStringLiteral("Delete Clip"))) {
    const QFont body = platform::textStyleFont(platform::TextStyle::body);
    timeRange_->setFont(body);
    speedReadout_->setFont(body);
    speedSlider_->setAccessibleName(QStringLiteral("Speed"));
    // There is one option per preset, in array order, so a menu index is also an index into
    // speedPresets; both the optionChosen handler and refresh rely on this.
    for (const double preset : speedPresets) presets_->addOption(speedText(preset));
    // Only ButtonText turns red, marking the action as destructive; the button keeps its other
    // colours.
    QPalette destructive = delete_->palette();
    destructive.setColor(QPalette::ButtonText, platform::SystemColors(destructive).red());
    delete_->setPalette(destructive);

    auto* header = new QHBoxLayout;
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(close_);
    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(captionLabel(QStringLiteral("Speed")));
    speedRow->addStretch(1);
    speedRow->addWidget(speedReadout_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(horizontalDivider());
    auto* range = new QVBoxLayout;
    range->setSpacing(6);
    range->addWidget(captionLabel(QStringLiteral("Time Range")));
    range->addWidget(timeRange_);
    layout->addLayout(range);
    layout->addWidget(horizontalDivider());
    auto* speed = new QVBoxLayout;
    speed->setSpacing(8);
    speed->addLayout(speedRow);
    speed->addWidget(speedSlider_);
    speed->addWidget(presets_);
    layout->addLayout(speed);
    layout->addWidget(horizontalDivider());
    layout->addWidget(delete_, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // Closing only clears the model's selection; the fields keep their values until the next
    // refresh.
    connect(close_, &QToolButton::clicked, this, [this] { this->model().setSelectedClip(std::nullopt); });
    connect(speedSlider_, &DoubleSlider::valueEdited, this,
            [this](double speed) { this->model().setClipSpeed(clipID_, speed); });
    // The bounds check guards the array: an index outside 0 to 9, such as -1 for no option, writes
    // nothing.
    connect(presets_, &MenuPicker::optionChosen, this, [this](int index) {
        if (index >= 0 && index < int(std::size(speedPresets))) this->model().setClipSpeed(clipID_, speedPresets[index]);
    });
    connect(delete_, &QPushButton::clicked, this, [this] { this->model().deleteClip(); });
}

void ClipInspector::refresh() {
    const std::optional<TimelineClip> selected = model().selectedClip();
    // With no clip selected, the controls and clipID_ keep showing the last clip.
    if (!selected) return;
    clipID_ = selected->id;
    timeRange_->setText(timeRangeText(selected->startTime, selected->endTime));
    speedReadout_->setText(speedText(selected->speed));
    speedSlider_->setDoubleValue(selected->speed);
    // The match uses exact equality. A speed of 1.5 finds index 5, while 1.6 finds nothing and the
    // menu shows no option (-1).
    const auto preset = std::find(std::begin(speedPresets), std::end(speedPresets), selected->speed);
    presets_->setCurrentIndex(preset == std::end(speedPresets) ? -1 : int(preset - std::begin(speedPresets)));
    // With a single clip left, the button is disabled, so the last clip cannot be deleted from
    // here.
    delete_->setEnabled(model().timelineClips().size() >= 2);
}

}  // namespace kestrova
