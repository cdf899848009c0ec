/*
 * Drives the preview canvas. It turns model, view and player changes into scheduled builds, makes
 * preview frames for the current moment or for times ahead while playing, and hands them to a
 * render queue whose finished pictures it paints. An edit sets changed_ and drops the pictures
 * drawn ahead; a frame change in a followed player only schedules a build. Each build also brings
 * the editing aids in step with the latest frame state: the camera views, the focus point editor,
 * the loading indicator and the annotation hit regions. Mouse presses, drags and tool tips go to
 * the canvas interaction.
 */
#include "editor/window/preview_canvas.h"

#include "editor/model/editor_item_lookup.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/camera_placement_motion.h"
#include "editor/window/canvas_annotation_regions.h"
#include "editor/window/canvas_caption.h"
#include "editor/window/coalesced_call.h"
#include "editor/window/custom_player_view.h"
#include "editor/window/editor_view.h"
#include "editor/window/focus_point_editor.h"
#include "editor/window/preview_frame.h"
#include "editor/window/preview_render_queue.h"
#include "editor/window/synced_camera_views.h"
#include "platform/media/media_player.h"
#include "platform/motion/animation_transaction.h"
#include "platform/motion/reduce_motion.h"
#include "rendering/exact/annotation_layers.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova {

namespace {

// From this zoom on the player magnifies preserving pixels.
constexpr double kPixelPreservingZoom = 1.001;
// What a tick's own handling takes before a picture asked for then starts.
constexpr double kTickHandling = 0.002;
// A playhead that moves further than this between two builds jumped.
constexpr double kLongestTick = 0.25;

// An indeterminate bar (range 0 to 0) above a white label. build() sizes it to the canvas and
// shows it while the latest frame is loading.
QWidget* makeLoadingIndicator(QWidget* parent) {
    auto* indicator = new QWidget(parent);
    indicator->setObjectName(QStringLiteral("videoLoadingPlaceholder"));
    auto* column = new QVBoxLayout(indicator);
    column->setAlignment(Qt::AlignCenter);
    auto* progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    auto* label = new QLabel(QStringLiteral("Loading video..."));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    column->addWidget(progress, 0, Qt::AlignHCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    return indicator;
}

}  // namespace

// The model handler tells apart two kinds of change. A change at a new revision is an edit and
// goes through changed(), which drops the pictures drawn ahead. Any other model change only
// schedules a build.
PreviewCanvas::PreviewCanvas(EditorView& view, QWidget* parent)
    : QWidget(parent),
      view_(view),
      model_(view.viewModel()),
      rebuild_(new CoalescedCall([this] { build(); }, this)),
      cameraMotion_(new CameraPlacementMotion([this] { changed(); }, this)),
      renderQueue_(new PreviewRenderQueue(this)),
      cameraViews_(std::make_unique<SyncedCameraViews>(
          [this] { rebuild_->schedule(); }, [this](const std::filesystem::path& file) { return model_.packageFile(file); })),
      focusPointEditor_(new FocusPointEditor(view.viewModel(), this)),
      loadingIndicator_(makeLoadingIndicator(this)),
      annotationLayers_(std::make_shared<AnnotationLayers>()) {
    setObjectName(QStringLiteral("previewCanvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&model_, &EditorViewModel::changed, this, [this] {
        // When an animation is current as the model changes, the camera placement animates to its
        // new places with that curve.
        if (const std::optional<platform::MotionCurve> curve = platform::currentAnimation()) {
            cameraMotion_->animateNextChange(*curve);
        }
        if (model_.revision() != builtRevision_) {
            changed();
        } else {
            rebuild_->schedule();
        }
    });
    connect(&view_, &EditorView::changed, this, &PreviewCanvas::changed);
    connect(&platform::ReduceMotion::shared(), &platform::ReduceMotion::changed, this, &PreviewCanvas::changed);
    connect(renderQueue_, &PreviewRenderQueue::rendered, this, &PreviewCanvas::showPicture);
    rebuild_->schedule();
}

PreviewCanvas::~PreviewCanvas() = default;

// Deletes any previous dual video preview before taking the new one, and stacks it under the focus
// point editor widget.
void PreviewCanvas::setDualVideoPreview(QWidget* preview) {
    delete dualVideoPreview_.data();
    dualVideoPreview_ = preview;
    if (preview) {
        preview->setParent(this);
        preview->stackUnder(focusPointEditor_);
    }
    changed();
}

const SyncedCameraView* PreviewCanvas::cameraView(const QUuid& annotationID) const {
    return cameraViews_->find(annotationID);
}

// Up to date means a picture has been shown, no build is pending and the render queue is idle.
bool PreviewCanvas::isUpToDate() const {
    return !picture_.isNull() && !rebuild_->isScheduled() && !renderQueue_->isBusy();
}

void PreviewCanvas::changed() {
    // Tells the next build that the state was edited, not merely ticked.
    changed_ = true;
    // What was drawn ahead shows a state that is gone.
    renderQueue_->dropAhead();
    rebuild_->schedule();
}

// A model that plays with no player, or with a player at rate 0, counts as still here.
bool PreviewCanvas::playsOn() const {
    const std::shared_ptr<platform::MediaPlayer>& player = view_.player();
    return model_.isPlaying() && player && player->rate() > 0;
}

void PreviewCanvas::build() {
    followPlayers();
    const double now = model_.currentTime();
    // Reads and clears the edit flag in one step.
    const bool edited = std::exchange(changed_, false);
    const bool ticked = builtTime_ != now;
    const bool jumped = !builtTime_ || now < *builtTime_ || now > *builtTime_ + kLongestTick;
    builtRevision_ = model_.revision();
    builtTime_ = now;
    const bool playing = playsOn();
    // Playing, only a tick or a change asks for a picture: a camera's or a
    // player's new frame shows in the next tick's.
    if (playing && !ticked && !edited) return;
    // The look-ahead restarts when still, after a jump or after an edit; only a plain tick keeps
    // it running.
    if (!playing || jumped || edited) lookAhead_.restart();
    // While playing, times ahead are asked at the player's rate. The lead is the queue's recent
    // latency plus 2 ms of tick handling.
    const std::vector<double> aheadTimes =
        playing ? lookAhead_.timesAt(now, view_.player()->rate(), renderQueue_->recentLatency() + kTickHandling)
                : std::vector<double>();

    const double zoom = model_.currentZoom();
    // The player layer is updated before any frame is made, because frameOf hands it to every
    // frame.
    CustomPlayerView{view_.player(), zoom, zoom > kPixelPreservingZoom}.update(playerLayer_, this);
    const QSizeF canvas(size());
    pictures_.setPackageFolder(view_.currentProjectFolderURL());
    std::vector<PreviewFrame> ahead;
    for (const double time : aheadTimes) {
        std::optional<PreviewFrame> made = makeFrame(canvas, model_.momentAt(time));
        // Stops at the first time with no frame, so ahead holds a prefix of aheadTimes, and a
        // shortfall means the player is seeking.
        if (!made) break;
        ahead.push_back(std::move(*made));
    }
    // Playing, the player has no picture for the times ahead while it seeks:
    // the last picture stays until the first tick after the seek.
    const bool seeking = ahead.size() < aheadTimes.size();
    // Playing with nothing to draw ahead: a tick only asks the queue to show what is due for now.
    if (playing && !seeking && ahead.empty()) {
        if (ticked) renderQueue_->showDue(now);
        return;
    }
    std::optional<PreviewFrame> still;
    // The still frame for the current moment; it is the one submitted while still.
    if (!playing || seeking) still = makeFrame(canvas, std::nullopt);
    // The editing aids follow the latest state asked for.
    const PreviewFrame& latest = still ? *still : ahead.back();
    cameraViews_->update(latest.state, model_.isPlaying());
    const ExportSettings& settings = *latest.state.settings;
    // The layout and the corner radius are kept for painting and for the focus point editor below.
    layout_ = kestrova::videoLayout(settings, latest.state.sourceSize, canvas);
    videoCornerRadius_ = kestrova::videoCornerRadius(settings);

    loadingIndicator_->setGeometry(rect());
    loadingIndicator_->setVisible(latest.loading);
    if (dualVideoPreview_) {
        // The dual video preview shows only with dual video settings and no device frame, and
        // never while loading.
        const bool dual = settings.dualVideoSettings && settings.deviceFrameType == DeviceFrameType::none;
        dualVideoPreview_->setGeometry(layout_.videoRect.toAlignedRect());
        dualVideoPreview_->setVisible(dual && !latest.loading);
        dualVideoPreview_->update();
    }
    focusPointEditor_->capture(model_.selectedSegment(), layout_,
                               {latest.state.zoom, latest.state.centerX, latest.state.centerY});
    // The regions are not rebuilt here. The frame state is stored and marked outdated, and
    // updateRegions rebuilds them on the next press, tool tip or interaction() call.
    regionsFrame_ = latest.loading ? std::nullopt : std::optional<ExportFrameState>(latest.state);
    regionsOutdated_ = true;
    // The editing aids follow at once; the picture when it is drawn.
    update();
    // A hidden or empty canvas submits nothing, though the aids above are still updated.
    if (!isVisible() || canvas.isEmpty()) return;
    // Still: the shared annotation layers and the cameras' current frames go with the frame.
    if (!playing) {
        still->state.annotationLayers = annotationLayers_;
        still->cameraFrames = cameraViews_->currentFrames();
        renderQueue_->submit(std::move(*still));
        return;
    }
    // What was drawn ahead for the playhead before a jump is not shown.
    if (jumped || seeking) renderQueue_->dropAhead();
    // Seeking: the look-ahead starts over, so the ticks are asked again on a later build, and the
    // last picture stays.
    if (seeking) {
        lookAhead_.restart();
        return;
    }
    if (ticked) renderQueue_->showDue(now);
    // Each ahead frame goes with its own time, taken by index; the prefix rule keeps every index
    // valid.
    for (size_t i = 0; i < ahead.size(); ++i) submitAhead(std::move(ahead[i]), aheadTimes[i]);
}

// Attaches the shared annotation layers and the cameras' current frames, and returns the queue's
// answer.
bool PreviewCanvas::submitAhead(PreviewFrame frame, double time) {
    frame.state.annotationLayers = annotationLayers_;
    frame.cameraFrames = cameraViews_->currentFrames();
    return renderQueue_->submitAhead(std::move(frame), time);
}

// Acts only while still, visible, with a picture shown, no build pending and no camera box moving.
// It is called after each shown picture and when the main player decodes ahead while still.
void PreviewCanvas::drawFirstTicksAhead() {
    const std::shared_ptr<platform::MediaPlayer>& player = view_.player();
    if (!player || playsOn() || !isVisible() || picture_.isNull() || rebuild_->isScheduled() ||
        cameraMotion_->movingID()) {
        return;
    }
    // The first pictures of playing come slowest (the decoders start too):
    // as many ticks as playing ever asks ahead, each once per still state
    // (the look-ahead starts anew at each still build), as the player
    // decodes their frames.
    const double now = model_.currentTime();
    const std::optional<double> asked = lookAhead_.lastAsked();
    const std::vector<double> times =
        lookAhead_.timesAt(now, 1, PreviewLookAhead::mostTicks * EditorViewModel::tickInterval);
    const QSizeF canvas(size());
    // Starts at the last asked time, so when nothing new is drawn the restart keeps the previous
    // point.
    std::optional<double> drawn = asked;
    for (const double time : times) {
        // A frame not decoded yet would show the one before it.
        if (!player->hasDecodedThrough(time)) break;
        std::optional<PreviewFrame> frame = makeFrame(canvas, model_.momentAt(time));
        // Refused while a newer still picture waits: asked again once it shows.
        if (!frame || !submitAhead(std::move(*frame), time)) break;
        drawn = time;
    }
    // The ticks after those drawn are asked for once their frames are
    // decoded or the still picture shows, or by playing.
    lookAhead_.restartAfter(drawn);
}

// A moment ahead gives a frame for that time; without one, the frame is made for the current
// state.
std::optional<PreviewFrame> PreviewCanvas::frameOf(QSizeF canvas, const std::optional<Annotation>& live,
                                                   const std::optional<PlaybackMoment>& ahead) {
    if (ahead) return PreviewFrame::makeAhead(model_, *ahead, canvas, playerLayer_, live, &pictures_);
    return PreviewFrame::make(model_, canvas, playerLayer_, live, &pictures_);
}

// Makes the frame with the live annotation, then gathers each camera annotation's box on the
// canvas and hands those places to the camera motion.
std::optional<PreviewFrame> PreviewCanvas::makeFrame(QSizeF canvas, const std::optional<PlaybackMoment>& ahead) {
    const std::optional<Annotation> live = interaction_.liveAnnotation();
    std::optional<PreviewFrame> frame = frameOf(canvas, live, ahead);
    // A missing or loading frame returns as it is, and no camera places are gathered.
    if (!frame || frame->loading) return frame;
    std::map<QUuid, QRectF> places;
    const ExportFrameView frameView(frame->state);
    for (const Annotation& annotation : frame->state.settings->annotations) {
        if (annotation.type != AnnotationType::camera) continue;
        if (const std::optional<QRectF> place = frameView.annotationFrame(annotation, measure_)) {
            places[annotation.id] = *place;
        }
    }
    cameraMotion_->follow(places);
    // A box dragged by the pointer stands where the pointer puts it.
    const std::optional<QUuid> moving = cameraMotion_->movingID();
    // Nothing moving, or the moving box is the live one: the frame stands. Otherwise the stored
    // annotation is placed where the motion has it, and the frame is made again with it.
    if (!moving || (live && live->id == *moving)) return frame;
    const std::optional<Annotation> stored = editor_items::find(model_.annotations(), moving);
    const std::optional<Annotation> drawn = stored ? cameraMotion_->inMotion(*stored, canvas) : std::nullopt;
    // A second frame is made only when the motion gives a placement; otherwise the first frame is
    // kept.
    return drawn ? frameOf(canvas, drawn, ahead) : frame;
}

const CanvasInteraction& PreviewCanvas::interaction() {
    // The regions are brought up to date before the interaction is handed out.
    updateRegions();
    return interaction_;
}

void PreviewCanvas::updateRegions() {
    // Rebuilt at most once per build, however many presses and tool tips ask. With no frame state,
    // as while loading, the regions are empty.
    if (!regionsOutdated_) return;
    regionsOutdated_ = false;
    interaction_.setRegions(regionsFrame_ ? annotationHitRegions(*regionsFrame_, view_, measure_)
                                          : std::vector<CanvasHitRegion>());
}

void PreviewCanvas::followPlayers() {
    // Only the main player gets the decoded-ahead connection, and it is remade only when the
    // followed main player changes.
    if (follow(mainPlayer_, mainFrames_, view_.player().get())) {
        disconnect(mainDecodedAhead_);
        mainDecodedAhead_ = mainPlayer_ ? connect(mainPlayer_, &platform::MediaPlayer::decodedAheadWhileStill, this,
                                                  &PreviewCanvas::drawFirstTicksAhead)
                                        : QMetaObject::Connection();
    }
    follow(companionPlayer_, companionFrames_, model_.iosVideoPlayer().get());
}

// Returns false when this player is already followed. Otherwise it swaps the frameChanged
// connection, so only the current player's new frames schedule builds. The QPointer turns null
// once its player is destroyed.
bool PreviewCanvas::follow(QPointer<platform::MediaPlayer>& followed, QMetaObject::Connection& connection,
                           platform::MediaPlayer* player) {
    if (followed == player) return false;
    disconnect(connection);
    followed = player;
    connection = player ? connect(player, &platform::MediaPlayer::frameChanged, rebuild_, &CoalescedCall::schedule)
                        : QMetaObject::Connection();
    return true;
}

// A shown picture may free room for ticks ahead, so drawFirstTicksAhead is tried after each one.
void PreviewCanvas::showPicture(const QImage& picture) {
    picture_ = picture;
    update();
    emit pictureChanged();
    drawFirstTicksAhead();
}

// The canvas is black until the first picture; after that the picture is drawn unscaled at the
// origin. The focus marks are painted next and, when zoomBadgeText gives text, the zoom badge is
// painted at the top right, inset.
void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        painter.drawImage(QPointF(), picture_);
    }
    focusPointEditor_->paintMarks(painter, QSizeF(size()));
    if (const std::optional<QString> zoom = zoomBadgeText(model_.currentZoom())) {
        const CanvasCaption badge(*zoom);
        badge.paint(painter, {width() - CanvasCaption::inset - badge.size().width(), CanvasCaption::inset});
    }
}

