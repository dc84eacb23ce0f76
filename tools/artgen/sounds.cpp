// Sound effects and the background music, synthesised and encoded to MP3.
// Effects are short, faded in and out, and levelled to one loudness; the
// music is rendered into a circular buffer (note tails wrap to the start) so
// its end joins its start without a seam, and the MP3 carries the encoder's
// delay and padding in its info frame so decoders can play it gaplessly.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "registry.h"

namespace artgen {

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

using Mono = std::vector<float>;

struct Stereo {
    Mono l, r;
    explicit Stereo(std::size_t n) : l(n, 0.f), r(n, 0.f) {}
};

// ---- MP3 ----

std::vector<std::uint8_t> encode(const Mono& l, const Mono* r, int kbps) {
    lame_t lame = lame_init();
    int ch = r ? 2 : 1;
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, ch);
    lame_set_mode(lame, ch == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    std::vector<std::uint8_t> out;
    if (lame_init_params(lame) < 0) {
        std::fprintf(stderr, "artgen: the MP3 encoder refused its settings\n");
        lame_close(lame);
        return out;
    }
    const std::size_t chunk = 8192;
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    for (std::size_t pos = 0; pos < l.size(); pos += chunk) {
        int n = static_cast<int>(std::min(chunk, l.size() - pos));
        int got = lame_encode_buffer_ieee_float(lame, l.data() + pos, (r ? r->data() : l.data()) + pos, n, buf.data(),
                                                static_cast<int>(buf.size()));
        if (got < 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    int got = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
    if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);
    // The info frame (delay, padding, length) replaces the placeholder frame.
    std::vector<unsigned char> tag(4096);
    std::size_t tagLen = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagLen > 0 && tagLen <= out.size()) std::copy(tag.begin(), tag.begin() + static_cast<long>(tagLen), out.begin());
    lame_close(lame);
    return out;
}

// ---- building blocks ----

double env(double t, double attack, double decay) {
    if (t < 0) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return a * std::exp(-t / decay);
}

// Adds a bell: inharmonic partials with their own decays.
void addBell(Mono& m, double start, double freq, double amp, double decay, double pan = 0, Mono* right = nullptr,
             bool wrap = false) {
    static const double ratio[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    static const double gain[] = {1.0, 0.45, 0.3, 0.15, 0.1};
    static const double dec[] = {1.0, 0.7, 0.5, 0.35, 0.25};
    std::size_t n = static_cast<std::size_t>(decay * 6 * kRate);
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    double gl = right ? std::sqrt(0.5 * (1 - pan)) : 1.0, gr = std::sqrt(0.5 * (1 + pan));
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = s0 + i;
        if (wrap) k %= m.size();
        else if (k >= m.size()) break;
        double t = static_cast<double>(i) / kRate, v = 0;
        for (int p = 0; p < 5; ++p)
            if (freq * ratio[p] < 16000) v += gain[p] * std::sin(kTau * freq * ratio[p] * t) * env(t, 0.002, decay * dec[p]);
        v *= amp;
        m[k] += static_cast<float>(v * gl);
        if (right) (*right)[k] += static_cast<float>(v * gr);
    }
}

// Plucked string (Karplus-Strong with a soft low-pass), deterministic noise.
void addPluck(Mono& m, double start, double freq, double amp, double length, Rng& rng, double bright = 0.5,
              double pan = 0, Mono* right = nullptr, bool wrap = false) {
    int period = std::max(2, static_cast<int>(std::lround(kRate / freq)));
    std::vector<double> line(static_cast<std::size_t>(period));
    double prev = 0;
    for (auto& v : line) {
        double x = rng.uni() * 2 - 1;
        prev = prev + (x - prev) * (0.3 + 0.6 * bright);
        v = prev;
    }
    std::size_t n = static_cast<std::size_t>(length * kRate);
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    double gl = right ? std::sqrt(0.5 * (1 - pan)) : 1.0, gr = std::sqrt(0.5 * (1 + pan));
    std::size_t idx = 0;
    double damp = 0.996;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t a = idx % line.size(), b = (idx + 1) % line.size();
        double out = line[a];
        line[a] = damp * 0.5 * (line[a] + line[b]);
        ++idx;
        double t = static_cast<double>(i) / kRate;
        double fade = (t > length - 0.05) ? std::max(0.0, (length - t) / 0.05) : 1.0;
        double v = out * amp * fade * std::min(1.0, t / 0.001);
        std::size_t k = s0 + i;
        if (wrap) k %= m.size();
        else if (k >= m.size()) break;
        m[k] += static_cast<float>(v * gl);
        if (right) (*right)[k] += static_cast<float>(v * gr);
    }
}

