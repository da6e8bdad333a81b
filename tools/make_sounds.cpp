// Synthesises the game's sound clips as 16-bit mono 44.1 kHz WAV files (tools/make-sounds encodes them
// to the Ogg Opus files the game ships).
// Usage: make_sounds OUTPUT_FOLDER. The output is the same on every run (noise uses fixed seeds).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "game/services/SoundList.h"

namespace {

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double PEAK_DBFS = -3.0;
constexpr double CLIP_FADE_IN = 0.002;   // seconds
constexpr double CLIP_FADE_OUT = 0.012;  // seconds
constexpr double NYQUIST_GUARD = 18000.0;

// One partial of a tone: a multiple of the fundamental and its relative gain.
struct Partial {
    double ratio;
    double gain;
};

// A pitched voice: additive partials under an attack / exponential-decay envelope.
struct Tone {
    double start = 0.0;    // seconds into the clip
    double length = 0.2;   // seconds until the voice is silent
    double freq = 440.0;   // Hz at the start
    double freqEnd = 0.0;  // Hz reached at the end by an exponential glide; 0 keeps the pitch
    double gain = 1.0;
    double attack = 0.004;  // seconds of rise
    double decay = 8.0;     // exponential decay rate per second once the attack is over
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // fraction of the frequency
    double vibratoDelay = 0.0;  // seconds before the vibrato fades in
    std::vector<Partial> partials = {{1.0, 1.0}};
};

enum class FilterMode { LOW_PASS, BAND_PASS, HIGH_PASS };

// A filtered noise voice; the cutoff glides exponentially from cutoff to cutoffEnd.
struct Noise {
    double start = 0.0;
    double length = 0.1;
    double gain = 1.0;
    double attack = 0.001;
    double decay = 30.0;
    FilterMode mode = FilterMode::BAND_PASS;
    double cutoff = 1000.0;
    double cutoffEnd = 0.0;  // 0 keeps the cutoff
    double q = 0.7;
    uint32_t seed = 1;
};

// Small xorshift generator: the same numbers on every platform and compiler.
class Rng {
  public:
    explicit Rng(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}

    // Uniform in [-1, 1].
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483647.5 - 1.0;
    }

    // Uniform in [lo, hi].
    double Range(double lo, double hi) { return lo + (Next() + 1.0) * 0.5 * (hi - lo); }

  private:
    uint32_t _state;
};

// Topology-preserving state-variable filter; stays stable while the cutoff moves every sample.
class StateVariableFilter {
  public:
    double Process(double in, double cutoff, double q, FilterMode mode) {
        double g = std::tan(PI * std::min(cutoff, 0.45 * SAMPLE_RATE) / SAMPLE_RATE);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = in - _ic2;
        double v1 = a1 * _ic1 + a2 * v3;
        double v2 = _ic2 + a2 * _ic1 + a3 * v3;
        _ic1 = 2.0 * v1 - _ic1;
        _ic2 = 2.0 * v2 - _ic2;
        switch (mode) {
            case FilterMode::LOW_PASS:
                return v2;
            case FilterMode::BAND_PASS:
                return v1;
            case FilterMode::HIGH_PASS:
                return in - k * v1 - v2;
        }
        return v2;
    }

  private:
    double _ic1 = 0.0;
    double _ic2 = 0.0;
};

class Clip {
  public:
    explicit Clip(double seconds) : _samples(static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)), 0.0) {}

    void Add(const Tone& tone);
    void Add(const Noise& noise);
    // Fades both ends, removes any DC offset and scales the loudest sample to PEAK_DBFS.
    void Finish();
    const std::vector<double>& Samples() const { return _samples; }

  private:
    // Calls voice(index, seconds since the voice's start, envelope) for every sample of a voice.
    void Render(double start, double length, double attack, double decay,
                const std::function<double(double)>& voice);

    std::vector<double> _samples;
};

// Attack ramp, exponential decay, and a short cosine release that reaches zero at the voice's end.
double Envelope(double t, double length, double attack, double decay) {
    if (t < 0.0 || t >= length) return 0.0;
    double level = t < attack ? std::sin(0.5 * PI * t / attack) : std::exp(-decay * (t - attack));
    double release = std::min(0.02, 0.3 * length);
    double left = length - t;
    if (left < release) level *= 0.5 - 0.5 * std::cos(PI * left / release);
    return level;
}

