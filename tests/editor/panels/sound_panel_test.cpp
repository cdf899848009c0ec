/*
 * Tests the background sound panel against an EditorViewModel in a CommandFixture whose undo stack
 * records named steps. Each test gets a scoped XDG home, a temporary directory for silent WAV
 * files, and a file chooser replaced by a lambda that returns a fixed answer and counts its runs.
 * The tests cover the preset and custom tiles, the original-audio toggle and the speed edits that
 * disable it, removal as two steps, and volume steps merged in time by the fixture's clock
 * `f.now`. They also cover preview playback, which runs the timeline and the sound player
 * together.
 */
#include "editor/inspectors/double_slider.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "project_widgets/middle_elided_label.h"
#include "editor/panels/sound_choice_button.h"
#include "editor/panels/sound_settings_view.h"
#include "editor/panels/status_badge.h"
#include "platform/style/system_colors.h"
#include "support/generated_media.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

struct SoundPanelTest : ::testing::Test {
    SoundPanelTest() {
        panel.resize(300, 560);
        panel.show();
    }

    // The file holds 2 × 48000 × 2 = 192000 zero samples, so it is valid audio that plays
    // silently; it lives in the per-test temporary directory.
    fs::path quietWav(const std::string& name) {
        const fs::path path = fs::path(dir.path().toStdString()) / name;
        testing::writeWav(path, std::vector<int16_t>(2 * 48000 * 2, 0));
        return path;
    }
    // The chooser answers with `file` (none: cancelled) and counts its runs.
    void answerWith(std::optional<fs::path> file) {
        // The answer is captured by value, so the chooser keeps it after this call returns;
        // calling answerWith again replaces the whole chooser, but chooserRuns keeps counting.
        panel.setAudioFileChooser([this, file](QWidget*) {
            ++chooserRuns;
            return file;
        });
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // On the box of a check box that is wider than its text.
    void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Returns one flag per tile in the panel's tile order, so a test can compare the whole
    // selection against a fixed vector.
    std::vector<bool> selection() const {
        std::vector<bool> chosen;
        for (const SoundChoiceButton* tile : panel.choices()) chosen.push_back(tile->isSelected());
        return chosen;
    }

    // Declared first, this member exists before the fixture, model and panel are built and is
    // destroyed after them.
    testing::ScopedXdgHome home;
    QTemporaryDir dir;
    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    SoundSettingsView panel{model};
    int chooserRuns = 0;
};

TEST_F(SoundPanelTest, WithoutASoundOnlyTheOriginalAudioIsLive) {
    QStringList titles, subtitles;
    for (const SoundChoiceButton* tile : panel.choices()) {
        titles << tile->text();
        subtitles << tile->subtitle();
    }
    EXPECT_EQ(titles, (QStringList{"None", "Fresh Breeze", "Morning Glow", "Clean Spark", "Custom"}));
    EXPECT_EQ(subtitles, (QStringList{"Clean export", "Light and airy", "Bright and clean", "Gentle upbeat", "Audio file"}));
    // Tiles 0 and 1 share a row and tile 2 sits below them: two columns.
    EXPECT_EQ(panel.choices()[0]->y(), panel.choices()[1]->y()) << "two columns";
    EXPECT_GT(panel.choices()[2]->y(), panel.choices()[1]->y());

    const platform::SystemColors colors(panel.palette());
    // With "None" chosen, only the original-audio toggle is live; the preview, volume and loop
    // controls are disabled and the custom file row is hidden.
    model.setIncludeOriginalAudioInExport(true);
    EXPECT_EQ(panel.title()->text(), "No background sound");
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(panel.previewButton()->isEnabled());
    EXPECT_FALSE(panel.volumeSlider()->isEnabled());
    EXPECT_FALSE(panel.loopToggle()->isEnabled());
    EXPECT_FALSE(panel.customFileRow()->isVisible());
    EXPECT_EQ(panel.badge()->symbol(), "speaker.wave.2.fill");
    EXPECT_EQ(panel.badge()->color(), colors.green());
    EXPECT_EQ(panel.statusLine()->text(), "Original audio included");
    testing::saveScreenshot(&panel, "sound_panel_none");

    // Unchecking the toggle is a "Sound: Original" step and switches the badge and status line to
    // the muted look.
    f.expectStep("Sound: Original", [&] { click(panel.originalAudioToggle()); });
    EXPECT_FALSE(panel.originalAudioToggle()->isChecked());
    EXPECT_EQ(panel.badge()->symbol(), "speaker.slash");
    EXPECT_EQ(panel.badge()->color(), colors.secondaryLabel());
    EXPECT_EQ(panel.statusLine()->text(), "Original audio muted");
}

TEST_F(SoundPanelTest, SpeedEditsBeyondATenthOfAPercentMuteTheOriginalAudio) {
    struct Case {
        double speed;
        bool speedEdit;
    };
    // The threshold is a difference of 0.001 from normal speed: 1.001 stays within it and counts
    // as no speed edit, while 1.0011 and 0.9989 each differ by 0.0011 and do count.
    const Case cases[] = {{1.0011, true}, {1.001, false}, {0.9989, true}, {2, true}};
    model.setIncludeOriginalAudioInExport(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // The first clip keeps the default speed and only the second carries the case's speed, so
        // one changed clip is enough to decide.
        model.setTimelineClips({testing::clip(0, 2), testing::clip(2, 4, c.speed)});
        EXPECT_EQ(panel.originalAudioToggle()->isEnabled(), !c.speedEdit);
        // The toggle is only disabled; its checked state still shows the stored setting, which the
        // speed edit does not change.
        EXPECT_TRUE(panel.originalAudioToggle()->isChecked()) << "shows the setting as it is";
        EXPECT_EQ(panel.originalAudioToggle()->toolTip(),
                  c.speedEdit ? "Original audio is disabled when speed edits are present." : "");
        EXPECT_EQ(panel.speedWarning()->isVisible(), c.speedEdit);
        EXPECT_EQ(panel.statusLine()->text(), c.speedEdit ? "Original audio muted" : "Original audio included");
        EXPECT_EQ(panel.badge()->symbol(), c.speedEdit ? "speaker.slash" : "speaker.wave.2.fill");
    }
}

TEST_F(SoundPanelTest, TilesChooseThePresetOrAFileAndCancellingChangesNothing) {
    const platform::SystemColors colors(panel.palette());
    // Tile 1, "Fresh Breeze", selects the `focus` preset.
    f.expectStep("Sound: Preset", [&] { click(panel.choices()[1]); });
    EXPECT_EQ(model.backgroundSoundPreset(), BackgroundSoundPreset::focus);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(panel.title()->text(), "Fresh Breeze");
    EXPECT_EQ(panel.badge()->symbol(), "music.note");
    EXPECT_EQ(panel.badge()->color(), colors.accent());
    EXPECT_TRUE(panel.volumeSlider()->isEnabled());
    EXPECT_TRUE(panel.loopToggle()->isEnabled());
    // The preset's sound is made in the background; the preview button
    // turns on when it is ready, with nothing else happening in the editor.
    EXPECT_TRUE(testing::waitUntil([&] { return panel.previewButton()->isEnabled(); }));
    // Clicking the preset that is already chosen still adds a step.
    const int steps = f.stack.count();
    click(panel.choices()[1]);
    EXPECT_EQ(f.stack.count(), steps + 1) << "the chosen preset again is a step too";

    answerWith(std::nullopt);
    // A cancelled chooser runs once and leaves no step and no change.
    f.expectNoStep([&] { click(panel.customChoice()); }, "a cancelled chooser");
    EXPECT_EQ(chooserRuns, 1);

    // The long name makes the title and the file row elide it in the middle.
    const fs::path file = quietWav("a rather long name for a background sound of the tutorial.wav");
    answerWith(file);
    f.expectStep("Sound: Custom", [&] { click(panel.customChoice()); });
    EXPECT_EQ(model.customBackgroundSoundURL(), file);
    // Choosing a custom file clears the preset.
    EXPECT_FALSE(model.backgroundSoundPreset());
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(panel.customChoice()->subtitle(), "Selected");
    EXPECT_EQ(panel.badge()->symbol(), "waveform");
    ASSERT_TRUE(panel.customFileRow()->isVisible());
    {
        // Its fill: the primary colour at 4.5 % on a rounded rectangle of
        // radius 8, so the very corner stays clear.
        const QImage row = panel.customFileRow()->grab().toImage();
        const QColor label = colors.label();
        const QColor inside = row.pixelColor(row.width() / 2, 2);
        const QColor corner = row.pixelColor(0, 0);
        const QColor behind = panel.palette().color(panel.backgroundRole());
        // A linear blend, 4.5% of the way from background to label colour: a white background
        // (255) under black ink (0) gives 255 − 11.475 ≈ 243.5, checked within 2 per channel.
        const auto expected = [&](int base, int ink) { return base + (ink - base) * 0.045; };
        EXPECT_NEAR(inside.red(), expected(behind.red(), label.red()), 2);
        EXPECT_NEAR(inside.green(), expected(behind.green(), label.green()), 2);
        // The top-left pixel lies outside the rounded corner, so it must match the background
        // exactly.
        EXPECT_EQ(corner.rgb(), behind.rgb());
    }
    // The title and the file name both hold the full name but show a middle-elided text that keeps
    // its start and the ".wav" ending around an ellipsis.
    for (const MiddleElidedLabel* name : {panel.title(), panel.customFileName()}) {
        EXPECT_EQ(name->text(), QString::fromStdString(file.filename().string()));
        const QString shown = name->shownText();
        EXPECT_TRUE(shown.startsWith("a r") && shown.endsWith(".wav") && shown.contains(u'…'))
            << shown.toStdString();
    }
    EXPECT_TRUE(panel.previewButton()->isEnabled());
    testing::saveScreenshot(&panel, "sound_panel_custom");

    const fs::path other = quietWav("other.wav");
    answerWith(other);
    // The replace button runs the chooser again and records another "Sound: Custom" step with the
    // new file.
    f.expectStep("Sound: Custom", [&] { click(panel.replaceButton()); });
    EXPECT_EQ(model.customBackgroundSoundURL(), other);
}

TEST_F(SoundPanelTest, RemoveIsTwoStepsAndUndoingBothBringsTheFileBack) {
    const fs::path file = quietWav("voice.wav");
    // The file is set directly on the model before the baseline count, so only the removal's steps
    // are counted.
    model.setCustomBackgroundSoundURL(file);
    model.setCustomBackgroundSoundFile(QStringLiteral("voice.wav"));
    const int steps = f.stack.count();

    // Removal pushes two steps in this order, first "Sound: Preset" and then "Sound: Custom", so
    // both must be undone to get the file back.
    click(panel.removeButton());
    ASSERT_EQ(f.stack.count(), steps + 2);
    EXPECT_EQ(f.stack.text(steps), "Sound: Preset");
    EXPECT_EQ(f.stack.text(steps + 1), "Sound: Custom");
    EXPECT_FALSE(model.customBackgroundSoundURL());
    EXPECT_FALSE(model.customBackgroundSoundFile());
    EXPECT_FALSE(model.backgroundSoundPreset());
    EXPECT_FALSE(panel.customFileRow()->isVisible());
    EXPECT_TRUE(panel.choices().front()->isSelected());

    f.stack.undo();
    f.stack.undo();
    EXPECT_EQ(model.customBackgroundSoundURL(), file);
    EXPECT_EQ(model.customBackgroundSoundFile(), QStringLiteral("voice.wav"));
    EXPECT_TRUE(panel.customFileRow()->isVisible());
    EXPECT_TRUE(panel.customChoice()->isSelected());

    // Clicking "None" while a preset is chosen clears the preset too and selects the first tile.
    model.selectBackgroundSoundPreset(BackgroundSoundPreset::pulse);
    click(panel.choices().front());
    EXPECT_FALSE(model.backgroundSoundPreset()) << "None clears a preset the same way";
    EXPECT_TRUE(panel.choices().front()->isSelected());
}

TEST_F(SoundPanelTest, VolumeShowsRoundedPercentAndItsStepsCoalesceAcrossOtherEdits) {
    // The percentage is rounded: 0.125 is 12.5% and shows "13%", while 0.004 is 0.4% and shows
    // "0%".
    const std::pair<double, const char*> shown[] = {{0, "0%"}, {1, "100%"}, {0.125, "13%"}, {0.004, "0%"}};
    for (const auto& [volume, text] : shown) {
        model.setBackgroundSoundVolume(volume);
        EXPECT_EQ(panel.volumeText()->text(), text) << volume;
        EXPECT_DOUBLE_EQ(panel.volumeSlider()->doubleValue(), volume);
    }

    model.selectBackgroundSoundPreset(BackgroundSoundPreset::calm);
    model.setBackgroundSoundVolume(0.5);
    const bool loopBefore = model.backgroundSoundLoop();
    const int steps = f.stack.count();
    // The fixture's clock `f.now` decides merging; the volume moves at 200 and 200.2 merge into
    // one step even though a loop step at 200.1 lies between them.
    f.now = 200;
    QTest::keyClick(panel.volumeSlider(), Qt::Key_Right);
    f.now = 200.1;
    click(panel.loopToggle());
    f.now = 200.2;
    QTest::keyClick(panel.volumeSlider(), Qt::Key_Right);
    ASSERT_EQ(f.stack.count(), steps + 2) << "the second move folds into the first volume step";
    EXPECT_EQ(f.stack.text(steps), "Sound: Volume");
    EXPECT_EQ(f.stack.text(steps + 1), "Sound: Loop");
    // Two Right presses from 0.5 give 0.502, so each press moves the volume by 0.001.
    EXPECT_NEAR(model.backgroundSoundVolume(), 0.502, 1e-9);
    EXPECT_EQ(model.backgroundSoundLoop(), !loopBefore);

    // 200.26 is 0.26 s after the volume step first registered at 200, past the 0.25 s window, so
    // this press opens a new step even though the merged move at 200.2 was only 0.06 s earlier.
    f.now = 200.26;
    QTest::keyClick(panel.volumeSlider(), Qt::Key_Right);
    EXPECT_EQ(f.stack.count(), steps + 3) << "0.25 s after the step registered last";

    // Loop flips never merge; the undo below restores the flipped value in both the model and the
    // checkbox.
    click(panel.loopToggle());
    EXPECT_EQ(f.stack.count(), steps + 4) << "every flip of the loop is a step";
    EXPECT_EQ(f.stack.undoText(), "Sound: Loop");
    EXPECT_EQ(model.backgroundSoundLoop(), loopBefore);
    f.stack.undo();
    EXPECT_EQ(model.backgroundSoundLoop(), !loopBefore);
    EXPECT_EQ(panel.loopToggle()->isChecked(), !loopBefore);
}

TEST_F(SoundPanelTest, PreviewPlaysTheTimelineWithTheSoundAndPausesBoth) {
    // A duration and a custom file URL are enough to enable the preview button.
    model.setDuration(2);
    model.setCustomBackgroundSoundURL(quietWav("tone.wav"));
    ASSERT_TRUE(panel.previewButton()->isEnabled());
    EXPECT_EQ(panel.previewButton()->toolTip(), "Play timeline to hear background sound");

    // Previewing records no step; it starts the timeline and drives the background sound player at
    // a positive rate.
    f.expectNoStep([&] { click(panel.previewButton()); }, "previewing");
    EXPECT_TRUE(model.isPlaying());
    ASSERT_TRUE(model.backgroundSoundPlayer());
    EXPECT_GT(model.backgroundSoundPlayer()->rate(), 0);
    EXPECT_EQ(panel.previewButton()->accessibleName(), "Pause timeline");
    testing::saveScreenshot(&panel, "sound_panel_playing");

    // A second click pauses both the timeline and the player, whose rate drops to 0.
    click(panel.previewButton());
    EXPECT_FALSE(model.isPlaying());
    EXPECT_EQ(model.backgroundSoundPlayer()->rate(), 0);
    EXPECT_EQ(panel.previewButton()->accessibleName(), "Play timeline with background sound");

    // Removing the sound while playing keeps the timeline running but disables the preview; pause
    // stops playback before the test ends.
    click(panel.previewButton());
    click(panel.removeButton());
    EXPECT_TRUE(model.isPlaying()) << "playback goes on without the sound";
    EXPECT_FALSE(panel.previewButton()->isEnabled());
    EXPECT_EQ(panel.previewButton()->accessibleName(), "Pause timeline");
    model.pause();
}

}  // namespace
}  // namespace kestrova
