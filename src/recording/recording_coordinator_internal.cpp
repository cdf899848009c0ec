#include "recording/recording_coordinator_internal.h"

#include "recording/encoder_error.h"
#include "recording/recording_error.h"

#include <QFile>

namespace kestrova::coordinator_internal {

QString pathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

QString errorDescription(const std::exception& error) {
    if (auto* encoder = dynamic_cast<const EncoderException*>(&error)) return encoder->debugDescription();
    if (auto* recording = dynamic_cast<const RecordingException*>(&error)) return recording->error().debugDescription();
    return QString::fromUtf8(error.what());
}

bool isIOSDevice(const std::optional<CaptureSource>& source) {
    return source && source->as<CaptureSource::IosDevice>() != nullptr;
}

}  // namespace kestrova::coordinator_internal