void Clip::Render(double start, double length, double attack, double decay,
                  const std::function<double(double)>& voice) {
    long first = std::lround(start * SAMPLE_RATE);
    long count = std::lround(length * SAMPLE_RATE);
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (at < 0 || at >= static_cast<long>(_samples.size())) continue;
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double env = Envelope(t, length, attack, decay);
        _samples[at] += env * voice(t);
    }
}

void Clip::Add(const Tone& tone) {
    double phase = 0.0;
    double glide = tone.freqEnd > 0.0 ? std::log(tone.freqEnd / tone.freq) : 0.0;
    Render(tone.start, tone.length, tone.attack, tone.decay, [&](double t) {
        double freq = tone.freq * std::exp(glide * t / tone.length);
        if (tone.vibratoDepth > 0.0 && t > tone.vibratoDelay) {
            double fadeIn = std::min(1.0, (t - tone.vibratoDelay) / 0.15);
            freq *= 1.0 + fadeIn * tone.vibratoDepth * std::sin(2.0 * PI * tone.vibratoHz * t);
        }
        double out = 0.0;
        for (const Partial& p : tone.partials) {
            if (freq * p.ratio < NYQUIST_GUARD) out += p.gain * std::sin(p.ratio * phase);
        }
        phase += 2.0 * PI * freq / SAMPLE_RATE;
        return tone.gain * out;
    });
}

void Clip::Add(const Noise& noise) {
    Rng rng(noise.seed);
    StateVariableFilter filter;
    double glide = noise.cutoffEnd > 0.0 ? std::log(noise.cutoffEnd / noise.cutoff) : 0.0;
    Render(noise.start, noise.length, noise.attack, noise.decay, [&](double t) {
        double cutoff = noise.cutoff * std::exp(glide * t / noise.length);
        return noise.gain * filter.Process(rng.Next(), cutoff, noise.q, noise.mode);
    });
}

void Clip::Finish() {
    // One-pole DC blocker around 20 Hz.
    double r = 1.0 - 2.0 * PI * 20.0 / SAMPLE_RATE;
    double prevIn = 0.0;
    double prevOut = 0.0;
    for (double& s : _samples) {
        double out = s - prevIn + r * prevOut;
        prevIn = s;
        prevOut = out;
        s = out;
    }
    size_t n = _samples.size();
    size_t fadeIn = static_cast<size_t>(CLIP_FADE_IN * SAMPLE_RATE);
    size_t fadeOut = static_cast<size_t>(CLIP_FADE_OUT * SAMPLE_RATE);
    for (size_t i = 0; i < n; ++i) {
        if (i < fadeIn) _samples[i] *= 0.5 - 0.5 * std::cos(PI * i / fadeIn);
        size_t left = n - 1 - i;
        if (left < fadeOut) _samples[i] *= 0.5 - 0.5 * std::cos(PI * left / fadeOut);
    }
    double peak = 0.0;
    for (double s : _samples) peak = std::max(peak, std::abs(s));
    if (peak <= 0.0) return;
    double scale = std::pow(10.0, PEAK_DBFS / 20.0) / peak;
    for (double& s : _samples) s *= scale;
}

// Partials of a bright bell-like chime and of a soft brass voice.
const std::vector<Partial> CHIME = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.12}, {4.0, 0.05}};
const std::vector<Partial> GLASS = {{1.0, 1.0}, {2.0, 0.18}, {3.01, 0.06}};
const std::vector<Partial> BRASS = {{1.0, 1.0}, {2.0, 0.55}, {3.0, 0.35},
                                    {4.0, 0.2}, {5.0, 0.1},  {6.0, 0.05}};
const std::vector<Partial> WOOD = {{1.0, 1.0}, {2.32, 0.35}, {3.87, 0.15}};

double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A bright two-note chime (B5 then E6).
Clip AddCoin() {
    Clip clip(0.5);
    clip.Add(Tone{
        .start = 0.0, .length = 0.11, .freq = Note(83), .attack = 0.002, .decay = 14.0, .partials = CHIME});
    clip.Add(Tone{
        .start = 0.075, .length = 0.425, .freq = Note(88), .attack = 0.002, .decay = 7.5, .partials = CHIME});
    return clip;
}

