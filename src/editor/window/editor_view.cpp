/*
 * Hosts the editor window's content and keeps its presentation state. It creates the view model
 * and timeline zoom state, fills the canvas, controls and sidebar from factories and stacks a
 * normal and a fullscreen page that share one `PreviewArea`. Fields written through `set` hold
 * what should be presented: sheets, alerts, overlays, fullscreen and busy states.
 * `syncPresentation` brings the widgets in line with them, creating each widget when its flag or
 * message appears, updating it while it stays and removing it when it goes. Dismissing an alert
 * clears the field it reports. The export task and model changes arrive through signals, and the
 * watched window's close, show and hide events arrive through `eventFilter`.
 */
#include "editor/window/editor_view.h"

#include "editor/model/editor_view_model.h"
#include "editor/timeline/timeline_section.h"
#include "editor/timeline/timeline_zoom_state.h"
#include "editor/window/editor_header_bar.h"
#include "editor/window/fullscreen_exit_button.h"
#include "editor/window/layout_cross_fade.h"
#include "editor/window/player_controls_row.h"
#include "editor/window/preview_area.h"
#include "editor/window/save_project_sheet.h"
#include "editor/window/tap_watcher.h"
#include "editor/window/window_buttons.h"
#include "export/editor_export_task.h"
#include "export/export_options_dialog.h"
#include "export/export_progress_overlay.h"
#include "platform/audio/audio_playback.h"
#include "platform/media/media_player.h"
#include "platform/shell/file_manager.h"
#include "platform/shell/window_fullscreen.h"
#include "platform/shell/window_undo_manager_reader.h"
#include "platform/shell/window_undo_stack.h"
#include "platform/style/system_colors.h"
#include "project/editor_project.h"
#include "project/project_name.h"
#include "project_widgets/busy_overlay.h"
#include "project_widgets/dividers.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The sidebar column gets exactly this width, so only the main column grows with the window.
constexpr int sidebarWidth = 380;
constexpr int timelineAreaMinimumHeight = 240;
// Margin around the exit button in its corner of the fullscreen page.
constexpr int exitButtonInset = 14;
// The switch between the normal and the fullscreen layout.
constexpr double layoutSwitchSeconds = 0.18;

// A plain container filled with `color`, its content laid out by `layout`.
QWidget* filledColumn(QLayout* layout, const QColor& color) {
    auto* column = new QWidget;
    // Without auto fill the palette's window colour would not be painted behind the content.
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    palette.setColor(QPalette::Window, color);
    column->setPalette(palette);
    column->setLayout(layout);
    return column;
}

QVBoxLayout* bareColumn(int spacing = 0) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A window-modal alert with its message in plain text; the caller adds the buttons.
QMessageBox* openAlert(QWidget* parent, const QString& objectName, QMessageBox::Icon icon, const QString& title,
                       const QString& message) {
    // The alert starts with no buttons. Because of `WA_DeleteOnClose` it is deleted once closed,
    // and the `QPointer` fields holding it then read null.
    auto* alert = new QMessageBox(icon, title, message, QMessageBox::NoButton, parent);
    alert->setObjectName(objectName);
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    return alert;
}

// Takes down a sheet its view no longer presents, without the sheet's own
// close handling (which would report a cancel).
template <typename Sheet>
void dismiss(QPointer<Sheet>& presented) {
    // The pointer is cleared first, so anything that checks it during the hide already sees the
    // sheet as gone. `hide` sends no close event, and `deleteLater` defers deletion in case this
    // runs inside one of the sheet's own signals.
    if (Sheet* sheet = presented.data()) {
        presented.clear();
        sheet->hide();
        sheet->deleteLater();
    }
}

EditorViewModel::Services modelServices(const EditorView::Services& services) {
    // Only the clock can be overridden by the view's services; every other model service is the
    // system one.
    EditorViewModel::Services model = EditorViewModel::Services::system();
    if (services.clock) model.clock = services.clock;
    return model;
}

}  // namespace