// Sine with an exponential pitch glide (drums, pops, chirps).
void addGlide(Mono& m, double start, double f0, double f1, double glide, double amp, double attack, double decay,
              bool wrap = false, Mono* right = nullptr) {
    std::size_t n = static_cast<std::size_t>(decay * 7 * kRate);
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f1 + (f0 - f1) * std::exp(-t / glide);
        phase += kTau * f / kRate;
        double v = amp * std::sin(phase) * env(t, attack, decay);
        std::size_t k = s0 + i;
        if (wrap) k %= m.size();
        else if (k >= m.size()) break;
        m[k] += static_cast<float>(v);
        if (right) (*right)[k] += static_cast<float>(v);
    }
}

// Band-limited noise burst (one-pole high-pass then low-pass).
void addNoise(Mono& m, double start, double dur, double amp, double hp, double lp, double attack, double decay,
              Rng& rng, bool wrap = false, Mono* right = nullptr) {
    std::size_t n = static_cast<std::size_t>(dur * kRate);
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    double ah = std::exp(-kTau * hp / kRate), al = std::exp(-kTau * lp / kRate);
    double hpState = 0, prevIn = 0, lpState = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = rng.uni() * 2 - 1;
        hpState = ah * (hpState + x - prevIn);
        prevIn = x;
        lpState = lpState * al + hpState * (1 - al);
        double e = env(t, attack, decay);
        if (t > dur - 0.01) e *= std::max(0.0, (dur - t) / 0.01);
        double v = amp * lpState * e;
        std::size_t k = s0 + i;
        if (wrap) k %= m.size();
        else if (k >= m.size()) break;
        m[k] += static_cast<float>(v);
        if (right) (*right)[k] += static_cast<float>(v);
    }
}

// Soft pad voice (a few detuned harmonics, slow swell).
void addPad(Mono& l, Mono& r, double start, double dur, double freq, double amp, bool wrap) {
    std::size_t n = static_cast<std::size_t>((dur + 1.5) * kRate);
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double e = std::min(1.0, t / 0.6) * (t < dur ? 1.0 : std::exp(-(t - dur) / 0.35));
        double vl = 0, vr = 0;
        for (int h = 1; h <= 4; ++h) {
            double g = 1.0 / (h * h);
            vl += g * std::sin(kTau * freq * h * 1.002 * t);
            vr += g * std::sin(kTau * freq * h * 0.998 * t + 0.7);
        }
        std::size_t k = s0 + i;
        if (wrap) k %= l.size();
        else if (k >= l.size()) break;
        l[k] += static_cast<float>(amp * e * vl);
        r[k] += static_cast<float>(amp * e * vr);
    }
}

// Loudness as heard, for short effects: the energy of the loudest 100 ms
// after the K-weighting pre-filter of ITU-R BS.1770 (a high shelf of +4 dB
// above about 1.7 kHz and a high-pass at 38 Hz), in dB. Over windows this
// short the ear sums energy, so a brief click and a longer chime that score
// alike sound alike.
struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
double weightedLoudness(const Mono& m) {
    const double fs = kRate;
    Biquad shelf{}, hp{};
    {
        double g = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
        double A = std::pow(10.0, g / 40), w = kTau * fc / fs, al = std::sin(w) / (2 * q), c = std::cos(w),
               sa = std::sqrt(A);
        double a0 = (A + 1) - (A - 1) * c + 2 * sa * al;
        shelf = {A * ((A + 1) + (A - 1) * c + 2 * sa * al) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
                 A * ((A + 1) + (A - 1) * c - 2 * sa * al) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
                 ((A + 1) - (A - 1) * c - 2 * sa * al) / a0};
    }
    {
        double q = 0.5003270373238773, fc = 38.13547087602444;
        double w = kTau * fc / fs, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        hp = {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
    }
    std::size_t w = kRate / 10;
    std::vector<double> e(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        double y = hp.run(shelf.run(m[i]));
        e[i] = y * y;
    }
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < e.size(); ++i) {
        sum += e[i];
        if (i >= w) sum -= e[i - w];
        best = std::max(best, sum);
    }
    return 10 * std::log10(std::max(best / static_cast<double>(w), 1e-20));
}

