/*
 * Builds the export options sheet, together with two helpers callers also use: the summary line
 * and the GIF range rule. Every control's signal goes through change(), which edits a copy of the
 * options and clamps the GIF values. Only when the result differs does it store the copy, call
 * refresh() and emit optionsChanged. refresh() then writes the stored options back into every
 * control and shows either the video parts or the GIF parts, so the controls mirror options_ and
 * hold no state of their own. The constructor builds every widget first and calls refresh() last
 * to fill them in.
 */
#include "export/export_options_dialog.h"

#include "export/segmented_picker.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "project_widgets/dividers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrova {

namespace {

// The frame rates a movie export offers (the options may hold another one
// from the preferences; it stays until the user picks one of these).
constexpr std::array<ExportFrameRate, 3> kOfferedFrameRates{ExportFrameRate::fps24, ExportFrameRate::fps30,
                                                            ExportFrameRate::fps60};

// Takes a whole number, so a rate prints as "30 FPS" with no decimals.
QString fpsText(long long framesPerSecond) { return QStringLiteral("%1 FPS").arg(framesPerSecond); }
// Truncates rather than rounds: a stored scale of 0.257 reads "25%", while refresh() rounds the
// slider to 26.
QString gifScaleText(double scale) { return QStringLiteral("%1%").arg(static_cast<long long>(scale * 100)); }
// GIF rates are stored as doubles, but they are shown and put on the slider as the nearest
// integer; for example, 12.5 becomes 13.
long long gifFpsValue(double fps) { return std::llround(fps); }
// Any container other than mp4 reads as MOV.
QString containerText(VideoContainer container) {
    return container == VideoContainer::mp4 ? QStringLiteral("MP4") : QStringLiteral("MOV");
}
// Any codec other than h264 reads as HEVC.
QString codecText(VideoCodec codec) {
    return codec == VideoCodec::h264 ? QStringLiteral("H.264") : QStringLiteral("HEVC (Smaller)");
}
QString loopText(GIFLoop loop) {
    return loop == GIFLoop::infinite ? QStringLiteral("Infinite") : QStringLiteral("Once");
}

// A bar on the window background colour, with the given insets.
QWidget* bar(QWidget* parent, QLayout* layout, int horizontal, int vertical) {
    auto* widget = new QWidget(parent);
    // Auto-fill is needed so the palette's Window colour is painted behind the bar's children.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::SystemColors::application().windowBackground());
    widget->setPalette(palette);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    widget->setLayout(layout);
    return widget;
}

}  // namespace