EditorView::Services EditorView::Services::system() {
    Services services;
    // Each player plays the given file with its own audio playback.
    services.makePlayer = [](const platform::ReadableFile& file) {
        return std::make_shared<platform::MediaPlayer>(file, std::make_unique<platform::AudioPlayback>());
    };
    services.savePanel = platform::runSavePanel;
    services.fullscreen = platform::WindowFullscreen::system();
    services.revealFile = platform::revealInFileManager;
    services.readOpeningFiles = OpeningFiles::read;
    return services;
}

EditorView::EditorView(std::filesystem::path videoURL, std::optional<std::filesystem::path> projectFolderURL,
                       bool allowsInitialAutoZoom, Services services, EditorAreas areas, QWidget* parent)
    : QWidget(parent),
      videoURL_(std::move(videoURL)),
      projectFolderURL_(std::move(projectFolderURL)),
      allowsInitialAutoZoom_(allowsInitialAutoZoom),
      services_(std::move(services)),
      viewModel_(std::make_unique<EditorViewModel>(modelServices(services_))),
      timelineZoom_(new TimelineZoomState(*viewModel_, this)),
      currentProjectFolderURL_(projectFolderURL_),
      currentProjectName_(initialProjectName(videoURL_)) {
    setObjectName(QStringLiteral("editorView"));
    buildLayout(std::move(areas));
    // The export task reports progress, success and failure back to this view through the three
    // connections below.
    exportTask_ = new EditorExportTask(this);
    connect(exportTask_, &EditorExportTask::progressChanged, this, &EditorView::updateExportProgress);
    connect(exportTask_, &EditorExportTask::succeeded, this, &EditorView::exportSucceeded);
    connect(exportTask_, &EditorExportTask::failed, this, &EditorView::exportFailed);
    // On every model change, the preview takes the canvas aspect ratio as it now stands, and saved
    // privacy masks get a chance to be placed.
    connect(viewModel_.get(), &EditorViewModel::changed, this, [this] {
        previewArea_->setAspectRatio(canvasAspectRatio());
        placeSavedPrivacyMasksOnRecordingIfNeeded();
    });
    syncPresentation();
}

EditorView::~EditorView() {
    // The player is torn down only when `hasAppeared_` is set.
    if (hasAppeared_) viewModel_->teardownPlayer();
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    // The areas go first: they hold on to the model and the window state.
    delete layouts_;
}

SaveProjectSheet* EditorView::saveProjectSheet() const { return saveSheet_; }
ExportOptionsDialog* EditorView::exportOptionsDialog() const { return exportOptionsDialog_; }
QMessageBox* EditorView::saveProjectFailedAlert() const { return saveErrorAlert_; }
QMessageBox* EditorView::exportSuccessAlert() const { return exportSuccessAlert_; }
QMessageBox* EditorView::filesLeftOutAlert() const { return leftOutFilesAlert_; }
QMessageBox* EditorView::videoUnavailableAlert() const { return videoErrorAlert_; }
QMessageBox* EditorView::tracksLeftOutAlert() const { return tracksLeftOutAlert_; }
QWidget* EditorView::openingOverlay() const { return openingOverlay_; }
QMessageBox* EditorView::exportFailedAlert() const { return exportErrorAlert_; }
QMessageBox* EditorView::openFolderFailedAlert() const { return revealErrorAlert_; }
ExportProgressOverlay* EditorView::exportProgressOverlay() const { return exportOverlay_; }

