#include "platform/sdl/sdl_tone.hpp"

#include "platform/sdl/quiet_errors.hpp"

#include <cmath>
#include <numbers>

namespace mv {

namespace {

constexpr double kVolume = 0.18;
constexpr double kCutoff_hz = 3500;
constexpr double kRamp_s = 0.003;

void Fill(void* userData, Uint8* stream, int length) {
    auto& v = *static_cast<ToneVoice*>(userData);
    auto* out = reinterpret_cast<float*>(stream);
    const int samples = length / static_cast<int>(sizeof(float));
    for (int i = 0; i < samples; ++i) {
        const double target = v.remaining > 0 ? 1.0 : 0.0;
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
    tone.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (tone.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    tone.rate = have.freq;
    tone.voice.filter = 1.0 - std::exp(-2.0 * std::numbers::pi * kCutoff_hz / tone.rate);
    tone.voice.envelopeStep = 1.0 / (kRamp_s * tone.rate);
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
    const bool audible = tone_hz > 0 && 2 * tone_hz < tone.rate;
    tone.voice.step = audible ? static_cast<double>(tone_hz) / tone.rate : 0;
    tone.voice.gain = tone.volume;
    tone.voice.remaining = audible ? static_cast<int64_t>(sound_s * tone.rate) : 0;
    SDL_UnlockAudioDevice(tone.device);
}

void RestWhenSilent(SdlTone& tone) {
    if (!tone.running) return;
    SDL_LockAudioDevice(tone.device);
    const ToneVoice& v = tone.voice;
    const bool silent = v.remaining == 0 && v.envelope == 0 && std::abs(v.low2) < 1e-6;
    SDL_UnlockAudioDevice(tone.device);
    if (!silent) return;
    SDL_PauseAudioDevice(tone.device, 1);
    tone.running = false;
}

void CloseTone(SdlTone& tone) {
    if (tone.device != 0) {
        SDL_CloseAudioDevice(tone.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    tone.device = 0;
    tone.tried = false;
    tone.running = false;
}

} // namespace mv