// A rising C major arpeggio with a shimmering double voice and a few high glints.
Clip GetDiamond() {
    Clip clip(1.0);
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        double start = 0.06 * i;
        double gain = 1.0 - 0.1 * i;
        Tone tone{.start = start,
                  .length = 0.98 - start,
                  .freq = Note(notes[i]),
                  .gain = gain,
                  .attack = 0.003,
                  .decay = 5.5,
                  .partials = GLASS};
        clip.Add(tone);
        tone.freq *= 1.004;  // a slightly sharp twin beats against the note
        tone.gain *= 0.45;
        clip.Add(tone);
    }
    Rng rng(7);
    for (int i = 0; i < 10; ++i) {
        clip.Add(Tone{.start = rng.Range(0.15, 0.75),
                      .length = 0.07,
                      .freq = rng.Range(3200.0, 5600.0),
                      .gain = 0.16,
                      .attack = 0.001,
                      .decay = 45.0});
    }
    return clip;
}

// A short soft blip gliding upwards.
Clip PickUp() {
    Clip clip(0.17);
    clip.Add(Tone{.length = 0.16,
                  .freq = 420.0,
                  .freqEnd = 1050.0,
                  .attack = 0.012,
                  .decay = 9.0,
                  .partials = {{1.0, 1.0}, {2.0, 0.12}, {3.0, 0.03}}});
    return clip;
}

// A rising whoosh of filtered noise that ends in a pitched pop.
Clip SpawnFlag() {
    Clip clip(0.5);
    clip.Add(Noise{.start = 0.0,
                   .length = 0.33,
                   .gain = 1.6,
                   .attack = 0.24,
                   .decay = 20.0,
                   .mode = FilterMode::BAND_PASS,
                   .cutoff = 350.0,
                   .cutoffEnd = 3200.0,
                   .q = 1.4,
                   .seed = 11});
    clip.Add(Tone{.start = 0.27,
                  .length = 0.12,
                  .freq = 1100.0,
                  .freqEnd = 380.0,
                  .attack = 0.0015,
                  .decay = 30.0,
                  .partials = {{1.0, 1.0}, {2.0, 0.2}}});
    clip.Add(Tone{.start = 0.29,
                  .length = 0.21,
                  .freq = Note(93),
                  .gain = 0.25,
                  .attack = 0.002,
                  .decay = 12.0,
                  .partials = GLASS});
    return clip;
}

// Two knocks on a wooden door: a low inharmonic thump with a muffled noise attack.
Clip Door() {
    Clip clip(0.42);
    const double starts[] = {0.0, 0.17};
    const double gains[] = {1.0, 0.85};
    for (int i = 0; i < 2; ++i) {
        clip.Add(Tone{.start = starts[i],
                      .length = 0.2,
                      .freq = 170.0,
                      .freqEnd = 95.0,
                      .gain = gains[i],
                      .attack = 0.0015,
                      .decay = 28.0,
                      .partials = WOOD});
        clip.Add(Noise{.start = starts[i],
                       .length = 0.06,
                       .gain = 2.4 * gains[i],
                       .attack = 0.0008,
                       .decay = 70.0,
                       .mode = FilterMode::LOW_PASS,
                       .cutoff = 900.0,
                       .q = 0.8,
                       .seed = static_cast<uint32_t>(21 + i)});
    }
    return clip;
}

// A camera shutter: a sharp opening click, a brief body rattle and the closing click.
Clip TakePicture() {
    Clip clip(0.22);
    clip.Add(Noise{.start = 0.0,
                   .length = 0.03,
                   .gain = 1.2,
                   .attack = 0.0004,
                   .decay = 160.0,
                   .mode = FilterMode::HIGH_PASS,
                   .cutoff = 2200.0,
                   .q = 0.9,
                   .seed = 31});
    clip.Add(Noise{.start = 0.0,
                   .length = 0.07,
                   .gain = 1.4,
                   .attack = 0.0006,
                   .decay = 55.0,
                   .mode = FilterMode::BAND_PASS,
                   .cutoff = 1300.0,
                   .q = 2.0,
                   .seed = 32});
    clip.Add(Tone{.start = 0.0,
                  .length = 0.05,
                  .freq = 240.0,
                  .freqEnd = 150.0,
                  .gain = 0.35,
                  .attack = 0.0008,
                  .decay = 60.0});
    clip.Add(Noise{.start = 0.085,
                   .length = 0.035,
                   .gain = 1.0,
                   .attack = 0.0004,
                   .decay = 130.0,
                   .mode = FilterMode::HIGH_PASS,
                   .cutoff = 2800.0,
                   .q = 0.9,
                   .seed = 33});
    clip.Add(Noise{.start = 0.085,
                   .length = 0.07,
                   .gain = 1.0,
                   .attack = 0.0006,
                   .decay = 60.0,
                   .mode = FilterMode::BAND_PASS,
                   .cutoff = 900.0,
                   .q = 2.0,
                   .seed = 34});
    return clip;
}