// Any format other than video is summarised as a GIF.
QString exportOptionsSummary(const ExportOptions& options) {
    QStringList parts;
    if (options.format == ExportFormat::video) {
        parts = {QStringLiteral("Video"), fpsText(framesPerSecond(options.videoFrameRate)),
                 enumText(options.videoQuality), containerText(options.videoContainer), codecText(options.videoCodec)};
    } else {
        parts = {QStringLiteral("GIF"), fpsText(gifFpsValue(options.gifFPS)), gifScaleText(options.gifQualityScale),
                 loopText(options.gifLoop)};
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Returns false at once for a movie, even when its GIF fields are out of range; those fields are
// clamped only once the format is GIF.
bool keepGifOptionsInRange(ExportOptions& options) {
    if (options.format != ExportFormat::gif) return false;
    bool changed = false;
    // Clamped to 0.2…1 by hand, so 1.3 becomes 1 and 0.1 becomes 0.2; the comparison below then
    // tells whether the clamp moved the value.
    const double scale = std::max(std::min(options.gifQualityScale, 1.0), 0.2);
    if (scale != options.gifQualityScale) {
        options.gifQualityScale = scale;
        changed = true;
    }
    // The same rule for the rate, within 5…60: a stored 2 becomes 5 and a stored 90 becomes 60.
    const double fps = std::max(std::min(options.gifFPS, 60.0), 5.0);
    if (fps != options.gifFPS) {
        options.gifFPS = fps;
        changed = true;
    }
    return changed;
}

// options_ is copied in before any widget is built, so that the refresh() at the end can fill
// every control from it.
ExportOptionsDialog::ExportOptionsDialog(const ExportOptions& options, QWidget* parent)
    : QDialog(parent), options_(options) {
    setWindowTitle(QStringLiteral("Export"));
    // Window-modal: the sheet blocks only its parent window, not the whole application.
    setWindowModality(Qt::WindowModal);
    // The size is fixed, so showing and hiding the video or GIF parts never resizes the window.
    setFixedSize(540, 420);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(horizontalDivider(this));
    // Stretch factor 1 gives the sections all the spare height between the two bars.
    column->addWidget(makeSections(), 1);
    column->addWidget(horizontalDivider(this));
    column->addWidget(makeButtons());
    // Must run after every widget exists, because refresh() dereferences each control pointer.
    refresh();
}

QWidget* ExportOptionsDialog::makeHeader() {
    const platform::SystemColors colors = platform::SystemColors::application();
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(platform::SymbolIcons::image(QStringLiteral("square.and.arrow.up"), 20,
                                                                    colors.accent())));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Export"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    // Kept as a member so that refresh() can rewrite its text after each change.
    summary_ = new QLabel(this);
    QFont subheadline = summary_->font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
    summary_->setFont(subheadline);
    QPalette secondary = summary_->palette();
    secondary.setColor(QPalette::WindowText, colors.secondaryLabel());
    summary_->setPalette(secondary);
    // Expanding lets a long summary take the row's full width beside the icon.
    summary_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titles->addWidget(title);
    titles->addWidget(summary_);
    row->addLayout(titles, 1);
    return bar(this, row, 16, 14);
}

QWidget* ExportOptionsDialog::makeSections() {
    auto* form = new QWidget(this);
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(16, 8, 16, 8);
    // Each group box is given its title as its object name, which is how section() finds it with
    // findChild.
    const auto addSection = [&](const QString& title) {
        auto* box = new QGroupBox(title, form);
        box->setObjectName(title);
        sections->addWidget(box);
        return box;
    };

    auto* output = new QFormLayout(addSection(QStringLiteral("Output")));
    format_ = new SegmentedPicker({QStringLiteral("Video"), QStringLiteral("GIF")}, form);
    output->addRow(QStringLiteral("Format"), format_);
    // The segment index is cast straight to ExportFormat, and refresh() sets the index from
    // int(format), so the segment order must match the enum's values.
    connect(format_, &SegmentedPicker::chosen, this,
            [this](int index) { change([index](ExportOptions& o) { o.format = ExportFormat(index); }); });

    auto* spec = new QVBoxLayout(addSection(QStringLiteral("Spec")));
    videoSpec_ = new QWidget(form);
    auto* videoSpec = new QFormLayout(videoSpec_);
    videoSpec->setContentsMargins(0, 0, 0, 0);
    quality_ = new QComboBox(videoSpec_);
    // Each item stores its enum value as item data, so selection goes by value rather than by row
    // position.
    for (const ExportQuality quality : enumCases<ExportQuality>()) quality_->addItem(enumText(quality), int(quality));
    videoSpec->addRow(QStringLiteral("Quality"), quality_);
    // activated fires only for the user's own choice, not for setCurrentIndex in refresh(), so
    // refreshing never feeds back into change().
    connect(quality_, &QComboBox::activated, this, [this](int index) {
        const auto quality = ExportQuality(quality_->itemData(index).toInt());
        change([quality](ExportOptions& o) { o.videoQuality = quality; });
    });
    frameRate_ = new QComboBox(videoSpec_);
    // Only the three offered rates get rows; a different stored rate has none, so findData in
    // refresh() returns -1 and the box shows nothing.
    for (const ExportFrameRate rate : kOfferedFrameRates) frameRate_->addItem(fpsText(framesPerSecond(rate)), int(rate));
    videoSpec->addRow(QStringLiteral("Frame Rate"), frameRate_);
    connect(frameRate_, &QComboBox::activated, this, [this](int index) {
        const auto rate = ExportFrameRate(frameRate_->itemData(index).toInt());
        change([rate](ExportOptions& o) { o.videoFrameRate = rate; });
    });
    spec->addWidget(videoSpec_);

    gifSpec_ = new QWidget(form);
    auto* gifSpec = new QVBoxLayout(gifSpec_);
    gifSpec->setContentsMargins(0, 0, 0, 0);
    gifQuality_ = new QSlider(Qt::Horizontal, gifSpec_);
    gifQuality_->setRange(20, 100);  // hundredths: a step of 0.01
    gifQualityValue_ = new QLabel(gifSpec_);
    gifSpec->addWidget(makeSliderRow(QStringLiteral("Quality"), gifQuality_, gifQualityValue_));
    // valueChanged also fires when refresh() calls setValue, which is why refresh() blocks these
    // signals; a user's 75 becomes a scale of 0.75.
    connect(gifQuality_, &QSlider::valueChanged, this, [this](int value) {
        change([value](ExportOptions& o) { o.gifQualityScale = value / 100.0; });
    });
    gifFrameRate_ = new QSlider(Qt::Horizontal, gifSpec_);
    // The range matches the clamp in keepGifOptionsInRange, so every slider position is a valid
    // rate.
    gifFrameRate_->setRange(5, 60);
    gifFrameRateValue_ = new QLabel(gifSpec_);
    gifSpec->addWidget(makeSliderRow(QStringLiteral("FPS"), gifFrameRate_, gifFrameRateValue_));
    // The slider's integer replaces any fractional rate held in the options.
    connect(gifFrameRate_, &QSlider::valueChanged, this,
            [this](int value) { change([value](ExportOptions& o) { o.gifFPS = value; }); });
    spec->addWidget(gifSpec_);

    videoSection_ = addSection(QStringLiteral("Video"));
    auto* video = new QFormLayout(videoSection_);
    // As with the format, the segment index maps straight onto VideoContainer here and in
    // refresh(); the codec and loop pickers below follow the same rule.
    container_ = new SegmentedPicker({QStringLiteral("MP4"), QStringLiteral("MOV")}, form);
    video->addRow(QStringLiteral("Container"), container_);
    connect(container_, &SegmentedPicker::chosen, this,
            [this](int index) { change([index](ExportOptions& o) { o.videoContainer = VideoContainer(index); }); });
    codec_ = new SegmentedPicker({QStringLiteral("H.264"), QStringLiteral("HEVC (Smaller)")}, form);
    video->addRow(QStringLiteral("Codec"), codec_);
    connect(codec_, &SegmentedPicker::chosen, this,
            [this](int index) { change([index](ExportOptions& o) { o.videoCodec = VideoCodec(index); }); });

    gifSection_ = addSection(QStringLiteral("GIF"));
    auto* gif = new QFormLayout(gifSection_);
    loop_ = new SegmentedPicker({QStringLiteral("Infinite"), QStringLiteral("Once")}, form);
    gif->addRow(QStringLiteral("Loop"), loop_);
    connect(loop_, &SegmentedPicker::chosen, this,
            [this](int index) { change([index](ExportOptions& o) { o.gifLoop = GIFLoop(index); }); });

    // The stretch keeps the sections at the top when one of them is hidden.
    sections->addStretch(1);
    return form;
}

QWidget* ExportOptionsDialog::makeSliderRow(const QString& label, QSlider* slider, QLabel* value) {
    // Parented like the slider, so the row lives inside the GIF spec widget and is shown and
    // hidden with it.
    auto* widget = new QWidget(slider->parentWidget());
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, widget));
    row->addStretch(1);
    QPalette secondary = value->palette();
    secondary.setColor(QPalette::WindowText, platform::SystemColors::application().secondaryLabel());
    value->setPalette(secondary);
    row->addWidget(value);
    column->addLayout(row);
    column->addWidget(slider);
    return widget;
}

