#pragma once

#include "editor/inspectors/editor_panel.h"
#include "records/background_sound_preset.h"

#include <QColor>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace kestrova {

class DoubleSlider;
class MiddleElidedLabel;
class SoundChoiceButton;
class StatusBadge;

// The sidebar's "Sound" panel: the background sound (none, a preset or an
// audio file of the user's), its volume and looping, whether the recording's
// own audio is kept, and a button that plays the timeline to hear it. It keeps
// nothing of its own; every edit goes to the model as one undo step (the
// volume's steps coalesced while the slider moves).
class SoundSettingsView : public EditorPanel {
    Q_OBJECT
public:
    // Asks the user for an audio file; none when cancelled.
    using AudioFileChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    explicit SoundSettingsView(EditorViewModel& model, QWidget* parent = nullptr);

    void setAudioFileChooser(AudioFileChooser chooser) { chooser_ = std::move(chooser); }

    // Derived from the model as it is now.
    bool hasBackgroundSound() const;
    bool isOriginalAudioAudible() const;
    QString selectedSoundTitle() const;
    QString volumePercentText() const;
    QString statusSymbol() const;
    QColor statusColor() const;

    StatusBadge* badge() const { return badge_; }
    MiddleElidedLabel* title() const { return title_; }
    QLabel* statusLine() const { return statusLine_; }
    QToolButton* previewButton() const { return previewButton_; }
    QCheckBox* originalAudioToggle() const { return originalAudio_; }
    QWidget* speedWarning() const { return speedWarning_; }
    // None, the presets in their order, Custom.
    const std::vector<SoundChoiceButton*>& choices() const { return choices_; }
    SoundChoiceButton* customChoice() const { return choices_.back(); }
    QWidget* customFileRow() const { return customFileRow_; }
    MiddleElidedLabel* customFileName() const { return customFileName_; }
    QPushButton* replaceButton() const { return replaceButton_; }
    QPushButton* removeButton() const { return removeButton_; }
    QLabel* volumeText() const { return volumeText_; }
    DoubleSlider* volumeSlider() const { return volumeSlider_; }
    QCheckBox* loopToggle() const { return loop_; }

    // The preview button: pauses the timeline and the sound, or plays both.
    void togglePreviewPlayback();
    // The chooser, then the chosen file as the sound ("Sound: Custom"); a
    // cancelled chooser changes nothing.
    void chooseCustomSound();
    // No preset ("Sound: Preset"), no file ("Sound: Custom"), no stored file.
    void clearBackgroundSound();
    // "Sound: Loop", a step per flip.
    void setLoop(bool loop);

    // The preset tiles' titles, subtitles and symbols.
    static QString presetTitle(BackgroundSoundPreset preset);
    static QString presetSubtitle(BackgroundSoundPreset preset);
    static QString presetSymbol(BackgroundSoundPreset preset);

protected:
    void refresh() override;

private:
    QWidget* buildHeader();
    QWidget* buildCustomFileRow();

    AudioFileChooser chooser_;
    StatusBadge* badge_;
    MiddleElidedLabel* title_;
    QLabel* statusLine_;
    QToolButton* previewButton_;
    QCheckBox* originalAudio_;
    QWidget* speedWarning_;
    std::vector<SoundChoiceButton*> choices_;
    QWidget* customFileRow_ = nullptr;
    MiddleElidedLabel* customFileName_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QLabel* volumeText_;
    DoubleSlider* volumeSlider_;
    QCheckBox* loop_;
};

}  // namespace kestrova
