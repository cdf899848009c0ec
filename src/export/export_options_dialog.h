#pragma once

#include "records/export_options.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace kestrova {

class SegmentedPicker;

// The one-line summary of the chosen export, parts joined by " · ":
// "Video · 30 FPS · 1080p (1920×1080) · MP4 · H.264" or
// "GIF · 15 FPS · 100% · Infinite".
QString exportOptionsSummary(const ExportOptions& options);

// For a GIF, the scale kept within 0.2 ... 1 and the frame rate within
// 5 ... 60; a movie's options are left as they are. True when it changed any.
bool keepGifOptionsInRange(ExportOptions& options);

// The sheet in which the user chooses how to export, before the save panel:
// a movie (quality, frame rate, container, codec) or a GIF (scale, frame
// rate, looping), with a summary of the choice. Window-modal over the editor
// window. Every control writes into the options at once (optionsChanged);
// after each change the GIF values are kept in range. "Export" (Return)
// accepts, "Cancel" (Super+Escape, or Escape) rejects; what happens then is
// the presenter's choice. It starts no export itself.
class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportOptionsDialog(const ExportOptions& options, QWidget* parent = nullptr);

    const ExportOptions& options() const { return options_; }
    // Counts as a change: the range rule applies.
    void setOptions(const ExportOptions& options);

    SegmentedPicker* formatPicker() const { return format_; }
    QComboBox* qualityPicker() const { return quality_; }
    QComboBox* frameRatePicker() const { return frameRate_; }
    QSlider* gifQualitySlider() const { return gifQuality_; }
    QSlider* gifFrameRateSlider() const { return gifFrameRate_; }
    QLabel* gifQualityValue() const { return gifQualityValue_; }
    QLabel* gifFrameRateValue() const { return gifFrameRateValue_; }
    SegmentedPicker* containerPicker() const { return container_; }
    SegmentedPicker* codecPicker() const { return codec_; }
    SegmentedPicker* loopPicker() const { return loop_; }
    QLabel* summaryLabel() const { return summary_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* exportButton() const { return export_; }
    // The sections "Output", "Spec", "Video" and "GIF" (the last two shown
    // for their format only).
    QGroupBox* section(const QString& title) const;

signals:
    void optionsChanged(const ExportOptions& options);

private:
    QWidget* makeHeader();
    QWidget* makeSections();
    QWidget* makeButtons();
    // A slider under a row with its label and its value.
    QWidget* makeSliderRow(const QString& label, QSlider* slider, QLabel* value);
    void change(const std::function<void(ExportOptions&)>& edit);
    void refresh();

    ExportOptions options_;
    QLabel* summary_ = nullptr;
    SegmentedPicker* format_ = nullptr;
    QComboBox* quality_ = nullptr;
    QComboBox* frameRate_ = nullptr;
    QWidget* videoSpec_ = nullptr;
    QWidget* gifSpec_ = nullptr;
    QSlider* gifQuality_ = nullptr;
    QSlider* gifFrameRate_ = nullptr;
    QLabel* gifQualityValue_ = nullptr;
    QLabel* gifFrameRateValue_ = nullptr;
    SegmentedPicker* container_ = nullptr;
    SegmentedPicker* codec_ = nullptr;
    SegmentedPicker* loop_ = nullptr;
    QGroupBox* videoSection_ = nullptr;
    QGroupBox* gifSection_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* export_ = nullptr;
};

}  // namespace kestrova
