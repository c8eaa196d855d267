// The chant player: table, category lists, the two voices, levels,
// ducking, filter ramps, azimuths and the play operations.
#include "engine/audio/chants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/audio/music.h"
#include "engine/audio/tuning.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"

namespace {

// The most ids kept for one squad; CHANT_setSquads drops those past it.
constexpr int kSquadMax = 32;
// Copies of both squads' ids, home at 0 and away at 1. They live outside ChantPlayer, so setting
// the squads needs no player, and CHANT_reset leaves them as they are.
std::int32_t g_squads[2][kSquadMax];
int g_squadCounts[2] = {0, 0};

// The setting must be exactly 1, so a value such as 2 counts as off. The pointer test lets callers
// use g_chants without a check of their own.
bool ChantsOn() { return g_chantsOn == 1 && g_chants; }

// Makes no range check: i must be from 0 to entryCount - 1. A record holds the id in bytes 0 to 3,
// the kind in 4 and 5, the category in 6 and 7 and the name in 8 to 19.
const std::uint8_t* Record(std::int32_t i) { return g_chants->table + std::size_t(i) * CHANT_RECORD_BYTES; }

std::int32_t ReadI32(const std::uint8_t* p) {
  // Read byte by byte, low byte first, so the record needs no alignment. The unsigned casts keep
  // the top byte from being shifted into the sign bit of an int.
  return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24);
}

// The away voice is borrowed from the music player and may be null, so callers test it, as well as
// CHANT_musicHoldsShared where the music must not be disturbed.
AudioStream* Away() { return MUSIC_sharedStream(); }

// Both levels work as percentages and the result is kept within 0 to 127. For level 100, voice
// level 80 and duck 0.5, the product is 4000 and the result 40.
int Level(std::int32_t level, std::int32_t voiceLevel, float duck) {
  const std::int32_t v = std::int32_t(float(level) * float(voiceLevel) * duck) / 100;
  return v > 127 ? 127 : (v < 0 ? 0 : v);
}

std::uint32_t Draw() { return AUDIO_random(); }

// Sets level, filters and azimuth before asking the stream for the file. A refused path leaves
// those settings changed but starts nothing, and the caller is not told. The ordinary flag makes a
// difference only for category 16, which then uses the plain anthem level.
void PlayOnVoice(int side, int category, std::int32_t index, bool ordinary) {
  ChantPlayer& c = *g_chants;
  char path[521];
  const bool havePath = CHANT_path(index, path, sizeof path);
  const bool special = category == 6 || category == 16;
  if (side == 0) {
    // An ordinary category 16 chant takes the anthem level without the boost, even while
    // introBoost is set. Other chants take the boosted anthem level during the intro and baseHome
    // after it.
    const std::int32_t level =
        ordinary && category == 16 ? c.baseAnthem : (c.introBoost ? CHANT_boosted(c.baseAnthem) : c.baseHome);
    CHANT_setHomeLevel(level, 0);
    // A ramp of 0 ms still takes one tick, so the filter changes at the next CHANT_updateRamps and
    // not here.
    if (c.nisFilter) CHANT_setRamp(&c.homeLowPass, g_audioTuning.CHANTS_NIS_LOW_PASS, 0);
    // A negative tuning value means that the voice is not turned. Categories 6 and 16 are never
    // turned here.
    if (g_audioTuning.CHANTS_HOME_AZIMUTH >= 0 && !special) CHANT_setHomeAzimuth(float(g_audioTuning.CHANTS_HOME_AZIMUTH));
    if (havePath) ASTRM_playFile(path, &c.homeVoice, 0);
  } else {
    CHANT_setAwayLevel(ordinary && category == 16 ? c.baseAnthem : c.baseAway, 0);
    if (c.nisFilter) CHANT_setRamp(&c.awayLowPass, g_audioTuning.CHANTS_NIS_LOW_PASS, 0);
    // Only an away crowd that is not balanced gets the high-pass, and categories 6 and 16 go
    // without it.
    if (!g_matchAudioSetup.balancedCrowd && !special)
      CHANT_setRamp(&c.awayHighPass, g_audioTuning.CHANTS_AWAY_HIGH_PASS, 0);
    if (g_audioTuning.CHANTS_AWAY_AZIMUTH >= 0 && !special) CHANT_setAwayAzimuth(float(g_audioTuning.CHANTS_AWAY_AZIMUTH));
    if (havePath && Away()) ASTRM_playFile(path, Away(), 0);
    // A new away chant restarts its age and clears drownDone, which CHANT_reset sets to true while
    // there is no chant to drown.
    c.awayChantAge = 0;
    c.drownDone = false;
  }
}

