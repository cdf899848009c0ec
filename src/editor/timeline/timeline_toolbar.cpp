/*
 * Builds the timeline toolbar. It holds undo, redo and delete, then the add commands and the More
 * pull-down, a flexible space, and the snapping, fit, adaptive and zoom controls. Each button's
 * click calls straight into the view model, the zoom state or the undo stack and leaves the
 * button's look alone. refresh() re-reads that state to enable, retitle and re-tint the buttons.
 * It runs at construction, from the section's refresh, on the undo stack's can-undo and can-redo
 * changes, and after a snapping toggle; the More menu also re-reads its state before opening.
 * Icons are rebuilt only when the state they show changes, which the shown* fields track.
 */
#include "editor/timeline/timeline_toolbar.h"

#include "editor/model/editor_view_model.h"
#include "editor/timeline/timeline_edits.h"
#include "editor/timeline/timeline_zoom_control.h"
#include "editor/timeline/timeline_zoom_state.h"
#include "overlays/magnet_icon.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "records/key_labels.h"

#include <QAction>
#include <QShortcut>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QPushButton>
#include <QUndoStack>

namespace kestrova {

namespace {

using platform::SymbolIcons;

// autoDefault is off so the button never becomes a dialog's default button just by taking focus.
QPushButton* commandButton(const QString& objectName, const QString& title, const QString& symbol,
                           const QString& help) {
    auto* button = new QPushButton(title);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setIcon(SymbolIcons::icon(symbol));
    button->setToolTip(help);
    return button;
}

// The bar's own metrics: 10 between children, no frame, margin or handle.
// Its children keep the application's style.
class ToolbarStyle : public QProxyStyle {
public:
    // Overrides only the toolbar's own metrics; every other metric falls through to the proxied
    // style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_ToolBarItemSpacing: return 10;
        case PM_ToolBarFrameWidth:
        case PM_ToolBarItemMargin:
        case PM_ToolBarHandleExtent: return 0;
        case PM_ToolBarSeparatorExtent: return 1;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorToolBarSeparator) return QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The divider: a line 22 high, centred.
        const QRectF line(option->rect.center().x(), option->rect.center().y() - 11, 1, 22);
        painter->fillRect(line, platform::SystemColors(option->palette).separator());
    }
};

QWidget* flexibleSpace() {
    auto* space = new QWidget;
    // Expanding horizontally lets this spacer take the spare width, pushing the widgets after it
    // to the bar's right end.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
}

