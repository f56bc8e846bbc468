#pragma once
// The speaker's tone as samples: a square wave softened by two low-pass stages, with short ramps at
// its start and end, at a moderate volume. Each host's audio output plays what this makes.

#include <cstdint>

namespace mv {

struct ToneVoice {
    double step = 0;       // phase advance per sample (frequency / sample rate)
    int64_t remaining = 0; // samples left to sound
    double phase = 0, envelope = 0, low1 = 0, low2 = 0;
    double filter = 0;       // coefficient of each of the two low-pass stages
    double envelopeStep = 0; // envelope change per sample, for soft starts and ends
    double gain = 1.0;
};

// The filter and the ramps for a sample rate.
void PrepareToneVoice(ToneVoice& v, int rate);
// Starts tone_hz for sound_s at gain (0 to 1), replacing a tone that still sounds.
void StartToneVoice(ToneVoice& v, int rate, int tone_hz, double sound_s, double gain);
// The next count samples, from -1 to 1.
void FillToneSamples(ToneVoice& v, float* out, int count);
// True once the tone has died away.
bool ToneVoiceSilent(const ToneVoice& v);

} // namespace mv
