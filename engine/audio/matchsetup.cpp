// The match audio set-up record and its build from the tournament context,
// the match and the clubs' database rows.
#include "engine/audio/matchsetup.h"

#include <algorithm>

#include "engine/audio/audio_parts.h"

// Condenses a match's competition and club data into one audio record. AUDIOSETUP_build takes a
// source from the registered provider, has AUDIOSETUP_buildFrom turn it into g_matchAudioSetup,
// then copies three home-side values into g_matchAudioTeams. Register the provider before
// building, or the record comes from zeros. Calling AUDIOSETUP_buildFrom directly leaves
// g_matchAudioTeams untouched.
MatchAudioSetup g_matchAudioSetup{};

namespace {

AudioSetupProvider g_setupProvider = nullptr;

// Indexed [home][away]. The result is 0 where the home size is larger, except that home 3 against
// away 2 still gives 1.
constexpr std::int32_t kBalancedCrowd[4][4] = {{1, 1, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};

void FillTeam(const AudioSetupTeamSource& s, MatchAudioSetupTeam* t) {
  t->dbId = s.dbId;
  t->speechLanguage = s.speechLanguage;
  t->leagueId = s.leagueId;
  t->specialTeam = s.dbId == 130000 || s.dbId == 130001;
  t->prestige = s.hasRow ? s.prestige : 0;
  // The rowless default of 1 matters to the table lookup: two clubs without rows read [1][1] and
  // count as balanced.
  t->homeCrowdSize = s.hasRow ? s.homeCrowdSize : 1;
  t->ratingClass = AUDIOSETUP_ratingClass(s.overallRating);
}

}  // namespace

std::int32_t AUDIOSETUP_prestigeClass(std::int32_t prestige) {
  if (prestige <= 9) return 0;
  if (prestige <= 15) return 1;
  // Above 20 the database is out of its range; such a club is among the
  // most prestigious rather than classless.
  return 2;
}

std::int32_t AUDIOSETUP_ratingClass(std::int32_t r) {
  if (r < 45) return 1;
  if (r < 50) return 2;
  if (r < 55) return 3;
  if (r < 60) return 4;
  if (r <= 64) return 5;
  if (r < 70) return 6;
  if (r < 75) return 7;
  if (r < 80) return 8;
  if (r < 85) return 9;
  return 10;
}

std::int32_t AUDIOSETUP_balanced(std::int32_t homeSize, std::int32_t awaySize) {
  return kBalancedCrowd[std::clamp(homeSize, 0, 3)][std::clamp(awaySize, 0, 3)];
}

void AUDIOSETUP_setProvider(AudioSetupProvider provider) { g_setupProvider = provider; }

void AUDIOSETUP_buildFrom(const AudioSetupSource& s, MatchAudioSetup* out) {
  // Built in a zeroed local, so fields skipped below reach the caller as 0 and nothing survives
  // from the previous match.
  MatchAudioSetup m{};
  m.stadium = s.stadium;
  m.restrictedChants = (s.matchTypeValue == 1 || s.matchTypeValue == 2) && s.restrictedAudio != 0;
  m.retractableRoof = s.hasRetractableRoof == 1;
  m.lightingKind0 = s.lightingKind == 0;
  m.lightingKind3 = s.lightingKind == 3;
  FillTeam(s.home, &m.home);
  FillTeam(s.away, &m.away);
  m.gameMode = s.gameMode;
  m.matchType = s.matchType;
  m.competitionKind = s.cupType;
  m.matchLeg = s.matchLeg;
  m.situationMode = s.situationMode == 1;
  m.rivalryFlags[0] = s.setupFlag == 1;
  m.rivalryFlags[1] = s.derbyFlag == 1;
  m.rivalryFlags[2] = s.topOfTableFlag == 1;
  // Above 2 favours the away side: away prestige 18 (class 2) against home 5 (class 0) gives 4.
  m.prestigeComparison = 2 + AUDIOSETUP_prestigeClass(m.away.prestige) - AUDIOSETUP_prestigeClass(m.home.prestige);
  m.balancedCrowd = AUDIOSETUP_balanced(m.home.homeCrowdSize, m.away.homeCrowdSize);
  if (m.matchType == 1) {
    // Games per club: 2 meetings in a league of 20 give 2 * 19 = 38. Other match types keep 0
    // here.
    const std::int32_t games = s.leagueGames * (s.leagueTeams - 1);
    m.home.seasonGames = m.away.seasonGames = games;
    m.home.currentGame = s.currentHomeGame;
    m.away.currentGame = s.currentAwayGame;
  }
  *out = m;
}

void AUDIOSETUP_build() {
  AudioSetupSource source{};
  // A provider that returns false may have written some fields already, so the source is zeroed
  // again.
  if (g_setupProvider && !g_setupProvider(&source)) source = AudioSetupSource{};
  AUDIOSETUP_buildFrom(source, &g_matchAudioSetup);
  // The bank choice reads the home side's facts from here.
  g_matchAudioTeams.homeLeagueId = g_matchAudioSetup.home.leagueId;
  g_matchAudioTeams.homeTeamDbId = g_matchAudioSetup.home.dbId;
  g_matchAudioTeams.homeSpeechLanguage = g_matchAudioSetup.home.speechLanguage;
}

// A top-of-the-table match also counts, as does competition kind 6, which comes from the source's
// cupType.
bool AUDIOSETUP_isDerbyOrFinal(const MatchAudioSetup& s) {
  return s.rivalryFlags[0] || s.rivalryFlags[1] || s.rivalryFlags[2] || s.competitionKind == 6;
}
