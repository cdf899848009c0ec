/*
 * Builds the dual-recording sidebar panel: a header, a grid of layout buttons, picture-in-picture
 * controls, a split-ratio slider and a device-frame picker pair for the iOS picture. Most edits go
 * through write(), which copies the model's whole DualVideoSettings, changes one field and writes
 * it all back. Layout clicks register an undo step first, and the pip position and scale use
 * dedicated model setters. refresh() copies the settings back into every control and shows only
 * the section that fits the current layout, so the controls keep no state of their own.
 */
#include "editor/panels/dual_video_settings_view.h"

#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/menu_picker.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/device_frame_pickers.h"
#include "editor/panels/device_frame_settings_view.h"
#include "editor/panels/dual_layout_button.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

// A fixed label column makes the Position, Size, Border and Corners rows start their controls at
// the same x.
constexpr int kRowLabelWidth = 60;
// A fixed readout width keeps each slider the same length whatever its value text.
constexpr int kValueTextWidth = 40;

QLabel* sectionTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(platform::textStyleFont(platform::TextStyle::subheadline));
    useSecondaryColor(label);
    return label;
}

QVBoxLayout* sectionLayout(QWidget* section, int spacing) {
    // The zero margins let the outer column's spacing alone set the gaps between sections.
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The whole number of `value`; a hair's width below one (0.35 × 100 may land
// there) still counts as that number.
QString wholeNumber(double value) { return QString::number(qlonglong(std::trunc(value + 1e-9))); }

}  // namespace

DualVideoSettingsView::DualVideoSettingsView(EditorViewModel& model, QWidget* parent) : EditorPanel(model, parent) {
    auto* column = new QVBoxLayout(this);
    // 4 above and 4 below, none at the sides.
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* symbol = new QLabel;
    symbol->setPixmap(platform::SymbolIcons::icon(QStringLiteral("macbook.and.iphone"),
                                                  platform::SystemColors(palette()).blue())
                          .pixmap(18, 18));
    header->addWidget(symbol);
    auto* title = new QLabel(QStringLiteral("iOS + Computer Dual Recording"));
    title->setFont(platform::textStyleFont(platform::TextStyle::headline));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addWidget(captionLabel(QStringLiteral("iOS device + computer screen recording detected")));
    column->addWidget(horizontalDivider());
    column->addWidget(buildLayoutSection());
    // The dividers are kept as members so refresh() can hide each one together with the section
    // below it.
    pictureInPictureDivider_ = horizontalDivider();
    column->addWidget(pictureInPictureDivider_);
    column->addWidget(buildPictureInPictureSection());
    splitRatioDivider_ = horizontalDivider();
    column->addWidget(splitRatioDivider_);
    column->addWidget(buildSplitRatioSection());
    column->addWidget(horizontalDivider());
    column->addWidget(buildIosDeviceFrameSection());
    column->addStretch(1);
}

QWidget* DualVideoSettingsView::buildLayoutSection() {
    auto* section = new QWidget;
    QVBoxLayout* column = sectionLayout(section, 6);
    column->addWidget(sectionTitle(QStringLiteral("Layout")));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    // Three equal columns. Buttons fill row by row from each one's index: index 3 goes to row 1,
    // column 0.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    for (const DualVideoLayout layout : enumCases<DualVideoLayout>()) {
        auto* button = new DualLayoutButton(layout);
        const int index = int(layoutButtons_.size());
        grid->addWidget(button, index / 3, index % 3);
        layoutButtons_.push_back(button);
        // Every click calls selectLayout, including a click on the layout already chosen.
        connect(button, &DualLayoutButton::clicked, this, [this, layout] { selectLayout(layout); });
    }
    column->addLayout(grid);
    return section;
}

