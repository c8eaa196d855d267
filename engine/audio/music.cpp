// The music player: song list, exclusions, the waiting and fading states,
// levels and ducking.
#include "engine/audio/music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/matchview.h"
#include "engine/audio/tuning.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/vectorui/runtime/kelruntime.h"

namespace {

// In milliseconds: the ramp length that MUSIC_fadeOut and MUSIC_cancelMenuMusic hand to the
// stream.
constexpr int kFadeMs = 750;
// Counted in MUSIC_update calls, not milliseconds, since each call takes at most one off the
// countdown.
constexpr std::int32_t kWaitFrames = 200, kLongWaitFrames = 300;
// Songs per settings value, one bit each: song 65 is bit 5 of SONG_GROUP2.
constexpr int kSongsPerGroup = 30;

bool MusicOn() { return g_musicOn && g_music; }

void SetStreamVolume(int volume, int rampMs) {
  ASTRM_setVolume(volume, &g_music->stream, rampMs);
}

// A song or chant name from a data file names a file inside the audio
// folder: no folder part, no parent reference, nothing absolute.
bool SafeStem(const char* name) {
  // The empty name that MUSIC_songName returns for a bad index is refused here, so MUSIC_songPath
  // needs no range check.
  if (!name || !name[0]) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  return std::strstr(name, "..") == nullptr;
}

}  // namespace

bool AUDIO_isSafeFileStem(const char* name) { return SafeStem(name); }

// Copies whole records only and drops a partial one at the end: 250 bytes of 100-byte records give
// a count of 2. The caller owns the result and releases it with std::free. Without a full record
// or memory it returns null with a count of 0.
std::uint8_t* AUDIO_copyRecords(const std::uint8_t* data, std::size_t size, std::size_t recordBytes,
                                std::int32_t* count) {
  *count = 0;
  const std::size_t n = data && recordBytes ? size / recordBytes : 0;
  if (!n) return nullptr;
  auto* copy = static_cast<std::uint8_t*>(std::malloc(n * recordBytes));
  if (!copy) return nullptr;
  std::memcpy(copy, data, n * recordBytes);
  *count = std::int32_t(n);
  return copy;
}

AudioStream* MUSIC_sharedStream() { return g_music ? &g_music->stream : nullptr; }

void MUSIC_setSongList(const std::uint8_t* data, std::size_t size) {
  if (!g_music) return;
  // The old list goes before the copy is made, so data must not point into it.
  std::free(g_music->songs);
  g_music->songs = AUDIO_copyRecords(data, size, MUSIC_SONG_RECORD_BYTES, &g_music->songCount);
}

void MUSIC_loadSongList() {
  std::uint32_t size = 0;
  void* data = AUDIO_loadBankMember("songlist.bin", 0, &size);
  // The list keeps its own copy, so the loaded member can be freed right after. A failed load
  // leaves an empty list.
  MUSIC_setSongList(static_cast<const std::uint8_t*>(data), data ? size : 0);
  if (data) SHELL_freeFile(data);
}

// The result points into the song list and is valid only until MUSIC_setSongList or MUSIC_destroy
// frees it.
const char* MUSIC_songName(std::int32_t n) {
  if (!g_music || n < 0 || n >= g_music->songCount) return "";
  const char* name = reinterpret_cast<const char*>(g_music->songs + std::size_t(n) * MUSIC_SONG_RECORD_BYTES +
                                                   MUSIC_SONG_NAME_OFFSET);
  // Only within the record: a name without its zero there is no name.
  if (!std::memchr(name, 0, MUSIC_SONG_RECORD_BYTES - MUSIC_SONG_NAME_OFFSET)) return "";
  return name;
}

bool MUSIC_songPath(std::int32_t n, char* out, std::size_t size) {
  const char* name = MUSIC_songName(n);
  if (!SafeStem(name)) return false;
  char file[160];
  const int m = std::snprintf(file, sizeof file, "%s.sng", name);
  // snprintf returns the length it needed, so a name that was cut short is refused instead of
  // opening some other file.
  if (m < 0 || std::size_t(m) >= sizeof file) return false;
  return AUDIO_audioPath(out, size, file);
}

bool MUSIC_isSongEnabled(std::int32_t n) {
  if (!g_music || n < 0 || n >= g_music->songCount) return false;
  char key[40];
  std::snprintf(key, sizeof key, "OPTIONS/SONG_GROUP%d", int(n / kSongsPerGroup));
  const std::uint32_t bits = std::uint32_t(Settings::Instance().GetInt(key));
  // A set bit means the song is excluded, so a group value of 0 enables all its songs.
  return !(bits & (1u << (n % kSongsPerGroup)));
}

std::int32_t MUSIC_countEnabled() {
  std::int32_t count = 0;
  for (std::int32_t n = 0; g_music && n < g_music->songCount; ++n) count += MUSIC_isSongEnabled(n);
  return count;
}

bool MUSIC_anyEnabled() { return MUSIC_countEnabled() > 0; }