void ApplyRamp(const ChantRamp& r, AudioStream* s, bool lowPass) {
  // A missing or closed stream is skipped, but the ramp's own numbers still move on in StepRamp.
  if (!s || !ASTRM_isOpen(s)) return;
  if (lowPass)
    ASTRM_setLowPass(s, r.current);
  else
    ASTRM_setHighPass(s, r.current);
}

void StepRamp(ChantRamp* r, AudioStream* s, bool lowPass) {
  if (r->ticksLeft <= 0) return;
  r->current += r->step;
  ApplyRamp(*r, s, lowPass);
  // The step is a whole number, so a ramp can end short of its target; the rest is then made up in
  // one more tick. From 0 to 100 in three ticks the step is 33, giving 33, 66 and 99, and a fourth
  // tick adds the last 1.
  if (--r->ticksLeft == 0 && r->current != r->target) {
    r->step = r->target - r->current;
    r->ticksLeft = 1;
  }
}

}  // namespace

// ---- table ------------------------------------------------------------------------

void CHANT_setTable(const std::uint8_t* data, std::size_t size) {
  // The player owns its copy of the table, so the old one is freed first. The category lists hold
  // record indices, so they fit a new table only once CHANT_buildLists has run again.
  if (!g_chants) return;
  std::free(g_chants->table);
  g_chants->table = AUDIO_copyRecords(data, size, CHANT_RECORD_BYTES, &g_chants->entryCount);
}

std::int32_t CHANT_entryId(std::int32_t i) { return ReadI32(Record(i)); }
std::int32_t CHANT_entryKind(std::int32_t i) { return Record(i)[4] | Record(i)[5] << 8; }
// Read as signed 16 bits, so the bytes FF FF give -1, which CHANT_buildLists skips.
std::int32_t CHANT_entryCategory(std::int32_t i) { return std::int16_t(Record(i)[6] | Record(i)[7] << 8); }
const char* CHANT_entryName(std::int32_t i) {
  const char* name = reinterpret_cast<const char*>(Record(i) + 8);
  // The search stays within the 12 name bytes, so a name without a zero there cannot be read on
  // into the next record.
  return std::memchr(name, 0, CHANT_NAME_BYTES) ? name : "";
}

bool CHANT_path(std::int32_t index, char* out, std::size_t size) {
  // Record checks no range, so a bad index has to be caught before the name is read.
  if (!g_chants || index < 0 || index >= g_chants->entryCount) return false;
  const char* name = CHANT_entryName(index);
  if (!AUDIO_isSafeFileStem(name)) return false;
  char file[64];
  const int n = std::snprintf(file, sizeof file, "chants/%s.asf", name);
  // snprintf returns the length it wanted, so a name cut short would be refused and not played
  // under a wrong path.
  return n > 0 && std::size_t(n) < sizeof file && AUDIO_audioPath(out, size, file);
}

void CHANT_setSquads(const std::int32_t* home, int homeCount, const std::int32_t* away, int awayCount) {
  const std::int32_t* ids[2] = {home, away};
  const int counts[2] = {homeCount, awayCount};
  for (int s = 0; s < 2; ++s) {
    // A null list counts as empty, a negative count as 0, and a count above 32 keeps the first 32
    // ids.
    g_squadCounts[s] = ids[s] ? (counts[s] < 0 ? 0 : (counts[s] > kSquadMax ? kSquadMax : counts[s])) : 0;
    for (int i = 0; i < g_squadCounts[s]; ++i) g_squads[s][i] = ids[s][i];
  }
}

