#pragma once
// The speaker's tone (platform/tone_voice.hpp) through waveOut: each tone is made whole into a
// buffer and played; a new one replaces it. Without a device the tone is silent; the caller keeps
// its timing either way.

#include "platform/tone_voice.hpp"

#include <windows.h>

#include <mmsystem.h>

#include <vector>

namespace mv {

struct Win32Tone {
    HWAVEOUT device = nullptr;
    bool tried = false;
    double volume = 1.0; // 0 mutes: no device is opened
    ToneVoice voice;
    WAVEHDR header{};
    std::vector<int16_t> samples;
};

// Opens the device ahead of the first tone, so that tone is not delayed by it.
void PrepareTone(Win32Tone& tone);
void StartTone(Win32Tone& tone, int tone_hz, double sound_s);
void CloseTone(Win32Tone& tone);

} // namespace mv