// The magnet drawn sharply at twice its size.
QIcon magnetIcon(bool active, const platform::SystemColors& colors) {
    // A size of w × h points becomes a 2w × 2h pixel image. A device pixel ratio of 2 makes it lay
    // out at w × h points again while keeping the extra detail.
    constexpr qreal scale = 2;
    QPixmap pixmap((MagnetIcon::size * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    MagnetIcon{active}.paint(painter, QRectF(QPointF(), MagnetIcon::size), colors);
    // The painter is ended before the pixmap is wrapped, so the icon receives the finished
    // drawing.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

TimelineToolbar::TimelineToolbar(EditorViewModel& model, TimelineZoomState& zoom, Binding<bool> snappingEnabled,
                                 QWidget* parent)
    : QToolBar(parent), model_(model), zoom_(zoom), snappingEnabled_(std::move(snappingEnabled)) {
    setObjectName(QStringLiteral("timelineToolbar"));
    // QWidget::setStyle does not take ownership, so parenting the style to the toolbar ensures it
    // is deleted along with it.
    auto* style = new ToolbarStyle;
    style->setParent(this);
    setStyle(style);
    setMovable(false);
    setFloatable(false);
    // Colours are read from the palette once here; later tints in refreshTints re-read the palette
    // each time.
    const platform::SystemColors colors(palette());

    undo_ = commandButton(QStringLiteral("timelineUndo"), {}, QStringLiteral("arrow.uturn.left"),
                          QStringLiteral("Undo (%1)").arg(keysLabel({QStringLiteral("⌃"), QStringLiteral("Z")})));
    // The shortcut is set on the button, so pressing it clicks the button and runs the same
    // guarded undo as a mouse click.
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = commandButton(QStringLiteral("timelineRedo"), {}, QStringLiteral("arrow.uturn.right"),
                          QStringLiteral("Redo (%1)")
                              .arg(keysLabel({QStringLiteral("⌃"), QStringLiteral("⇧"), QStringLiteral("Z")})));
    redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Ctrl+Y redoes too, as elsewhere on Linux.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), redo_), &QShortcut::activated, redo_, &QPushButton::click);
    delete_ = commandButton(QStringLiteral("timelineDelete"), QStringLiteral("Delete"), {},
                            QStringLiteral("Delete selected item (Delete)"));
    // The trash icon and the button text are both tinted red.
    delete_->setIcon(SymbolIcons::icon(QStringLiteral("trash"), colors.red()));
    QPalette destructive = delete_->palette();
    destructive.setColor(QPalette::ButtonText, colors.red());
    delete_->setPalette(destructive);
    marker_ = commandButton(QStringLiteral("timelineAddMarker"), QStringLiteral("Marker"), QStringLiteral("bookmark"),
                            QStringLiteral("Add marker at playhead"));
    split_ = commandButton(QStringLiteral("timelineSplit"), QStringLiteral("Split"),
                           QStringLiteral("square.split.2x1"), QStringLiteral("Split timeline at playhead"));
    addTrim_ = commandButton(QStringLiteral("timelineAddTrim"), QStringLiteral("Add Trim"), QStringLiteral("scissors"),
                             QStringLiteral("Add a cut/skip region to remove video"));
    addZoom_ = commandButton(QStringLiteral("timelineAddZoom"), QStringLiteral("Add Zoom"),
                             QStringLiteral("plus.magnifyingglass"), {});
    autoZoom_ = commandButton(QStringLiteral("timelineAutoZoom"), {}, QStringLiteral("sparkles"), {});
    // A pull-down: its menu opens as the button is pressed.
    more_ = commandButton(QStringLiteral("timelineMore"), QStringLiteral("More"), QStringLiteral("ellipsis.circle"),
                          QStringLiteral("More timeline actions"));
    // Must run after more_ exists, because the menu is parented to that button and attached to it.
    buildMoreMenu();
    // Created without a symbol; refreshTints supplies the magnet icon.
    snapping_ = commandButton(QStringLiteral("timelineSnapping"), {}, {}, {});
    snapping_->setIconSize(MagnetIcon::size.toSize());
    fit_ = commandButton(QStringLiteral("timelineFit"), {}, QStringLiteral("arrow.left.and.right"),
                         QStringLiteral("Fit timeline"));
    adaptive_ = commandButton(QStringLiteral("timelineAdaptiveZoom"), {}, {}, QStringLiteral("Adaptive timeline zoom"));
    zoomControl_ = new TimelineZoomControl(zoom_);

    // Insertion order is the on-screen order: undo, redo and delete sit before the separator, and
    // everything after the spacer is pushed to the right.
    for (QWidget* child : {undo_, redo_, delete_}) addWidget(child);
    addSeparator();
    for (QWidget* child : std::initializer_list<QWidget*>{marker_, split_, addTrim_, addZoom_, autoZoom_, more_,
                                                          flexibleSpace(), snapping_, fit_, adaptive_, zoomControl_}) {
        addWidget(child);
    }

    connect(undo_, &QPushButton::clicked, this, [this] {
        // The stack can be null or unable to undo; in either case the click does nothing.
        if (undoStack_ && undoStack_->canUndo()) undoStack_->undo();
    });
    connect(redo_, &QPushButton::clicked, this, [this] {
        if (undoStack_ && undoStack_->canRedo()) undoStack_->redo();
    });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelectionCommand(model_); });
    connect(marker_, &QPushButton::clicked, this, [this] { model_.addMarker(); });
    connect(split_, &QPushButton::clicked, this, [this] { model_.splitClip(model_.currentTime()); });
    connect(addTrim_, &QPushButton::clicked, this, [this] { model_.addTrimSegment(); });
    connect(addZoom_, &QPushButton::clicked, this, [this] { model_.addZoomSegment(); });
    connect(autoZoom_, &QPushButton::clicked, this,
            [this] { model_.applyAutoZoom(QStringLiteral("Regenerate Auto Zoom")); });
    connect(snapping_, &QPushButton::clicked, this, [this] {
        // Flips the shared snapping flag, then refreshes by hand so the tooltip and magnet follow
        // at once.
        snappingEnabled_.set(!snappingEnabled_());
        refresh();
    });
    // Connected directly to the zoom state; the enabled state set in refresh keeps the button off
    // at zoom 1 or below.
    connect(fit_, &QPushButton::clicked, &zoom_, &TimelineZoomState::fit);
    connect(adaptive_, &QPushButton::clicked, this, [this] { zoom_.applyAdaptive(true); });
    refresh();
}

