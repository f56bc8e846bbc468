/*
 * Plays one voice through an SDL audio device that is opened on first need and paused between
 * tones. SDL's audio thread pulls samples from the voice through Fill, so once tones play the
 * voice is changed and read only under the device lock. A failed opening is not repeated until
 * CloseTone resets the state.
 */
#include "platform/sdl/sdl_tone.hpp"

#include "platform/sdl/quiet_errors.hpp"

namespace mv {

namespace {

// SDL gives the length in bytes: 2048 bytes are 512 mono float samples.
void Fill(void* userData, Uint8* stream, int length) {
    FillToneSamples(*static_cast<ToneVoice*>(userData), reinterpret_cast<float*>(stream),
                    length / static_cast<int>(sizeof(float)));
}

bool OpenDevice(SdlTone& tone) {
    tone.tried = true;
    const QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Fill;
    want.userdata = &tone.voice;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request, so Fill can count on mono floats. The device
    // starts paused, which lets the voice be prepared below without the lock.
    tone.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (tone.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    tone.rate = have.freq;
    PrepareToneVoice(tone.voice, tone.rate);
    return true;
}

} // namespace

void PrepareTone(SdlTone& tone) {
    if (!tone.tried && tone.volume > 0) OpenDevice(tone);
}

void StartTone(SdlTone& tone, int tone_hz, double sound_s) {
    PrepareTone(tone);
    if (tone.device == 0) return;
    if (!tone.running) SDL_PauseAudioDevice(tone.device, 0);
    tone.running = true;
    SDL_LockAudioDevice(tone.device);
    StartToneVoice(tone.voice, tone.rate, tone_hz, sound_s, tone.volume);
    SDL_UnlockAudioDevice(tone.device);
}

void RestWhenSilent(SdlTone& tone) {
    if (!tone.running) return;
    SDL_LockAudioDevice(tone.device);
    const bool silent = ToneVoiceSilent(tone.voice);
    SDL_UnlockAudioDevice(tone.device);
    if (!silent) return;
    SDL_PauseAudioDevice(tone.device, 1);
    tone.running = false;
}

void CloseTone(SdlTone& tone) {
    // After a failed opening OpenDevice has already quit the subsystem, so it is released only
    // along with a device.
    if (tone.device != 0) {
        SDL_CloseAudioDevice(tone.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    tone.device = 0;
    tone.tried = false;
    tone.running = false;
}

} // namespace mv
