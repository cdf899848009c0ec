/*
 * Builds the sound panel and mirrors the editor model into it. The constructor creates the header
 * (status badge, title, status line, preview button), the keep-original-audio checkbox with its
 * speed-edit warning, a two-column grid of sound tiles (None, each preset, Custom), the
 * custom-file row, the volume slider and the loop toggle. It connects each control to a model
 * call. Click handlers only write to the model. refresh reads the model back and sets every
 * checked state, selection, label and enabled flag. The audio file chooser is held as a function
 * member that defaults to an open-file dialog.
 */
#include "editor/panels/sound_settings_view.h"

#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/panel_edit.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/model/editor_view_model.h"
#include "project_widgets/dividers.h"
#include "project_widgets/middle_elided_label.h"
#include "editor/panels/sound_choice_button.h"
#include "editor/panels/status_badge.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

// The tooltip on the original-audio checkbox while it is disabled by speed edits.
const QString kSpeedEditsTooltip = QStringLiteral("Original audio is disabled when speed edits are present.");

std::optional<std::filesystem::path> runAudioFileDialog(QWidget* parent) {
    // Returns nullopt when the dialog is cancelled, which yields an empty path; the filter limits
    // the dialog to the listed audio extensions.
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QString(), QString(),
        QStringLiteral("Audio (*.mp3 *.m4a *.aac *.wav *.aif *.aiff *.aifc *.caf *.flac *.ogg *.oga *.opus *.wma)"));
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

// Only the last component of the path is shown.
QString fileName(const std::filesystem::path& path) { return QString::fromStdString(path.filename().string()); }

QPushButton* smallButton(const QString& title) {
    auto* button = new QPushButton(title);
    // Asks for the small control size on macOS.
    button->setAttribute(Qt::WA_MacSmallSize);
    button->setFont(platform::textStyleFont(platform::TextStyle::caption));
    return button;
}

QLabel* symbolLabel(const QString& symbol, int side) {
    auto* label = new QLabel;
    const platform::SystemColors colors(label->palette());
    // The symbol is rendered once, in the secondary colour of the label's palette at creation
    // time.
    label->setPixmap(QPixmap::fromImage(platform::SymbolIcons::image(symbol, side, colors.secondaryLabel())));
    return label;
}

// The custom file's row: on a rounded rectangle (radius 8) of the primary
// colour at 4.5 %.
class FilledRow : public QWidget {
protected:
    // Paints only the rounded background; the row's child widgets draw on top of it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRectPath(QRectF(rect()), 8),
                         platform::withOpacity(platform::SystemColors(palette()).label(), 0.045));
    }
};

}  // namespace

// chooser_ starts as runAudioFileDialog; chooseCustomSound always calls it through this member.
SoundSettingsView::SoundSettingsView(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), chooser_(runAudioFileDialog), badge_(new StatusBadge), title_(new MiddleElidedLabel),
      statusLine_(captionLabel(QString())), previewButton_(new QToolButton),
      originalAudio_(new QCheckBox(QStringLiteral("Keep original audio"))), speedWarning_(new QWidget),
      volumeText_(new QLabel), volumeSlider_(new DoubleSlider(0, 1)),
      loop_(new QCheckBox(QStringLiteral("Loop background sound"))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildHeader());

    auto* original = new QVBoxLayout;
    original->setSpacing(8);
    original->addWidget(originalAudio_);
    // The icon and the message are grouped in speedWarning_, so refresh can show or hide them with
    // one call.
    auto* warning = new QHBoxLayout(speedWarning_);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(4);
    warning->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle"), 12));
    auto* warningText = captionLabel(QStringLiteral("Speed edits mute original audio; background sound still exports."));
    warningText->setWordWrap(true);
    warning->addWidget(warningText, 1);
    original->addWidget(speedWarning_);
    column->addLayout(original);
    column->addWidget(horizontalDivider());

    auto* sounds = new QVBoxLayout;
    sounds->setSpacing(8);
    sounds->addWidget(captionLabel(QStringLiteral("Background Sound")));
    // refresh depends on this order: None at index 0, then the presets from index 1 in enumCases
    // order, then Custom.
    choices_.push_back(new SoundChoiceButton(QStringLiteral("None"), QStringLiteral("Clean export"),
                                             QStringLiteral("speaker.slash")));
    connect(choices_.back(), &QAbstractButton::clicked, this, &SoundSettingsView::clearBackgroundSound);
    for (const BackgroundSoundPreset preset : enumCases<BackgroundSoundPreset>()) {
        choices_.push_back(new SoundChoiceButton(presetTitle(preset), presetSubtitle(preset), presetSymbol(preset)));
        connect(choices_.back(), &QAbstractButton::clicked, this,
                [this, preset] { this->model().selectBackgroundSoundPreset(preset); });
    }
    choices_.push_back(new SoundChoiceButton(QStringLiteral("Custom"), QStringLiteral("Audio file"),
                                             QStringLiteral("waveform.badge.plus")));
    connect(choices_.back(), &QAbstractButton::clicked, this, &SoundSettingsView::chooseCustomSound);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Tile i goes to row i / 2 and column i % 2; for example, five tiles fill rows 0 and 1, with
    // Custom alone at row 2, column 0.
    for (std::size_t i = 0; i < choices_.size(); ++i) grid->addWidget(choices_[i], int(i / 2), int(i % 2));
    sounds->addLayout(grid);
    column->addLayout(sounds);
    column->addWidget(buildCustomFileRow());

    auto* volume = new QVBoxLayout;
    volume->setSpacing(8);
    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(captionLabel(QStringLiteral("Volume")));
    volumeRow->addStretch(1);
    volumeText_->setFont(platform::systemFont(12, QFont::DemiBold, true));
    useSecondaryColor(volumeText_);
    volumeRow->addWidget(volumeText_);
    volume->addLayout(volumeRow);
    volume->addWidget(volumeSlider_);
    column->addLayout(volume);
    column->addWidget(loop_);
    column->addStretch(1);

    // Connected to clicked rather than toggled, so refresh's setChecked does not write back to the
    // model.
    connect(originalAudio_, &QCheckBox::clicked, this, [this](bool on) { this->model().setIncludeOriginalAudio(on); });
    connect(volumeSlider_, &DoubleSlider::valueEdited, this,
            [this](double value) { this->model().editBackgroundSoundVolume(value); });
    // Loop goes through setLoop, which wraps the change in panel_edit::choose under the name
    // "Sound: Loop"; the original-audio and volume handlers call the model directly.
    connect(loop_, &QCheckBox::clicked, this, &SoundSettingsView::setLoop);
}

