// The commentary context and its derby and team-bit tables.
#include "engine/main/commentary.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/settings/settings.h"

// The one record shared by the functions here. MAIN_audioMatchContext rewrites most of it from the
// match state, calling MAIN_isDerby and MAIN_tableReach on the way, while
// MAIN_audioTournamentBinds ties some of its fields to settings keys. MAIN_isDerby and
// MAIN_teamRivalryBit take no team ids but read them from this record, so it must be filled first.
CommentaryContext g_commentaryContext{};

// Each pair is stored once, in either order, because MAIN_isDerby tries both. Keep the row count
// equal to kDerbyPairs: missing rows would become {0, 0} and match two teams with id 0.
const TeamPair kDerbies[kDerbyPairs] = {
    {9, 7},       {1, 18},     {11, 10},     {5, 1},       {47, 44},     {243, 240},   {86, 78},   {1877, 1876},
    {50, 189},    {1838, 110374}, {54, 45},  {1837, 110556}, {190, 39},  {1843, 1845}, {34, 22},   {21, 33},
    {171, 21},    {485, 175},  {31, 32},     {243, 241},   {481, 449},   {448, 457},   {237, 234}, {236, 234},
    {236, 1898},  {237, 1889}, {234, 1889},  {254, 256},   {209, 2015},  {708, 710},   {1440, 432}, {319, 706},
    {711, 700},   {320, 432},  {269, 819},   {920, 1464},  {1871, 2022}, {1873, 110747}, {1570, 876}, {1564, 110206},
};

// Each row has its own power of two, so the bits of two teams can be combined without clashing.
const TeamBit kTeamBitTable[kTeamBits] = {
    {1318, 1},  {1337, 2},  {1362, 4}, {1343, 8},    {1335, 16},   {1387, 32},
    {1370, 64}, {1369, 128}, {0, 256}, {1354, 512}, {1386, 1024}, {0, 2048},
};

namespace {

int NoCallback() { return 0; }

}  // namespace

int MAIN_audioTournamentBinds() {
  Settings& s = Settings::Instance();
  if (!s.GetInt("AUDIO_TOURNAMENT_DEBUG")) return 0;
  CommentaryContext& c = g_commentaryContext;
  const struct {
    const char* key;
    std::int32_t* field;
  } binds[] = {
      {"AUDIO_GAME_MODE", &c.gameMode},
      {"AUDIO_MATCH_TYPE", &c.matchType},
      {"AUDIO_FIRST_MATCH_HOME", &c.firstMatchHome},
      {"AUDIO_FIRST_MATCH_AWAY", &c.firstMatchAway},
      {"AUDIO_CUP_TYPE", &c.cupType},
      {"AUDIO_MATCH_LEG", &c.matchLeg},
      {"AUDIO_NUM_LEAGUE_TEAMS", &c.leagueTeams},
      {"AUDIO_NUM_LEAGUE_GAMES", &c.leagueGames},
      {"AUDIO_CURRENT_HOME_GAME", &c.currentHomeGame},
      {"AUDIO_CURRENT_AWAY_GAME", &c.currentAwayGame},
      {"AUDIO_CURRENT_HOME_RANK", &c.homeRank},
      {"AUDIO_CURRENT_AWAY_RANK", &c.awayRank},
      {"AUDIO_PREV_HOME_SCORE", &c.prevHomeScore},
      {"AUDIO_PREV_AWAY_SCORE", &c.prevAwayScore},
      {"AUDIO_AGGREGATE_HOME_SCORE", &c.aggregateHomeScore},
      {"AUDIO_AGGREGATE_AWAY_SCORE", &c.aggregateAwayScore},
      {"AUDIO_HOME_WIN_LOSE_STREAK", &c.homeStreak},
      {"AUDIO_AWAY_WIN_LOSE_STREAK", &c.awayStreak},
  };
  // The settings receive the addresses of the fields, which stay valid because the record is a
  // global.
  for (const auto& b : binds) s.BindInt(b.key, b.field);
  // The season's games follow the overridden rounds and teams.
  c.gamesToPlay = c.leagueGames * (c.leagueTeams - 1);
  return 1;
}

