/*
 * Synthesises the built-in background sounds and caches them as WAV files. design picks each
 * preset's pad chord, melody, bell pattern and file word. synthesizedWAVData writes a 44-byte
 * header, then for every frame sums a modulated pad, a decaying melody note, periodic bells and a
 * texture tone into a mid signal; it adds and subtracts a side tone for left and right before
 * converting both to 16-bit samples. presetFileURL reuses an existing cache file or writes a new
 * one, and presetFileURLAsync runs it on a worker thread.
 */
#include "records/background_sound_preset.h"

#include "platform/core/atomic_file.h"
#include "platform/core/paths.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <system_error>

namespace kestrova {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr int presetSeconds = 12;
constexpr int presetSampleRate = 44100;

struct Voice {
    double frequency;
    int modulator;  // index into the slow modulators m8, m9, m10, m11
};

// Times are in seconds: noteLength is each melody note's length, bellStart is when bells begin and
// bellPeriod is the gap between them. The decays are exponential rates per second, and bellLevel
// scales the bell amplitude.
struct PresetDesign {
    const char* fileWord;
    std::span<const Voice> pad;
    double noteLength;
    std::span<const int> melody;
    double melodyDecay;
    double bellStart;
    double bellPeriod;
    std::span<const int> bells;
    double bellDecay;
    double bellLevel;
};

constexpr double c5 = 523.2511306011972;
constexpr double e5 = 659.2551138257398;
constexpr double g5 = 783.9908719634985;
constexpr double a5 = 880.0;
constexpr double b5 = 987.7666025122483;
constexpr double c6 = 1046.5022612023945;

constexpr std::array<Voice, 3> focusPad{{{c5, 0}, {e5, 1}, {a5, 2}}};
constexpr std::array<Voice, 4> calmPad{{{c5, 0}, {e5, 1}, {g5, 2}, {b5, 3}}};
constexpr std::array<Voice, 4> pulsePad{{{c5, 0}, {e5, 1}, {g5, 2}, {c6, 3}}};
constexpr std::array<int, 8> focusMelody{79, 81, 84, 88, 84, 81, 79, 76};
constexpr std::array<int, 6> calmMelody{76, 79, 83, 86, 83, 79};
constexpr std::array<int, 8> pulseMelody{76, 79, 83, 86, 88, 86, 83, 79};
constexpr std::array<int, 4> focusBells{91, 88, 86, 84};
constexpr std::array<int, 3> calmBells{91, 88, 86};
constexpr std::array<int, 4> pulseBells{91, 95, 91, 88};

PresetDesign design(BackgroundSoundPreset preset) {
    switch (preset) {
    case BackgroundSoundPreset::focus:
        return {"fresh_breeze_v6", focusPad, 0.75, focusMelody, 5.4, 0.35, 3, focusBells, 3.8, 0.012};
    case BackgroundSoundPreset::calm:
        return {"morning_glow_v6", calmPad, 1, calmMelody, 4.2, 0.8, 4, calmBells, 3.2, 0.01};
    case BackgroundSoundPreset::pulse:
        return {"clean_spark_v6", pulsePad, 0.5, pulseMelody, 6.2, 0.25, 2, pulseBells, 4.4, 0.01};
    }
    return design(BackgroundSoundPreset::focus);
}

// Equal-tempered conversion with note 69 at 440 Hz; every 12 steps doubles the frequency, so note
// 81 gives 880 Hz.
double midiFrequency(int note) { return 440 * std::pow(2.0, (note - 69) / 12.0); }

// Divides each preset's level by its voice count (3 for focus, 4 for the others), so every voice
// contributes that share of the level.
double padLevel(BackgroundSoundPreset preset, double sum) {
    switch (preset) {
    case BackgroundSoundPreset::focus: return sum * 0.012 / 3;
    case BackgroundSoundPreset::calm: return sum * 0.016 * 0.25;
    case BackgroundSoundPreset::pulse: return sum * 0.012 * 0.25;
    }
    return 0;
}

double melodyLevel(BackgroundSoundPreset preset, double t) {
    switch (preset) {
    case BackgroundSoundPreset::focus: return 0.028;
    case BackgroundSoundPreset::calm: return 0.016;
    case BackgroundSoundPreset::pulse: return 0.026 * (0.88 + 0.12 * std::sin(twoPi * t / 2.4));
    }
    return 0;
}

double texture(BackgroundSoundPreset preset, double t, double shimmer) {
    return preset == BackgroundSoundPreset::calm ? 0.003 * std::sin(twoPi * 1320 * t) : shimmer;
}

double sideTone(BackgroundSoundPreset preset, double t) {
    switch (preset) {
    case BackgroundSoundPreset::focus: return 0.006 * std::sin(twoPi * 931 * t);
    case BackgroundSoundPreset::calm: return 0.005 * std::sin(twoPi * 845 * t + 1.0471975511965976);
    case BackgroundSoundPreset::pulse: return 0.006 * std::sin(twoPi * 1046.5 * t);
    }
    return 0;
}

double clampedAttack(double tau, double rise) { return std::clamp(tau / rise, 0.0, 1.0); }

void appendLE(QByteArray& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xff));
}

}  // namespace

int16_t wavSampleFromChannelValue(double value) {
    if (value >= 1) return 32767;
    return int16_t(std::max(value, -1.0) * 32767);
}

BackgroundSoundException::BackgroundSoundException(BackgroundSoundError error)
    : std::runtime_error("The background sound preset could not be written."), error_(error) {}

