#pragma once
// Wave capture and playback devices, shaped after the multimedia library's
// waveIn and waveOut calls, on SDL2 audio devices. A device is opened in
// one PCM format; SDL converts when the hardware has another, so every
// device offers 11025-Hz mono 16-bit sound. Buffers are queued with
// headers and marked done when recorded or played; the device volume is a
// software gain on what is played. Nothing here calls back: callers poll
// the headers' done flag.
#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/mmtimer/mmtimer.h"

constexpr MMRESULT MMSYSERR_NOERROR = 0, MMSYSERR_ERROR = 1, MMSYSERR_BADDEVICEID = 2, MMSYSERR_INVALHANDLE = 5,
                   MMSYSERR_INVALPARAM = 11, WAVERR_BADFORMAT = 32, WAVERR_STILLPLAYING = 33, WAVERR_UNPREPARED = 34;
constexpr WORD WAVE_FORMAT_PCM = 1;
// Capability bits: 11.025 kHz mono 16-bit, and the 44.1 kHz formats.
constexpr DWORD WAVE_FORMAT_1M16 = 0x4, WAVE_FORMAT_4M08 = 0x100, WAVE_FORMAT_4S08 = 0x200, WAVE_FORMAT_4M16 = 0x400,
                WAVE_FORMAT_4S16 = 0x800;
constexpr DWORD WHDR_DONE = 0x1, WHDR_PREPARED = 0x2, WHDR_INQUEUE = 0x10;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

struct WAVEHDR {
  char* lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD dwFlags;
  std::uint64_t mark;  // the device's own: where the buffer ends in its stream
};

// One capability record for input and output devices alike.
struct WAVECAPS {
  char szPname[32];
  DWORD dwFormats;
  WORD wChannels;
};
using WAVEINCAPS = WAVECAPS;
using WAVEOUTCAPS = WAVECAPS;

struct WaveDevice;
using HWAVEIN = WaveDevice*;
using HWAVEOUT = WaveDevice*;

UINT waveInGetNumDevs();
MMRESULT waveInGetDevCaps(UINT device, WAVEINCAPS* caps);
MMRESULT waveInOpen(HWAVEIN* handle, UINT device, const WAVEFORMATEX* format);
MMRESULT waveInClose(HWAVEIN handle);
MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header);
MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header);
// WAVERR_STILLPLAYING while the header is still queued and not filled.
MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header);
MMRESULT waveInStart(HWAVEIN handle);
MMRESULT waveInStop(HWAVEIN handle);
// Stops and marks every queued buffer done.
MMRESULT waveInReset(HWAVEIN handle);
// The bytes recorded so far; also hands what the device has captured to
// the queued buffers, so that their done flags are current.
MMRESULT waveInGetPosition(HWAVEIN handle, std::uint64_t* bytes);

// waveOutGetNumDevs is in waveout.h.
MMRESULT waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps);
MMRESULT waveOutOpen(HWAVEOUT* handle, UINT device, const WAVEFORMATEX* format);
MMRESULT waveOutClose(HWAVEOUT handle);
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header);
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header);
// WAVERR_STILLPLAYING while the header's buffer has not finished playing.
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header);
MMRESULT waveOutReset(HWAVEOUT handle);
// Low word left, high word right, 0xFFFF full; applied as a gain.
MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume);
