/*
 * Builds the crop window's content and keeps its read-out in step with the editor's model. The
 * constructor stacks three parts: a header with the title, the hint caption and Reset; the crop
 * control, which takes the spare height; and a plate with the read-out and a sync note. Reset and
 * the Delete and Backspace shortcuts all call resetCrop on the model. Every changed signal from
 * the model runs refresh, which formats the model's crop through readoutText.
 */
#include "editor/panels/crop_adjust_window.h"

#include "editor/model/editor_view_model.h"
#include "editor/panels/crop_control.h"
#include "editor/inspectors/panel_widgets.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The rounded plate under the read-out.
class ReadoutPlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Strokes a 1-point outline at 8% of the label colour over the control background. Insetting
    // the rect by half a point centres that 1-point stroke on whole pixels inside the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const platform::SystemColors colors(palette());
        const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(platform::withOpacity(colors.label(), 0.08), 1));
        painter.setBrush(colors.controlBackground());
        painter.drawRoundedRect(plate, 12, 12);
    }
};

}  // namespace

CropAdjustWindow::CropAdjustWindow(EditorViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model), resetButton_(new QPushButton(QStringLiteral("Reset"))),
      control_(new CropControl(model)), readout_(new QLabel) {
    setMinimumSize(minimumContentSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Adjust Crop"));
    title->setFont(platform::textStyleFont(platform::TextStyle::headline));
    titles->addWidget(title);
    titles->addWidget(captionLabel(QStringLiteral("Drag edges/corners to resize, then drag inside to move.")));
    header->addLayout(titles);
    header->addStretch(1);
    header->addWidget(resetButton_);
    column->addLayout(header);
    // Stretch factor 1 gives the crop control all the height that the header and the read-out
    // plate leave over.
    column->addWidget(control_, 1);

    auto* plate = new ReadoutPlate;
    auto* row = new QHBoxLayout(plate);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    readout_->setFont(platform::systemFont(12, QFont::Medium, true));
    useSecondaryColor(readout_);
    row->addWidget(readout_);
    row->addStretch(1);
    auto* sync = new QLabel(QStringLiteral("Live sync to preview and export"));
    sync->setFont(platform::systemFont(10));
    useSecondaryColor(sync);
    row->addWidget(sync);
    column->addWidget(plate);

    connect(resetButton_, &QPushButton::clicked, this, [this] { model_.resetCrop(); });
    // Both keys do the same reset. With Qt::WindowShortcut they fire whenever this window is
    // active, whichever child holds focus.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { model_.resetCrop(); });
    }
    connect(&model_, &EditorViewModel::changed, this, &CropAdjustWindow::refresh);
    // Run once now so the read-out shows the current crop before the model first signals a change.
    refresh();
}

// The crop is normalised before it is printed. For example, (0.25, 0.5, 0.5, 0.5) reads "Position
// 25%, 50% · Size 50% × 50%", and %.0f drops the decimals.
QString CropAdjustWindow::readoutText(double x, double y, double width, double height) {
    const VideoCropRegion r = normalizedCrop({x, y, width, height});
    return QString::asprintf("Position %.0f%%, %.0f%% \u00b7 Size %.0f%% \u00d7 %.0f%%", r.x * 100, r.y * 100,
                             r.width * 100, r.height * 100);
}

void CropAdjustWindow::refresh() {
    const VideoCropRegion& crop = model_.canvasCropRegion();
    const QString text = readoutText(crop.x, crop.y, crop.width, crop.height);
    // A model change that leaves the crop alone produces the same text, and then the label is not
    // touched.
    if (readout_->text() != text) readout_->setText(text);
}

}  // namespace kestrova