// Look-ahead peak limiter: the gain drops smoothly just before a peak that
// would pass the ceiling and recovers over about 40 ms, so nothing clips and
// nothing clicks.
void limit(Mono& m, double ceiling) {
    const std::size_t ahead = kRate / 500;  // 2 ms
    std::vector<double> need(m.size(), 1.0);
    for (std::size_t i = 0; i < m.size(); ++i) {
        double a = std::fabs(static_cast<double>(m[i]));
        if (a > ceiling) need[i] = ceiling / a;
    }
    // The lowest gain needed within the look-ahead, ramped in linearly.
    std::vector<double> g(m.size(), 1.0);
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (need[i] >= 1.0) continue;
        std::size_t from = i >= ahead ? i - ahead : 0;
        for (std::size_t k = from; k <= i; ++k) {
            double t = static_cast<double>(i - k) / static_cast<double>(ahead + 1);
            g[k] = std::min(g[k], need[i] + (1.0 - need[i]) * t);
        }
    }
    double rel = std::exp(-1.0 / (0.04 * kRate)), env = 1.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        env = g[i] < env ? g[i] : 1.0 - (1.0 - env) * rel;
        m[i] = static_cast<float>(m[i] * std::min(env, g[i]));
    }
}

// Levels an effect to one loudness (-19.8 dB on the measure above), peaks held
// under -7.8 dBFS by the limiter (at most 6 dB of it: beyond that the effect
// stays quieter rather than squashed), clean ends. The level leaves room for
// the music and two effects at once: the mix of a pick (tap and star) over the
// music stays under -1 dBFS on every back-end, even at full music volume.
Mono finish(Mono m) {
    const double target = -19.8, ceiling = 0.405, maxLimit = 2.0;
    std::size_t fadeIn = kRate / 500, fadeOut = kRate / 50;
    for (std::size_t i = 0; i < m.size(); ++i) {
        double e = 1;
        if (i < fadeIn) e = static_cast<double>(i) / fadeIn;
        if (i + fadeOut > m.size()) e *= static_cast<double>(m.size() - i) / fadeOut;
        m[i] = static_cast<float>(m[i] * e);
    }
    double peak = 0;
    for (float v : m) peak = std::max(peak, std::fabs(static_cast<double>(v)));
    if (peak <= 0) return m;
    double g = std::pow(10.0, (target - weightedLoudness(m)) / 20);
    g = std::min(g, maxLimit * ceiling / peak);
    // Limiting takes some loudness away: give it back once or twice.
    Mono out;
    for (int pass = 0; pass < 3; ++pass) {
        out = m;
        for (float& v : out) v = static_cast<float>(v * g);
        limit(out, ceiling);
        double short_ = target - weightedLoudness(out);
        if (std::fabs(short_) < 0.1) break;
        g = std::min(g * std::pow(10.0, short_ / 20), maxLimit * ceiling / peak);
    }
    return out;
}

Mono seconds(double s) { return Mono(static_cast<std::size_t>(s * kRate), 0.f); }

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// ---- effects ----

