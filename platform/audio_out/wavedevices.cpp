// Wave devices over SDL2's queued audio (no callbacks): capture dequeues
// into the queued headers in order, playback queues each written buffer
// and counts a header done once SDL's queue has drained past its end.
#include "platform/audio_out/wavedevices.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>

#include "platform/audio_out/waveout.h"

struct WaveDevice {
  SDL_AudioDeviceID id = 0;
  bool capture = false;
  std::deque<WAVEHDR*> queue;  // capture: headers waiting to be filled
  std::uint64_t queued = 0;    // playback: bytes handed to SDL so far; capture: recorded
  std::uint64_t gain = 0x10000;
};

namespace {

bool Audio() { return SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

int Count(bool capture) {
  if (!Audio()) return 0;
  const int n = SDL_GetNumAudioDevices(capture ? 1 : 0);
  return n < 0 ? 1 : n;  // a driver that cannot list still opens a default device
}

MMRESULT Caps(bool capture, UINT device, WAVECAPS* caps) {
  if (!caps) return MMSYSERR_INVALPARAM;
  if (int(device) >= Count(capture)) return MMSYSERR_BADDEVICEID;
  const char* name = SDL_GetAudioDeviceName(int(device), capture ? 1 : 0);
  std::snprintf(caps->szPname, sizeof caps->szPname, "%s", name ? name : (capture ? "Default input" : "Default output"));
  // SDL converts to whatever the hardware takes.
  caps->dwFormats = WAVE_FORMAT_1M16 | WAVE_FORMAT_4M08 | WAVE_FORMAT_4S08 | WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;
  caps->wChannels = 2;
  return MMSYSERR_NOERROR;
}

MMRESULT Open(bool capture, WaveDevice** handle, UINT device, const WAVEFORMATEX* f) {
  if (!handle || !f) return MMSYSERR_INVALPARAM;
  *handle = nullptr;
  if (f->wFormatTag != WAVE_FORMAT_PCM || f->wBitsPerSample != 16 || f->nChannels < 1 || f->nChannels > 2)
    return WAVERR_BADFORMAT;
  if (int(device) >= Count(capture)) return MMSYSERR_BADDEVICEID;
  SDL_AudioSpec want{};
  want.freq = int(f->nSamplesPerSec);
  want.format = AUDIO_S16SYS;
  want.channels = std::uint8_t(f->nChannels);
  want.samples = 512;
  const int listed = SDL_GetNumAudioDevices(capture ? 1 : 0);
  const char* name = listed > 0 ? SDL_GetAudioDeviceName(int(device), capture ? 1 : 0) : nullptr;
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, capture ? 1 : 0, &want, nullptr, 0);
  if (id == 0) return MMSYSERR_ERROR;
  WaveDevice* d = new (std::nothrow) WaveDevice;
  if (!d) {
    SDL_CloseAudioDevice(id);
    return MMSYSERR_ERROR;
  }
  d->id = id;
  d->capture = capture;
  if (!capture) SDL_PauseAudioDevice(id, 0);
  *handle = d;
  return MMSYSERR_NOERROR;
}

MMRESULT Close(WaveDevice* d) {
  if (!d) return MMSYSERR_INVALHANDLE;
  SDL_CloseAudioDevice(d->id);
  delete d;
  return MMSYSERR_NOERROR;
}

MMRESULT Prepare(WaveDevice* d, WAVEHDR* h) {
  if (!d || !h) return MMSYSERR_INVALHANDLE;
  h->dwFlags = WHDR_PREPARED | WHDR_DONE;
  h->dwBytesRecorded = 0;
  h->mark = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT Unprepare(WaveDevice* d, WAVEHDR* h) {
  if (!d || !h) return MMSYSERR_INVALHANDLE;
  if ((h->dwFlags & WHDR_INQUEUE) && !(h->dwFlags & WHDR_DONE)) return WAVERR_STILLPLAYING;
  d->queue.erase(std::remove(d->queue.begin(), d->queue.end(), h), d->queue.end());
  h->dwFlags = 0;
  return MMSYSERR_NOERROR;
}

// Capture: what SDL has recorded goes into the oldest waiting headers.
void Fill(WaveDevice* d) {
  while (!d->queue.empty()) {
    WAVEHDR* h = d->queue.front();
    const Uint32 got = SDL_DequeueAudio(d->id, h->lpData + h->dwBytesRecorded, h->dwBufferLength - h->dwBytesRecorded);
    h->dwBytesRecorded += got;
    d->queued += got;
    if (h->dwBytesRecorded < h->dwBufferLength) return;
    h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    d->queue.pop_front();
  }
}

// Playback: a header is done once SDL has taken everything queued up to its end.
bool Played(const WaveDevice* d, const WAVEHDR* h) {
  const std::uint64_t waiting = SDL_GetQueuedAudioSize(d->id);
  return d->queued - waiting >= h->mark;
}

}  // namespace

UINT waveInGetNumDevs() { return UINT(Count(true)); }
MMRESULT waveInGetDevCaps(UINT device, WAVEINCAPS* caps) { return Caps(true, device, caps); }
MMRESULT waveInOpen(HWAVEIN* handle, UINT device, const WAVEFORMATEX* format) { return Open(true, handle, device, format); }
MMRESULT waveInClose(HWAVEIN h) { return Close(h); }
MMRESULT waveInPrepareHeader(HWAVEIN h, WAVEHDR* header) { return Prepare(h, header); }
MMRESULT waveInUnprepareHeader(HWAVEIN h, WAVEHDR* header) { return Unprepare(h, header); }

MMRESULT waveInAddBuffer(HWAVEIN d, WAVEHDR* h) {
  if (!d || !h) return MMSYSERR_INVALHANDLE;
  if (!(h->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  Fill(d);
  if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  h->dwBytesRecorded = 0;
  d->queue.push_back(h);
  Fill(d);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInGetPosition(HWAVEIN d, std::uint64_t* bytes) {
  if (!d) return MMSYSERR_INVALHANDLE;
  Fill(d);
  if (bytes) *bytes = d->queued;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInStart(HWAVEIN d) {
  if (!d) return MMSYSERR_INVALHANDLE;
  SDL_PauseAudioDevice(d->id, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInStop(HWAVEIN d) {
  if (!d) return MMSYSERR_INVALHANDLE;
  SDL_PauseAudioDevice(d->id, 1);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInReset(HWAVEIN d) {
  if (!d) return MMSYSERR_INVALHANDLE;
  SDL_PauseAudioDevice(d->id, 1);
  SDL_ClearQueuedAudio(d->id);
  for (WAVEHDR* h : d->queue) h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  d->queue.clear();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps) { return Caps(false, device, caps); }
MMRESULT waveOutOpen(HWAVEOUT* handle, UINT device, const WAVEFORMATEX* format) { return Open(false, handle, device, format); }
MMRESULT waveOutClose(HWAVEOUT h) { return Close(h); }
MMRESULT waveOutPrepareHeader(HWAVEOUT h, WAVEHDR* header) { return Prepare(h, header); }
MMRESULT waveOutUnprepareHeader(HWAVEOUT d, WAVEHDR* h) {
  if (d && h && (h->dwFlags & WHDR_INQUEUE) && Played(d, h)) h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  return Unprepare(d, h);
}

MMRESULT waveOutWrite(HWAVEOUT d, WAVEHDR* h) {
  if (!d || !h) return MMSYSERR_INVALHANDLE;
  if (!(h->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if ((h->dwFlags & WHDR_INQUEUE) && !Played(d, h)) return WAVERR_STILLPLAYING;
  const int n = int(h->dwBufferLength / 2);
  std::int16_t scaled[4096];
  const std::int16_t* samples = reinterpret_cast<const std::int16_t*>(h->lpData);
  for (int at = 0; at < n; at += 4096) {
    const int part = std::min(4096, n - at);
    for (int i = 0; i < part; ++i) scaled[i] = std::int16_t((std::int64_t(samples[at + i]) * std::int64_t(d->gain)) >> 16);
    if (SDL_QueueAudio(d->id, scaled, Uint32(part * 2)) != 0) return MMSYSERR_ERROR;
  }
  d->queued += std::uint64_t(n) * 2;
  h->mark = d->queued;
  h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT d) {
  if (!d) return MMSYSERR_INVALHANDLE;
  // What was cleared counts as played, so every written header is done.
  SDL_ClearQueuedAudio(d->id);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT d, DWORD volume) {
  if (!d) return MMSYSERR_INVALHANDLE;
  d->gain = std::uint64_t(volume & 0xFFFF) * 0x10000 / 0xFFFF;
  return MMSYSERR_NOERROR;
}
