#pragma once
// The match audio set-up record: what the chants, the crowd model, the
// crowd reactions and the commentary need to know of the competition and
// the two sides, condensed once before each match and only read after.
#include <cstdint>

struct MatchAudioSetupTeam {
  std::int32_t dbId, speechLanguage, leagueId;
  std::int32_t prestige;       // "_internationalprestige", 0 without a row
  std::int32_t ratingClass;    // 1..10
  std::int32_t homeCrowdSize;  // "homecrowdsize", 1 without a row
  bool specialTeam;
  std::int32_t seasonGames, currentGame;
};

struct MatchAudioSetup {
  std::int32_t gameMode, matchType, competitionKind, matchLeg;
  std::int32_t prestigeComparison;  // 0..4, 2 equal classes
  std::int32_t balancedCrowd;
  bool situationMode;
  bool rivalryFlags[3];  // set-up flag, derby, top of the table
  std::int32_t stadium;
  bool restrictedChants, retractableRoof, lightingKind0, lightingKind3;
  MatchAudioSetupTeam home, away;
};
extern MatchAudioSetup g_matchAudioSetup;

// What the build reads: the tournament context, the match and the two
// clubs' rows of the database's "teams" table.
struct AudioSetupTeamSource {
  std::int32_t dbId, speechLanguage, leagueId;
  bool hasRow;
  std::int32_t prestige, homeCrowdSize;
  std::int32_t overallRating;
};
struct AudioSetupSource {
  std::int32_t gameMode, matchType, cupType, matchLeg;
  std::int32_t situationMode;               // the context's copy of "OPTIONS/AIS_SITUATION_MODE"
  std::int32_t setupFlag, derbyFlag, topOfTableFlag;
  std::int32_t leagueGames, leagueTeams, currentHomeGame, currentAwayGame;
  std::int32_t stadium;
  std::int32_t matchTypeValue;  // the match's own type value (1 or 2 allow restricted chants)
  std::int32_t restrictedAudio;
  std::int32_t hasRetractableRoof;
  std::int32_t lightingKind;
  AudioSetupTeamSource home, away;
};
// The match side gives the source; without one the record is built from a
// zeroed source (both clubs without rows).
using AudioSetupProvider = bool (*)(AudioSetupSource* out);
void AUDIOSETUP_setProvider(AudioSetupProvider provider);

// Clears and fills g_matchAudioSetup from the provider's source.
void AUDIOSETUP_build();
void AUDIOSETUP_buildFrom(const AudioSetupSource& source, MatchAudioSetup* out);
bool AUDIOSETUP_isDerbyOrFinal(const MatchAudioSetup& setup);
// Prestige class 0..2 (above 20 counts as 2, below 0 as 0), the rating
// class 1..10 and the balanced-crowd table (sizes clamped to 0..3).
std::int32_t AUDIOSETUP_prestigeClass(std::int32_t prestige);
std::int32_t AUDIOSETUP_ratingClass(std::int32_t rating);
std::int32_t AUDIOSETUP_balanced(std::int32_t homeSize, std::int32_t awaySize);