std::vector<std::uint8_t> otherButton() {
    Mono m = seconds(0.22);
    addGlide(m, 0, 980, 520, 0.025, 0.8, 0.001, 0.045);
    addGlide(m, 0, 1960, 1040, 0.02, 0.2, 0.001, 0.02);
    addGlide(m, 0.035, 760, 640, 0.05, 0.35, 0.002, 0.05);
    return encode(finish(m), nullptr, 128);
}
std::vector<std::uint8_t> tapSound() {
    Mono m = seconds(0.14);
    addGlide(m, 0, 900, 1500, 0.02, 0.8, 0.001, 0.028);
    addGlide(m, 0, 2700, 3300, 0.02, 0.12, 0.001, 0.012);
    return encode(finish(m), nullptr, 128);
}
std::vector<std::uint8_t> starSound() {
    Mono m = seconds(1.0);
    int notes[] = {86, 90, 93, 98};  // D6 F#6 A6 D7
    for (int i = 0; i < 4; ++i) addBell(m, 0.06 * i, noteHz(notes[i]), 0.35, 0.22);
    Rng rng(7);
    addNoise(m, 0, 0.6, 0.05, 6000, 14000, 0.05, 0.18, rng);
    return encode(finish(m), nullptr, 128);
}
std::vector<std::uint8_t> clickSound() {
    // A crisp tick with a short wooden body and a softer second tick.
    Mono m = seconds(0.14);
    Rng rng(3);
    addNoise(m, 0, 0.035, 0.65, 1500, 9000, 0.0005, 0.009, rng);
    addGlide(m, 0, 2200, 1800, 0.01, 0.4, 0.0005, 0.016);
    addGlide(m, 0, 1150, 980, 0.02, 0.5, 0.0015, 0.04);
    addGlide(m, 0, 620, 560, 0.02, 0.3, 0.002, 0.035);
    addNoise(m, 0.028, 0.03, 0.4, 2500, 10000, 0.0005, 0.008, rng);
    return encode(finish(m), nullptr, 128);
}
std::vector<std::uint8_t> clickBtnSound() {
    Mono m = seconds(0.18);
    addGlide(m, 0, 720, 700, 0.05, 0.7, 0.001, 0.022);
    addGlide(m, 0.045, 1080, 1050, 0.05, 0.6, 0.001, 0.03);
    return encode(finish(m), nullptr, 128);
}
std::vector<std::uint8_t> cameraSound() {
    // Shutter: two clacks (open, close) with the body's resonance, and the
    // soft whirr of the mechanism between them.
    Mono m = seconds(0.36);
    Rng rng(11);
    addNoise(m, 0, 0.06, 0.9, 1800, 7000, 0.0005, 0.016, rng);
    addGlide(m, 0, 180, 90, 0.02, 0.5, 0.001, 0.035);
    addGlide(m, 0, 950, 820, 0.02, 0.3, 0.0008, 0.025);
    addNoise(m, 0.09, 0.08, 0.85, 1200, 6000, 0.0005, 0.024, rng);
    addGlide(m, 0.09, 140, 80, 0.02, 0.4, 0.001, 0.035);
    addGlide(m, 0.09, 780, 700, 0.02, 0.28, 0.0008, 0.03);
    addNoise(m, 0.0, 0.3, 0.1, 3000, 9000, 0.02, 0.08, rng);
    return encode(finish(m), nullptr, 128);
}
std::vector<std::uint8_t> magicalSound() {
    Mono m = seconds(1.35);
    Rng rng(21);
    int scale[] = {0, 2, 4, 7, 9};
    for (int i = 0; i < 11; ++i) {
        int midi = 74 + scale[i % 5] + 12 * (i / 5);
        addPluck(m, 0.05 * i, noteHz(midi), 0.32, 0.9 - 0.03 * i, rng, 0.7);
        if (i % 2 == 0) addBell(m, 0.05 * i + 0.01, noteHz(midi + 12), 0.08, 0.25);
    }
    addNoise(m, 0, 1.1, 0.12, 2500, 11000, 0.35, 0.3, rng);
    return encode(finish(m), nullptr, 128);
}
std::vector<std::uint8_t> prizeSound() {
    Mono m = seconds(1.45);
    // Brassy arpeggio then a held chord (band-limited saw voices).
    auto brass = [&](double start, double dur, int midi, double amp) {
        double f = noteHz(midi);
        std::size_t n = static_cast<std::size_t>((dur + 0.3) * kRate), s0 = static_cast<std::size_t>(start * kRate);
        for (std::size_t i = 0; i < n && s0 + i < m.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            double e = std::min(1.0, t / 0.02) * (t < dur ? (1.0 - 0.3 * t / dur) : 0.7 * std::exp(-(t - dur) / 0.08));
            double v = 0;
            for (int h = 1; h <= 8; ++h) v += std::sin(kTau * f * h * t) / h * (h > 4 ? 0.5 : 1.0);
            m[s0 + i] += static_cast<float>(amp * e * v);
        }
    };
    brass(0.00, 0.12, 74, 0.18);
    brass(0.12, 0.12, 78, 0.18);
    brass(0.24, 0.12, 81, 0.18);
    brass(0.36, 0.7, 86, 0.16);
    brass(0.36, 0.7, 81, 0.12);
    brass(0.36, 0.7, 78, 0.12);
    for (int i = 0; i < 6; ++i) addBell(m, 0.4 + 0.09 * i, noteHz(93 + (i % 3) * 5), 0.12, 0.18);
    return encode(finish(m), nullptr, 128);
}

// ---- music ----