void EditorView::setExportOptions(const ExportOptions& options) { set(exportOptions_, options); }
void EditorView::setCurrentProjectName(const QString& name) { set(currentProjectName_, name); }
void EditorView::setShowSaveProjectSheet(bool show) { set(showSaveProjectSheet_, show); }
void EditorView::setTimelineSnappingEnabled(bool enabled) { set(timelineSnappingEnabled_, enabled); }
void EditorView::setSidebarNavSelection(SidebarNavSection section) { set(sidebarNavSelection_, section); }
void EditorView::setActiveArrowDragState(std::optional<ArrowDragState> state) { set(activeArrowDragState_, state); }
void EditorView::setPreviewFullscreen(bool fullscreen) { set(isPreviewFullscreen_, fullscreen); }
void EditorView::setPlayerContainerSize(QSizeF size) {
    set(playerContainerSize_, size);
    // Masks are offered placement again each time the canvas takes a new size, as well as on model
    // changes.
    placeSavedPrivacyMasksOnRecordingIfNeeded();
}
// The overlay alone shows the progress: the rest of the window is not
// resynced for it, many times over an export.
void EditorView::updateExportProgress(double progress) {
    // The value is kept, so an overlay created later by `syncExportOverlay` starts at the current
    // progress.
    exportProgress_ = progress;
    if (exportOverlay_) exportOverlay_->setProgress(progress);
}

std::optional<double> EditorView::canvasAspectRatio() const {
    return kestrova::canvasAspectRatio(viewModel_->canvasAspectRatio(), viewModel_->videoSize());
}

PlayerControlsValues EditorView::playerControlsValues() const {
    return kestrova::playerControlsValues(viewModel_->headTrim(), viewModel_->tailTrim(), viewModel_->duration(),
                                          viewModel_->currentTime());
}

void EditorView::adoptWindowUndoManager(QUndoStack* undoManager) {
    // Only the first non-null stack is adopted; any later one is ignored.
    if (viewModel_->undoManager() || !undoManager) return;
    viewModel_->setUndoManager(undoManager);
    // The timeline's undo and redo commands follow the stack from now on.
    emit changed();
}

void EditorView::clearClipSelection() {
    if (viewModel_->selectedClip()) viewModel_->setSelectedClip(std::nullopt);
}

void EditorView::openProjectLibrary() {
    if (services_.openProjectLibrary) services_.openProjectLibrary();
}

void EditorView::revealExportedFile() {
    if (exportedFileURL_) revealInFiles(*exportedFileURL_);
}

void EditorView::revealInFiles(const std::filesystem::path& item) {
    // On failure, the message is kept in `revealError_`, which `syncAlerts` shows as the "Cannot
    // Open Folder" alert.
    if (!services_.revealFile(item)) set(revealError_, std::optional(platform::revealInFileManagerFailure(item)));
}

void EditorView::togglePreviewFullscreen() {
    const bool fullscreen = !isPreviewFullscreen_;
    // The system fullscreen state is changed before the preview flag.
    setSystemFullscreenForPreview(fullscreen);
    setPreviewFullscreen(fullscreen);
}

void EditorView::exitPreviewFullscreen() {
    if (!isPreviewFullscreen_) return;
    setSystemFullscreenForPreview(false);
    setPreviewFullscreen(false);
}

void EditorView::setSystemFullscreenForPreview(bool enter) {
    platform::WindowFullscreen& fullscreen = *services_.fullscreen;
    QWidget* window = fullscreen.keyWindow();
    if (enter) {
        set(enteredSystemFullscreenForPreview_, false);
        if (window && !fullscreen.isFullScreen(window)) {
            set(enteredSystemFullscreenForPreview_, true);
            fullscreen.toggleFullScreen(window);
        }
        return;
    }
    // Leaving the preview fullscreen undoes only a system fullscreen that this view entered
    // itself.
    if (!enteredSystemFullscreenForPreview_) return;
    if (window && fullscreen.isFullScreen(window)) fullscreen.toggleFullScreen(window);
    set(enteredSystemFullscreenForPreview_, false);
}

void EditorView::updatePlayerControlsReservedHeight(double measuredHeight) {
    const std::optional<double> height =
        kestrova::playerControlsReservedHeight(measuredHeight, playerControlsReservedHeight_);
    // An empty result means the reserved height stays as it is.
    if (!height) return;
    set(playerControlsReservedHeight_, *height);
    previewArea_->setReservedHeight(*height);
}

