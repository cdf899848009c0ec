#include "export/editor_export_task.h"

#include "editor/model/editor_view_model.h"
#include "export/export_settings_factory.h"
#include "export/gif_exporter.h"
#include "export/video_exporter.h"
#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "records/background_sound_preset.h"

#include <QPointer>

namespace kestrova {

EditorExportTask::EditorExportTask(QObject* parent)
    : QObject(parent), queue_(std::make_unique<platform::SerialQueue>(QStringLiteral("com.tavimar.export.video"))) {}

EditorExportTask::~EditorExportTask() = default;

void EditorExportTask::start(const std::filesystem::path& source, const std::filesystem::path& destination,
                             const ExportOptions& options, const EditorViewModel& model, QSizeF previewSize) {
    if (running_) return;
    ExportSettings settings = makeExportSettings(model, previewSize.width(), previewSize.height());
    applyExportOptions(settings, options);
    const std::optional<BackgroundSoundPreset> preset =
        settings.backgroundSoundURL ? std::nullopt : model.backgroundSoundPreset();
    running_ = true;
    progress_ = 0;
    emit progressChanged(0);

    QPointer<EditorExportTask> self(this);
    queue_->async([self, source, destination, settings = std::move(settings), preset, format = options.format,
                   loop = options.gifLoop]() mutable {
        QString error;
        try {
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
                    if (!self || !self->running_) return;
                    self->progress_ = value;
                    emit self->progressChanged(value);
                });
            };
            if (format == ExportFormat::gif) {
                GIFExporter exporter(source, destination, std::move(settings), loop);
                exporter.onProgress = forwardProgress;
                exporter.exportGif();
            } else {
                VideoExporter exporter(source, destination, std::move(settings));
                exporter.onProgress = forwardProgress;
                exporter.exportMovie();
            }
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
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
    progress_ = 1;
    emit progressChanged(1);
    emit succeeded();
}

}  // namespace kestrova
