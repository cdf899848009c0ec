#pragma once

#include "export/parallel_frame_renderer.h"
#include "records/export_options.h"

#include <QObject>
#include <QSizeF>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

namespace kestrova {

class EditorViewModel;

namespace platform {
class SerialQueue;
}

// The editor's export of its recording: it takes the settings from the
// editor's state when started (later edits do not reach it), runs the export
// on its own queue ("com.tavimar.export.video") and reports progress and the
// outcome back on the main thread, so the window stays responsive. The
// main thread never waits for the export. One export at a time.
class EditorExportTask : public QObject {
    Q_OBJECT
public:
    explicit EditorExportTask(QObject* parent = nullptr);
    // Cancels a running export and waits for it to stop (the frames being
    // drawn are finished first).
    ~EditorExportTask() override;

    // Starts exporting `source` as edited in `model` to `destination` with the
    // dialog's `options`; `previewSize` is the size of the editor's preview
    // area, `packageFolder` the project package the annotations' pictures
    // come from (none for a recording without a project). Main thread;
    // ignored while an export runs.
    void start(const std::filesystem::path& source, const std::filesystem::path& destination,
               const ExportOptions& options, const EditorViewModel& model, QSizeF previewSize,
               const std::optional<std::filesystem::path>& packageFolder = std::nullopt);

    // Stops the running export; it then fails as cancelled, leaving nothing
    // at the destination.
    void cancel();

    // How the exports started from now on draw their frames (tests hold an
    // export under way with the options' gate).
    void setRenderOptions(ParallelFrameRenderer::Options options) { renderOptions_ = std::move(options); }

    bool isRunning() const { return running_; }
    double progress() const { return progress_; }

signals:
    // 0 ... 1, in order, on the main thread.
    void progressChanged(double progress);
    // The destination holds the finished movie.
    void succeeded();
    // The export failed with this message; nothing was left at the destination.
    void failed(const QString& message);

private:
    struct Running;

    void finish(const QString& error);

    std::shared_ptr<Running> current_;
    std::unique_ptr<platform::SerialQueue> queue_;
    ParallelFrameRenderer::Options renderOptions_;
    bool running_ = false;
    double progress_ = 0;
};

}  // namespace kestrova