QWidget* DualVideoSettingsView::buildPictureInPictureSection() {
    pictureInPicture_ = new QWidget;
    QVBoxLayout* column = sectionLayout(pictureInPicture_, 8);
    column->addWidget(sectionTitle(QStringLiteral("Picture-in-Picture Settings")));

    // The Position row: its label in the sliders' label column, then the menu.
    position_ = new MenuPicker(QStringLiteral("Position"));
    // The menu's own title is hidden; the separate label below sits in the shared label column
    // instead.
    position_->setTitleHidden(true);
    // Options are added in enum order, so a chosen index maps straight back through enumCases, and
    // refresh() relies on the same order.
    for (const DualVideoPipPosition position : enumCases<DualVideoPipPosition>()) position_->addOption(enumText(position));
    connect(position_, &MenuPicker::optionChosen, this, [this](int index) {
        model().setDualVideoPipPosition(enumCases<DualVideoPipPosition>()[std::size_t(index)]);
    });
    auto* positionRow = new QHBoxLayout;
    auto* positionLabel = new QLabel(QStringLiteral("Position"));
    positionLabel->setFixedWidth(kRowLabelWidth);
    positionRow->addWidget(positionLabel);
    positionRow->addWidget(position_, 1);
    column->addLayout(positionRow);

    // valueText is a reference to the member pointer, so the label created here ends up stored in
    // sizeText_, borderText_ or cornersText_.
    const auto sliderRow = [column](const QString& name, DoubleSlider* slider, QLabel*& valueText) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(name);
        label->setFixedWidth(kRowLabelWidth);
        row->addWidget(label);
        row->addWidget(slider, 1);
        valueText = new QLabel;
        valueText->setFont(platform::textStyleFont(platform::TextStyle::caption));
        valueText->setFixedWidth(kValueTextWidth);
        valueText->setAlignment(Qt::AlignCenter);
        row->addWidget(valueText);
        column->addLayout(row);
    };
    size_ = new DoubleSlider(0.15, 0.6, 0.05);
    sliderRow(QStringLiteral("Size"), size_, sizeText_);
    // The scale goes through the model's own setter, unlike border and corners, which go through
    // write().
    connect(size_, &DoubleSlider::valueEdited, this, [this](double scale) { model().setDualVideoPipScale(scale); });
    border_ = new DoubleSlider(0, 10, 1);
    sliderRow(QStringLiteral("Border"), border_, borderText_);
    connect(border_, &DoubleSlider::valueEdited, this,
            [this](double width) { write([width](DualVideoSettings& s) { s.pipBorderWidth = width; }); });
    corners_ = new DoubleSlider(0, 50, 2);
    sliderRow(QStringLiteral("Corners"), corners_, cornersText_);
    connect(corners_, &DoubleSlider::valueEdited, this,
            [this](double radius) { write([radius](DualVideoSettings& s) { s.pipCornerRadius = radius; }); });

    shadow_ = new QCheckBox(QStringLiteral("Shadow"));
    // Listening to clicked rather than toggled means refresh()'s setChecked writes nothing back;
    // only user clicks do.
    connect(shadow_, &QCheckBox::clicked, this,
            [this](bool on) { write([on](DualVideoSettings& s) { s.pipShadowEnabled = on; }); });
    column->addWidget(shadow_);
    return pictureInPicture_;
}

QWidget* DualVideoSettingsView::buildSplitRatioSection() {
    splitRatio_ = new QWidget;
    QVBoxLayout* column = sectionLayout(splitRatio_, 8);
    column->addWidget(sectionTitle(QStringLiteral("Split Ratio")));
    auto* row = new QHBoxLayout;
    row->addWidget(captionLabel(QStringLiteral("Left")));
    split_ = new DoubleSlider(0.2, 0.8, 0.05);
    row->addWidget(split_, 1);
    row->addWidget(captionLabel(QStringLiteral("Right")));
    column->addLayout(row);
    connect(split_, &DoubleSlider::valueEdited, this,
            [this](double ratio) { write([ratio](DualVideoSettings& s) { s.sideBySideRatio = ratio; }); });
    return splitRatio_;
}

