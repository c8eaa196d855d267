#pragma once
// The music player: the songs of "songlist.bin" one after another in random
// order on the shared stream, started through the waiting state, with the
// user's exclusions ("OPTIONS/SONG_GROUP%d"), the music level and ducking
// while commentary speaks. The chant player borrows the same stream.
#include <cstddef>
#include <cstdint>

// The vector-UI event the player posts when a song starts audibly.
constexpr int MUSIC_SONG_HEARD_EVENT = 412;

#include "engine/audio/astrm.h"

enum : std::int32_t {
  MUSIC_IDLE = 0,
  MUSIC_STOPPED = 1,
  MUSIC_FADING = 3,
  MUSIC_FADING_THEN_NEXT = 4,
  MUSIC_WAITING = 5,
};
constexpr int MUSIC_SONG_RECORD_BYTES = 140;
constexpr int MUSIC_SONG_NAME_OFFSET = 4;

struct MusicPlayer {
  AudioStream stream;
  std::uint8_t* songs;  // the loaded "songlist.bin", owned
  std::int32_t songCount;
  std::int32_t state;
  std::int32_t volume;  // the option value 0..100
  std::int32_t loopLevel;
  float gain;
  std::int32_t current, previous;
  bool menuWanted;
  std::int32_t countdown;  // frames
  bool playing;            // a song holds the shared stream
};

// The shared stream: the music player's, lent to the away chants.
AudioStream* MUSIC_sharedStream();

void MUSIC_loadSongList();
// Takes a copy of a song list's bytes (tests and tools).
void MUSIC_setSongList(const std::uint8_t* data, std::size_t size);
// The song's file stem (empty for an index out of range or a name without
// its zero within the record).
const char* MUSIC_songName(std::int32_t n);
// The song's path in the audio folder; false when the name is refused (a
// path separator, "..", an absolute name) or the path does not fit.
bool MUSIC_songPath(std::int32_t n, char* out, std::size_t size);
bool MUSIC_isSongEnabled(std::int32_t n);
bool MUSIC_anyEnabled();
std::int32_t MUSIC_countEnabled();
std::int32_t MUSIC_pickSong();
bool MUSIC_playSong(std::int32_t n);
// The stream volume of a music volume with the present gain.
int MUSIC_streamVolume(std::int32_t volume);
void MUSIC_applyVolume(std::int32_t volume, int rampMs);
void MUSIC_duck(int rampMs, float gain);
void MUSIC_unduck(int rampMs);
void MUSIC_onSpeech(bool started);
void MUSIC_stopNow();
void MUSIC_fadeOut();
void MUSIC_cancelMenuMusic();
void MUSIC_startWaitingIfWanted();
void MUSIC_scheduleWithDelay(bool longDelay);
void MUSIC_scheduleNext();
bool MUSIC_isPlaying();