QWidget* SoundSettingsView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(badge_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_->setFont(platform::textStyleFont(platform::TextStyle::subheadline, QFont::DemiBold));
    titles->addWidget(title_);
    titles->addWidget(statusLine_);
    titles->setAlignment(Qt::AlignVCenter);
    row->addLayout(titles, 1);
    previewButton_->setAutoRaise(true);
    previewButton_->setIconSize(QSize(16, 16));
    row->addWidget(previewButton_);
    connect(previewButton_, &QToolButton::clicked, this, &SoundSettingsView::togglePreviewPlayback);
    return header;
}

QWidget* SoundSettingsView::buildCustomFileRow() {
    // Kept as a member so refresh can show the row only while a custom file is set.
    customFileRow_ = new FilledRow;
    customFileRow_->setObjectName(QStringLiteral("customFileRow"));
    auto* row = new QHBoxLayout(customFileRow_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(symbolLabel(QStringLiteral("music.note"), 14));
    customFileName_ = new MiddleElidedLabel;
    customFileName_->setFont(platform::textStyleFont(platform::TextStyle::caption));
    useSecondaryColor(customFileName_);
    row->addWidget(customFileName_, 1);
    replaceButton_ = smallButton(QStringLiteral("Replace"));
    removeButton_ = smallButton(QStringLiteral("Remove"));
    row->addWidget(replaceButton_);
    row->addWidget(removeButton_);
    connect(replaceButton_, &QPushButton::clicked, this, &SoundSettingsView::chooseCustomSound);
    connect(removeButton_, &QPushButton::clicked, this, &SoundSettingsView::clearBackgroundSound);
    return customFileRow_;
}

// None of these switches has a default; a value not listed falls through to an empty string.
QString SoundSettingsView::presetTitle(BackgroundSoundPreset preset) {
    switch (preset) {
    case BackgroundSoundPreset::focus: return QStringLiteral("Fresh Breeze");
    case BackgroundSoundPreset::calm: return QStringLiteral("Morning Glow");
    case BackgroundSoundPreset::pulse: return QStringLiteral("Clean Spark");
    }
    return {};
}

QString SoundSettingsView::presetSubtitle(BackgroundSoundPreset preset) {
    switch (preset) {
    case BackgroundSoundPreset::focus: return QStringLiteral("Light and airy");
    case BackgroundSoundPreset::calm: return QStringLiteral("Bright and clean");
    case BackgroundSoundPreset::pulse: return QStringLiteral("Gentle upbeat");
    }
    return {};
}

QString SoundSettingsView::presetSymbol(BackgroundSoundPreset preset) {
    switch (preset) {
    case BackgroundSoundPreset::focus: return QStringLiteral("waveform");
    case BackgroundSoundPreset::calm: return QStringLiteral("wind");
    case BackgroundSoundPreset::pulse: return QStringLiteral("sparkles");
    }
    return {};
}

bool SoundSettingsView::hasBackgroundSound() const {
    // Either a preset or a custom file counts as a background sound.
    return model().backgroundSoundPreset().has_value() || model().customBackgroundSoundURL().has_value();
}

bool SoundSettingsView::isOriginalAudioAudible() const {
    // Speed edits mute the original audio even when it is set to be included in the export.
    return model().includeOriginalAudioInExport() && !model().hasSpeedEdits();
}

QString SoundSettingsView::selectedSoundTitle() const {
    // A preset takes precedence over a custom file for the title.
    if (const std::optional<BackgroundSoundPreset> preset = model().backgroundSoundPreset()) return presetTitle(*preset);
    if (const std::optional<std::filesystem::path> url = model().customBackgroundSoundURL()) return fileName(*url);
    return QStringLiteral("No background sound");
}

QString SoundSettingsView::volumePercentText() const {
    // Halves round away from zero: 0.125 is "13%".
    return QString::number(std::llround(model().backgroundSoundVolume() * 100)) + u'%';
}

QString SoundSettingsView::statusSymbol() const {
    // Checked in order: custom file, preset, audible original audio, and otherwise muted.
    if (model().customBackgroundSoundURL()) return QStringLiteral("waveform");
    if (model().backgroundSoundPreset()) return QStringLiteral("music.note");
    if (isOriginalAudioAudible()) return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.slash");
}

QColor SoundSettingsView::statusColor() const {
    const platform::SystemColors colors(palette());
    // Accent for any background sound; otherwise green if the original audio is audible, else the
    // secondary colour.
    if (hasBackgroundSound()) return colors.accent();
    return isOriginalAudioAudible() ? colors.green() : colors.secondaryLabel();
}

void SoundSettingsView::togglePreviewPlayback() {
    // Toggles timeline playback; refresh swaps the button's icon, name and tooltip to match.
    if (model().isPlaying()) model().pause();
    else model().play();
}

void SoundSettingsView::chooseCustomSound() {
    // The window is the dialog's parent; a cancelled dialog leaves the model unchanged.
    const std::optional<std::filesystem::path> chosen = chooser_(window());
    if (chosen) model().setCustomBackgroundSound(*chosen);
}

void SoundSettingsView::clearBackgroundSound() {
    EditorViewModel& m = model();
    // Clears the preset, the custom URL and the custom file together, rather than just one of
    // them.
    m.selectBackgroundSoundPreset(std::nullopt);
    m.setCustomBackgroundSound(std::nullopt);
    m.setCustomBackgroundSoundFile(std::nullopt);
}

void SoundSettingsView::setLoop(bool loop) {
    panel_edit::choose(model(), QStringLiteral("Sound: Loop"), [this, loop] { model().setBackgroundSoundLoop(loop); });
}

void SoundSettingsView::refresh() {
    EditorViewModel& m = model();
    const bool hasSound = hasBackgroundSound();
    const bool speedEdits = m.hasSpeedEdits();
    const std::optional<std::filesystem::path> custom = m.customBackgroundSoundURL();
    const std::optional<BackgroundSoundPreset> preset = m.backgroundSoundPreset();

    badge_->show(statusSymbol(), statusColor());
    title_->setText(selectedSoundTitle());
    statusLine_->setText(isOriginalAudioAudible() ? QStringLiteral("Original audio included")
                                                  : QStringLiteral("Original audio muted"));
    const bool playing = m.isPlaying();
    previewButton_->setIcon(platform::SymbolIcons::icon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    // Preview is enabled only while the model reports a background sound URL.
    previewButton_->setEnabled(m.backgroundSoundURL().has_value());
    previewButton_->setAccessibleName(playing ? QStringLiteral("Pause timeline")
                                              : QStringLiteral("Play timeline with background sound"));
    previewButton_->setToolTip(playing ? QStringLiteral("Pause timeline")
                                       : QStringLiteral("Play timeline to hear background sound"));

    originalAudio_->setChecked(m.includeOriginalAudioInExport());
    // With speed edits present, the checkbox is disabled but still shows the stored include
    // setting.
    originalAudio_->setEnabled(!speedEdits);
    originalAudio_->setToolTip(speedEdits ? kSpeedEditsTooltip : QString());
    speedWarning_->setVisible(speedEdits);

    // None is selected exactly when hasBackgroundSound is false.
    choices_.front()->setSelected(!hasSound);
    std::size_t index = 1;
    for (const BackgroundSoundPreset p : enumCases<BackgroundSoundPreset>()) {
        // A preset tile is selected only when no custom file is set, so Custom takes the selection
        // when both are present.
        choices_[index++]->setSelected(preset == p && !custom);
    }
    customChoice()->setSelected(custom.has_value());
    customChoice()->setSubtitle(custom ? QStringLiteral("Selected") : QStringLiteral("Audio file"));

    customFileRow_->setVisible(custom.has_value());
    // The name is updated only while a custom file exists; the hidden row keeps its last text.
    if (custom) customFileName_->setText(fileName(*custom));

    volumeText_->setText(volumePercentText());
    volumeSlider_->setDoubleValue(m.backgroundSoundVolume());
    // Without a background sound, volume and loop are disabled but still show their stored values.
    volumeSlider_->setEnabled(hasSound);
    loop_->setChecked(m.backgroundSoundLoop());
    loop_->setEnabled(hasSound);
}

}  // namespace kestrova
