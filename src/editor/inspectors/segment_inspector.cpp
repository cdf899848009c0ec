/*
 * Builds the inspector for the selected edit segment. It shows either a trim body with the time
 * range or a zoom body with presets, a fine-tune slider, keyframes, zoom-mode chips and a focus
 * pad. refresh copies the model's selected segment into segment_ and updates every control from
 * it. Every control's handler then passes segment_ to editSegment, so edits always target the
 * segment shown last. The close button clears the selection and the trim preview.
 */
#include "editor/inspectors/segment_inspector.h"

#include "editor/inspectors/chip_button.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/focus_point_pad.h"
#include "editor/inspectors/keyframe_list.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/segment_editor.h"
#include "editor/model/editor_view_model.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QLabel>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

// The modes in case order, with their symbols.
constexpr std::array<std::pair<ZoomMode, const char*>, 2> kModes{{
    {ZoomMode::fixed, "pin.fill"},
    {ZoomMode::followCursor, "cursorarrow.motionlines"},
}};

// Stacks widgets vertically in a margin-free holder; the spacing defaults to 12.
QWidget* column(const std::vector<QWidget*>& widgets, int spacing = 12) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return holder;
}

QWidget* row(const std::vector<QWidget*>& widgets, int spacing) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    // The trailing stretch packs the widgets to the left.
    layout->addStretch(1);
    return holder;
}

}  // namespace

SegmentInspector::SegmentInspector(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), title_(headlineLabel({})), close_(kestrova::closeButton()),
      timeRange_(new QLabel) {
    // makeZoomBody fills badge_, presets_, fineTune_, keyframes_, modes_, pad_ and focusSection_,
    // which refresh relies on.
    zoomBody_ = makeZoomBody();
    timeRange_->setFont(platform::textStyleFont(platform::TextStyle::body));
    trimBody_ = column({captionLabel(QStringLiteral("Time Range")), timeRange_}, 6);

    auto* header = new QHBoxLayout;
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(horizontalDivider());
    layout->addWidget(trimBody_);
    layout->addWidget(zoomBody_);
    layout->addStretch(1);

    connect(close_, &QToolButton::clicked, this, [this] {
        this->model().setSelectedSegment(std::nullopt);
        this->model().setIsPreviewingTrimSegment(false);
    });
}

QWidget* SegmentInspector::makeZoomBody() {
    const platform::SystemColors colors(palette());
    auto* sparkles = new QLabel;
    sparkles->setPixmap(platform::SymbolIcons::icon(QStringLiteral("sparkles"), colors.secondaryLabel()).pixmap(12, 12));
    badge_ = row({sparkles, captionLabel(QStringLiteral("Auto-generated zoom"))}, 4);

    for (const double preset : zoomPresets) {
        // Each preset chip is labelled with one decimal, so 1.5 reads "1.5x".
        presets_.push_back(new ChipButton(formattedValue("%.1fx", preset), {}, 12, colors.blue()));
        const double level = preset;
        connect(presets_.back(), &ChipButton::clicked, this,
                [this, level] { editSegment(model(), segment_, [level](EditSegment& s) { s.zoomLevel = level; }); });
    }
    QWidget* presetRow = row({presets_.begin(), presets_.end()}, 8);

    fineTune_ = new DoubleSlider(1.0, 5.0, 0.1);
    fineTune_->setAccessibleName(QStringLiteral("Fine Tune"));
    // The readout is a child of the slider, so its geometry is in the slider's coordinates. It
    // ignores the mouse, so drags reach the slider beneath it.
    fineTuneReadout_ = captionLabel({}, fineTune_);
    fineTuneReadout_->setFont(fineTuneReadout_->font());
    fineTuneReadout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fineTuneReadout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The filter lets eventFilter reposition the readout whenever the slider is resized.
    fineTune_->installEventFilter(this);
    auto* fineTuneRow = new QWidget;
    auto* fineTuneLayout = new QHBoxLayout(fineTuneRow);
    fineTuneLayout->setContentsMargins(0, 0, 0, 0);
    fineTuneLayout->addWidget(captionLabel(QStringLiteral("Fine Tune")));
    fineTuneLayout->addWidget(fineTune_, 1);
    connect(fineTune_, &DoubleSlider::valueEdited, this,
            [this](double level) { editSegment(model(), segment_, [level](EditSegment& s) { s.zoomLevel = level; }); });

    // Both operations read segment_.id when they run, not when they are created.
    keyframes_ = new KeyframeList(
        model(), {[this](const QUuid& key, KeyframeEasing easing) { model().updateZoomKeyframe(segment_.id, key, easing); },
                  [this](const QUuid& key) { model().deleteZoomKeyframe(segment_.id, key); }});

    for (const auto& [mode, symbol] : kModes) {
        modes_.push_back(new ChipButton(enumText(mode), QString::fromLatin1(symbol), 11, colors.green()));
        // This is a plain copy to capture, because lambdas cannot capture structured bindings
        // before C++20.
        const ZoomMode chosen = mode;
        connect(modes_.back(), &ChipButton::clicked, this,
                [this, chosen] { editSegment(model(), segment_, [chosen](EditSegment& s) { s.zoomMode = chosen; }); });
    }

    QWidget* modeRow = row({modes_.begin(), modes_.end()}, 8);

    pad_ = new FocusPointPad;
    connect(pad_, &FocusPointPad::focusDragged, this, [this](QPointF centre) {
        // Both coordinates are written in a single edit.
        editSegment(model(), segment_, [centre](EditSegment& s) {
            s.centerX = centre.x();
            s.centerY = centre.y();
        });
    });
    QLabel* hint = captionLabel(QStringLiteral("Drag the indicator to set focus"));
    QPalette faded = hint->palette();
    faded.setColor(QPalette::WindowText, platform::withOpacity(faded.color(QPalette::WindowText), 0.8));
    hint->setPalette(faded);
    auto* padHolder = column({pad_});
    padHolder->layout()->setContentsMargins(0, 4, 0, 4);
    // The divider, caption, hint and pad form one widget, so refresh can hide all the focus-point
    // controls in follow-cursor mode.
    focusSection_ = column({horizontalDivider(), captionLabel(QStringLiteral("Focus Point")), hint, padHolder});

    return column({badge_, horizontalDivider(), captionLabel(QStringLiteral("Zoom Level")), presetRow, fineTuneRow,
                   keyframes_, horizontalDivider(), captionLabel(QStringLiteral("Zoom Mode")), modeRow, focusSection_});
}