// Walks the table in file order and relies on it: team and group records come first, and
// everything from the first record of kind 3 onwards is taken as the player section.
void CHANT_buildLists() {
  if (!g_chants) return;
  ChantPlayer& c = *g_chants;
  std::memset(c.counts, 0, sizeof c.counts);
  const MatchAudioSetupTeam* teams[2] = {&g_matchAudioSetup.home, &g_matchAudioSetup.away};
  std::int32_t group[2];
  bool marked[2][CHANT_CATEGORIES] = {};
  for (int s = 0; s < 2; ++s) {
    group[s] = teams[s]->speechLanguage;
    // Languages above 8, and teams of leagues 39 and 50, all share group 8.
    if (group[s] > 8 || teams[s]->leagueId == 39 || teams[s]->leagueId == 50) group[s] = 8;
  }
  std::int32_t i = 0;
  for (; i < c.entryCount; ++i) {
    const std::int32_t kind = CHANT_entryKind(i);
    if (kind == 3) break;
    const std::int32_t category = CHANT_entryCategory(i), id = CHANT_entryId(i);
    if (category < 0 || category >= CHANT_CATEGORIES) continue;
    for (int s = 0; s < 2; ++s) {
      const bool team = kind == 1 && id == teams[s]->dbId;
      const bool grp = kind == 2 && id == group[s];
      // Each side is tested on its own, so one record can go into both sides' lists, for example
      // when both teams have the same group.
      if (!team && !grp) continue;
      if (team) marked[s][category] = true;
      // In categories 1 and 6 a team's own chant shuts out the group chants that follow it. With a
      // team record at index 10, a group record at 40 is skipped; a group record at 5 would
      // already be in the list.
      if (grp && (category == 1 || category == 6) && marked[s][category]) continue;
      // A full list keeps its first 42 records and drops later ones.
      if (c.counts[s][category] < CHANT_LIST_MAX) c.lists[s][category][c.counts[s][category]++] = i;
    }
  }
  // Goes on from the record where the first loop stopped. The kind is no longer looked at; only a
  // match with a squad id puts a record into list 13.
  for (; i < c.entryCount; ++i) {
    const std::int32_t id = CHANT_entryId(i);
    for (int s = 0; s < 2; ++s) {
      bool found = false;
      for (int k = 0; k < g_squadCounts[s] && !found; ++k) found = g_squads[s][k] == id;
      if (found && c.counts[s][13] < CHANT_LIST_MAX) c.lists[s][13][c.counts[s][13]++] = i;
    }
  }
  // Both sides draw category 6 from the home list, so whatever the loop gathered there for the
  // away side is overwritten. The count must be copied along with the entries.
  std::memcpy(c.lists[1][6], c.lists[0][6], sizeof c.lists[0][6]);
  c.counts[1][6] = c.counts[0][6];
}

// ---- levels and voices ---------------------------------------------------------------

bool CHANT_musicHoldsShared() { return g_musicOn && MUSIC_isPlaying(); }

// Callers pass the level before ducking, since Level applies the voice level and the duck factor
// here. Passing homeLevel back in would apply both twice.
void CHANT_setHomeLevel(std::int32_t level, int rampMs) {
  if (!g_chants) return;
  g_chants->homeLevel = Level(level, g_chants->homeVoiceLevel, g_chants->duck);
  ASTRM_setVolume(g_chants->homeLevel, &g_chants->homeVoice, rampMs);
}

void CHANT_setAwayLevel(std::int32_t level, int rampMs) {
  // While the music holds the shared stream nothing is changed, so awayLevel keeps its last value
  // and the music its volume.
  if (!g_chants || CHANT_musicHoldsShared()) return;
  g_chants->awayLevel = Level(level, g_chants->awayVoiceLevel, g_chants->duck);
  if (Away()) ASTRM_setVolume(g_chants->awayLevel, Away(), rampMs);
}

void CHANT_setHomeLevelFromMusic(std::int32_t value, int rampMs) {
  if (!g_chants || !ASTRM_isOpen(&g_chants->homeVoice)) return;
  // Scales by the front-end volume instead of the voice level and the duck factor. The product is
  // taken in 64 bits so that it cannot overflow before the division.
  const std::int32_t level = std::int32_t(std::int64_t(value) * g_audioTuning.CHANTS_FE_VOLUME / 100);
  g_chants->homeLevel = level > 127 ? 127 : (level < 0 ? 0 : level);
  ASTRM_setVolume(g_chants->homeLevel, &g_chants->homeVoice, rampMs);
}

std::int32_t CHANT_boosted(std::int32_t b) {
  // Adds the boost as a percentage of the level: 100 with a boost of 25 gives 125. The result may
  // pass 127, as Level limits it later.
  return b + std::int32_t(double(b) / 100.0 * double(g_audioTuning.CHANTS_ANTHEM_BOOST));
}

