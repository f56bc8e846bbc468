/*
 * Plays one tone at a time by rendering it completely into 16-bit mono samples and queuing that
 * buffer on a wave device. The Win32Tone passed in carries all the state: the device, the header
 * and the samples it points to. StartTone opens the device if needed, and CloseTone ends playback
 * and lets a later tone open it again.
 */
#include "platform/win32/win32_tone.hpp"

#include <algorithm>
#include <cmath>

namespace mv {

namespace {

constexpr int kRate = 48000;
constexpr double kTail_s = 0.01; // the ramp and the filter dying away after the tone

void Release(Win32Tone& tone) {
    // The reset must come first: a header still queued cannot be unprepared.
    if (tone.header.dwFlags & WHDR_PREPARED) {
        ::waveOutReset(tone.device);
        ::waveOutUnprepareHeader(tone.device, &tone.header, sizeof tone.header);
    }
    tone.header = {};
}

} // namespace

void PrepareTone(Win32Tone& tone) {
    if (tone.tried || tone.volume <= 0) return;
    // Set before opening, so a failed open is not retried for every tone until CloseTone clears
    // it.
    tone.tried = true;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kRate * 2;
    if (::waveOutOpen(&tone.device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        tone.device = nullptr;
    PrepareToneVoice(tone.voice, kRate);
}

void StartTone(Win32Tone& tone, int tone_hz, double sound_s) {
    PrepareTone(tone);
    if (tone.device == nullptr) return;
    // The device may still be reading samples, so it must let go before the vector is resized
    // below.
    Release(tone);
    StartToneVoice(tone.voice, kRate, tone_hz, sound_s, tone.volume);
    // A sound of 0.5 s takes (0.5 + 0.01) * 48000 = 24480 samples; a zero or negative one still
    // gets the 480 of the tail.
    const int count = static_cast<int>(std::ceil((std::max(sound_s, 0.0) + kTail_s) * kRate));
    std::vector<float> wave(static_cast<size_t>(count));
    FillToneSamples(tone.voice, wave.data(), count);
    tone.samples.resize(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        tone.samples[i] = static_cast<int16_t>(std::clamp(wave[i], -1.0f, 1.0f) * 32767);
    tone.header.lpData = reinterpret_cast<LPSTR>(tone.samples.data());
    tone.header.dwBufferLength = static_cast<DWORD>(tone.samples.size() * sizeof(int16_t));
    if (::waveOutPrepareHeader(tone.device, &tone.header, sizeof tone.header) == MMSYSERR_NOERROR)
        ::waveOutWrite(tone.device, &tone.header, sizeof tone.header);
}

void CloseTone(Win32Tone& tone) {
    if (tone.device != nullptr) {
        Release(tone);
        ::waveOutClose(tone.device);
    }
    tone.device = nullptr;
    tone.tried = false;
}

} // namespace mv