void SegmentInspector::refresh() {
    const std::optional<EditSegment> selected = model().selectedSegment();
    // With no selection, the controls keep showing the last segment.
    if (!selected) return;
    segment_ = *selected;
    const EditSegment& s = segment_;
    const bool zoom = s.type == SegmentType::zoom;
    title_->setText(zoom ? QStringLiteral("Zoom Properties") : QStringLiteral("Trim Properties"));
    trimBody_->setVisible(!zoom);
    zoomBody_->setVisible(zoom);
    // A trim segment only needs its range text; the zoom controls are left as they were.
    if (!zoom) {
        timeRange_->setText(timeRangeText(s.startTime, s.endTime));
        return;
    }
    badge_->setVisible(s.origin == SegmentOrigin::autoGenerated);
    // A chip is checked when the level lies within 0.1 of its preset: for a level of 2.05, a
    // preset of 2.0 is checked and one of 2.5 is not.
    for (size_t i = 0; i < presets_.size(); ++i) presets_[i]->setChecked(std::abs(s.zoomLevel - zoomPresets[i]) < 0.1);
    const bool follows = s.zoomMode == ZoomMode::followCursor;
    fineTune_->setDoubleValue(s.zoomLevel);
    QPalette tint = fineTune_->palette();
    const platform::SystemColors colors(tint);
    // The slider's highlight is orange in follow-cursor mode, with the readout "Follow", and green
    // otherwise, where the readout shows the level, such as "2.5x".
    tint.setColor(QPalette::Highlight, follows ? colors.orange() : colors.green());
    fineTune_->setPalette(tint);
    fineTuneReadout_->setText(follows ? QStringLiteral("Follow") : formattedValue("%.1fx", s.zoomLevel));
    placeFineTuneReadout();
    keyframes_->showKeyframes(keyframeEntries(s.zoomKeyframes));
    // The chips were made in kModes order, so chip i matches kModes[i].
    for (size_t i = 0; i < modes_.size(); ++i) modes_[i]->setChecked(kModes[i].first == s.zoomMode);
    focusSection_->setVisible(!follows);
    const std::optional<std::filesystem::path>& video = model().mainVideoURL();
    // Without a main video the pad gets no file; otherwise the video's path is resolved through
    // packageFile and shown at the segment's start time.
    pad_->showVideo(video ? std::optional(model().packageFile(*video)) : std::nullopt, s.startTime);
    pad_->showFocus(s.zoomLevel, {s.centerX, s.centerY});
}

bool SegmentInspector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fineTune_ && event->type() == QEvent::Resize) placeFineTuneReadout();
    // The event is only observed here; the base class decides whether it is consumed.
    return EditorPanel::eventFilter(watched, event);
}

// Over the slider's trailing end, 4 pt in from it.
void SegmentInspector::placeFineTuneReadout() {
    // With a 200-wide slider and a 30-wide readout, the readout spans x 166 to 196 at the slider's
    // full height.
    const int width = fineTuneReadout_->sizeHint().width();
    fineTuneReadout_->setGeometry(fineTune_->width() - width - 4, 0, width, fineTune_->height());
}

}  // namespace kestrova
