/*
 * Builds the row of playback controls and keeps it in step with the editor's model and view. The
 * constructor creates the buttons, the time read-out, the trim preview badge, the scrubber and the
 * fullscreen toggle. It wires each button and shortcut to a model seek, play or pause, or to the
 * view's fullscreen toggle, and routes both objects' changed signals to a scheduled refresh.
 * refresh() then reads the view's player controls values and the model's trim state back into
 * icons, labels, the badge's visibility and the scrubber's progress. The buttons only act on the
 * model or view and leave the redisplay to that refresh.
 */
#include "editor/window/player_controls_bar.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/coalesced_call.h"
#include "editor/window/editor_view.h"
#include "editor/window/format_time.h"
#include "editor/window/playback_scrubber.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"
#include "records/key_labels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace kestrova {

namespace {

// Built on each call, so the constructor and refresh() hand out the same tip, with the
// Ctrl+Shift+F keys shown through keysLabel. refresh() puts it back once the fullscreen preview
// ends.
QString fullscreenToolTip() {
    return QStringLiteral("Fullscreen Preview (%1)")
        .arg(keysLabel({QStringLiteral("⌃"), QStringLiteral("⇧"), QStringLiteral("F")}));
}

// Gap between the bar's children in its row layout.
constexpr int kSpacing = 10;
// Both dividers are fixed to this height by divider().
constexpr int kDividerHeight = 16;
// How far the rewind and fast forward buttons move the playhead. The bar does not clamp the
// result: at 10 s a rewind asks the model for −5.
constexpr double kSkipSeconds = 15;

// Makes an auto-raised button showing the named symbol at size × size. NoFocus keeps a click from
// taking keyboard focus from whatever had it.
QToolButton* symbolButton(const QString& objectName, const QString& symbol, int size, const QString& help) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(platform::SymbolIcons::icon(symbol));
    button->setIconSize(QSize(size, size));
    button->setToolTip(help);
    return button;
}

// A vertical divider fixed at kDividerHeight (16) tall.
QFrame* divider() {
    QFrame* line = verticalDivider();
    line->setFixedHeight(kDividerHeight);
    return line;
}

// Plain text, so a time string is never read as rich text.
QLabel* label(const QString& objectName, const QFont& font) {
    auto* text = new QLabel;
    text->setObjectName(objectName);
    text->setFont(font);
    text->setTextFormat(Qt::PlainText);
    return text;
}

// Returns early when the colour already matches, so a refresh that changes nothing sets no new
// palette on the label.
void setTextColor(QLabel* text, const QColor& color) {
    QPalette palette = text->palette();
    if (palette.color(QPalette::WindowText) == color) return;
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
}

// Sets the text only when it differs, for the same reason: refresh runs on every model and view
// change.
void setText(QLabel* text, const QString& value) {
    if (text->text() != value) text->setText(value);
}

// Shared by the elapsed and total labels.
QFont readoutFont() { return platform::systemFont(12, QFont::Medium, true); }

// While a trim segment is previewed: an orange dot, "Preview" and a button
// that ends the preview, on an orange plate.
class TrimPreviewBadge : public QWidget {
public:
    // Lays out the dot, the label and the close button in a padded row. The dot widget draws
    // nothing itself: it only reserves a 6 × 6 place, which paintEvent fills with the orange disc.
    explicit TrimPreviewBadge(std::function<void()> exit) {
        setObjectName(QStringLiteral("trimPreviewBadge"));
        const QColor orange = platform::SystemColors(palette()).orange();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 3, 6, 3);
        row->setSpacing(4);
        auto* dot = new QWidget;
        dot->setFixedSize(6, 6);
        dot->setObjectName(QStringLiteral("trimPreviewDot"));
        QLabel* text = label(QStringLiteral("trimPreviewLabel"), platform::systemFont(11));
        text->setText(QStringLiteral("Preview"));
        setTextColor(text, orange);
        auto* close = new QToolButton;
        close->setObjectName(QStringLiteral("trimPreviewExitButton"));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setIcon(platform::SymbolIcons::icon(QStringLiteral("xmark.circle.fill"), orange));
        close->setIconSize(QSize(11, 11));
        row->addWidget(dot);
        row->addWidget(text);
        row->addWidget(close);
        // The exit callback runs on each click of the close button.
        QObject::connect(close, &QToolButton::clicked, this, std::move(exit));
        dot_ = dot;
    }