void CHANT_setHomeAzimuth(float a) {
  if (!g_chants || !ASTRM_isOpen(&g_chants->homeVoice)) return;
  // Zero is a real angle. Any negative value, CHANT_NO_AZIMUTH among them, takes the turn off.
  if (a >= 0.0f)
    ASTRM_turn(&g_chants->homeVoice, int(a));
  else
    ASTRM_resetTurn(&g_chants->homeVoice);
}

void CHANT_setAwayAzimuth(float a) {
  if (!Away() || !ASTRM_isOpen(Away())) return;
  if (a >= 0.0f)
    ASTRM_turn(Away(), int(a));
  else
    ASTRM_resetTurn(Away());
}

void CHANT_clearAzimuths() {
  CHANT_setHomeAzimuth(CHANT_NO_AZIMUTH);
  CHANT_setAwayAzimuth(CHANT_NO_AZIMUTH);
}

bool CHANT_sideAllowsChants(int side) {
  // The mask keeps the index at 0 or 1 for any side. Moods 0 and 1 are the ones that keep a crowd
  // silent.
  const std::int32_t m = AUDIO_matchView().moodLevel[side & 1];
  return m != 0 && m != 1;
}

bool CHANT_voiceReady(int side) {
  if (!g_chants) return false;
  // Almost idle is enough, so the next chant can be asked for before the last one has quite ended.
  // A closed stream is never ready.
  if (side == 0) return ASTRM_isOpen(&g_chants->homeVoice) && ASTRM_isAlmostIdle(&g_chants->homeVoice);
  if (side == 1) return Away() && ASTRM_isOpen(Away()) && ASTRM_isAlmostIdle(Away());
  return false;
}

// ---- ramps -----------------------------------------------------------------------------

std::int32_t CHANT_rampTicks(int ms) {
  // A tick is 20 ms, and fractions are dropped: 250 ms gives 12 ticks. The result is at least 1,
  // because CHANT_setRamp divides by it.
  if (ms <= 0) return 1;
  const std::int32_t ticks = std::int32_t(double(ms) / 1000.0 * 50.0);
  return ticks < 1 ? 1 : ticks;
}

// Starts from the current value, so a new target given in the middle of a ramp causes no jump.
// ticksLeft must be set before the step, which is divided by it.
void CHANT_setRamp(ChantRamp* r, std::int32_t target, int ms) {
  r->target = target;
  r->ticksLeft = CHANT_rampTicks(ms);
  r->step = (target - r->current) / r->ticksLeft;
}

void CHANT_setHomeLowPassRamp(std::int32_t target, int ms) {
  if (g_chants) CHANT_setRamp(&g_chants->homeLowPass, target, ms);
}
void CHANT_setAwayLowPassRamp(std::int32_t target, int ms) {
  if (g_chants) CHANT_setRamp(&g_chants->awayLowPass, target, ms);
}

// Ramp lengths are right only if this runs 50 times a second, once for each tick counted by
// CHANT_rampTicks.
void CHANT_updateRamps() {
  if (!g_chants) return;
  ChantPlayer& c = *g_chants;
  StepRamp(&c.homeLowPass, &c.homeVoice, true);
  StepRamp(&c.awayLowPass, Away(), true);
  StepRamp(&c.homeHighPass, &c.homeVoice, false);
  StepRamp(&c.awayHighPass, Away(), false);
}

// ---- life cycle ------------------------------------------------------------------------

void CHANT_load() {
  // Comes before the ChantsOn test, which reads the bound variable.
  Settings::Instance().BindInt("CHANTS", &g_chantsOn);
  if (!ChantsOn()) return;
  ChantPlayer& c = *g_chants;
  c.fadeState = CHANT_FADE_NONE;
  std::uint32_t size = 0;
  void* data = AUDIO_loadBankMember("chants.bin", 0, &size);
  // The table is copied, so the loaded file can be freed straight after. Without the file the
  // table is set from null and size 0.
  CHANT_setTable(static_cast<const std::uint8_t*>(data), data ? size : 0);
  if (data) SHELL_freeFile(data);
  // A stream that is still open is kept. A negative size in the tuning becomes 0, as the cast to
  // size_t would turn it into a huge number.
  if (!ASTRM_isOpen(&c.homeVoice))
    ASTRM_open(&c.homeVoice, g_audioTuning.STREAM_MAXREQUESTS_HOMECHANTS, g_audioTuning.STREAM_MAXCHUNKS_HOMECHANTS,
               std::size_t(g_audioTuning.STREAM_SIZE_HOMECHANTS > 0 ? g_audioTuning.STREAM_SIZE_HOMECHANTS : 0));
  c.homeVoiceLevel = g_audioTuning.CHANTS_HOME_VOLUME;
  c.awayVoiceLevel = g_audioTuning.CHANTS_AWAY_VOLUME;
}