// A short major fanfare: G4 C5 E5 leading to a held G5 over a C major chord.
Clip Victory() {
    Clip clip(1.2);
    const int lead[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        clip.Add(Tone{.start = 0.12 * i,
                      .length = 0.15,
                      .freq = Note(lead[i]),
                      .gain = 0.8,
                      .attack = 0.012,
                      .decay = 5.0,
                      .partials = BRASS});
    }
    double hold = 0.36;
    clip.Add(Tone{.start = hold,
                  .length = 1.2 - hold,
                  .freq = Note(79),
                  .attack = 0.015,
                  .decay = 2.2,
                  .vibratoHz = 5.5,
                  .vibratoDepth = 0.005,
                  .vibratoDelay = 0.15,
                  .partials = BRASS});
    clip.Add(Tone{.start = hold,
                  .length = 1.2 - hold,
                  .freq = Note(72),
                  .gain = 0.4,
                  .attack = 0.02,
                  .decay = 2.6,
                  .partials = BRASS});
    clip.Add(Tone{.start = hold,
                  .length = 1.2 - hold,
                  .freq = Note(76),
                  .gain = 0.35,
                  .attack = 0.02,
                  .decay = 2.6,
                  .partials = BRASS});
    clip.Add(Tone{.start = hold,
                  .length = 0.8,
                  .freq = Note(96),
                  .gain = 0.12,
                  .attack = 0.002,
                  .decay = 5.0,
                  .partials = GLASS});
    return clip;
}

void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes a canonical 44-byte-header PCM WAV; returns false with a message when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const std::vector<double>& samples, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open for writing";
        return false;
    }
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);  // fmt chunk size
    PutLe(out, 1, 2);   // PCM
    PutLe(out, 1, 2);   // mono
    PutLe(out, SAMPLE_RATE, 4);
    PutLe(out, SAMPLE_RATE * 2, 4);  // bytes per second
    PutLe(out, 2, 2);                // block align
    PutLe(out, 16, 2);               // bits per sample
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (double s : samples) {
        long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    out.close();
    if (!out) {
        error = "write failed";
        return false;
    }
    return true;
}

struct ClipMaker {
    const char* key;
    Clip (*make)();
};

// Every clip of the game's list, each by its synthesiser above.
const ClipMaker CLIPS[] = {
#define DD_CLIP_MAKER(name, value, key, make) {key, make},
    DD_GAME_SOUNDS(DD_CLIP_MAKER)
#undef DD_CLIP_MAKER
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::cerr << "usage: make_sounds OUTPUT_FOLDER\n"
                     "Writes the game's sound clips (16-bit mono 44.1 kHz WAV) into OUTPUT_FOLDER.\n";
        return argc == 2 ? 0 : 2;
    }
    std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "make_sounds: " << folder.string() << ": cannot create folder: " << ec.message() << "\n";
        return 1;
    }
    for (const ClipMaker& maker : CLIPS) {
        Clip clip = maker.make();
        clip.Finish();
        std::filesystem::path path = folder / (std::string(maker.key) + ".wav");
        std::string error;
        if (!WriteWav(path, clip.Samples(), error)) {
            std::cerr << "make_sounds: " << path.string() << ": " << error << "\n";
            return 1;
        }
        std::printf("%-14s %.3f s  %s\n", maker.key, static_cast<double>(clip.Samples().size()) / SAMPLE_RATE,
                    path.string().c_str());
    }
    return 0;
}
