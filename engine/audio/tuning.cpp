// The audio tuning: the two files, the keys with their defaults and unit
// conversions, the mixer volumes and the game sound-effects level.
#include "engine/audio/tuning.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/catalogue.h"
#include "engine/data/db/langdb.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/sys/print.h"

// Holds the converted tuning values, in the units the rest of the audio code uses. The settings
// store is the step in between: a loader parses a file's text into it, then the key tables are
// read from it into this record. The mixer gets volumes from here only when they are applied, so
// the order is load, read, apply.
AudioTuning g_audioTuning{};

namespace {

// The order matters: Read stores a float for F_MILLI and everything after it, and a 32-bit integer
// for everything before. A new integer conversion must go in front of F_MILLI.
enum Conversion { AS_READ, KB, FEET, YARDS, SECONDS, F_MILLI, F_MICRO, F_CENT, F_YARDS };

// One row of a key table. Read writes through the offset without knowing the member's type, so the
// conversion has to match it: an int32 member for the integer conversions, a float for those
// starting with F_.
struct IntKey {
  const char* key;
  // In the same unit as the value in the file, and converted like it, except for KB, where the
  // default is already in bytes.
  std::int32_t def;
  Conversion conversion;
  std::size_t offset;
};

// The KB defaults are byte counts: 442368 is what a file value of 432 would give, and 262144 is
// 256 KB. These rows are read by AUDIOCFG_loadSystemVars alone, not again with the mix.
const IntKey kSystemKeys[] = {
    {"STREAM_MAXCHUNKS_HOMECHANTS", 75, AS_READ, offsetof(AudioTuning, STREAM_MAXCHUNKS_HOMECHANTS)},
    {"STREAM_MAXCHUNKS_SHARED", 75, AS_READ, offsetof(AudioTuning, STREAM_MAXCHUNKS_SHARED)},
    {"STREAM_MAXCHUNKS_SPEECH", 300, AS_READ, offsetof(AudioTuning, STREAM_MAXCHUNKS_SPEECH)},
    {"STREAM_MAXREQUESTS_HOMECHANTS", 5, AS_READ, offsetof(AudioTuning, STREAM_MAXREQUESTS_HOMECHANTS)},
    {"STREAM_MAXREQUESTS_SHARED", 5, AS_READ, offsetof(AudioTuning, STREAM_MAXREQUESTS_SHARED)},
    {"STREAM_MAXREQUESTS_SPEECH", 64, AS_READ, offsetof(AudioTuning, STREAM_MAXREQUESTS_SPEECH)},
    {"STREAM_KASO_STREAMS", 3, AS_READ, offsetof(AudioTuning, STREAM_KASO_STREAMS)},
    {"STREAM_SIZE_KASO", 442368, KB, offsetof(AudioTuning, STREAM_SIZE_KASO)},
    {"STREAM_SIZE_HOMECHANTS", 163840, KB, offsetof(AudioTuning, STREAM_SIZE_HOMECHANTS)},
    {"STREAM_SIZE_SHARED", 163840, KB, offsetof(AudioTuning, STREAM_SIZE_SHARED)},
    {"STREAM_SIZE_SPEECH", 204800, KB, offsetof(AudioTuning, STREAM_SIZE_SPEECH)},
    {"SND_HEAP_SIZE", 262144, KB, offsetof(AudioTuning, SND_HEAP_SIZE)},
};
// Distances become the integer units of Read, 16 to a foot and 48 to a yard: the defaults end up
// as 80 and 480.
const IntKey kAiKeys[] = {
    {"AI_SHOT_MISSED_CLOSE", 5, FEET, offsetof(AudioTuning, AI_SHOT_MISSED_CLOSE)},
    {"AI_CLOSING_IN_OPPONENT", 10, YARDS, offsetof(AudioTuning, AI_CLOSING_IN_OPPONENT)},
};
// Three kinds of value are mixed here. Times marked SECONDS become 50 units per second, so 60 is
// stored as 3000; the two duckers are percentages stored as fractions, 100 as 1.0; the rest is
// stored as read.
const IntKey kChantKeys[] = {
    {"CHANTS_TIME_BETWEEN_CHANTS", 0, AS_READ, offsetof(AudioTuning, CHANTS_TIME_BETWEEN_CHANTS)},
    {"CHANTS_HOME_DROWNS_AWAY_PERCENTAGE", 0, AS_READ, offsetof(AudioTuning, CHANTS_HOME_DROWNS_AWAY_PERCENTAGE)},
    {"CHANTS_MOTIVATIONAL_SPREAD", 0, AS_READ, offsetof(AudioTuning, CHANTS_MOTIVATIONAL_SPREAD)},
    {"CHANTS_MOTIVATIONAL_CHANCE", 0, AS_READ, offsetof(AudioTuning, CHANTS_MOTIVATIONAL_CHANCE)},
    {"CHANTS_HOME_PERCENTAGE", 50, AS_READ, offsetof(AudioTuning, CHANTS_HOME_PERCENTAGE)},
    {"CHANTS_FOUL_CHANT_CHANCE", 0, AS_READ, offsetof(AudioTuning, CHANTS_FOUL_CHANT_CHANCE)},
    {"CHANTS_HOME_VOLUME", 127, AS_READ, offsetof(AudioTuning, CHANTS_HOME_VOLUME)},
    {"CHANTS_AWAY_VOLUME", 127, AS_READ, offsetof(AudioTuning, CHANTS_AWAY_VOLUME)},
    {"CHANTS_HOME_AZIMUTH", -1, AS_READ, offsetof(AudioTuning, CHANTS_HOME_AZIMUTH)},
    {"CHANTS_AWAY_AZIMUTH", -1, AS_READ, offsetof(AudioTuning, CHANTS_AWAY_AZIMUTH)},
    {"CHANTS_FE_VOLUME", 127, AS_READ, offsetof(AudioTuning, CHANTS_FE_VOLUME)},
    {"CHANTS_AWAY_HIGH_PASS", 0, AS_READ, offsetof(AudioTuning, CHANTS_AWAY_HIGH_PASS)},
    {"CHANTS_NIS_LOW_PASS", 10000, AS_READ, offsetof(AudioTuning, CHANTS_NIS_LOW_PASS)},
    {"CHANTS_ANTHEM_BOOST", 250, AS_READ, offsetof(AudioTuning, CHANTS_ANTHEM_BOOST)},
    {"CHANTS_INTRO_DUCKER", 100, F_CENT, offsetof(AudioTuning, CHANTS_INTRO_DUCKER)},
    {"CHANTS_INGAME_DUCKER", 100, F_CENT, offsetof(AudioTuning, CHANTS_INGAME_DUCKER)},
    {"CHANTS_DUCKER_RAMPTIME", 1000, AS_READ, offsetof(AudioTuning, CHANTS_DUCKER_RAMPTIME)},
    {"CHANTS_STREAM_FADE_OUT", 0, AS_READ, offsetof(AudioTuning, CHANTS_STREAM_FADE_OUT)},
    {"CHANTS_TIME_TO_ALLOW_AWAY_TEAM_CHANT", 300, AS_READ, offsetof(AudioTuning, CHANTS_TIME_TO_ALLOW_AWAY_TEAM_CHANT)},
    {"CHANTS_NIS_FILTER_RAMP_SHORT", 25, AS_READ, offsetof(AudioTuning, CHANTS_NIS_FILTER_RAMP_SHORT)},
    {"CHANTS_NIS_FILTER_RAMP_LONG", 25, AS_READ, offsetof(AudioTuning, CHANTS_NIS_FILTER_RAMP_LONG)},
    {"CHANTS_FE_MYCLUB_TIME_BETWEEN_CHANTS", 60, SECONDS, offsetof(AudioTuning, CHANTS_FE_MYCLUB_TIME_BETWEEN_CHANTS)},
    {"CHANTS_FE_MYCLUB_TIME_DURATION", 15, SECONDS, offsetof(AudioTuning, CHANTS_FE_MYCLUB_TIME_DURATION)},
    {"CHANTS_FE_VISIM_TIME_BETWEEN_CHANTS", 20, SECONDS, offsetof(AudioTuning, CHANTS_FE_VISIM_TIME_BETWEEN_CHANTS)},
    {"CHANTS_FE_VISIM_TIME_DURATION", 10, SECONDS, offsetof(AudioTuning, CHANTS_FE_VISIM_TIME_DURATION)},
};
// The targets are float members of the nested crowds struct, so every row needs one of the F_
// conversions. The default of 30 yards is stored as 1440.0.
const IntKey kCrowdKeys[] = {
    {"CROWDS_STATE_TUNING_MAX_EXCITEMENT", 0, F_MILLI, offsetof(AudioTuning, crowds.CROWDS_STATE_TUNING_MAX_EXCITEMENT)},
    {"CROWDS_STATE_TUNING_MID_EXCITEMENT", 0, F_MILLI, offsetof(AudioTuning, crowds.CROWDS_STATE_TUNING_MID_EXCITEMENT)},
    {"CROWDS_STATE_TUNING_HIGH_INTENSITY", 0, F_MILLI, offsetof(AudioTuning, crowds.CROWDS_STATE_TUNING_HIGH_INTENSITY)},
    {"CROWDS_STATE_TUNING_MID_INTENSITY", 0, F_MILLI, offsetof(AudioTuning, crowds.CROWDS_STATE_TUNING_MID_INTENSITY)},
    {"CROWDS_STATE_TUNING_ATTACK_THIRD_OFFSET", 30, F_YARDS, offsetof(AudioTuning, crowds.CROWDS_STATE_TUNING_ATTACK_THIRD_OFFSET)},
    {"CROWDS_RAMP_UP_TIME", 0, F_MICRO, offsetof(AudioTuning, crowds.CROWDS_RAMP_UP_TIME)},
    {"CROWDS_RAMP_DOWN_TIME", 0, F_MICRO, offsetof(AudioTuning, crowds.CROWDS_RAMP_DOWN_TIME)},
    {"CROWDS_BASE_EXCITEMENT", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_BASE_EXCITEMENT)},
    {"CROWDS_CUP_OR_TOURNAMENT_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_CUP_OR_TOURNAMENT_MODIFIER)},
    {"CROWDS_RIVALRY_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_RIVALRY_MODIFIER)},
    {"CROWDS_CUP_FINAL_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_CUP_FINAL_MODIFIER)},
    {"CROWDS_IN_OT_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_IN_OT_MODIFIER)},
    {"CROWDS_IN_SHOOTOUT_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_IN_SHOOTOUT_MODIFIER)},
    {"CROWDS_GOALBOX_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_GOALBOX_MODIFIER)},
    {"CROWDS_PENBOX_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_PENBOX_MODIFIER)},
    {"CROWDS_FINAL_MINUTES_REG_TIME_MODIFIER", 0, F_CENT, offsetof(AudioTuning, crowds.CROWDS_FINAL_MINUTES_REG_TIME_MODIFIER)},
};
// Kept apart from the table above because its target is an integer directly in AudioTuning, not a
// float in crowds.
const IntKey kCrowdMinuteKeys[] = {
    {"CROWDS_BEGIN_FINAL_MINUTES", 80, AS_READ, offsetof(AudioTuning, CROWDS_BEGIN_FINAL_MINUTES)},
};
// Converted defaults, for orientation: 45 yards become 2160, 100 feet 1600 and 4 seconds 200. The
// frequencies, delays and chances are stored as read.
const IntKey kSfxKeys[] = {
    {"SFX_LOADING_MUSIC_LOOPS", 15, AS_READ, offsetof(AudioTuning, SFX_LOADING_MUSIC_LOOPS)},
    {"SFX_PLAYER_CALLS_FREQUENCY", 400, AS_READ, offsetof(AudioTuning, SFX_PLAYER_CALLS_FREQUENCY)},
    {"SFX_CROWD_ELEMENTS_FREQUENCY", 420, AS_READ, offsetof(AudioTuning, SFX_CROWD_ELEMENTS_FREQUENCY)},
    {"SFX_CROWD_ELEMENTS_VISIM_FREQUENCY", 200, AS_READ, offsetof(AudioTuning, SFX_CROWD_ELEMENTS_VISIM_FREQUENCY)},
    {"SFX_TURNOVER_REACTION_TIME_DELAY", 20, AS_READ, offsetof(AudioTuning, SFX_TURNOVER_REACTION_TIME_DELAY)},
    {"SFX_APPLAUSE_REACTION_TIME_DELAY", 30, AS_READ, offsetof(AudioTuning, SFX_APPLAUSE_REACTION_TIME_DELAY)},
    {"SFX_OH_REACTION_TIME_DELAY", 50, AS_READ, offsetof(AudioTuning, SFX_OH_REACTION_TIME_DELAY)},
    {"SFX_PLAYER_CALL_INPLAY_CHANCE_PER_ATTEMPT", 50, AS_READ, offsetof(AudioTuning, SFX_PLAYER_CALL_INPLAY_CHANCE_PER_ATTEMPT)},
    {"SFX_PLAYER_CALL_OUTPLAY_CHANCE_PER_ATTEMPT", 70, AS_READ, offsetof(AudioTuning, SFX_PLAYER_CALL_OUTPLAY_CHANCE_PER_ATTEMPT)},
    {"SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT", 50, AS_READ, offsetof(AudioTuning, SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT)},
    {"SFX_CROWD_REACT_OH_MAX_SHOT_SAVED_DIST", 35, YARDS, offsetof(AudioTuning, SFX_CROWD_REACT_OH_MAX_SHOT_SAVED_DIST)},
    {"SFX_CROWD_REACT_APPLAUSE_MAX_SHOT_SAVED_DIST", 45, YARDS, offsetof(AudioTuning, SFX_CROWD_REACT_APPLAUSE_MAX_SHOT_SAVED_DIST)},
    {"SFX_CROWD_REACT_SHOTDUCKER_MAX_SHOT_DIST", 45, YARDS, offsetof(AudioTuning, SFX_CROWD_REACT_SHOTDUCKER_MAX_SHOT_DIST)},
    {"SFX_CROWD_REACT_PASS_BACK_TO_KEEPER", 20, YARDS, offsetof(AudioTuning, SFX_CROWD_REACT_PASS_BACK_TO_KEEPER)},
    {"SFX_CROWD_REACT_MAX_SHOTMISSED_DIST", 100, FEET, offsetof(AudioTuning, SFX_CROWD_REACT_MAX_SHOTMISSED_DIST)},
    {"SFX_CROWD_REACT_SECOND_SAVE_TIMER", 4, SECONDS, offsetof(AudioTuning, SFX_CROWD_REACT_SECOND_SAVE_TIMER)},
    {"SFX_CROWD_REACT_HOME_SHAME_WHISTLE_TIMER", 10, SECONDS, offsetof(AudioTuning, SFX_CROWD_REACT_HOME_SHAME_WHISTLE_TIMER)},
    {"SFX_CROWD_REACT_OLE_PASS_NUM_TO_SHY_STATE", 4, AS_READ, offsetof(AudioTuning, SFX_CROWD_REACT_OLE_PASS_NUM_TO_SHY_STATE)},
    {"SFX_CROWD_REACT_OLE_PASS_NUM_TO_STRONG_STATE", 7, AS_READ, offsetof(AudioTuning, SFX_CROWD_REACT_OLE_PASS_NUM_TO_STRONG_STATE)},
    {"SFX_CROWD_REACT_OLE_MIN_SCORE_DIFF", 2, AS_READ, offsetof(AudioTuning, SFX_CROWD_REACT_OLE_MIN_SCORE_DIFF)},
    {"SFX_NIS_FILTER_RAMP_SHORT", 150, AS_READ, offsetof(AudioTuning, SFX_NIS_FILTER_RAMP_SHORT)},
    {"SFX_NIS_FILTER_RAMP_LONG", 1000, AS_READ, offsetof(AudioTuning, SFX_NIS_FILTER_RAMP_LONG)},
};
// The duckers default to 0, so without a value in the file they are 0.0, unlike the chant duckers,
// which default to 1.0. SPEECH_VOLUME is an ordinary integer here and is not limited to the range
// of the mixer volumes.
const IntKey kSoundKeys[] = {
    {"SOUNDTRACK_MISC_MUSIC_MENU", 0, AS_READ, offsetof(AudioTuning, SOUNDTRACK_MISC_MUSIC_MENU)},
    {"SOUNDTRACK_FE_DUCKER", 0, F_CENT, offsetof(AudioTuning, SOUNDTRACK_FE_DUCKER)},
    {"SOUNDTRACK_BE_DUCKER", 0, F_CENT, offsetof(AudioTuning, SOUNDTRACK_BE_DUCKER)},
    {"SOUNDTRACK_FE_DUCKER_RAMP_TIME", 0, AS_READ, offsetof(AudioTuning, SOUNDTRACK_FE_DUCKER_RAMP_TIME)},
    {"SOUNDTRACK_BE_DUCKER_RAMP_TIME", 0, AS_READ, offsetof(AudioTuning, SOUNDTRACK_BE_DUCKER_RAMP_TIME)},
    {"SPEECH_VOLUME", 0, AS_READ, offsetof(AudioTuning, SPEECH_VOLUME)},
    {"BANTER_TRACKING_RATIO", 2, AS_READ, offsetof(AudioTuning, BANTER_TRACKING_RATIO)},
};
// A row's index is its channel number, used for g_audioTuning.volumes and by the lookup and set
// functions, so rows must not be moved. Channel 0 has to stay the master, which is scaled by the
// game level. Row 20 has no key and no variable and just keeps its number occupied. Every channel
// needs a written row: one left out would be zero-filled, and variable 0 counts as valid where -1
// does not.
const struct {
  const char* key;
  int variable;
} kVolumes[AUDIOCFG_VOLUME_CHANNELS] = {
    {"MASTER_MAIN_VOL", AVAR_gMaster_volume},
    {"MASTER_MENU_FE_VOL", AVAR_gFESFX_Master_volume},
    {"MASTER_MENU_BE_VOL", AVAR_gBESFX_Master_volume},
    {"MASTER_PITCH_VOL", AVAR_gPitch_sfx_master_volume},
    {"MENU_FE_CONFIRM_VOL", AVAR_gFESFX_confirm_volume},
    {"MENU_FE_UPDOWN_VOL", AVAR_gFESFX_updown_volume},
    {"MENU_FE_LEFTRIGHT_VOL", AVAR_gFESFX_leftright_volume},
    {"MENU_FE_SIDESELECT_VOL", AVAR_gFESFX_sideselect_volume},
    {"MENU_FE_FADEIN_VOL", AVAR_gFESFX_fadein_volume},
    {"MENU_FE_FADEOUT_VOL", AVAR_gFESFX_fadeout_volume},
    {"MENU_FE_CANCEL_VOL", AVAR_gFESFX_cancel_volume},
    {"MENU_FE_WHOOSH_VOL", AVAR_gFESFX_whoosh_volume},
    {"MENU_FE_KEYBOARD_VOL", AVAR_gFESFX_keyboard_volume},
    {"MENU_FE_PAPER_VOL", AVAR_gFESFX_paper_volume},
    {"MENU_FE_SIGNATURE_VOL", AVAR_gFESFX_signature_volume},
    {"MENU_FE_PANESELECT_VOL", AVAR_gFESFX_paneselect_volume},
    {"MENU_FE_ERROR_VOL", AVAR_gFESFX_error_volume},
    {"MENU_BE_CONFIRM_VOL", AVAR_gBESFX_confirm_volume},
    {"MENU_BE_UPDOWN_VOL", AVAR_gBESFX_updown_volume},
    {"MENU_BE_WHOOSH_VOL", AVAR_gBESFX_whoosh_volume},
    {nullptr, -1},
    {"FE_VISIM_GOAL", AVAR_gVisim_Goal_Volume},
    {"FE_VISIM_APPLAUSE", AVAR_gVisim_Applause_Volume},
    {"FE_VISIM_BOO", AVAR_gVisim_Boos_Volume},
    {"FE_VISIM_CHEER", AVAR_gVisim_Cheer_Volume},
    {"FE_VISIM_OH", AVAR_gVisim_Oh_Volume},
    {"FE_VISIM_CROWDLOOP", AVAR_gVisim_CrowdLoop_Volume},
    {"FE_VISIM_REFWHISTLE", AVAR_gVisim_Whistle_Volume},
    {"PITCH_KICK_VOL", AVAR_gsfx_kick_volume},
    {"PITCH_KICK_FUNNY_VOL", AVAR_gsfx_kick_funny_volume},
    {"PITCH_BOUNCE_VOL", AVAR_gsfx_bounce_volume},
    {"PITCH_CHEST_VOL", AVAR_gsfx_chest_volume},
    {"PITCH_HEAD_VOL", AVAR_gsfx_head_volume},
    {"PITCH_CATCH_VOL", AVAR_gsfx_catch_volume},
    {"PITCH_NET_VOL", AVAR_gsfx_net_volume},
    {"PITCH_PASS_VOL", AVAR_gsfx_pass_volume},
    {"PITCH_PASS_FUNNY_VOL", AVAR_gsfx_pass_funny_volume},
    {"PITCH_POST_VOL", AVAR_gsfx_post_volume},
    {"PITCH_POST_FUNNY_VOL", AVAR_gsfx_post_funny_volume},
    {"PITCH_PUNCH_VOL", AVAR_gsfx_punch_volume},
    {"PITCH_SLIDE_VOL", AVAR_gsfx_slide_volume},
    {"PITCH_SLIDE_FUNNY_VOL", AVAR_gsfx_slide_funny_volume},
    {"PITCH_TRAP_VOL", AVAR_gsfx_trap_volume},
    {"PITCH_REFWHISTLE_VOL", AVAR_gsfx_whistle_volume},
    {"PITCH_COLLISION_VOL", AVAR_gsfx_collision_volume},
    {"PITCH_COLLISION_FUNNY_VOL", AVAR_gsfx_collision_funny_volume},
    {"PITCH_PLAYERCALLS_VOL", AVAR_gPlayerCalls_master_volume},
    {"CROWD_CHEER_VOL", AVAR_gCrowdevt_Cheer_volume},
    {"CROWD_APPLAUSE_VOL", AVAR_gCrowdevt_Applause_volume},
    {"CROWD_BOOS_VOL", AVAR_gCrowdevt_Boos_volume},
    {"CROWD_OHLONG_VOL", AVAR_gCrowdevt_Oh_Long_volume},
    {"CROWD_OHSHORT_VOL", AVAR_gCrowdevt_Oh_Short_volume},
    {"CROWD_JEERS_VOL", AVAR_gCrowdevt_jeers_volume},
    {"CROWD_WHISTLES_VOL", AVAR_gCrowdevt_Whistles_volume},
    {"CROWD_ENDMATCH_WHISTLES_VOL", AVAR_gCrowdevt_EndMatch_Whistles},
    {"CROWD_HOMEGOAL_VOL", AVAR_gCrowdevt_HomeGoal_volume},
    {"CROWD_MULTIPLEPASSES_VOL", AVAR_gCrowdevt_multiplepasses_volume},
    {"CROWD_ANGER_VOL", AVAR_gCrowdevt_angry_volume},
    {"CROWD_HECKLERS_VOL", AVAR_gCrowdevt_Heckles_volume},
    {"CROWD_HECKLERS_VOX_VOL", AVAR_gCrowdevt_HeckleVox_volume},
    {"STADIUM_CROWDRAMLOOP_VOL", AVAR_gcrowd_ramloop_volume},
    {"STADIUM_CROWDSTRMLOOP_VOL", AVAR_gCrowd_streamloop_volume},
    {"STADIUM_RAINLOOP_VOL", AVAR_gRain_volume},
    {"STADIUM_RAINLOOP_THUNDER_VOL", AVAR_gThunder_volume},
    {"STADIUM_CROWDELEMENTS_VOL", AVAR_g_elements_volume},
    {"STADIUM_PRACTICEPITCH_VOL", AVAR_gPracticePitch_volume},
    {"NIS_FLASHBACKFX_VOL", AVAR_gNIS_Flash_Volume},
};

// The member name of the mix that was found, or empty when none was. AUDIOCFG_mixName hands out
// this buffer itself, so its text changes with the next load.
char g_mixName[64] = {};

// The key's value when it is present and numeric; a text value counts as
// absent.
bool Numeric(const char* key, std::int64_t* out) {
  // On false the output is left as it was, which lets callers preset it. A number of either type
  // is accepted, so a key may be written with a decimal point even where an integer is wanted.
  Settings& s = Settings::Instance();
  switch (s.GetType(key)) {
    case Settings::INT: *out = s.GetInt(key); return true;
    case Settings::FLOAT: {
      // The fraction is cut off before any unit conversion: 2.9 seconds count as 2 and give 100,
      // not 145. NaN, the one value unequal to itself, counts as absent. Limiting to two billion
      // either way keeps the cast defined for huge values.
      const float f = s.GetFloat(key);
      if (!(f == f)) return false;
      *out = std::int64_t(f < -2e9f ? -2e9f : f > 2e9f ? 2e9f : f);
      return true;
    }
    default: return false;
  }
}

// Takes the product in 64 bits, so an overflow is noticed instead of wrapping. 3000000 KB, for
// example, would be 3072000000 bytes and is held to 2147483647, with a message naming the key.
std::int32_t Clamp32(const char* key, std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min()) {
    const std::int64_t c = v > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    PRINT_printf(PRINT_SYSTEM, "Audio tuning: %s is out of range, %lld taken\n", key, static_cast<long long>(c));
    return std::int32_t(c);
  }
  return std::int32_t(v);
}

// Takes the key from the store or falls back to its default, converts it and copies four bytes
// into the record. The key is always written, so a repeated read replaces an earlier file's value
// with the default if the store no longer has it.
void Read(const IntKey& k) {
  auto* base = reinterpret_cast<unsigned char*>(&g_audioTuning) + k.offset;
  std::int64_t v = 0;
  const bool present = Numeric(k.key, &v);
  if (!present) {
    // Returns early because this default is in bytes already; going on to the switch would
    // multiply it by 1024 again.
    if (k.conversion == KB) {
      const std::int32_t bytes = k.def;
      std::memcpy(base, &bytes, 4);
      return;
    }
    // Every other default takes the same path as a file value, so 10 yards come out as 480 from
    // either source.
    v = k.def;
  }
  float f = 0.0f;
  std::int32_t i = 0;
  // Integer results pass through Clamp32, even those stored as read. The float results need no
  // such limit, as the value fits easily after conversion.
  switch (k.conversion) {
    case AS_READ: i = Clamp32(k.key, v); break;
    case KB: i = Clamp32(k.key, v * 1024); break;
    case FEET: i = Clamp32(k.key, v * 16); break;
    case YARDS: i = Clamp32(k.key, v * 48); break;
    case SECONDS: i = Clamp32(k.key, v * 50); break;
    case F_MILLI: f = float(v) / 1000.0f; break;
    case F_MICRO: f = float(v) / 1000000.0f; break;
    case F_CENT: f = float(v) / 100.0f; break;
    case F_YARDS: f = float(v) * 48.0f; break;
  }
  // Both variables exist but only one was set; the enum's order tells which. The copy goes through
  // memcpy because the target is known only as a byte address.
  if (k.conversion >= F_MILLI)
    std::memcpy(base, &f, 4);
  else
    std::memcpy(base, &i, 4);
}

template <std::size_t N>
void ReadAll(const IntKey (&keys)[N]) {
  for (const IntKey& k : keys) Read(k);
}

// Parses a member of "audio.big" into the store without a prefix; false
// when it does not exist.
bool ParseMember(const char* member) {
  // True means that the member exists, not that its text was well formed. The loaded buffer
  // belongs to this function and is released once it has been parsed.
  std::uint32_t size = 0;
  auto* text = static_cast<char*>(AUDIO_loadBankMember(member, 0, &size));
  if (!text) return false;
  // A UTF-8 byte order mark would become part of the first key or section. It is overwritten with
  // line ends instead of skipped, so the pointer stays the one that must be freed and the size
  // stays right.
  if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) std::memset(text, '\n', 3);
  Settings::Instance().ParseText(text, size, nullptr);
  SHELL_freeFile(text);
  return true;
}

// The tests run from special to general. Practice mode wins over any stadium; small and full large
// stadiums count only while a match is loaded; everything else gets the large, partly filled mix.
// A loaded small stadium with attendance 1, for instance, gives "mix_smlpart".
const char* MixStem() {
  const AudioMatchContext& m = g_audioMatchContext;
  if (Settings::Instance().GetInt("PRACTICE_MODE") >= 11) return "mix_practic";
  if (m.matchLoaded && m.smallStadium) return m.attendance == 2 ? "mix_smlfull" : "mix_smlpart";
  if (m.matchLoaded && m.attendance == 2) return "mix_lrgfull";
  return "mix_lrgpart";
}

// Scales the loaded master volume by the game level and cuts off the fraction: level 0.8 and
// volume 32767 give 26213. Without a pitch sound object the level is 0, so the master is silent.
void SetMaster() {
  const float level = g_pitchSound ? g_pitchSound->gameLevel : 0.0f;
  AUDIOMSG_set(AVAR_gMaster_volume, std::int32_t(level * float(g_audioTuning.volumes[0])));
}

}  // namespace

// Gives -1 for an unknown or null key. The row without a key is skipped before the comparison,
// which could not take a null string.
int AUDIOCFG_volumeChannel(const char* key) {
  for (int c = 0; c < AUDIOCFG_VOLUME_CHANNELS; ++c)
    if (kVolumes[c].key && key && std::strcmp(kVolumes[c].key, key) == 0) return c;
  return -1;
}

// The reverse of AUDIOCFG_volumeChannel. Null can mean a channel out of range or the one row that
// has no key, so callers must check the result even for a valid index.
const char* AUDIOCFG_volumeKey(int channel) {
  return channel >= 0 && channel < AUDIOCFG_VOLUME_CHANNELS ? kVolumes[channel].key : nullptr;
}

// Puts the record back to its start-up state. The keys' defaults are not filled in here; they
// arrive with the next read of each table.
void AUDIOCFG_clear() { g_audioTuning = AudioTuning{}; }

// A missing file is no error: the keys are then absent from the store and Read takes their
// defaults. The parse has to come first, since ReadAll sees only what the store holds at that
// moment.
void AUDIOCFG_loadSystemVars() {
  ParseMember("system_vars.ini");
  ReadAll(kSystemKeys);
}

const char* AUDIOCFG_mixName() { return g_mixName; }

// Only puts the mix's text into the settings store. AUDIOCFG_readKeys must follow before
// g_audioTuning changes, and AUDIOCFG_applyVolumes before it is heard.
void AUDIOCFG_loadMix() {
  // Cleared first, so that a search without success leaves an empty name and not that of the
  // previous mix.
  g_mixName[0] = 0;
  const char* stem = MixStem();
  Tabrin::Database::LangDB& db = Tabrin::Database::LangDB::Instance();
  // The current language is used only if it is set and available; otherwise the default text
  // language from the settings, or "eng". The large, partly filled mix in that last case is
  // "mix_lrgpart_eng.ini".
  const char* code = db.Code().c_str();
  if (!code || !*code || !db.IsAvailable(code))
    code = Settings::Instance().GetStringOr("OPTIONS/DEFAULT_TEXT_LANGUAGE", "eng");
  char member[64];
  std::snprintf(member, sizeof member, "%s_%s.ini", stem, code);
  if (ParseMember(member)) {
    std::snprintf(g_mixName, sizeof g_mixName, "%s", member);
    return;
  }
  // The mix for the preferred language does not exist, so the available languages are tried in the
  // database's order and the first with a file wins. The stem stays the same: a mix in another
  // language is taken before one for another stadium. With a count of 0 the loop never touches the
  // pointer.
  const std::int32_t count = db.AvailableCount();
  const char* other = db.FirstAvailable();
  for (std::int32_t i = 0; i < count; ++i, other = db.NextAvailable()) {
    std::snprintf(member, sizeof member, "%s_%s.ini", stem, other);
    if (ParseMember(member)) {
      std::snprintf(g_mixName, sizeof g_mixName, "%s", member);
      return;
    }
  }
}

// Reads everything but the system keys from whatever the store holds now, so it works without a
// mix file too, giving the defaults.
void AUDIOCFG_readKeys() {
  ReadAll(kAiKeys);
  ReadAll(kChantKeys);
  ReadAll(kCrowdKeys);
  ReadAll(kCrowdMinuteKeys);
  ReadAll(kSfxKeys);
  for (int c = 0; c < AUDIOCFG_VOLUME_CHANNELS; ++c) {
    // An absent or text volume means full level. Numbers are held to 0..32767, so -5 becomes 0 and
    // 40000 becomes 32767. The row without a key gets 32767 as well, but it is never sent, having
    // no variable.
    std::int64_t v = 32767;
    if (!kVolumes[c].key || !Numeric(kVolumes[c].key, &v)) v = 32767;
    g_audioTuning.volumes[c] = std::int32_t(v < 0 ? 0 : v > 32767 ? 32767 : v);
  }
  ReadAll(kSoundKeys);
}

// Sends the stored volumes to the mixer variables and does nothing while sound effects are off, so
// it has to be called again once they are on.
void AUDIOCFG_applyVolumes() {
  if (!g_sfxOn) return;
  SetMaster();
  // Starts at 1 because SetMaster has already sent channel 0 with the game level applied; sending
  // it here would overwrite that with the unscaled volume.
  for (int c = 1; c < AUDIOCFG_VOLUME_CHANNELS; ++c)
    if (kVolumes[c].variable >= 0) AUDIOMSG_set(AudioVariable(kVolumes[c].variable), g_audioTuning.volumes[c]);
}

// Sets the mixer variable only. g_audioTuning keeps its value, so the next AUDIOCFG_applyVolumes
// brings the loaded volume back. Unlike volumes read from the file, this one is not limited to
// 0..32767, and a bad channel is ignored.
void SFX_setChannelVolume(int channel, std::int32_t volume) {
  if (!g_sfxOn || channel < 0 || channel >= AUDIOCFG_VOLUME_CHANNELS || kVolumes[channel].variable < 0) return;
  // Callers pass the master unscaled; the game level is applied here, so 20000 at level 0.5 is
  // sent as 10000.
  if (channel == 0) {
    const float level = g_pitchSound ? g_pitchSound->gameLevel : 0.0f;
    volume = std::int32_t(float(volume) * level);
  }
  AUDIOMSG_set(AudioVariable(kVolumes[channel].variable), volume);
}

// The master level is the game level times MASTER_MAIN_VOL here as in
// AUDIOCFG_applyVolumes, so that it does not jump with whichever ran last.
void SFX_setGameLevel(std::int32_t percent) {
  // The level lives in the pitch sound object, so without one, or with sound effects off, the call
  // is dropped and the percentage is not remembered. 80 becomes 0.8; the value is not limited, so
  // anything above 100 raises the master over its loaded volume.
  if (!g_sfxOn || !g_pitchSound) return;
  g_pitchSound->gameLevel = float(percent) * 0.01f;
  SetMaster();
}