std::int32_t MUSIC_pickSong() {
  if (!g_music || g_music->songCount == 0) return -1;
  const std::int32_t enabled = MUSIC_countEnabled();
  // Without this exit the draw below would never end.
  if (enabled == 0) return -1;
  for (;;) {
    // The audio's own generator: how many songs are drawn depends on the
    // user's settings, which must not move the match's sequence.
    const std::int32_t r = std::int32_t(AUDIO_random() % std::uint32_t(g_music->songCount));
    if (!MUSIC_isSongEnabled(r)) continue;
    // A repeat is barred only when there is another choice. With one song enabled, that song is
    // drawn again and again.
    if (enabled >= 2 && r == g_music->previous) continue;
    return r;
  }
}

// Works in percent: volume 100, menu level 80 and gain 0.5 give 4000 / 100 = 40. The result is
// held to 0..127.
int MUSIC_streamVolume(std::int32_t volume) {
  if (!g_music) return 0;
  const std::int64_t scaled =
      std::int64_t(float(volume) * float(g_audioTuning.SOUNDTRACK_MISC_MUSIC_MENU) * g_music->gain) / 100;
  return int(scaled > 127 ? 127 : (scaled < 0 ? 0 : scaled));
}

void MUSIC_applyVolume(std::int32_t volume, int rampMs) {
  if (!MusicOn()) return;
  // A new level during a fade would replace the ramp to zero, and MUSIC_update waits for that zero
  // to stop the song.
  if (!g_music->playing || g_music->state == MUSIC_FADING || g_music->state == MUSIC_FADING_THEN_NEXT) return;
  SetStreamVolume(MUSIC_streamVolume(volume), rampMs);
}

// True means the song was accepted, even if its file could not be started. The state is not
// changed on success: it stays MUSIC_WAITING while the song plays, which is how MUSIC_update comes
// to draw the next one when the stream runs dry.
bool MUSIC_playSong(std::int32_t n) {
  if (!MusicOn() || !MUSIC_isSongEnabled(n)) return false;
  g_music->current = n;
  // Must be set before MUSIC_applyVolume, which does nothing while playing is false.
  g_music->playing = true;
  MUSIC_applyVolume(g_music->volume, 0);
  char path[521];
  // A refused or missing file leaves the stream empty; the player then
  // waits out a countdown rather than drawing again every frame.
  if (!MUSIC_songPath(n, path, sizeof path) || ASTRM_playFile(path, &g_music->stream, 0) < 0)
    MUSIC_scheduleWithDelay(false);
  else if (ASTRM_getVolume(&g_music->stream) > 0)
    // The front end's scripts learn that a song is heard (kind 412, value 2).
    KelPostKey(MUSIC_SONG_HEARD_EVENT, 0, 2);
  return true;
}

void MUSIC_duck(int rampMs, float gain) {
  if (!MusicOn()) return;
  // Kept even when no level is applied now, so the next song starts at the ducked level.
  g_music->gain = gain;
  if (g_music->state != MUSIC_FADING) MUSIC_applyVolume(g_music->volume, rampMs);
}

void MUSIC_unduck(int rampMs) { MUSIC_duck(rampMs, 1.0f); }

void MUSIC_onSpeech(bool started) {
  if (!MusicOn()) return;
  MUSIC_duck(g_audioTuning.SOUNDTRACK_BE_DUCKER_RAMP_TIME, started ? g_audioTuning.SOUNDTRACK_BE_DUCKER : 1.0f);
}

void MUSIC_stopNow() {
  if (!g_music) return;
  if (!ASTRM_isEmpty(&g_music->stream)) ASTRM_stop(&g_music->stream);
  // An idle player stays idle, and MUSIC_scheduleNext ignores it in that state.
  if (g_music->state != MUSIC_IDLE) g_music->state = MUSIC_STOPPED;
  g_music->previous = g_music->current;
  g_music->playing = false;
}

// Only starts the ramp; MUSIC_update stops the song once the stream's volume reads 0. Called
// during MUSIC_FADING_THEN_NEXT, it drops the song that was to follow.
void MUSIC_fadeOut() {
  if (!MusicOn() || g_music->state == MUSIC_FADING) return;
  SetStreamVolume(0, kFadeMs);
  g_music->state = MUSIC_FADING;
}

void MUSIC_cancelMenuMusic() {
  if (!MusicOn()) return;
  g_music->menuWanted = false;
  if (g_music->state != MUSIC_FADING) {
    SetStreamVolume(0, kFadeMs);
    g_music->state = MUSIC_FADING;
  }
}

void MUSIC_startWaitingIfWanted() {
  if (!MusicOn()) return;
  const AudioMatchView& v = AUDIO_matchView();
  if (!(g_music->menuWanted || (v.matchFlags & 0x10) || v.playState == 14)) return;
  // A player already waiting may have a song running, which is left to play on; only the countdown
  // starts afresh.
  if (g_music->state != MUSIC_WAITING) ASTRM_stop(&g_music->stream);
  g_music->state = MUSIC_WAITING;
  g_music->countdown = kWaitFrames;
}