void EditorView::refreshTimelineZoom() { timelineZoom_->refresh(); }

void EditorView::buildLayout(EditorAreas areas) {
    const EditorAreas defaults = EditorAreas::defaults();
    const auto make = [this](const EditorAreas::Factory& factory, const EditorAreas::Factory& fallback) {
        // A null factory in `areas` falls back to the default one.
        return factory ? factory(*this) : fallback(*this);
    };
    QWidget* canvas = make(areas.canvas, defaults.canvas);
    QWidget* controls = make(areas.playerControls, defaults.playerControls);
    QWidget* timeline = buildTimelineSection();
    QWidget* sidebar = make(areas.sidebar, defaults.sidebar);
    previewArea_ = new PreviewArea(canvas, controls);
    connect(previewArea_, &PreviewArea::canvasSizeChanged, this, &EditorView::setPlayerContainerSize);
    connect(previewArea_->controlsRow(), &PlayerControlsRow::heightMeasured, this,
            &EditorView::updatePlayerControlsReservedHeight);
    // A tap on the preview area clears the clip selection.
    new TapWatcher(previewArea_, [this] { clearClipSelection(); });

    // The normal page is added first, so it is the page shown at the start.
    layouts_ = new QStackedWidget;
    normalLayout_ = buildNormalLayout(timeline, sidebar);
    fullscreenLayout_ = buildFullscreenLayout();
    layouts_->addWidget(normalLayout_);
    layouts_->addWidget(fullscreenLayout_);
    // Page switches cross-fade over `layoutSwitchSeconds` with an ease-in-out curve.
    layoutSwitch_ = new LayoutCrossFade(layouts_, platform::MotionCurve::easeInOut(layoutSwitchSeconds));
    auto* root = bareColumn();
    root->addWidget(layouts_);
    setLayout(root);

    // Behind the content: tells the model the window's undo stack.
    undoReader_ = new platform::WindowUndoManagerReader({}, this);
    // Runs once while building.
    readWindowUndoManager();
    addWindowShortcuts();
}

void EditorView::addWindowShortcuts() {
    const auto shortcut = [this](QKeySequence key, auto action) {
        auto* added = new QShortcut(key, this);
        // The shortcut fires anywhere in the window, not only while this view has focus.
        added->setContext(Qt::WindowShortcut);
        connect(added, &QShortcut::activated, this, action);
    };
    // Ctrl+S is the header's "Save Project…".
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        // The same busy states that disable the header's save button or the whole layout keep the
        // shortcut from opening the sheet.
        if (!isSavingProject_ && !isExporting_ && !isOpening_) setShowSaveProjectSheet(true);
    });
    // This closes the top-level window, which passes through `eventFilter`'s confirmation when
    // that window is the watched one.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { window()->close(); });
}

QWidget* EditorView::buildTimelineSection() {
    // The timeline reads and writes the snapping flag through this getter and setter pair.
    auto* section = new TimelineSection(
        *viewModel_, *timelineZoom_,
        {[this] { return timelineSnappingEnabled_; }, [this](bool enabled) { setTimelineSnappingEnabled(enabled); }});
    // The timeline redraws on every change of this view.
    connect(this, &EditorView::changed, section, &TimelineSection::refresh);
    return section;
}

void EditorView::readWindowUndoManager() {
    // The reader may call back after the view is gone; the `QPointer` then reads null and the
    // stack is ignored.
    undoReader_->update([view = QPointer<EditorView>(this)](QUndoStack* stack) {
        if (view) view->adoptWindowUndoManager(stack);
    });
}

