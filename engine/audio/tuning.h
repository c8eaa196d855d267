#pragma once
// The audio tuning: "system_vars.ini" and the match's mix file, both members
// of "audio.big", parsed into the settings store and read into one variable
// per key, converted to engine units (sizes in bytes, distances in pitch
// units, times in ticks, levels as fractions). Every key has a default.
#include <cstdint>

// Excitement tuning, in the order of its keys.
struct CrowdTuning {
  float CROWDS_STATE_TUNING_MAX_EXCITEMENT;
  float CROWDS_STATE_TUNING_MID_EXCITEMENT;
  float CROWDS_STATE_TUNING_HIGH_INTENSITY;
  float CROWDS_STATE_TUNING_MID_INTENSITY;
  float CROWDS_STATE_TUNING_ATTACK_THIRD_OFFSET;
  float CROWDS_RAMP_UP_TIME;
  float CROWDS_RAMP_DOWN_TIME;
  float CROWDS_BASE_EXCITEMENT;
  float CROWDS_CUP_OR_TOURNAMENT_MODIFIER;
  float CROWDS_RIVALRY_MODIFIER;
  float CROWDS_CUP_FINAL_MODIFIER;
  float CROWDS_IN_OT_MODIFIER;
  float CROWDS_IN_SHOOTOUT_MODIFIER;
  float CROWDS_GOALBOX_MODIFIER;
  float CROWDS_PENBOX_MODIFIER;
  float CROWDS_FINAL_MINUTES_REG_TIME_MODIFIER;
};

