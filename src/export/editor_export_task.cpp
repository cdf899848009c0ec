/*
 * Runs one export on a serial queue from a snapshot of the editor's settings and posts progress
 * and the outcome to the main thread. Running links the main thread to the exporter on the queue.
 * cancel() sets its flag and calls the exporter's cancel, whichever of cancel and attach comes
 * first. A QPointer guards each posted callback against the task having been destroyed.
 */
#include "export/editor_export_task.h"

#include "editor/model/editor_view_model.h"
#include "export/export_settings_factory.h"
#include "export/gif_exporter.h"
#include "export/video_exporter.h"
#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "records/background_sound_preset.h"

#include <QPointer>

#include <functional>
#include <mutex>

namespace kestrova {

// The export being run, reachable from the main thread to cancel it.
struct EditorExportTask::Running {
    // The mutex guards both fields, so cancel() cannot interleave with attach() or the detach.
    std::mutex mutex;
    std::function<void()> cancelExporter;
    bool cancelled = false;

    // Setting `cancelled` lets an attach() that comes later cancel its exporter at once.
    void cancel() {
        std::lock_guard lock(mutex);
        cancelled = true;
        if (cancelExporter) cancelExporter();
    }

    // Runs `exporter` (a VideoExporter or GIFExporter) through `run`, where
    // cancel() reaches it.
    template <class Exporter, class Run>
    void attach(Exporter& exporter, Run run) {
        {
            std::lock_guard lock(mutex);
            // The capture is by reference; the detach below clears it before `exporter` goes out
            // of scope.
            cancelExporter = [&exporter] { exporter.cancel(); };
            if (cancelled) exporter.cancel();
        }
        // A shared_ptr with a null pointer is used only for its deleter, which clears
        // cancelExporter when attach() exits, including by exception.
        const std::shared_ptr<void> detach(nullptr, [this](void*) {
            std::lock_guard lock(mutex);
            cancelExporter = nullptr;
        });
        run();
    }
};

EditorExportTask::EditorExportTask(QObject* parent)
    : QObject(parent), queue_(std::make_unique<platform::SerialQueue>(QStringLiteral("com.tavimar.export.video"))) {}

EditorExportTask::~EditorExportTask() {
    // Cancelling first means the job still held by the queue is told to stop before the queue
    // goes.
    cancel();
    queue_.reset();
}

void EditorExportTask::cancel() {
    if (current_) current_->cancel();
}

void EditorExportTask::start(const std::filesystem::path& source, const std::filesystem::path& destination,
                             const ExportOptions& options, const EditorViewModel& model, QSizeF previewSize,
                             const std::optional<std::filesystem::path>& packageFolder) {
    // A second start while running is dropped, not queued.
    if (running_) return;
    ExportSettings settings = makeExportSettings(model, previewSize.width(), previewSize.height());
    applyExportOptions(settings, options);
    settings.packageFolder = packageFolder;
    // A preset is used only when the settings name no background sound file.
    const std::optional<BackgroundSoundPreset> preset =
        settings.backgroundSoundURL ? std::nullopt : model.backgroundSoundPreset();
    running_ = true;
    progress_ = 0;
    // A fresh Running per export means cancel() reaches only the current one.
    current_ = std::make_shared<Running>();
    emit progressChanged(0);

    QPointer<EditorExportTask> self(this);
    queue_->async([self, running = current_, source, destination, settings = std::move(settings), preset,
                   format = options.format, loop = options.gifLoop, renderOptions = renderOptions_]() mutable {
        QString error;
        try {
            // GIF exports skip the preset, so no sound is synthesised for them.
            if (preset && format == ExportFormat::video) {
                // Synthesised here, off the main thread, when not made yet; a
                // preset that cannot be made leaves the export without sound.
                try {
                    settings.backgroundSoundURL = presetFileURL(*preset);
                } catch (const std::exception& presetError) {
                    platform::logLine(QStringLiteral("Cannot prepare the background sound: ") + presetError.what());
                }
            }
            const auto forwardProgress = [self](double value) {
                platform::runOnMain([self, value] {
                    // Progress posted after finish() is dropped, so progress does not fall back
                    // after reaching 1.
                    if (!self || !self->running_) return;
                    self->progress_ = value;
                    emit self->progressChanged(value);
                });
            };
            if (format == ExportFormat::gif) {
                GIFExporter exporter(source, destination, std::move(settings), loop);
                exporter.onProgress = forwardProgress;
                exporter.setRenderOptions(renderOptions);
                running->attach(exporter, [&] { exporter.exportGif(); });
            } else {
                VideoExporter exporter(source, destination, std::move(settings));
                exporter.onProgress = forwardProgress;
                exporter.setRenderOptions(renderOptions);
                running->attach(exporter, [&] { exporter.exportMovie(); });
            }
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
        // One finish is posted per export, with an empty error meaning success.
        platform::runOnMain([self, error] {
            if (self) self->finish(error);
        });
    });
}

void EditorExportTask::finish(const QString& error) {
    running_ = false;
    if (!error.isEmpty()) {
        emit failed(error);
        return;
    }
    // Progress goes to 1 only on success; a failure keeps the last reported value.
    progress_ = 1;
    emit progressChanged(1);
    emit succeeded();
}

}  // namespace kestrova