void CHANT_unload() {
  if (!ChantsOn()) return;
  // Stops the voices while the home stream is still open, so that its filter and azimuth can be
  // put back. The shared stream is stopped but not closed, being the music player's.
  CHANT_stopAll();
  ASTRM_close(&g_chants->homeVoice);
  CHANT_setTable(nullptr, 0);
}

// Puts the state of play back to its start but leaves the table, lists, levels, gaps and ramps
// alone; CHANT_startMatch sets up the lists, gaps and ramps itself.
void CHANT_reset() {
  if (!g_chants) return;
  ChantPlayer& c = *g_chants;
  c.duck = 1.0f;
  c.periodTicks = c.homeReadyTicks = c.awayReadyTicks = 0;
  c.paused = c.anthemSequence = c.kickoffPending = c.awayReactionPending = c.waitThenReact = false;
  c.tenDone = c.goalPending = c.oneDone = c.pendingAwayReaction = c.pendingHomeReaction = false;
  c.introBoost = c.nisFilter = false;
  c.drownDone = true;
  c.awayStopCountdown = 0;
  c.motivationalState = c.lateLeadState = c.narrowLeadState = c.derbyState = c.foulPending = 0;
  // -1 stands for no side, as 0 is the home side.
  c.specialSide = -1;
  c.goalSide = -1;
  c.goalPlayerId = 0;
  // With 15 here, the first CHANT_playGeneral tries category 0 first.
  c.alternation = 15;
  c.fadeState = CHANT_FADE_NONE;
}

void CHANT_startMatch() {
  if (!ChantsOn()) return;
  ChantPlayer& c = *g_chants;
  if (Settings::Instance().GetInt("PRACTICE_MODE") > 10) {
    // With every count at 0, CHANT_playCategory and CHANT_playReaction refuse each request, so the
    // rest of the setup can be left out.
    std::memset(c.counts, 0, sizeof c.counts);
    return;
  }
  const AudioTuning& t = g_audioTuning;
  c.homeGap = c.awayGap = t.CHANTS_TIME_BETWEEN_CHANTS;
  c.gapFull = t.CHANTS_TIME_BETWEEN_CHANTS;
  c.gapHalf = c.gapFull / 2;
  const bool balanced = g_matchAudioSetup.balancedCrowd != 0;
  // A balanced crowd splits the chances evenly and gives the away voice the home volume.
  c.homePercentage = balanced ? 50 : t.CHANTS_HOME_PERCENTAGE;
  c.drownPercentage = balanced ? 50 : t.CHANTS_HOME_DROWNS_AWAY_PERCENTAGE;
  c.awayVoiceLevel = balanced ? t.CHANTS_HOME_VOLUME : t.CHANTS_AWAY_VOLUME;
  c.homeVoiceLevel = t.CHANTS_HOME_VOLUME;
  c.motivationalChance = t.CHANTS_MOTIVATIONAL_CHANCE;
  c.motivationalSpread = t.CHANTS_MOTIVATIONAL_SPREAD;
  c.foulChance = t.CHANTS_FOUL_CHANT_CHANCE;
  c.anthemSequence = false;
  // Both flags are set together, and only when both teams are in league 78.
  c.anthemHome = c.anthemAway = g_matchAudioSetup.home.leagueId == 78 && g_matchAudioSetup.away.leagueId == 78;
  if (Away() && !ASTRM_isOpen(Away()))
    ASTRM_open(Away(), t.STREAM_MAXREQUESTS_SHARED, t.STREAM_MAXCHUNKS_SHARED,
               std::size_t(t.STREAM_SIZE_SHARED > 0 ? t.STREAM_SIZE_SHARED : 0));
  CHANT_buildLists();
  CHANT_reset();
  // Zeroed ramps have no ticks left and so stand idle. A low-pass of 0 would not be open, so its
  // current value is then set to the open one.
  c.homeLowPass = c.awayLowPass = c.homeHighPass = c.awayHighPass = ChantRamp{};
  c.homeLowPass.current = c.awayLowPass.current = CHANT_OPEN_LOW_PASS;
}