// Resize and show both mark the state as edited, so the next build makes a frame at the new size.
void PreviewCanvas::resizeEvent(QResizeEvent*) { changed(); }

void PreviewCanvas::showEvent(QShowEvent*) { changed(); }

// Hiding cancels any press or drag in progress.
void PreviewCanvas::hideEvent(QHideEvent*) { interaction_.cancel(); }

void PreviewCanvas::mousePressEvent(QMouseEvent* event) {
    // The regions are refreshed before the press is tested. A press that is not taken is ignored,
    // so it goes on to the parent.
    updateRegions();
    if (event->button() != Qt::LeftButton || !interaction_.press(event->position())) {
        event->ignore();
        return;
    }
    changed();
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!interaction_.isPressed()) {
        event->ignore();
        return;
    }
    interaction_.move(event->position());
    // A drag that keeps its annotation to itself until it ends shows it live.
    changed();
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !interaction_.isPressed()) {
        event->ignore();
        return;
    }
    interaction_.release(event->position());
    // Marks the state as edited once the released interaction has applied its result.
    changed();
}

bool PreviewCanvas::event(QEvent* event) {
    // A tool tip event is always consumed here. A region with a tip shows it; otherwise any tip
    // showing is hidden and the event is marked ignored.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        updateRegions();
        const CanvasHitRegion* region = interaction_.regionAt(help->pos());
        if (region && !region->toolTip.isEmpty()) {
            QToolTip::showText(help->globalPos(), region->toolTip, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace kestrova