struct AudioTuning {
  std::int32_t STREAM_MAXCHUNKS_HOMECHANTS;
  std::int32_t STREAM_MAXCHUNKS_SHARED;
  std::int32_t STREAM_MAXCHUNKS_SPEECH;
  std::int32_t STREAM_MAXREQUESTS_HOMECHANTS;
  std::int32_t STREAM_MAXREQUESTS_SHARED;
  std::int32_t STREAM_MAXREQUESTS_SPEECH;
  std::int32_t STREAM_KASO_STREAMS;
  std::int32_t STREAM_SIZE_KASO;
  std::int32_t STREAM_SIZE_HOMECHANTS;
  std::int32_t STREAM_SIZE_SHARED;
  std::int32_t STREAM_SIZE_SPEECH;
  std::int32_t SND_HEAP_SIZE;
  std::int32_t AI_SHOT_MISSED_CLOSE;
  std::int32_t AI_CLOSING_IN_OPPONENT;
  std::int32_t CHANTS_TIME_BETWEEN_CHANTS;
  std::int32_t CHANTS_HOME_DROWNS_AWAY_PERCENTAGE;
  std::int32_t CHANTS_MOTIVATIONAL_SPREAD;
  std::int32_t CHANTS_MOTIVATIONAL_CHANCE;
  std::int32_t CHANTS_HOME_PERCENTAGE;
  std::int32_t CHANTS_FOUL_CHANT_CHANCE;
  std::int32_t CHANTS_HOME_VOLUME;
  std::int32_t CHANTS_AWAY_VOLUME;
  std::int32_t CHANTS_HOME_AZIMUTH;
  std::int32_t CHANTS_AWAY_AZIMUTH;
  std::int32_t CHANTS_FE_VOLUME;
  std::int32_t CHANTS_AWAY_HIGH_PASS;
  std::int32_t CHANTS_NIS_LOW_PASS;
  std::int32_t CHANTS_ANTHEM_BOOST;
  float CHANTS_INTRO_DUCKER;
  float CHANTS_INGAME_DUCKER;
  std::int32_t CHANTS_DUCKER_RAMPTIME;
  std::int32_t CHANTS_STREAM_FADE_OUT;
  std::int32_t CHANTS_TIME_TO_ALLOW_AWAY_TEAM_CHANT;
  std::int32_t CHANTS_NIS_FILTER_RAMP_SHORT;
  std::int32_t CHANTS_NIS_FILTER_RAMP_LONG;
  std::int32_t CHANTS_FE_MYCLUB_TIME_BETWEEN_CHANTS;
  std::int32_t CHANTS_FE_MYCLUB_TIME_DURATION;
  std::int32_t CHANTS_FE_VISIM_TIME_BETWEEN_CHANTS;
  std::int32_t CHANTS_FE_VISIM_TIME_DURATION;
  CrowdTuning crowds;
  std::int32_t CROWDS_BEGIN_FINAL_MINUTES;
  std::int32_t SFX_LOADING_MUSIC_LOOPS;
  std::int32_t SFX_PLAYER_CALLS_FREQUENCY;
  std::int32_t SFX_CROWD_ELEMENTS_FREQUENCY;
  std::int32_t SFX_CROWD_ELEMENTS_VISIM_FREQUENCY;
  std::int32_t SFX_TURNOVER_REACTION_TIME_DELAY;
  std::int32_t SFX_APPLAUSE_REACTION_TIME_DELAY;
  std::int32_t SFX_OH_REACTION_TIME_DELAY;
  std::int32_t SFX_PLAYER_CALL_INPLAY_CHANCE_PER_ATTEMPT;
  std::int32_t SFX_PLAYER_CALL_OUTPLAY_CHANCE_PER_ATTEMPT;
  std::int32_t SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT;
  std::int32_t SFX_CROWD_REACT_OH_MAX_SHOT_SAVED_DIST;
  std::int32_t SFX_CROWD_REACT_APPLAUSE_MAX_SHOT_SAVED_DIST;
  std::int32_t SFX_CROWD_REACT_SHOTDUCKER_MAX_SHOT_DIST;
  std::int32_t SFX_CROWD_REACT_PASS_BACK_TO_KEEPER;
  std::int32_t SFX_CROWD_REACT_MAX_SHOTMISSED_DIST;
  std::int32_t SFX_CROWD_REACT_SECOND_SAVE_TIMER;
  std::int32_t SFX_CROWD_REACT_HOME_SHAME_WHISTLE_TIMER;
  std::int32_t SFX_CROWD_REACT_OLE_PASS_NUM_TO_SHY_STATE;
  std::int32_t SFX_CROWD_REACT_OLE_PASS_NUM_TO_STRONG_STATE;
  std::int32_t SFX_CROWD_REACT_OLE_MIN_SCORE_DIFF;
  std::int32_t SFX_NIS_FILTER_RAMP_SHORT;
  std::int32_t SFX_NIS_FILTER_RAMP_LONG;
  std::int32_t SOUNDTRACK_MISC_MUSIC_MENU;
  float SOUNDTRACK_FE_DUCKER;
  float SOUNDTRACK_BE_DUCKER;
  std::int32_t SOUNDTRACK_FE_DUCKER_RAMP_TIME;
  std::int32_t SOUNDTRACK_BE_DUCKER_RAMP_TIME;
  std::int32_t SPEECH_VOLUME;
  std::int32_t BANTER_TRACKING_RATIO;
  // The 67 mixer volumes by channel (0..32767; channel 20 has none).
  std::int32_t volumes[67];
};
extern AudioTuning g_audioTuning;

// The channel of a mixer volume key, -1 for none.
constexpr int AUDIOCFG_VOLUME_CHANNELS = 67;
int AUDIOCFG_volumeChannel(const char* key);
const char* AUDIOCFG_volumeKey(int channel);

void AUDIOCFG_clear();
void AUDIOCFG_loadSystemVars();
// Chooses the mix file: the stem by practice mode, stadium and attendance,
// "%s_%s.ini" with the language code, then the other languages in turn.
void AUDIOCFG_loadMix();
// The mix file's member name for the current match facts ("" none found).
const char* AUDIOCFG_mixName();
void AUDIOCFG_readKeys();
void AUDIOCFG_applyVolumes();
void SFX_setChannelVolume(int channel, std::int32_t volume);
void SFX_setGameLevel(std::int32_t percent);