void CHANT_clearMatch() {
  if (g_chants) g_chants->fadeState = CHANT_FADE_NONE;
}

// ---- stops and fades ---------------------------------------------------------------------

void CHANT_stopHome() {
  if (!g_chants) return;
  ASTRM_stop(&g_chants->homeVoice);
  // Set and sent at once, without a ramp, so that the next chant does not begin with this one's
  // filter.
  g_chants->homeLowPass.current = CHANT_OPEN_LOW_PASS;
  ApplyRamp(g_chants->homeLowPass, &g_chants->homeVoice, true);
  CHANT_setHomeAzimuth(CHANT_NO_AZIMUTH);
  g_chants->fadeState = CHANT_FADE_NONE;
}

void CHANT_stopAway() {
  if (!g_chants) return;
  // While the music is playing on the shared stream, it keeps its sound and filters; only the fade
  // state below is cleared.
  if (!CHANT_musicHoldsShared() && Away()) {
    ASTRM_stop(Away());
    g_chants->awayHighPass.current = 0;
    g_chants->awayLowPass.current = CHANT_OPEN_LOW_PASS;
    ApplyRamp(g_chants->awayHighPass, Away(), false);
    ApplyRamp(g_chants->awayLowPass, Away(), true);
    CHANT_setAwayAzimuth(CHANT_NO_AZIMUTH);
  }
  g_chants->fadeState = CHANT_FADE_NONE;
}

void CHANT_stopAll() {
  if (!g_chants) return;
  CHANT_stopHome();
  CHANT_stopAway();
  CHANT_clearAzimuths();
  g_chants->fadeState = CHANT_FADE_NONE;
}

void CHANT_fadeOutHome() {
  // A home fade under way is left alone, so repeated calls do not start its ramp again. A silent
  // voice does not enter the fade state at all.
  if (!g_chants || g_chants->fadeState == CHANT_FADE_HOME || !ASTRM_isOpen(&g_chants->homeVoice)) return;
  if (ASTRM_getVolume(&g_chants->homeVoice) != 0) {
    CHANT_setHomeLevel(0, g_audioTuning.CHANTS_STREAM_FADE_OUT);
    g_chants->fadeState = CHANT_FADE_HOME;
  }
}

void CHANT_fadeOutAway() {
  if (!g_chants || g_chants->fadeState == CHANT_FADE_AWAY || !Away() || !ASTRM_isOpen(Away())) return;
  if (ASTRM_getVolume(Away()) != 0) {
    CHANT_setAwayLevel(0, g_audioTuning.CHANTS_STREAM_FADE_OUT);
    g_chants->fadeState = CHANT_FADE_AWAY;
  }
}

void CHANT_fadeOutBoth(int ms) {
  // CHANT_FADE_BOTH also makes CHANT_duck and CHANT_unduck return early, so neither can raise a
  // voice during this fade.
  if (!ChantsOn() || g_chants->fadeState == CHANT_FADE_BOTH) return;
  // -1 asks for the tuned fade time.
  if (ms == -1) ms = g_audioTuning.CHANTS_STREAM_FADE_OUT;
  bool faded = false;
  if (ASTRM_isOpen(&g_chants->homeVoice) && ASTRM_getVolume(&g_chants->homeVoice) != 0) {
    CHANT_setHomeLevel(0, ms);
    faded = true;
  }
  if (Away() && ASTRM_isOpen(Away()) && ASTRM_getVolume(Away()) != 0 && !CHANT_musicHoldsShared()) {
    CHANT_setAwayLevel(0, ms);
    faded = true;
  }
  // The state is set only if at least one voice was sounding; otherwise there is no fade to wait
  // for.
  if (faded) g_chants->fadeState = CHANT_FADE_BOTH;
}

void CHANT_fadeOutBothSlow() { CHANT_fadeOutBoth(3 * g_audioTuning.CHANTS_STREAM_FADE_OUT); }

void CHANT_fadeOutHomeToMusicLevel(int ms) {
  if (!g_chants || g_chants->fadeState == CHANT_FADE_HOME || !ASTRM_isOpen(&g_chants->homeVoice)) return;
  if (ASTRM_getVolume(&g_chants->homeVoice) != 0) {
    CHANT_setHomeLevelFromMusic(0, ms);
    g_chants->fadeState = CHANT_FADE_HOME;
  }
}