QWidget* EditorView::buildNormalLayout(QWidget* timeline, QWidget* sidebar) {
    const platform::SystemColors colors(palette());
    header_ = new EditorHeaderBar;
    connect(header_, &EditorHeaderBar::projectsRequested, this, &EditorView::openProjectLibrary);
    connect(header_, &EditorHeaderBar::saveRequested, this, [this] { setShowSaveProjectSheet(true); });
    new TapWatcher(header_, [this] { clearClipSelection(); });

    auto* timelineColumn = bareColumn(8);
    timelineColumn->setContentsMargins(windowPadding, windowPadding, windowPadding, windowPadding);
    timelineColumn->addWidget(timeline);
    QWidget* timelineArea = filledColumn(timelineColumn, colors.controlBackground());
    timelineArea->setObjectName(QStringLiteral("timelineArea"));
    timelineArea->setMinimumHeight(timelineAreaMinimumHeight);

    mainColumn_ = bareColumn();
    mainColumn_->addWidget(header_);
    mainColumn_->addWidget(horizontalDivider());
    // The preview area sits at index 2, after the header and a divider; `placePreviewArea` puts it
    // back at that index.
    mainColumn_->addWidget(previewArea_, 1);
    mainColumn_->addWidget(horizontalDivider());
    mainColumn_->addWidget(timelineArea);

    QWidget* sidebarColumn = filledColumn(bareColumn(), colors.controlBackground());
    sidebarColumn->setObjectName(QStringLiteral("sidebarColumn"));
    sidebarColumn->setFixedWidth(sidebarWidth);
    // The sidebar content goes into a column of fixed width with the control background.
    sidebarColumn->layout()->addWidget(sidebar);

    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(mainColumn_, 1);
    row->addWidget(verticalDivider());
    row->addWidget(sidebarColumn);
    return page;
}

QWidget* EditorView::buildFullscreenLayout() {
    auto* exitButton = new FullscreenExitButton;
    connect(exitButton, &FullscreenExitButton::clicked, this, &EditorView::exitPreviewFullscreen);
    exitCorner_ = new QWidget;
    auto* corner = new QHBoxLayout(exitCorner_);
    corner->setContentsMargins(exitButtonInset, exitButtonInset, exitButtonInset, exitButtonInset);
    corner->addWidget(exitButton);

    // The preview fills the page; the exit button lies over its corner.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    fullscreenSlot_ = bareColumn();
    grid->addLayout(fullscreenSlot_, 0, 0);
    // Both occupy cell (0, 0), so the exit corner lies over the top right of the preview.
    grid->addWidget(exitCorner_, 0, 0, Qt::AlignTop | Qt::AlignRight);
    QWidget* page = filledColumn(grid, Qt::black);
    page->setObjectName(QStringLiteral("fullscreenPreview"));
    // Escape acts only while the fullscreen page is shown, because a shortcut whose widget is
    // hidden is inactive.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page, this, &EditorView::exitPreviewFullscreen);
    escape->setContext(Qt::WindowShortcut);
    return page;
}

void EditorView::placePreviewArea() {
    QWidget* page = isPreviewFullscreen_ ? fullscreenLayout_ : normalLayout_;
    // When the right page is already current, nothing moves. On the first sync the normal page is
    // current and already holds the preview area.
    if (layouts_->currentWidget() == page) return;
    // The switch eases in and out: the former layout fades into the new one.
    const QPixmap before = layouts_->isVisible() ? layouts_->grab() : QPixmap();
    if (isPreviewFullscreen_) {
        // Adding the preview area to the other page's layout reparents it there.
        fullscreenSlot_->addWidget(previewArea_);
        // The preview area was just added above the exit corner, so the corner is raised back on
        // top.
        exitCorner_->raise();
    } else {
        mainColumn_->insertWidget(2, previewArea_, 1);
    }
    layouts_->setCurrentWidget(page);
    if (!before.isNull()) layoutSwitch_->fadeFrom(before);
}

