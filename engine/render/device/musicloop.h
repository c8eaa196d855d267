#pragma once
// The highlight movie's sound track: the music sample repeated to the length
// of the recorded movie, the chant mixed into it, its end faded out, handed
// to the movie library's "AddAudioSamples" as signed 16-bit samples.
#include <cstddef>
#include <cstdint>

#include "platform/library/library.h"

// The movie library's export: (samples, channels, sample frames, rate).
using MOVIE_AudioEntry = int (*)(const short* samples, int channels, int sampleFrames, int sampleRate);

// The fields of the movie-recording driver's state that the sound track
// reads. The music's format comes from its WAV image header (channels at
// byte 22, rate at 24, bits per sample at 34); the chant's sample data are
// taken to be in the music's format.
struct MOVIE_MusicTrack {
    std::int32_t recordedFrames = 0;
    std::int32_t frameRate = 30;
    const std::uint8_t* musicImage = nullptr;  // the whole WAV file image
    std::size_t musicImageSize = 0;
    const std::uint8_t* musicData = nullptr;  // first byte of its samples
    std::int32_t musicLength = 0;              // bytes; 0 without music
    const std::uint8_t* chantData = nullptr;  // null without chant
    std::int32_t chantLength = 0;
    MOVIE_AudioEntry audioEntry = nullptr;  // null when the library lacks it
};

// Length of the music loop's fade-out, in bytes of the music's samples.
constexpr std::uint32_t MOVIE_FADE_BYTES = 0x40000;
// Music shorter than this (seconds) gives the movie no sound track.
constexpr float MOVIE_MIN_MUSIC_SECONDS = 2.0f;

// Builds the track and hands it to the audio entry (when there is one).
// False without a track: music shorter than 2 s, a header with no channels,
// no rate or a sample width other than 8 or 16 bits, music data outside the
// image, no frame rate, or a track too large to allocate.
bool MOVIE_buildMusicLoop(const MOVIE_MusicTrack& track);

// "AddAudioSamples" of a loaded movie library; null when it is not exported.
MOVIE_AudioEntry MOVIE_bindAudioEntry(HMODULE library);
