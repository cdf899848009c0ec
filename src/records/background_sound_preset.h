#pragma once

#include "platform/core/enum_text.h"

#include <QByteArray>
#include <QFuture>

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace kestrova {

// The built-in background sounds. None is shipped as audio: each is
// synthesised on first use into a 12-second stereo WAV file in the caches
// folder and reused from there.
enum class BackgroundSoundPreset { focus, calm, pulse };

template <>
struct EnumTexts<BackgroundSoundPreset> {
    static constexpr std::array<std::pair<BackgroundSoundPreset, std::string_view>, 3> table{{
        {BackgroundSoundPreset::focus, "Focus"},
        {BackgroundSoundPreset::calm, "Calm"},
        {BackgroundSoundPreset::pulse, "Pulse"},
    }};
};

enum class BackgroundSoundError { cannotWritePreset };

class BackgroundSoundException : public std::runtime_error {
public:
    explicit BackgroundSoundException(BackgroundSoundError error);
    BackgroundSoundError error() const { return error_; }

private:
    BackgroundSoundError error_;
};

// The preset's WAV file in "KestrovaSounds" of the caches folder, synthesised
// and written atomically when it does not exist yet; an existing file is
// returned untouched. Blocking (synthesis takes a moment): call it off the
// main thread. Throws BackgroundSoundException.
std::filesystem::path presetFileURL(BackgroundSoundPreset preset);

// presetFileURL on a worker thread.
QFuture<std::filesystem::path> presetFileURLAsync(BackgroundSoundPreset preset);

// One channel value as a signed 16-bit sample: 1 or more is 32767, -1 or
// less is -32767 (never -32768), anything between is scaled and truncated.
int16_t wavSampleFromChannelValue(double value);

// A complete 16-bit stereo PCM WAV file of `seconds` at `sampleRate` Hz.
QByteArray synthesizedWAVData(BackgroundSoundPreset preset, int seconds, int sampleRate);

}  // namespace kestrova