// 32 beats at 90 BPM (21.3 s) in a major pentatonic on D: a plucked melody,
// a soft drone and pad, hand-drum strokes and a bell at each cycle.
std::vector<std::uint8_t> music() {
    const double beat = 60.0 / 90.0;
    const std::size_t n = static_cast<std::size_t>(32 * beat * kRate + 0.5);
    Stereo s(n);
    Rng rng(2024);
    const int sa = 62;  // D4
    const int deg[] = {0, 2, 4, 7, 9, 12, 14, 16, 19};
    struct Note {
        double at;
        int d;
        double len;
    };
    const Note melody[] = {{0, 2, 1},    {1, 3, 1},    {2, 4, 1},    {3, 5, 1.5},  {4.5, 4, 0.5}, {5, 3, 1},
                           {6, 2, 2},    {8, 1, 1},    {9, 2, 1},    {10, 3, 1.5}, {11.5, 2, 0.5}, {12, 1, 1},
                           {13, 0, 1},   {14, 1, 2},   {16, 3, 1},   {17, 4, 1},   {18, 5, 1},    {19, 6, 1.5},
                           {20.5, 5, 0.5}, {21, 4, 1}, {22, 3, 2},   {24, 2, 1},   {25, 3, 0.5},  {25.5, 2, 0.5},
                           {26, 1, 1},   {27, 2, 1},   {28, 0, 3},   {31, 1, 0.5}, {31.5, 2, 0.5}};
    for (const Note& nt : melody) {
        double f = noteHz(sa + deg[nt.d]);
        addPluck(s.l, nt.at * beat, f, 0.30, nt.len * beat + 0.9, rng, 0.55, 0.25, &s.r, true);
        // a quiet octave shimmer
        addBell(s.l, nt.at * beat, f * 2, 0.025, 0.35, -0.3, &s.r, true);
    }
    // Drone: Pa, Sa', Sa', Sa plucked every beat, long tails (tanpura-like).
    const int drone[] = {sa - 12 + 7, sa, sa, sa - 12};
    for (int b = 0; b < 32; ++b)
        addPluck(s.l, b * beat, noteHz(drone[b % 4]), 0.12, 2.6, rng, 0.25, -0.4, &s.r, true);
    // Pad chords, one per 8-beat cycle.
    const int pad[4][2] = {{50, 57}, {52, 59}, {45, 52}, {50, 57}};
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 2; ++v) addPad(s.l, s.r, c * 8 * beat, 8 * beat - 0.2, noteHz(pad[c][v]), 0.035, true);
    // Hand drums: high strokes (pitched, quick) and low strokes (with an upward glide).
    auto high = [&](double at, double amp) {
        addGlide(s.l, at * beat, 560, 480, 0.03, amp, 0.001, 0.09, true, &s.r);
        addNoise(s.l, at * beat, 0.05, amp * 0.25, 2000, 8000, 0.0005, 0.01, rng, true, &s.r);
    };
    auto low = [&](double at, double amp) { addGlide(s.l, at * beat, 80, 120, 0.12, amp, 0.002, 0.22, true, &s.r); };
    for (int c = 0; c < 4; ++c) {
        double o = c * 8;
        low(o + 0, 0.22);
        high(o + 0, 0.10);
        low(o + 1, 0.14);
        high(o + 2, 0.09);
        high(o + 3, 0.06);
        high(o + 4, 0.09);
        high(o + 5, 0.05);
        low(o + 6, 0.16);
        high(o + 6, 0.08);
        high(o + 7, 0.08);
        high(o + 3.5, 0.04);
        high(o + 7.5, 0.04);
        addBell(s.l, o * beat, noteHz(sa + 24), 0.05, 0.6, 0.5, &s.r, true);
    }
    // Level: RMS near -23.9 dBFS, peaks under -5.7 dBFS, lowered by as much as
    // the effects so the balance holds: even at full music volume a pick over
    // it keeps -1 dBFS of headroom.
    double sum = 0, peak = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += static_cast<double>(s.l[i]) * s.l[i] + static_cast<double>(s.r[i]) * s.r[i];
        peak = std::max({peak, std::fabs(static_cast<double>(s.l[i])), std::fabs(static_cast<double>(s.r[i]))});
    }
    double rms = std::sqrt(sum / (2.0 * n));
    double g = rms > 0 ? 0.064 / rms : 1;
    if (peak * g > 0.515) g = 0.515 / peak;
    for (std::size_t i = 0; i < n; ++i) {
        s.l[i] = static_cast<float>(s.l[i] * g);
        s.r[i] = static_cast<float>(s.r[i] * g);
    }
    return encode(s.l, &s.r, 96);  // a phone's speaker and a download's size: 96 kbps
}

}  // namespace

void addSounds(Registry& r) {
    r.sound("TovelinBgMusic.mp3", music);
    r.sound("Other button.mp3", otherButton);
    r.sound("TapSound.mp3", tapSound);
    r.sound("star.mp3", starSound);
    r.sound("click.mp3", clickSound);
    r.sound("click_btn.mp3", clickBtnSound);
    r.sound("camera1.mp3", cameraSound);
    r.sound("p1_magical.mp3", magicalSound);
    r.sound("prizeBlinkForever.mp3", prizeSound);
}

}  // namespace artgen