void MUSIC_scheduleWithDelay(bool longDelay) {
  if (!g_music) return;
  g_music->countdown = longDelay ? kLongWaitFrames : kWaitFrames;
  g_music->state = MUSIC_WAITING;
}

// The countdown is left as it is. A running fade is allowed to finish first, and MUSIC_update then
// moves on to waiting.
void MUSIC_scheduleNext() {
  if (!g_music) return;
  if (g_music->state == MUSIC_IDLE || g_music->state == MUSIC_FADING_THEN_NEXT) return;
  g_music->state = g_music->state == MUSIC_FADING ? MUSIC_FADING_THEN_NEXT : MUSIC_WAITING;
}

bool MUSIC_isPlaying() { return g_music && g_music->playing; }

// ---- the front's operations ---------------------------------------------------------

void MUSIC_init() {
  Settings::Instance().BindInt("MUSIC", &g_musicOn);
  if (!MusicOn()) return;
  g_music->state = MUSIC_IDLE;
  if (!ASTRM_isOpen(&g_music->stream))
    ASTRM_open(&g_music->stream, g_audioTuning.STREAM_MAXREQUESTS_SHARED, g_audioTuning.STREAM_MAXCHUNKS_SHARED,
               std::size_t(g_audioTuning.STREAM_SIZE_SHARED > 0 ? g_audioTuning.STREAM_SIZE_SHARED : 0));
  g_music->menuWanted = false;
  g_music->playing = false;
  g_music->countdown = 0;
  MUSIC_loadSongList();
}

void MUSIC_destroy() {
  // Tests g_music rather than MusicOn(), so the stream and list are released even when music is
  // switched off.
  if (!g_music) return;
  MUSIC_stopNow();
  ASTRM_close(&g_music->stream);
  std::free(g_music->songs);
  g_music->songs = nullptr;
  g_music->songCount = 0;
}

void MUSIC_update(bool frontEnd) {
  if (!MusicOn()) return;
  MusicPlayer& m = *g_music;
  const bool silent = ASTRM_getVolume(&m.stream) == 0;
  if (!frontEnd) {
    if (m.state == MUSIC_FADING) {
      if (silent) MUSIC_stopNow();
    } else if (m.state == MUSIC_WAITING) {
      if (m.countdown > 0) {
        --m.countdown;
      } else if (ASTRM_isAlmostIdle(&m.stream)) {
        // Recorded before the draw, so that MUSIC_pickSong can avoid the song just played.
        m.previous = m.current;
        const std::int32_t n = MUSIC_pickSong();
        if (n >= 0) MUSIC_playSong(n);
      }
    }
    return;
  }
  if ((m.state == MUSIC_FADING || m.state == MUSIC_FADING_THEN_NEXT) && silent) {
    // Read before MUSIC_stopNow, which overwrites the state with MUSIC_STOPPED.
    const bool next = m.state == MUSIC_FADING_THEN_NEXT;
    MUSIC_stopNow();
    if (next) {
      m.state = MUSIC_WAITING;
    }
  }
  // Here the countdown runs in every state, whereas outside the front end it runs only while
  // waiting.
  if (m.countdown > 0) {
    --m.countdown;
  } else if (m.state == MUSIC_WAITING && ASTRM_isAlmostIdle(&m.stream)) {
    m.previous = m.current;
    if (MUSIC_anyEnabled()) {
      const std::int32_t n = MUSIC_pickSong();
      if (n >= 0) MUSIC_playSong(n);
    }
  }
}

void MUSIC_stopSong() { MUSIC_stopNow(); }
void MUSIC_fadeSong(int) { MUSIC_fadeOut(); }

void MUSIC_setVolume(std::int32_t value) {
  if (!g_music) return;
  g_music->volume = value;
  MUSIC_applyVolume(value, 0);
  // Leaves out the ducking gain, and is updated even while music is off.
  g_music->loopLevel = std::int32_t(std::int64_t(value) * g_audioTuning.SOUNDTRACK_MISC_MUSIC_MENU * 256 / 100);
}

void MUSIC_requestMenuMusic(bool on) {
  if (!MusicOn()) return;
  if (!on) {
    MUSIC_cancelMenuMusic();
    return;
  }
  // Ends the fade at once, so the old song does not linger at a falling volume under the new wait.
  if (g_music->state == MUSIC_FADING) MUSIC_stopNow();
  g_music->menuWanted = true;
  g_music->countdown = kWaitFrames;
  g_music->state = MUSIC_WAITING;
}

void MUSIC_suspend() {
  // The comparison relies on the order of the state values: those after MUSIC_STOPPED count as
  // active.
  if (g_music && g_music->state > MUSIC_STOPPED && ASTRM_isOpen(&g_music->stream)) ASTRM_freeze(&g_music->stream);
}

void MUSIC_restore() {
  if (g_music && g_music->state > MUSIC_STOPPED) ASTRM_unfreeze(&g_music->stream);
}