void CHANT_fadeOutWithMusic(int ms) {
  if (!ChantsOn()) return;
  if (ms == 0)
    CHANT_stopHome();
  else
    CHANT_fadeOutHomeToMusicLevel(ms);
  if (g_musicOn && g_music) {
    g_music->gain = 1.0f;
    // Music that is already fading keeps its own ramp; otherwise its volume is applied again with
    // the gain back at 1.
    if (g_music->state != MUSIC_FADING) MUSIC_applyVolume(g_music->volume, g_audioTuning.SOUNDTRACK_FE_DUCKER_RAMP_TIME);
  }
}

void CHANT_yieldToCrowd() {
  if (!ChantsOn()) return;
  CHANT_fadeOutBothSlow();
  g_chants->homeReadyTicks = g_chants->awayReadyTicks = 0;
}

void CHANT_setBaseLevels(std::int32_t level) {
  if (!ChantsOn()) return;
  // During the anthem sequence the sounding voices keep their level. The new bases are stored all
  // the same and serve the next chant or duck.
  if (!g_chants->anthemSequence) {
    CHANT_setHomeLevel(level, 0);
    CHANT_setAwayLevel(level, 0);
  }
  g_chants->baseHome = g_chants->baseAway = g_chants->baseAnthem = level;
}

void CHANT_duck(int ms) {
  if (!g_chants || g_chants->fadeState == CHANT_FADE_BOTH) return;
  // Must be set before the levels, because Level reads it. The base levels are then sent again, so
  // repeated ducking does not add up.
  g_chants->duck = g_chants->introBoost ? g_audioTuning.CHANTS_INTRO_DUCKER : g_audioTuning.CHANTS_INGAME_DUCKER;
  const std::int32_t home = g_chants->introBoost ? CHANT_boosted(g_chants->baseAnthem) : g_chants->baseHome;
  // A voice that is fading out is left alone, or setting its level would bring it back up.
  if (g_chants->fadeState != CHANT_FADE_HOME && g_chants->fadeState != CHANT_FADE_BOTH_THEN_KICKOFF)
    CHANT_setHomeLevel(home, ms);
  if (g_chants->fadeState != CHANT_FADE_AWAY) CHANT_setAwayLevel(g_chants->baseAway, ms);
}

void CHANT_unduck(int ms) {
  // Returns before the duck factor is restored, so after a fade of both voices it stays ducked
  // until a later unduck or CHANT_reset.
  if (!g_chants || g_chants->fadeState == CHANT_FADE_BOTH) return;
  g_chants->duck = 1.0f;
  const std::int32_t home = g_chants->introBoost ? CHANT_boosted(g_chants->baseAnthem) : g_chants->baseHome;
  if (g_chants->fadeState != CHANT_FADE_HOME && g_chants->fadeState != CHANT_FADE_BOTH_THEN_KICKOFF)
    CHANT_setHomeLevel(home, ms);
  if (g_chants->fadeState != CHANT_FADE_AWAY) CHANT_setAwayLevel(g_chants->baseAway, ms);
}

// ---- playing -------------------------------------------------------------------------------

bool CHANT_playCategory(int category, int side, bool force) {
  if (!ChantsOn() || category < 0 || category >= CHANT_CATEGORIES) return false;
  ChantPlayer& c = *g_chants;
  if (side != 0 && side != 1) return false;
  // Periods 0 to 3 allow chants. The count test also keeps the draw below from dividing by zero.
  if (CHANT_musicHoldsShared() || c.counts[side][category] < 1 || AUDIO_matchView().period > 3) return false;
  // With restricted chants only categories 6, 14 and 16 get through.
  if (g_matchAudioSetup.restrictedChants && category != 6 && category != 14 && category != 16) return false;
  // Force skips this test alone; all the refusals above still hold.
  if (!force && !CHANT_voiceReady(side)) return false;
  const std::int32_t entry = c.lists[side][category][Draw() % std::uint32_t(c.counts[side][category])];
  if (!CHANT_musicHoldsShared()) PlayOnVoice(side, category, entry, true);
  (side == 0 ? c.homeReadyTicks : c.awayReadyTicks) = 0;
  CHANT_applyGapRule(side);
  // Both sides share this switch: 0 makes CHANT_playGeneral try 15 first, and 15 makes it try 0
  // first. It normally flips with each chant, but if the side has just one category 0 chant it
  // stays at 0 in 66 of 100 draws, so that chant is repeated less often.
  if (category == 0 || category == 15) {
    if (c.alternation == 15)
      c.alternation = 0;
    else if (c.counts[side][0] == 1 && Draw() % 100 < 66)
      c.alternation = 0;
    else
      c.alternation = 15;
  }
  return true;
}