// firstMatchHome, firstMatchAway and matchLeg are not written here and keep their earlier values.
int MAIN_audioMatchContext(const CommentaryMatchState& m) {
  CommentaryContext& c = g_commentaryContext;
  c.gameMode = 0;
  c.cupType = 0;
  c.clearedExtra = 0;
  c.matchType = m.competitionFlag == 0 ? 2 : 0;
  // A null name becomes an empty string, and a long one is cut to 63 characters plus the
  // terminator.
  std::snprintf(c.competition, sizeof c.competition, "%s", m.competition ? m.competition : "");
  c.leagueTeams = m.leagueTeams;
  c.leagueGames = m.leagueGames;
  c.homeRank = m.homeRank;
  c.awayRank = m.awayRank;
  std::memcpy(c.stats, m.stats, sizeof c.stats);
  // Two games against each opponent in a league of 20 give 2 * 19 = 38. The MAIN_tableReach calls
  // below need this value.
  c.gamesToPlay = m.leagueGames * (m.leagueTeams - 1);
  c.prevHomeScore = c.prevAwayScore = c.aggregateHomeScore = c.aggregateAwayScore = 255;
  c.qualifyingPosition = m.groupQualifiers > 0 ? m.groupQualifiers : 255;
  c.homeStreak = c.awayStreak = c.currentHomeGame = c.currentAwayGame = 0;
  c.homeTeamId = m.homeTeamId;
  c.awayTeamId = m.awayTeamId;
  c.homeTeamWord = m.homeTeamWord;
  c.awayTeamWord = m.awayTeamWord;
  c.specialMatch = m.specialMatch;
  // Must come after the team ids are copied, since MAIN_isDerby reads them from the record.
  c.derby = MAIN_isDerby() ? 1 : 0;
  c.clearedWord = 0;
  c.topThreeClash = 0;
  c.situationMode = Settings::Instance().GetInt("OPTIONS/AIS_SITUATION_MODE") == 1 ? 1 : 0;
  // The match state counts ranks from 0 and the record from 1; the positions in `reach` stay
  // counted from 0.
  ++c.homeRank;
  ++c.awayRank;
  for (std::int32_t& t : c.tieThresholds) t = -1;
  for (std::int32_t& r : c.reserved) r = -1;
  // MAIN_tableReach writes nothing when it fails, so clearing here keeps an earlier match's
  // positions from surviving.
  for (CommentaryTableReach& r : c.reach) r = CommentaryTableReach{};
  if (m.table) {
    MAIN_tableReach(m.table, m.tableTeams, c.gamesToPlay, c.homeTeamId, c.awayTeamId, &c.reach[0]);
    MAIN_tableReach(m.table, m.tableTeams, c.gamesToPlay, c.awayTeamId, c.homeTeamId, &c.reach[1]);
  } else if (m.hasReach) {
    c.reach[0] = m.reach[0];
    c.reach[1] = m.reach[1];
  }
  c.callback = &NoCallback;
  c.bigMatch = (c.specialMatch || c.derby) ? 1 : 0;
  return 255;
}

bool MAIN_tableReach(const LeagueStanding* table, std::int32_t teams, std::int32_t seasonGames, std::int32_t teamId,
                     std::int32_t opponentId, CommentaryTableReach* out) {
  const LeagueStanding* own = nullptr;
  const LeagueStanding* opponent = nullptr;
  // A null table skips the loop, leaving both pointers null and the result false.
  for (std::int32_t i = 0; table && i < teams; ++i) {
    if (table[i].teamId == teamId) own = &table[i];
    if (table[i].teamId == opponentId) opponent = &table[i];
  }
  if (!own || !opponent || own == opponent) return false;
  // Games left after this match, never below 0: with 38 in the season and 36 played, a team
  // playing now has 1 left, another has 2.
  auto left = [&](const LeagueStanding& t, bool playsNow) {
    const std::int32_t n = seasonGames - t.played - (playsNow ? 1 : 0);
    return n > 0 ? n : 0;
  };
  const std::int32_t ownGain[3] = {kLeagueWinPoints, 1, 0};
  for (int r = 0; r < 3; ++r) {
    const std::int32_t points = own->points + ownGain[r];
    const std::int32_t most = points + kLeagueWinPoints * left(*own, true);
    std::int32_t above = 0, mayPass = 0;
    for (std::int32_t i = 0; i < teams; ++i) {
      const LeagueStanding& t = table[i];
      if (&t == own) continue;
      const bool now = &t == opponent;
      // Index 2 - r mirrors the result: our win gives the opponent 0, a draw 1, our defeat 3.
      const std::int32_t least = t.points + (now ? ownGain[2 - r] : 0);
      // Say we have 70 points from 36 of 38 games and win: `points` is 73 and `most` 76. A team on
      // 77 is out of reach, but one on 76 is not, as a tie goes our way.
      if (least > most) ++above;
      // Here a tie counts against us: an idle team on 67 with two games left can reach 67 + 6 =
      // 73, so it may pass.
      if (least + kLeagueWinPoints * left(t, now) >= points) ++mayPass;
    }
    out->best[r] = above;
    out->worst[r] = mayPass;
  }
  return true;
}

bool MAIN_isDerby() {
  const std::int32_t h = g_commentaryContext.homeTeamId, a = g_commentaryContext.awayTeamId;
  for (const TeamPair& p : kDerbies)
    if ((p.a == h && p.b == a) || (p.a == a && p.b == h)) return true;
  return false;
}

// Any side other than 0 means the away team.
std::int32_t MAIN_teamRivalryBit(int side) {
  const std::int32_t team = side == 0 ? g_commentaryContext.homeTeamId : g_commentaryContext.awayTeamId;
  for (const TeamBit& t : kTeamBitTable)
    if (t.team == team) return t.bit;
  return 0;
}