void EditorView::syncPresentation() {
    header_->setProjectName(currentProjectName_);
    header_->setSaving(isSavingProject_);
    placePreviewArea();
    // While the window opens or exports, nothing in it takes input.
    layouts_->setEnabled(!isExporting_ && !isOpening_);
    syncOpeningOverlay();
    syncExportOverlay();
    syncSaveSheet();
    syncExportOptionsDialog();
    syncAlerts();
}

void EditorView::syncExportOverlay() {
    if (!isExporting_) {
        // Deleting through the pointer does nothing when there is no overlay, and the `QPointer`
        // reads null afterwards.
        delete exportOverlay_.data();
        return;
    }
    if (!exportOverlay_) {
        exportOverlay_ = new ExportProgressOverlay(this);
        exportOverlay_->setObjectName(QStringLiteral("exportProgressOverlay"));
        exportOverlay_->show();
        exportOverlay_->raise();
    }
    // The overlay is created once and then only takes the current progress.
    exportOverlay_->setProgress(exportProgress_);
}

void EditorView::syncOpeningOverlay() {
    if (!isOpening_) {
        delete openingOverlay_.data();
        return;
    }
    // The opening overlay shows no progress, so an existing overlay is left as it is.
    if (openingOverlay_) return;
    openingOverlay_ = new BusyOverlay(QStringLiteral("Opening…"), this);
    openingOverlay_->setObjectName(QStringLiteral("openingOverlay"));
    openingOverlay_->show();
    openingOverlay_->raise();
}

void EditorView::syncSaveSheet() {
    if (!showSaveProjectSheet_) {
        dismiss(saveSheet_);
        return;
    }
    // The sheet is created, connected, shown and focused only when it is first presented. Later
    // syncs only refresh its name and saving state.
    const bool presenting = !saveSheet_;
    if (presenting) {
        saveSheet_ = new SaveProjectSheet(window());
        connect(saveSheet_, &SaveProjectSheet::nameEdited, this, &EditorView::setCurrentProjectName);
        connect(saveSheet_, &SaveProjectSheet::saveRequested, this, &EditorView::saveProject);
        connect(saveSheet_, &SaveProjectSheet::cancelRequested, this, [this] { setShowSaveProjectSheet(false); });
    }
    saveSheet_->setName(currentProjectName_);
    saveSheet_->setSaving(isSavingProject_);
    if (presenting) {
        saveSheet_->show();
        saveSheet_->nameField()->setFocus();
    }
}

// The options sheet edits the window's export options in place; Export and
// Cancel end it through the window's own commands.
void EditorView::syncExportOptionsDialog() {
    if (!showExportOptions_) {
        dismiss(exportOptionsDialog_);
        return;
    }
    // The dialog is created once and reports edits through `optionsChanged`, so later syncs leave
    // it alone.
    if (exportOptionsDialog_) return;
    exportOptionsDialog_ = new ExportOptionsDialog(exportOptions_, window());
    exportOptionsDialog_->setObjectName(QStringLiteral("exportOptionsDialog"));
    connect(exportOptionsDialog_, &ExportOptionsDialog::optionsChanged, this, &EditorView::setExportOptions);
    connect(exportOptionsDialog_, &QDialog::accepted, this, &EditorView::confirmExportOptions);
    connect(exportOptionsDialog_, &QDialog::rejected, this, &EditorView::cancelExportOptions);
    exportOptionsDialog_->open();
}

QWidget* EditorView::alertParent() const {
    // While the save sheet is visible, alerts open over it, so a failed save is reported over the
    // sheet rather than behind it.
    if (saveSheet_ && saveSheet_->isVisible()) return saveSheet_;
    return window();
}