protected:
    // Paints an orange plate at 10% opacity with 4-point corners behind the children. Then it
    // paints the dot as a full orange disc in the dot widget's rectangle.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor orange = platform::SystemColors(palette()).orange();
        painter.setPen(Qt::NoPen);
        painter.setBrush(platform::withOpacity(orange, 0.1));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        painter.setBrush(orange);
        painter.drawEllipse(QRectF(dot_->geometry()));
    }

private:
    QWidget* dot_;
};

}  // namespace

// The initializer list follows the members' declaration order. The lambdas given to the refresh
// call, the badge and the scrubber capture this, but they only run after construction.
PlayerControlsBar::PlayerControlsBar(EditorView& view, QWidget* parent)
    : QWidget(parent),
      view_(view),
      model_(view.viewModel()),
      refresh_(new CoalescedCall([this] { refresh(); }, this)),
      playPause_(symbolButton(QStringLiteral("playPauseButton"), QStringLiteral("play.fill"), 18,
                              QStringLiteral("Play/Pause"))),
      elapsed_(label(QStringLiteral("elapsedTime"), readoutFont())),
      total_(label(QStringLiteral("totalTime"), readoutFont())),
      trimPreviewBadge_(new TrimPreviewBadge([this] {
          // One click both ends the trim preview and pauses playback.
          model_.setIsPreviewingTrimSegment(false);
          model_.pause();
      })),
      scrubber_(new PlaybackScrubber([this](double fraction) { seekToFraction(fraction); })),
      fullscreen_(symbolButton(QStringLiteral("fullscreenPreviewButton"),
                               QStringLiteral("arrow.up.left.and.arrow.down.right"), 14,
                               fullscreenToolTip())) {
    setObjectName(QStringLiteral("playerControlsBar"));
    // The four skip buttons are needed only for their connections below, so they stay locals; the
    // layout takes them into the widget tree.
    QToolButton* start = symbolButton(QStringLiteral("goToStartButton"), QStringLiteral("backward.end.fill"), 12,
                                      QStringLiteral("Go to Start"));
    QToolButton* rewind = symbolButton(QStringLiteral("rewindButton"), QStringLiteral("gobackward.15"), 16,
                                       QStringLiteral("Rewind 15s"));
    QToolButton* forward = symbolButton(QStringLiteral("fastForwardButton"), QStringLiteral("goforward.15"), 16,
                                        QStringLiteral("Fast Forward 15s"));
    QToolButton* end = symbolButton(QStringLiteral("goToEndButton"), QStringLiteral("forward.end.fill"), 12,
                                    QStringLiteral("Go to End"));

    // Elapsed time, a slash in the secondary colour and the total time. They are grouped so that
    // the row's 10-point spacing falls around the read-out as a whole, while 4 points separate its
    // parts.
    auto* readout = new QWidget;
    readout->setObjectName(QStringLiteral("timeReadout"));
    auto* readoutRow = new QHBoxLayout(readout);
    readoutRow->setContentsMargins(0, 0, 0, 0);
    readoutRow->setSpacing(4);
    QLabel* slash = label(QStringLiteral("timeSeparator"), platform::systemFont(11));
    slash->setText(QStringLiteral("/"));
    setTextColor(slash, platform::SystemColors(palette()).secondaryLabel());
    readoutRow->addWidget(elapsed_);
    readoutRow->addWidget(slash);
    readoutRow->addWidget(total_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    // The fixed-size children come first, in display order. Only the scrubber gets stretch 1, so
    // it takes whatever width the others leave.
    for (QWidget* child : std::initializer_list<QWidget*>{start, rewind, playPause_, forward, end, divider(), readout,
                                                          trimPreviewBadge_}) {
        row->addWidget(child, 0, Qt::AlignVCenter);
    }
    row->addWidget(scrubber_, 1, Qt::AlignVCenter);
    row->addWidget(divider(), 0, Qt::AlignVCenter);
    row->addWidget(fullscreen_, 0, Qt::AlignVCenter);

    // Goes to headTrim(), the start of the kept range, rather than to zero.
    connect(start, &QToolButton::clicked, this, [this] { model_.seek(model_.headTrim()); });
    connect(rewind, &QToolButton::clicked, this, [this] { model_.seek(model_.currentTime() - kSkipSeconds); });
    connect(playPause_, &QToolButton::clicked, this, &PlayerControlsBar::togglePlayback);
    connect(forward, &QToolButton::clicked, this, [this] { model_.seek(model_.currentTime() + kSkipSeconds); });
    // A tailTrim() of 0 counts as no tail trim, so the playhead goes to the full duration; with a
    // tail trim of 42 it goes to 42.
    connect(end, &QToolButton::clicked, this,
            [this] { model_.seek(model_.tailTrim() > 0 ? model_.tailTrim() : model_.duration()); });
    // The bar only asks the view to toggle. The icon and tool tip change when the view's changed
    // signal leads to refresh().
    connect(fullscreen_, &QToolButton::clicked, &view_, &EditorView::togglePreviewFullscreen);

    // Window shortcuts: a focused text field keeps these keys for itself.
    new QShortcut(QKeySequence(Qt::Key_Space), this, this, &PlayerControlsBar::togglePlayback);
    // Ctrl+Shift+F and F11 both toggle the fullscreen preview. The shortcuts are children of the
    // bar, so they live as long as it does.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), QKeySequence(Qt::Key_F11)}) {
        new QShortcut(key, this, &view_, &EditorView::togglePreviewFullscreen);
    }

    // A change in either the model or the view schedules a refresh. The direct call below fills
    // the controls at once instead of waiting for one.
    connect(&model_, &EditorViewModel::changed, refresh_, &CoalescedCall::schedule);
    connect(&view_, &EditorView::changed, refresh_, &CoalescedCall::schedule);
    refresh();
}

