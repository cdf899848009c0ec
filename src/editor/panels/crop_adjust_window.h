#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kestrova {

class CropControl;
class EditorViewModel;

// The crop window's content over one editor's model: a header with the hint
// and "Reset" (also on Delete and Backspace: resetCrop, one "Crop" step),
// the crop control, and a read-out of the crop in percent that follows every
// change of the model ("Position 0%, 0% · Size 100% × 100%").
class CropAdjustWindow : public QWidget {
    Q_OBJECT
public:
    explicit CropAdjustWindow(EditorViewModel& model, QWidget* parent = nullptr);

    EditorViewModel& model() const { return model_; }
    CropControl* cropControl() const { return control_; }
    QPushButton* resetButton() const { return resetButton_; }
    QLabel* readout() const { return readout_; }

    // The read-out of a crop, normalised first (sides at least 0.1).
    static QString readoutText(double x, double y, double width, double height);

    static constexpr QSize minimumContentSize{860, 640};

private:
    void refresh();

    EditorViewModel& model_;
    QPushButton* resetButton_;
    CropControl* control_;
    QLabel* readout_;
};

}  // namespace kestrova
