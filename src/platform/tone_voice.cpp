/*
 * Makes the speaker's samples block by block. PrepareToneVoice has to run first, since the ramp
 * and filter coefficients start at 0 and would keep the voice silent; StartToneVoice then sets a
 * tone, and FillToneSamples carries phase, envelope and filter state from one block to the next.
 */
#include "platform/tone_voice.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mv {

namespace {

constexpr double kVolume = 0.18;
constexpr double kCutoff_hz = 3500;
constexpr double kRamp_s = 0.003;

} // namespace

void PrepareToneVoice(ToneVoice& v, int rate) {
    v.filter = 1.0 - std::exp(-2.0 * std::numbers::pi * kCutoff_hz / rate);
    v.envelopeStep = 1.0 / (kRamp_s * rate);
}

void StartToneVoice(ToneVoice& v, int rate, int tone_hz, double sound_s, double gain) {
    // A tone at or above half the sample rate counts as silence. The envelope is left as it
    // stands, so a replaced tone does not ramp up from zero again.
    const bool audible = tone_hz > 0 && 2 * tone_hz < rate;
    v.step = audible ? static_cast<double>(tone_hz) / rate : 0;
    v.gain = gain;
    v.remaining = audible ? static_cast<int64_t>(sound_s * rate) : 0;
}

void FillToneSamples(ToneVoice& v, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        const double target = v.remaining > 0 ? 1.0 : 0.0;
        // Clamping to the target lets the envelope end on exactly 0, which ToneVoiceSilent
        // compares with.
        if (v.envelope < target) v.envelope = std::min(target, v.envelope + v.envelopeStep);
        if (v.envelope > target) v.envelope = std::max(target, v.envelope - v.envelopeStep);
        if (v.remaining > 0) --v.remaining;
        double square = 0;
        if (v.envelope > 0) {
            square = v.phase < 0.5 ? 1.0 : -1.0;
            v.phase += v.step;
            v.phase -= std::floor(v.phase);
        }
        v.low1 += v.filter * (square * v.envelope - v.low1);
        v.low2 += v.filter * (v.low1 - v.low2);
        out[i] = static_cast<float>(v.low2 * kVolume * v.gain);
    }
}

bool ToneVoiceSilent(const ToneVoice& v) {
    return v.remaining == 0 && v.envelope == 0 && std::abs(v.low2) < 1e-6;
}

} // namespace mv