// Decides by the model's current playing state, so the button and the Space shortcut perform the
// same toggle.
void PlayerControlsBar::togglePlayback() {
    if (model_.isPlaying()) {
        model_.pause();
    } else {
        model_.play();
    }
}

void PlayerControlsBar::seekToFraction(double fraction) {
    const PlayerControlsValues values = view_.playerControlsValues();
    model_.seek(values.start + values.span * fraction);
}

// Reads the whole state again each time and touches a widget only where its value differs, so a
// refresh with nothing new leaves the widgets as they are.
void PlayerControlsBar::refresh() {
    const platform::SystemColors colors(palette());
    const PlayerControlsValues values = view_.playerControlsValues();
    const QString play = model_.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    // The play/pause icon is replaced only when the wanted symbol name differs from the current
    // icon's name.
    if (playPause_->icon().name() != play) playPause_->setIcon(platform::SymbolIcons::icon(play));

    setText(elapsed_, formatTime(values.elapsed));
    const std::vector<EditSegment>& segments = model_.segments();
    // The recording counts as trimmed when either end is trimmed or any segment is a trim segment.
    // Trimmed, the total shows effectiveDuration() in yellow; otherwise it shows the full duration
    // in the secondary colour.
    const bool trimmed = model_.headTrim() > 0 || model_.tailTrim() > 0 ||
                         std::any_of(segments.begin(), segments.end(),
                                     [](const EditSegment& segment) { return segment.type == SegmentType::trim; });
    setText(total_, formatTime(trimmed ? model_.effectiveDuration() : model_.duration()));
    setTextColor(total_, trimmed ? colors.yellow() : colors.secondaryLabel());

    // The badge shows exactly while the model previews a trim segment.
    trimPreviewBadge_->setVisible(model_.isPreviewingTrimSegment());
    scrubber_->setProgress(values.progress);

    // The toggle follows the view's fullscreen state. Fullscreen shows collapse arrows and the Esc
    // hint; otherwise it shows expand arrows and the shortcut tip.
    const bool fullscreen = view_.isPreviewFullscreen();
    const QString toggle = fullscreen ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                      : QStringLiteral("arrow.up.left.and.arrow.down.right");
    if (fullscreen_->icon().name() != toggle) fullscreen_->setIcon(platform::SymbolIcons::icon(toggle));
    fullscreen_->setToolTip(fullscreen ? QStringLiteral("Exit Fullscreen Preview (Esc)")
                                       : fullscreenToolTip());
}

}  // namespace kestrova