QByteArray synthesizedWAVData(BackgroundSoundPreset preset, int seconds, int sampleRate) {
    const PresetDesign d = design(preset);
    // At least one frame, so a zero or negative duration still yields a valid file. The 12 s
    // presets at 44,100 Hz give 529,200 frames; at 4 bytes per stereo frame, that is a dataSize of
    // 2,116,800.
    const int64_t frames = std::max<int64_t>(int64_t(seconds) * sampleRate, 1);
    const uint32_t dataSize = uint32_t(frames * 4);
    const double rate = sampleRate;
    const double total = double(frames) / rate;

    QByteArray out;
    out.reserve(44 + qsizetype(dataSize));
    out.append("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    appendLE(out, dataSize + 36, 4);
    out.append("WAVEfmt ", 8);
    appendLE(out, 16, 4);
    appendLE(out, 1, 2);
    appendLE(out, 2, 2);
    appendLE(out, uint32_t(sampleRate), 4);
    appendLE(out, uint32_t(sampleRate) * 4, 4);
    appendLE(out, 4, 2);
    appendLE(out, 16, 2);
    out.append("data", 4);
    appendLE(out, dataSize, 4);

    for (int64_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // Ramps up over the first 1.2 s and down over the last, e.g. 0.5 at t = 0.6 s, and is 1 in
        // between.
        const double fade = std::min({t / 1.2, (total - t) / 1.2, 1.0});
        const double gain = 0.88 + 0.12 * std::sin(twoPi * t / 10.5);
        const std::array<double, 4> modulators{std::sin(twoPi * t * 0.125), std::sin(twoPi * t / 9),
                                               std::sin(twoPi * t / 10), std::sin(twoPi * t / 11)};
        const double shimmer = 0.004 * std::sin(twoPi * 1180 * t + 0.4 * modulators[1]);

        double padSum = 0;
        for (const Voice& voice : d.pad)
            padSum += std::sin(t * twoPi * (voice.frequency + 0.35 * modulators[size_t(voice.modulator)]));
        const double pad = padLevel(preset, padSum);

        // noteIndex counts whole notes elapsed and tau is the time into the current note. For
        // focus (0.75 s notes) at t = 2.0 s, noteIndex is 2 and tau is 0.5; the index wraps modulo
        // the melody length.
        const double noteIndex = std::floor(t / d.noteLength);
        const double tau = t - noteIndex * d.noteLength;
        const double f = midiFrequency(d.melody[size_t(int64_t(noteIndex) % int64_t(d.melody.size()))]);
        const double melody = std::exp(-d.melodyDecay * tau) * clampedAttack(tau, 0.018) * melodyLevel(preset, t) *
                              (std::sin(twoPi * f * t) + 0.42 * std::sin(twoPi * 2 * f * t) +
                               0.18 * std::sin(twoPi * 3 * f * t));

        double bell = 0;
        // Bells wait until bellStart. For focus (start 0.35 s, period 3 s) at t = 3.5 s, since is
        // 3.15, bellIndex is 1 and bellTau is 0.15.
        if (t >= d.bellStart) {
            const double since = t - d.bellStart;
            const double bellIndex = std::floor(since / d.bellPeriod);
            const double bellTau = since - bellIndex * d.bellPeriod;
            const double fb = midiFrequency(d.bells[size_t(int64_t(bellIndex) % int64_t(d.bells.size()))]);
            bell = std::exp(-d.bellDecay * bellTau) * clampedAttack(bellTau, 0.012) * d.bellLevel *
                   (std::sin(twoPi * fb * t) + 0.55 * std::sin(twoPi * 2.01 * fb * t) +
                    0.22 * std::sin(twoPi * 3.98 * fb * t));
        }

        const double mid = texture(preset, t, shimmer) + pad + melody + bell;
        const double side = sideTone(preset, t);
        // Mid plus side feeds left and mid minus side feeds right, so the side tone is inverted
        // between the channels. The 3.4 boost can exceed ±1, which wavSampleFromChannelValue
        // clips.
        const double left = 3.4 * fade * gain * (mid + side);
        const double right = 3.4 * fade * gain * (mid - side);
        // Casting to uint16_t keeps the two's-complement bit pattern, so appendLE writes the
        // signed sample little-endian.
        appendLE(out, uint16_t(wavSampleFromChannelValue(left)), 2);
        appendLE(out, uint16_t(wavSampleFromChannelValue(right)), 2);
    }
    return out;
}

std::filesystem::path presetFileURL(BackgroundSoundPreset preset) {
    std::filesystem::path base = platform::paths::cachesDirectory();
    if (base.empty()) base = platform::paths::temporaryDirectory();
    const std::filesystem::path folder = base / "KestrovaSounds";
    std::error_code ignored;
    // Errors in creating the directory are ignored here; a failed write below surfaces them as
    // BackgroundSoundException.
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path file = folder / (std::string("preset_") + design(preset).fileWord + ".wav");
    // An existing file is returned without checking its contents.
    if (std::filesystem::exists(file, ignored)) return file;
    const QByteArray wav = synthesizedWAVData(preset, presetSeconds, presetSampleRate);
    try {
        platform::writeFileAtomically(file, std::string_view(wav.constData(), size_t(wav.size())));
    } catch (const std::system_error&) {
        throw BackgroundSoundException(BackgroundSoundError::cannotWritePreset);
    }
    return file;
}

QFuture<std::filesystem::path> presetFileURLAsync(BackgroundSoundPreset preset) {
    return QtConcurrent::run([preset] { return presetFileURL(preset); });
}

}  // namespace kestrova