QWidget* DualVideoSettingsView::buildIosDeviceFrameSection() {
    auto* section = new QWidget;
    QVBoxLayout* column = sectionLayout(section, 8);
    column->addWidget(sectionTitle(QStringLiteral("iOS Device Frame")));
    // These pickers work on the iOS frame fields inside DualVideoSettings, not on the editor's
    // main device frame. They reuse the main panel's column widths so both panels lay out their
    // tiles the same way.
    iosFrame_ = new DeviceFramePicker(
        [this] { return model().dualVideoSettings().iosDeviceFrameType; },
        [this](DeviceFrameType type) { write([type](DualVideoSettings& s) { s.iosDeviceFrameType = type; }); },
        DeviceFrameSettingsView::modelColumnMinimumWidth);
    iosFinish_ = new DeviceFrameColorPicker(
        [this] { return model().dualVideoSettings().iosDeviceFrameColor; },
        [this](DeviceFrameColor color) { write([color](DualVideoSettings& s) { s.iosDeviceFrameColor = color; }); },
        DeviceFrameSettingsView::finishColumnMinimumWidth);
    column->addWidget(iosFrame_);
    column->addWidget(iosFinish_);
    return section;
}

void DualVideoSettingsView::selectLayout(DualVideoLayout layout) {
    // A step of its own on every click, the chosen layout's too; it puts back
    // the layout alone.
    model().registerUndo(QStringLiteral("Change Layout"), DualVideoStepFields::layout);
    // registerUndo runs before the write, while the model still holds the old layout.
    write([layout](DualVideoSettings& s) { s.layout = layout; });
}

void DualVideoSettingsView::write(const std::function<void(DualVideoSettings&)>& change) {
    // Copying the full settings keeps every other field as the model has it. No undo step is
    // registered here, so only selectLayout adds one.
    DualVideoSettings settings = model().dualVideoSettings();
    change(settings);
    model().setDualVideoSettings(settings);
}

// Returns nullptr when no button shows that layout.
DualLayoutButton* DualVideoSettingsView::layoutButton(DualVideoLayout layout) const {
    for (DualLayoutButton* button : layoutButtons_) {
        if (button->layout() == layout) return button;
    }
    return nullptr;
}

void DualVideoSettingsView::refresh() {
    const DualVideoSettings s = model().dualVideoSettings();
    for (DualLayoutButton* button : layoutButtons_) button->setSelected(button->layout() == s.layout);

    // The pip controls are shown only for the two pip layouts, and the split slider only for the
    // two side-by-side ones; the computer-only and iOS-only layouts show neither.
    const bool pictureInPicture = s.layout == DualVideoLayout::pipIosOnMac || s.layout == DualVideoLayout::pipMacOnIos;
    const bool sideBySide = s.layout == DualVideoLayout::sideBySide || s.layout == DualVideoLayout::iosSideBySide;
    pictureInPictureDivider_->setVisible(pictureInPicture);
    pictureInPicture_->setVisible(pictureInPicture);
    splitRatioDivider_->setVisible(sideBySide);
    splitRatio_->setVisible(sideBySide);

    const auto positions = enumCases<DualVideoPipPosition>();
    // The position's index in enum order, matching the order the options were added; a value not
    // in the list would give the list's size.
    position_->setCurrentIndex(int(std::find(positions.begin(), positions.end(), s.pipPosition) - positions.begin()));
    size_->setDoubleValue(s.pipScale);
    // For example, a pipScale of 0.35 reads "35%", a border of 3 reads "3px", and corners show the
    // bare number.
    sizeText_->setText(wholeNumber(s.pipScale * 100) + u'%');
    border_->setDoubleValue(s.pipBorderWidth);
    borderText_->setText(wholeNumber(s.pipBorderWidth) + QStringLiteral("px"));
    corners_->setDoubleValue(s.pipCornerRadius);
    cornersText_->setText(wholeNumber(s.pipCornerRadius));
    shadow_->setChecked(s.pipShadowEnabled);
    // The split slider has no value readout, only its Left and Right captions.
    split_->setDoubleValue(s.sideBySideRatio);

    iosFrame_->refresh();
    iosFinish_->refresh();
    // The iOS finishes hide while the iOS frame is "None", as in the main device-frame panel.
    iosFinish_->setVisible(s.iosDeviceFrameType != DeviceFrameType::none);
}

}  // namespace kestrova
