#pragma once
// The speaker's tone (platform/tone_voice.hpp) through SDL audio. Without an audio device the tone
// is silent; the caller keeps its timing either way.

#include "platform/tone_voice.hpp"

#include <SDL.h>

#include <cstdint>

namespace mv {

struct SdlTone {
    SDL_AudioDeviceID device = 0;
    bool tried = false;
    bool running = false;
    int rate = 48000;
    double volume = 1.0; // 0 mutes: no device is opened
    ToneVoice voice;     // shared with the audio thread, under the device lock
};

// Opens the audio device ahead of the first tone, so that tone is not delayed by it.
void PrepareTone(SdlTone& tone);
// Starts sounding tone_hz for sound_s, replacing a tone that still sounds.
void StartTone(SdlTone& tone, int tone_hz, double sound_s);
// Stops the device's work once a tone has died away, so that silence costs nothing.
void RestWhenSilent(SdlTone& tone);
void CloseTone(SdlTone& tone);

} // namespace mv