void EditorView::syncAlerts() {
    syncAlert(saveErrorAlert_, saveProjectError_, QStringLiteral("saveProjectFailedAlert"),
              QStringLiteral("Save Project Failed"), [this] { set(saveProjectError_, std::optional<QString>()); });
    syncAlert(videoErrorAlert_, videoError_, QStringLiteral("videoUnavailableAlert"),
              QStringLiteral("Cannot Open Video"), [this] { set(videoError_, std::optional<QString>()); });
    syncAlert(tracksLeftOutAlert_, tracksLeftOut_, QStringLiteral("tracksLeftOutAlert"),
              QStringLiteral("Track Left Out"), [this] { set(tracksLeftOut_, std::optional<QString>()); });
    syncAlert(exportErrorAlert_, exportError_, QStringLiteral("exportFailedAlert"), QStringLiteral("Export Failed"),
              [this] { set(exportError_, std::optional<QString>()); });
    syncAlert(leftOutFilesAlert_, leftOutFiles_, QStringLiteral("filesLeftOutAlert"), QStringLiteral("Files Left Out"),
              [this] { set(leftOutFiles_, std::optional<QString>()); });

    // The success alert has two buttons, so it does not go through `syncAlert`.
    if (!showExportSuccess_) {
        if (QMessageBox* alert = exportSuccessAlert_.data()) {
            exportSuccessAlert_.clear();
            alert->close();
        }
    } else if (!exportSuccessAlert_) {
        QMessageBox* alert = openAlert(alertParent(), QStringLiteral("exportSuccessAlert"), QMessageBox::Information,
                                       QStringLiteral("Export Successful"),
                                       QStringLiteral("Your recording has been exported successfully."));
        QPushButton* openFolder = alert->addButton(QStringLiteral("Open Folder"), QMessageBox::AcceptRole);
        alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        // A failed reveal sets `revealError_`, which the last `syncAlert` below shows over this
        // alert.
        connect(openFolder, &QPushButton::clicked, this, &EditorView::revealExportedFile);
        connect(alert, &QMessageBox::finished, this, [this, alert] {
            // An alert that is no longer the current one, because a sync already cleared or
            // replaced it, leaves the state alone.
            if (exportSuccessAlert_ != alert) return;
            exportSuccessAlert_.clear();
            set(showExportSuccess_, false);
        });
        exportSuccessAlert_ = alert;
        alert->open();
    }
    // Over the success alert when opening the folder with it failed.
    syncAlert(revealErrorAlert_, revealError_, QStringLiteral("openFolderFailedAlert"),
              QStringLiteral("Cannot Open Folder"), [this] { set(revealError_, std::optional<QString>()); });
}

void EditorView::syncAlert(QPointer<QMessageBox>& alert, const std::optional<QString>& message,
                           const QString& objectName, const QString& title, const std::function<void()>& dismissed) {
    // There are three cases: no message closes any open alert, a message with an open alert
    // updates its text, and a new message opens an alert.
    if (!message) {
        if (QMessageBox* shown = alert.data()) {
            alert.clear();
            shown->close();
        }
        return;
    }
    if (alert) {
        alert->setText(*message);
        return;
    }
    QMessageBox* shown = openAlert(alertParent(), objectName, QMessageBox::Warning, title, *message);
    shown->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    // Dismissing the alert clears what it reports.
    connect(shown, &QMessageBox::finished, this, [&alert, shown, dismissed] {
        if (alert != shown) return;
        alert.clear();
        dismissed();
    });
    alert = shown;
    shown->open();
}

void EditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show that the application itself sends runs `appear`; shows sent by the
    // window system and any later shows are skipped.
    if (event->spontaneous() || hasAppeared_) return;
    appear();
}

bool EditorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_) {
        switch (event->type()) {
        case QEvent::Close:
            // A refused close is ignored and consumed, so the window stays open.
            if (!confirmClose()) {
                event->ignore();
                return true;
            }
            // Marks an accepted close until the hide that follows it.
            closing_ = true;
            break;
        case QEvent::Show:
            // A window shown again starts with no pending close.
            closing_ = false;
            break;
        case QEvent::Hide:
            // A close that went through hides the window; minimising does not
            // close it.
            if (closing_ && !event->spontaneous()) {
                closing_ = false;
                disappear();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