QWidget* ExportOptionsDialog::makeButtons() {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Not auto-default, so Return still triggers Export even while Cancel has focus.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Command-Escape: Super is Command here.
    auto* cancelShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this);
    connect(cancelShortcut, &QShortcut::activated, this, &QDialog::reject);
    row->addWidget(cancel_);
    export_ = new QPushButton(QStringLiteral("Export"), this);
    // As the default button, Export is clicked by Return, which accepts the dialog.
    export_->setDefault(true);
    const QColor accent = platform::SystemColors::application().accent();
    // The style sheet applies to this button only: an accent fill, turning 20% darker while the
    // button is pressed.
    export_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                          " border-radius: 5px; padding: 5px 16px; }"
                                          "QPushButton:pressed { background-color: %2; }")
                               .arg(accent.name(), accent.darker(120).name()));
    connect(export_, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(export_);
    return bar(this, row, 16, 16);
}

// Matches by the object name that addSection set; returns null for any title it did not create.
QGroupBox* ExportOptionsDialog::section(const QString& title) const { return findChild<QGroupBox*>(title); }

void ExportOptionsDialog::setOptions(const ExportOptions& options) {
    // Goes through change(), so the clamp and the equality check apply, and optionsChanged is
    // emitted only if the result differs.
    change([&options](ExportOptions& o) { o = options; });
}