void CHANT_applyGapRule(int side) {
  if (!g_chants || (side != 0 && side != 1)) return;
  ChantPlayer& c = *g_chants;
  std::int32_t& gap = side == 0 ? c.homeGap : c.awayGap;
  // Livelier moods wait less: with a full gap of 500, mood 2 gives 500, mood 3 either 500 or 250,
  // mood 4 gives 250, and moods 5 and 6 none. Other moods leave the gap as it was.
  switch (AUDIO_matchView().moodLevel[side]) {
    case 2: gap = c.gapFull; break;
    case 3: gap = Draw() % 100 < 50 ? c.gapFull : c.gapHalf; break;
    case 4: gap = c.gapHalf; break;
    case 5:
    case 6: gap = 0; break;
    default: break;
  }
}

bool CHANT_playReaction(int side) {
  if (!ChantsOn() || (side != 0 && side != 1)) return false;
  ChantPlayer& c = *g_chants;
  // Neither the restricted setting nor the voice's readiness is asked here, so a reaction can be
  // requested while a chant is still sounding.
  if (CHANT_musicHoldsShared() || c.counts[side][6] < 1 || AUDIO_matchView().period > 3) return false;
  PlayOnVoice(side, 6, c.lists[side][6][Draw() % std::uint32_t(c.counts[side][6])], false);
  (side == 0 ? c.homeReadyTicks : c.awayReadyTicks) = 0;
  CHANT_applyGapRule(side);
  return true;
}

bool CHANT_playGeneral(int side, bool force) {
  if (!g_chants) return false;
  if (g_matchAudioSetup.restrictedChants) return CHANT_playCategory(14, side, force);
  const int first = g_chants->alternation == 0 ? 15 : 0;
  // The second category is tried only if the first is refused, for example because its list is
  // empty.
  return CHANT_playCategory(first, side, force) || CHANT_playCategory(first == 15 ? 0 : 15, side, force);
}

bool CHANT_playPlayerChant() {
  if (!ChantsOn()) return false;
  ChantPlayer& c = *g_chants;
  const int side = c.goalSide;
  const std::int32_t id = c.goalPlayerId;
  // Cleared before any test, so a goal gets one attempt at its chant whatever comes of it.
  c.goalPlayerId = 0;
  if (side != 0 && side != 1) return false;
  (side == 0 ? c.homeReadyTicks : c.awayReadyTicks) = 0;
  std::int32_t found[CHANT_LIST_MAX];
  int n = 0;
  // A player may have several records in list 13, so all that match are gathered and one is drawn.
  for (int i = 0; i < c.counts[side][13] && n < CHANT_LIST_MAX; ++i)
    if (CHANT_entryId(c.lists[side][13][i]) == id) found[n++] = c.lists[side][13][i];
  // False tells the caller that this player has no chant, so another can be chosen.
  if (n == 0) return false;
  const std::int32_t entry = found[Draw() % std::uint32_t(n)];
  // Counts as done although nothing plays, since the music has the shared stream.
  if (CHANT_musicHoldsShared()) return true;
  PlayOnVoice(side, 13, entry, false);
  return true;
}

void CHANT_playKickoffChants() {
  // Forced, so that two chants for each side are asked for in turn without waiting. With the
  // switch at 15 and several chants in each list, the three general calls use category 0 for away,
  // 15 for home and 0 for away.
  if (!CHANT_playCategory(1, 0, true)) CHANT_playGeneral(0, true);
  CHANT_playGeneral(1, true);
  CHANT_playGeneral(0, true);
  CHANT_playGeneral(1, true);
}

void CHANT_playIntro() {
  if (!g_chants) return;
  // Set before the first chant, as PlayOnVoice reads it to choose the boosted home level. It stays
  // on after this call, and CHANT_reset clears it.
  g_chants->introBoost = true;
  CHANT_playCategory(15, 0, true);
  CHANT_playCategory(15, 1, true);
  CHANT_playGeneral(0, true);
  CHANT_playGeneral(1, true);
  CHANT_playGeneral(0, true);
}