void TimelineToolbar::buildMoreMenu() {
    // The menu belongs to the More button, and tooltips are turned on so the Original Audio
    // explanation can show.
    moreMenu_ = new QMenu(more_);
    moreMenu_->setObjectName(QStringLiteral("timelineMoreMenu"));
    moreMenu_->setToolTipsVisible(true);
    duplicate_ = moreMenu_->addAction(SymbolIcons::icon(QStringLiteral("plus.square.on.square")),
                                      QStringLiteral("Duplicate"), this, [this] { model_.duplicateSelection(); });
    clearMarkers_ = moreMenu_->addAction(SymbolIcons::icon(QStringLiteral("bookmark.slash")),
                                         QStringLiteral("Clear Markers"), this, [this] { model_.clearMarkers(); });
    removeAllZooms_ =
        moreMenu_->addAction(SymbolIcons::icon(QStringLiteral("minus.magnifyingglass"),
                                               platform::SystemColors(palette()).red()),
                             QStringLiteral("Remove All Zooms"), this, [this] { model_.removeAllZooms(); });
    moreMenu_->addSeparator();
    originalAudio_ = moreMenu_->addAction(QStringLiteral("Original Audio"));
    originalAudio_->setCheckable(true);
    // `triggered` carries the new checked state, which goes straight to the model.
    connect(originalAudio_, &QAction::triggered, this,
            [this](bool include) { model_.setIncludeOriginalAudio(include); });
    // Re-reads the state just before the menu opens, so its items are current even without a
    // recent refresh.
    connect(moreMenu_, &QMenu::aboutToShow, this, &TimelineToolbar::refreshMoreMenu);
    more_->setMenu(moreMenu_);
}

// Re-subscribes when the model hands out a different undo stack object. Only the old stack's
// connections to this toolbar are cut. A null stack leaves both buttons disabled at the next
// refresh.
void TimelineToolbar::followUndoStack() {
    QUndoStack* stack = model_.undoManager();
    if (stack == undoStack_) return;
    if (undoStack_) disconnect(undoStack_, nullptr, this, nullptr);
    undoStack_ = stack;
    if (!stack) return;
    connect(stack, &QUndoStack::canUndoChanged, this, &TimelineToolbar::refresh);
    connect(stack, &QUndoStack::canRedoChanged, this, &TimelineToolbar::refresh);
}

void TimelineToolbar::refresh() {
    followUndoStack();
    // With no stack, both buttons stay disabled.
    undo_->setEnabled(undoStack_ && undoStack_->canUndo());
    redo_->setEnabled(undoStack_ && undoStack_->canRedo());
    delete_->setEnabled(model_.canDeleteSelection());
    autoZoom_->setText(model_.hasAutoGeneratedZoomSegments() ? QStringLiteral("Regenerate Auto Zoom")
                                                             : QStringLiteral("Auto Zoom"));
    const bool canGenerate = model_.canGenerateAutoZoom();
    autoZoom_->setEnabled(canGenerate);
    autoZoom_->setToolTip(canGenerate ? QStringLiteral("Analyze the recording and add smart zoom segments.")
                                      : QStringLiteral("Mouse tracking data is required for Auto Zoom."));
    const bool snapping = snappingEnabled_();
    snapping_->setToolTip(snapping ? QStringLiteral("Snapping is on") : QStringLiteral("Snapping is off"));
    // Fit is enabled only when zoomed in past 1; at or below that there is nothing to fit.
    fit_->setEnabled(zoom_.zoom() > 1);
    refreshTints();
    refreshMoreMenu();
}

void TimelineToolbar::refreshTints() {
    const platform::SystemColors colors(palette());
    const bool snapping = snappingEnabled_();
    // The magnet icon is repainted only when the snapping state differs from the one last shown.
    if (shownSnapping_ != snapping) {
        shownSnapping_ = snapping;
        snapping_->setIcon(magnetIcon(snapping, colors));
    }
    // Adaptive mode tints the sparkle icon with the accent colour; otherwise a default QColor is
    // passed.
    const bool adaptive = zoom_.mode() == TimelineZoomMode::adaptive;
    if (shownAdaptive_ != adaptive) {
        shownAdaptive_ = adaptive;
        adaptive_->setIcon(SymbolIcons::icon(QStringLiteral("sparkle.magnifyingglass"),
                                             adaptive ? colors.accent() : QColor()));
    }
}

void TimelineToolbar::refreshMoreMenu() {
    duplicate_->setEnabled(model_.canDuplicateSelection());
    clearMarkers_->setEnabled(!model_.markers().empty());
    const auto& segments = model_.segments();
    // Remove All Zooms is enabled only while at least one segment is a zoom segment.
    removeAllZooms_->setEnabled(std::any_of(segments.begin(), segments.end(), [](const EditSegment& segment) {
        return segment.type == SegmentType::zoom;
    }));
    const bool speedEdits = model_.hasSpeedEdits();
    const bool include = model_.includeOriginalAudioInExport();
    // With speed edits the item is disabled but still shows the stored choice. Its icon shows
    // whether audio is actually heard, which needs both the choice and no speed edits.
    originalAudio_->setEnabled(!speedEdits);
    originalAudio_->setChecked(include);
    originalAudio_->setToolTip(speedEdits ? QStringLiteral("Original audio is disabled when speed edits are present.")
                                          : QStringLiteral("Include original audio in preview and export."));
    const bool audible = include && !speedEdits;
    if (shownOriginalAudio_ != audible) {
        shownOriginalAudio_ = audible;
        originalAudio_->setIcon(
            SymbolIcons::icon(audible ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash")));
    }
}

}  // namespace kestrova