void ExportOptionsDialog::change(const std::function<void(ExportOptions&)>& edit) {
    // The edit works on a copy, so options_ is left untouched until the outcome is known.
    ExportOptions next = options_;
    edit(next);
    keepGifOptionsInRange(next);
    // An edit that ends where it began does nothing more: no refresh and no signal. Examples are
    // picking the current segment, or a clamp back to the stored value.
    if (next == options_) return;
    options_ = next;
    // refresh() runs before the signal, so slots that read the controls or options() see the new
    // state.
    refresh();
    emit optionsChanged(options_);
}

void ExportOptionsDialog::refresh() {
    const bool video = options_.format == ExportFormat::video;
    summary_->setText(exportOptionsSummary(options_));
    format_->setCurrentIndex(int(options_.format));
    videoSpec_->setVisible(video);
    gifSpec_->setVisible(!video);
    videoSection_->setVisible(video);
    gifSection_->setVisible(!video);

    // findData matches by the stored enum value, never by row index.
    quality_->setCurrentIndex(quality_->findData(int(options_.videoQuality)));
    // A rate the picker does not offer shows no choice.
    frameRate_->setCurrentIndex(frameRate_->findData(int(options_.videoFrameRate)));
    container_->setCurrentIndex(int(options_.videoContainer));
    codec_->setCurrentIndex(int(options_.videoCodec));
    loop_->setCurrentIndex(int(options_.gifLoop));

    // Blocks valueChanged while the sliders are set. Otherwise setValue would call change() again
    // with rounded values and alter options_; a stored 12.5 FPS would turn into 13.
    const QSignalBlocker blockQuality(gifQuality_);
    const QSignalBlocker blockFrameRate(gifFrameRate_);
    // The scale is turned into slider hundredths and rounded, so 0.257 sets 26.
    gifQuality_->setValue(int(std::lround(options_.gifQualityScale * 100)));
    gifFrameRate_->setValue(int(gifFpsValue(options_.gifFPS)));
    // The labels use the same formatting as the summary, so the two always agree.
    gifQualityValue_->setText(gifScaleText(options_.gifQualityScale));
    gifFrameRateValue_->setText(QString::number(gifFpsValue(options_.gifFPS)));
}

}  // namespace kestrova
