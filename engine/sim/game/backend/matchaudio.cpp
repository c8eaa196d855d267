// The match audio's view of the match and its per-tick refresh.
#include "engine/sim/game/backend/matchaudio.h"

#include "engine/sim/game/clock.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/audio/aiaudio.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/chants.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/data/db/dbmodes.h"
#include "engine/data/db/query.h"
#include "engine/data/db/virtattr.h"
#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/main/commentary.h"
#include "engine/audio/sfx.h"
#include "engine/audio/speech.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/emotion.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/audio/audioevt.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

Tabrin::Database::Database* g_setupDatabase = nullptr;

// The match audio's set-up from the tournament context, the two team
// blocks and the clubs' rows of the "teams" table.
void FillSetupTeam(std::int32_t side, AudioSetupTeamSource* t) {
  const TEAM_DATA_T& block = TEAM_getData(side);
  t->dbId = block.teamId;
  // The club's league and the language its crowd sings in, as the match
  // record brings them.
  if (const Tarn::CParMatch* record = MAIN_matchRecord()) {
    t->leagueId = record->teams[side].leagueId;
    t->speechLanguage = record->teams[side].speechLanguage;
  }
  // The club's overall rating: the mean overall rating of its eleven.
  std::int32_t sum = 0, n = 0;
  for (int i = 0; i < block.playerCount && i < kMaxSquad && n < 11; ++i, ++n)
    sum += block.players[i].attributes[ATTR_OVERALL];
  t->overallRating = n > 0 ? sum / n : 0;
  Tabrin::Database::Database* db = g_setupDatabase ? g_setupDatabase : Tabrin::Database::GameDatabase();
  if (!db) return;
  Tabrin::Database::CurrentDatabaseScope scope(db);
  Tabrin::Database::QueryRef teams = Tabrin::Database::CreateQuery(db, "teams");
  teams->SetCondition(Tabrin::Database::AttribEquals<int>("teamid", block.teamId));
  Tabrin::Database::RecordSetRef row(teams->Run());
  if (row->GetNumRecords() == 0) return;
  t->hasRow = true;
  t->prestige = row->GetRecord(0).GetInt("_internationalprestige");
  t->homeCrowdSize = row->GetRecord(0).GetInt("homecrowdsize");
}

bool SetupSource(AudioSetupSource* out) {
  const CommentaryContext& c = g_commentaryContext;
  out->gameMode = c.gameMode;
  out->matchType = c.matchType;
  out->cupType = c.cupType;
  out->matchLeg = c.matchLeg;
  out->situationMode = c.situationMode;
  out->derbyFlag = c.derby;
  out->topOfTableFlag = c.topThreeClash;
  out->leagueGames = c.leagueGames;
  out->leagueTeams = c.leagueTeams;
  out->currentHomeGame = c.currentHomeGame;
  out->currentAwayGame = c.currentAwayGame;
  // The stadium as the bridge stored it from the client's set-up, and its
  // look as the visual world set it up.
  out->stadium = Settings::Instance().GetInt("STADIUM");
  out->hasRetractableRoof = WV_world().hasRetractableRoof;
  out->lightingKind = WV_world().nModelLightType;
  FillSetupTeam(0, &out->home);
  FillSetupTeam(1, &out->away);
  return true;
}

// The squads' player ids for the chants that name a player.
void GiveSquads() {
  std::int32_t ids[2][kMaxSquad];
  int counts[2];
  for (int side = 0; side < 2; ++side) {
    const TEAM_DATA_T& block = TEAM_getData(side);
    counts[side] = block.playerCount < kMaxSquad ? block.playerCount : kMaxSquad;
    for (int i = 0; i < counts[side]; ++i) ids[side][i] = block.players[i].key;
  }
  CHANT_setSquads(ids[0], counts[0], ids[1], counts[1]);
  SPEECH_setSquads(ids[0], counts[0], ids[1], counts[1]);
}

// The season's and the cup's goals each player brought into the match, by
// his database id, from the match record (the commentary's milestones add
// the match's goals to them).
struct RecordGoals {
  std::int32_t id, season, cup;
};
RecordGoals g_recordGoals[2][kMaxSquad];

const RecordGoals* RecordGoalsOf(std::int32_t side, std::int32_t id) {
  for (const RecordGoals& g : g_recordGoals[side & 1])
    if (g.id == id && id != 0) return &g;
  return nullptr;
}

// The audio names a player by a key unique over both sides; 0 names nobody.
std::int32_t AudioKey(const Player* p) { return 1 + (PLAYER_team(p) & 1) * AUDIO_VIEW_PLAYERS + PLAYER_index(p); }

// The on-pitch player with that database id, as an audio key (0 nobody).
std::int32_t KeyOfId(std::int32_t team, std::int32_t id) {
  if (team < 0 || team > 1) return 0;
  for (int i = 0; i < AUDIO_VIEW_PLAYERS; ++i)
    if (const Player* p = PLAYERS_get(team, i))
      if (p->id == id) return AudioKey(p);
  return 0;
}

// The side's highlight history, newest first: the replay events its team
// made, each with its kind bits as the class mask.
void FillHighlights(std::int32_t side, AudioHighlightView* out) {
  for (int i = 0; i < AUDIO_VIEW_HIGHLIGHTS; ++i) out[i] = AudioHighlightView{};
  const ReplayEventHistory& h = REPLAY_liveHistory();
  int n = 0, at = h.count > 0 ? h.newest : -1;
  for (int seen = 0; at >= 0 && at < REPLAY_historyEvents && seen < h.count && n < AUDIO_VIEW_HIGHLIGHTS; ++seen) {
    const ReplayEvent& e = h.events[at];
    if (e.team == side) out[n++] = AudioHighlightView{e.kinds, std::int32_t(e.tick), KeyOfId(side, e.playerId)};
    at = e.older;
  }
}

// The last shot's side and shooter, and the ball's peak since its launch.
struct LastShot {
  std::int32_t side, key, launchKick;
  float peak;
};
LastShot g_lastShot{};

// The eighth of a turn an angle (in turns) falls in, 0..7, centred on the
// multiples of an eighth.
std::int32_t EighthOf(float turns) {
  const float t = MATH_wrapTurns(turns) + 0.5f + 0.0625f;  // 0.0625..1.0625
  return SIM_floatToInt(t * 8.0f) & 7;
}

bool BallInPlay() { return GAME_flow().gameState == GS_IN_PLAY; }
bool InShootout() {
  const std::int32_t s = GAME_flow().gameState;
  return s == GS_SHOOTOUT || s == 7;
}
bool HomeAttackOn() {
  const BALL_STATE_DEF& b = BALL_state();
  return b.possessor && PLAYER_team(b.possessor) == 0 && GAME_flow().possessionTicks < 0;
}

// The player an audio key names (1 + side * AUDIO_VIEW_PLAYERS + his place
// in the side's list), or none.
const Player* PlayerOfAudioKey(std::int32_t key) {
  if (key <= 0 || key > 2 * AUDIO_VIEW_PLAYERS) return nullptr;
  return PLAYERS_get((key - 1) / AUDIO_VIEW_PLAYERS, (key - 1) % AUDIO_VIEW_PLAYERS);
}

// Kind 1 points are defensive ones.
void AddPerformanceHook(std::int32_t points, std::int32_t kind, std::int32_t key) {
  RATING_addPoints(points, kind & 1, PlayerOfAudioKey(key));
}
// The commentary's action context is the match's commentary state, which
// the restarts and the keepers set too; its chance flag is the state's shot
// flag.
void SetActionContextHook(std::int32_t value) { RATING_setCommentaryState(value); }
void MarkChanceHook() { RATING_setShotFlag(); }
// A rated save is a defensive action of its kind by the keeper against the
// shooter, with the save's value as the action's kind.
void RateSaveHook(std::int32_t kind, std::int32_t keeper, std::int32_t shooter, std::int32_t value) {
  RATING_scoreDefensiveAction(kind, PlayerOfAudioKey(keeper), PlayerOfAudioKey(shooter), value);
}
// A goal conceded costs the keeper a point of kind 1; the scorer earns 5.
void AssessGoalHook(std::int32_t conceding, std::int32_t scorer) {
  AddPerformanceHook(-1, 1, conceding);
  AddPerformanceHook(5, 0, scorer);
}

}  // namespace

std::int32_t GAME_commentaryPerformance(std::int32_t key, std::int32_t kind) {
  const Player* p = PlayerOfAudioKey(key);
  if (!p || p->dataIndex < 0 || p->dataIndex >= kMaxSquad) return 0;
  const RatingRecord& r = RATING_record(PLAYER_team(p) & 1, p->dataIndex);
  return kind & 1 ? r.defencePoints : r.attackPoints;
}

void GAME_setMatchAudioDatabase(Tabrin::Database::Database* db) { g_setupDatabase = db; }

namespace {

// The simulation's event records put into the words the audio's listeners
// read (audioevt.h lists them). The simulation names players by pointer,
// the audio by its view keys; the records of one id from different senders
// share the leading fields read here.
template <class T>
T Record(const void* payload) {
  T r{};
  std::memcpy(&r, payload, sizeof r);
  return r;
}
std::int32_t KeyOf(const Player* p) { return p ? AudioKey(p) : 0; }
std::int32_t SideOfPlayer(const Player* p) { return p ? PLAYER_team(p) & 1 : 2; }
AudioEventWords& Position(AudioEventWords& w, int at, const COORD3& c) { return w.F(at, c.x).F(at + 1, c.y).F(at + 2, c.z); }
bool InBoxOfEnd(const Player* p, std::int32_t end, const COORD3& at) {
  return p && PITCH_isInPenaltyAreaOfEnd(end, &at, 0);
}
std::int32_t EndOf(const Player* p) { return p && p->team ? p->team->end : 0; }

// The whistle's position, then the possessor's side (or the last
// possessor's), the side given the restart and the possessor's key.
void RestartWords(const void* payload, AudioEventWords* out) {
  const BALL_STATE_DEF& b = BALL_state();
  const Player* owner = b.possessor ? b.possessor : b.lastPossessor;
  Position(*out, 0, Record<COORD3>(payload)).I(3, SideOfPlayer(owner)).I(4, GAME_flow().restartTeam & 1).I(5, KeyOf(owner));
}

bool TranslateMatchEvent(std::int32_t id, const void* payload, AudioEventWords* out) {
  *out = AudioEventWords{};
  // A period starts before the tick's audio step has seen it: the first
  // kick-off takes the team counters from the players on the pitch now.
  // A shoot-out kick is scored before the miss's event 16: its listener
  // reads whether that kick decided the shoot-out. The ball leaves the
  // pitch (58, 59, 60) before the tick's audio step too: their listeners
  // read where it crossed the line. A kick (84) is reported right after its
  // launch: the possession handler reads the forecast of the ball struck,
  // not of the ball at the kicker's feet.
  if (id == 24 || id == 16 || id == 58 || id == 59 || id == 60 || id == 84) GAME_refreshAudioView();
  struct Pair {
    const Player* first;
    const Player* second;
    std::int32_t value;
  };
  switch (id) {
    case 2: {
      // A free kick or penalty awarded: the whistle at the referee, the offender.
      const auto r = Record<RulesFreeKickAwardFields>(payload);
      Position(*out, 0, r.referee).I(3, KeyOf(r.offender)).I(4, SideOfPlayer(r.offender));
      return true;
    }
    case 6: {
      const auto r = Record<std::array<std::int32_t, 3>>(payload);
      // The player coming on takes the going-off player's place, and with it his key.
      const std::int32_t key = KeyOfId(r[0], r[2]);
      out->I(0, r[0]).I(1, key).I(2, key);
      return true;
    }
    case 19: {
      const auto r = Record<NearMissInfo>(payload);
      Position(out->I(0, KeyOf(r.player)).I(1, SideOfPlayer(r.player)).I(2, r.dx).I(3, r.dy), 4,
               r.player ? PLAYER_actorPosition(r.player) : COORD3{0, 0, 0});
      return true;
    }
    case 55: {
      // A foul report or a challenge: the offender, then the victim (none
      // for a hand ball, offence kind 5).
      const auto r = Record<Pair>(payload);
      out->I(0, KeyOf(r.first)).I(1, SideOfPlayer(r.first)).I(2, KeyOf(r.second)).I(3, SideOfPlayer(r.second));
      out->I(4, r.first && !r.second ? 5 : 0);
      return true;
    }
    case 57: {
      const auto r = Record<BallGoalLineFields>(payload);
      const bool pressed = r.player && PLAYER_getPressure(r.player, 2, nullptr, nullptr) > 0.2f;
      out->I(0, KeyOf(r.player)).I(1, SideOfPlayer(r.player)).I(2, pressed ? 1 : 0);
      return true;
    }
    case 58:
    case 59:
      RestartWords(payload, out);
      return true;
    case 60:
      RestartWords(payload, out);
      out->I(3, GAME_flow().restartTeam & 1).I(4, 0);
      return true;
    case 75:
    case 135:
    case 136:
    case 137: {
      const auto r = Record<Pair>(payload);
      out->I(0, KeyOf(r.first)).I(1, SideOfPlayer(r.first)).F(3, BALL_state().groundSpeed);
      return true;
    }
    case 80:
    case 81: {
      const auto r = Record<TrapTouchFields>(payload);
      Position(*out, 0, r.position).F(3, float(r.speed)).I(4, SideOfPlayer(r.player)).I(5, KeyOf(r.player));
      out->I(6, r.sameSidePass);
      return true;
    }
    case 84: {
      const auto r = Record<DribbleKickFields>(payload);
      Position(*out, 0, r.player ? PLAYER_actorPosition(r.player) : r.position);
      out->I(3, SideOfPlayer(r.player)).I(4, std::int32_t(r.flags)).I(5, r.power).F(6, r.position.y);
      out->I(7, std::int32_t(r.report)).I(8, KeyOf(r.player));
      out->I(9, r.receiver && r.player && r.receiver != r.player && SideOfPlayer(r.receiver) == SideOfPlayer(r.player));
      out->I(10, r.arrivalTicks);
      // The kick's two flag bytes: a clearance under pressure, a switch of play.
      out->I(12, r.clearanceUnderPressure).I(13, r.switchOfPlay);
      return true;
    }
    case 85: {
      const auto r = Record<GkSaveCountEvent>(payload);
      Position(out->I(0, KeyOf(r.keeper)), 1, r.keeper ? PLAYER_actorPosition(r.keeper) : COORD3{0, 0, 0});
      out->I(4, SideOfPlayer(r.keeper)).I(5, r.category).I(6, SIM_floatToInt(r.shotSpeed)).I(7, r.difficultyClass);
      out->I(8, r.playStateFlag);
      return true;
    }
    case 91: {
      const auto r = Record<BallSideChangeFields>(payload);
      const std::int32_t end = EndOf(r.player);
      // The ball's flags: 0x400 the winner in his own third, 0x800 the
      // loser in his; the audio's word has them the other way round.
      const std::uint32_t f = (r.flags & ~0xc00u) | (r.flags & 0x400u ? 0x800u : 0u) | (r.flags & 0x800u ? 0x400u : 0u);
      const bool attackedBox = InBoxOfEnd(r.player, end ^ 1, r.position);
      out->I(0, r.side & 1).I(1, InBoxOfEnd(r.player, end, r.position)).I(2, attackedBox).I(3, std::int32_t(f));
      out->I(4, r.player ? PLAYER_formationSlot(r.player) : 0).I(5, attackedBox);
      return true;
    }
    case 111: {
      // The restart whistle: the referee's position after 64 leading bytes
      // (the presentation's whistle cue sends the same record); a period's
      // kick-off is the match flow's.
      COORD3 at{};
      std::memcpy(&at, static_cast<const std::uint8_t*>(payload) + 64, sizeof at);
      const GameFlow& g = GAME_flow();
      const bool periodKickOff = (g.flowFlags & FF_PERIOD_START) && g.restartKind == RK_KICKOFF;
      Position(*out, 0, at).I(3, periodKickOff ? 1 : 0);
      return true;
    }
    case 112: {
      const auto r = Record<BallThreatFields>(payload);
      out->I(0, KeyOf(r.player)).I(1, r.side & 1);
      return true;
    }
    case 115: {
      const auto r = Record<AfterPassRunFields>(payload);
      out->I(0, KeyOf(r.player)).I(1, r.side & 1);
      return true;
    }
    case 118: {
      // The end of a challenge: a tackle's result is its kind (5 the ball
      // poked away, 6 won; 0 for a foul) and whether play went on.
      const auto r = Record<ChallengeEndFields>(payload);
      out->I(0, r.kind).I(1, r.advantage);
      return true;
    }
    case 119: {
      // A foul the referee did not call (or the advantage that played on):
      // the crowd's decision word is whether it was a clear foul.
      const auto r = Record<RulesFoulPayload>(payload);
      out->I(0, r.clearFoul ? 1 : 0);
      return true;
    }
    case 120: {
      const auto r = Record<Pair>(payload);
      out->I(0, r.value).I(1, KeyOf(r.first)).I(2, KeyOf(r.second));
      return true;
    }
    case 122: {
      const auto r = Record<Pair>(payload);
      out->I(0, KeyOf(r.first)).I(1, SideOfPlayer(r.first)).I(2, KeyOf(r.second)).I(3, r.value);
      return true;
    }
    case 129:
    case 134: {
      const auto p = Record<const Player*>(payload);
      out->I(0, KeyOf(p)).I(1, SideOfPlayer(p));
      return true;
    }
    case 130: {
      // The goal player's key and side, whether the goal counts for the
      // home side, whether it is an own goal. The rules send the scorer, or
      // the player who put it into his own net.
      const auto g = Record<RulesGoalFields>(payload);
      const std::int32_t side = g.scorer ? PLAYER_team(g.scorer) & 1 : 0;
      const bool own = g.ownGoal != 0;
      out->I(0, KeyOf(g.scorer)).I(1, side).I(2, own ? side == 1 : side == 0).I(3, own ? 1 : 0);
      return true;
    }
    case 140: {
      const auto r = Record<DribblePossessionFields>(payload);
      out->I(0, KeyOf(r.player)).I(1, SideOfPlayer(r.player) | (r.a & 0xff) << 8 | (r.b & 0xff) << 16);
      return true;
    }
    case 142: {
      const auto r = Record<DribblePassTouchFields>(payload);
      out->I(0, KeyOf(r.player)).I(1, SideOfPlayer(r.player)).I(2, r.code).I(3, r.sameSide);
      return true;
    }
    case 171: {
      const auto r = Record<EventNotice>(payload);
      out->I(0, r.code).I(1, KeyOf(r.player));
      return true;
    }
    default: return false;
  }
}

}  // namespace

void GAME_fillCommentaryContext(const Tarn::CParMatch* record) {
  CommentaryMatchState m{};
  m.competitionFlag = 1;
  m.homeRank = m.awayRank = -1;
  m.homeTeamId = TEAM_getData(0).teamId;
  m.awayTeamId = TEAM_getData(1).teamId;
  // The record's text need not end inside its field.
  char competition[sizeof record->customText1 + 1] = {};
  std::memset(g_recordGoals, 0, sizeof g_recordGoals);
  if (record) {
    for (int side = 0; side < 2; ++side) {
      const Tarn::STeam& t = record->teams[side];
      const int count = t.numPlayers < 0 ? 0 : t.numPlayers > kMaxSquad ? kMaxSquad : t.numPlayers;
      for (int i = 0; i < count; ++i) {
        const Tarn::SPlayer& p = t.players[i];
        g_recordGoals[side][i] = RecordGoals{p.dbId, p.playerStats.numSeasonGoals, p.playerStats.numCupGoals};
      }
    }
    const Tarn::STeam& home = record->teams[0];
    const Tarn::STeam& away = record->teams[1];
    // The flag is 0 for a cup tie: the record then becomes a cup match
    // (type 2), whose tie and stage lines the commentary says; any other
    // match is of no competition type.
    m.competitionFlag = record->isCupGame ? 0 : 1;
    std::memcpy(competition, record->customText1, sizeof record->customText1);
    m.competition = competition;
    m.leagueTeams = home.teamsinleague > 0 ? home.teamsinleague : 0;
    m.homeRank = home.rank;
    m.awayRank = away.rank;
    if (home.dbId > 0) m.homeTeamId = home.dbId;
    if (away.dbId > 0) m.awayTeamId = away.dbId;
    m.specialMatch = record->isBigGame ? 1 : 0;
    // The best and worst final positions per result, each -1 while the
    // client has not worked them out.
    m.hasReach = true;
    for (int side = 0; side < 2; ++side) {
      const Tarn::STeam& t = record->teams[side];
      const std::int32_t best[3] = {t.maxleagueposifwin, t.maxleagueposifdraw, t.maxleagueposiflose};
      const std::int32_t worst[3] = {t.minleagueposifwin, t.minleagueposifdraw, t.minleagueposiflose};
      for (int r = 0; r < 3; ++r) {
        m.hasReach = m.hasReach && best[r] >= 0 && worst[r] >= 0;
        m.reach[side].best[r] = best[r];
        m.reach[side].worst[r] = worst[r];
      }
    }
  }
  MAIN_audioMatchContext(m);
  // For testing, the debug switch lets settings keys override the record.
  MAIN_audioTournamentBinds();
}

void GAME_startMatchAudio(std::uint32_t matchSeed) {
  // The event memory is this match's: a match played before in this
  // process (the client plays one after another) may have ended inside a
  // restart placement or a card step, whose pair flags would otherwise hold
  // every kick of this match. Only a restart cleared it.
  AUDIOEVT_clearMemory();
  AUDIO_seedRandom(matchSeed);
  AUDIOEVT_setTranslator(&TranslateMatchEvent);
  SFX_setMatchHooks(SfxMatchHooks{&BallInPlay, &InShootout, &HomeAttackOn});
  // The presentation tick hook runs first in every tick; while a script
  // plays the tick leaves the ball to it. The indicators find a player's
  // slot by his key in the match's player list.
  GAME_setHooks(&PRES_matchTickHook, &GAME_matchAudioTick, &INDICATOR_listSlotOfKey);
  AUDIOSETUP_setProvider(&SetupSource);
  AiAUDIO_setContext(&g_commentaryContext);
  AUDIOSETUP_build();
  // The loaded match's stadium and crowds, which the mix file and the bank
  // choice of the audio's match start read: each crowd sings and calls in
  // its club's speech language. The record carries no attendance, so the
  // mix is never a full house's.
  {
    const Tarn::CParMatch* record = MAIN_matchRecord();
    auto voice = [](std::int32_t language) { return language >= 0 && language <= 13 ? language : 0; };
    AudioMatchContext& c = g_audioMatchContext;
    c.matchLoaded = true;
    c.smallStadium = record && record->isSmallStadium != 0;
    c.attendance = 0;
    c.homeCrowdVoice = voice(g_matchAudioSetup.home.speechLanguage);
    c.awayCrowdVoice = voice(g_matchAudioSetup.away.speechLanguage);
  }
  GiveSquads();
  g_lastShot = LastShot{0, 0, -1, 0.0f};
  AUDIO_matchView().play.crossX = AUDIO_matchView().play.crossY = 0.0f;
  // The time of day the match is played at, as the options give it.
  AUDIO_matchView().play.timeOfDay = Settings::Instance().GetInt("OPTIONS/TIMEOFDAY");
  // The weather the match was set up with (the front end's pick); the
  // record's second word has no source in this match flow and stays 0.
  AUDIO_matchView().play.weatherKind = Settings::Instance().GetInt("OPTIONS/WEATHER");
  g_aiMatchHooks = AiMatchHooks{&AddPerformanceHook, &SetActionContextHook, &MarkChanceHook, &RateSaveHook,
                                &AssessGoalHook, &RATING_clearMarks};
}

void GAME_endMatchAudio() {
  g_audioMatchContext.matchLoaded = false;
  g_audioMatchContext.smallStadium = false;
}

void GAME_matchAudioTick() {
  GAME_refreshAudioView();
  AiAUDIO_update();
}

void GAME_refreshAudioView() {
  const GameFlow& g = GAME_flow();
  AudioMatchView& v = AUDIO_matchView();
  v.tick = g.tick;
  // Play resuming: the restart just taken is the one that led to this
  // play, whatever restart the rules set up next (a goal's kick-off).
  const bool playResumes = g.gameState == GS_IN_PLAY && v.playState != GS_IN_PLAY;
  v.playState = g.gameState;
  v.period = g.period;
  v.seconds = g.gameSecond;
  // The nominal clock: a real half of any length reads as 45 minutes, so
  // the minute tests (85th, 75th...) come true in every match.
  std::int32_t nominal = 0, excess = 0;
  CLOCK_getMatchTime(&nominal, &excess);
  v.clock = nominal;
  v.minute = CLOCK_getMatchMinute();
  v.periodElapsed = g.periodSecond * 50 + g.periodTicks;
  v.periodLength = g.periodLength * 50;
  v.periodMinutes = g.period >= 0 && g.period < kPeriodRows ? GAME_periodTable()[g.period].minutes : 0;
  v.practiceMode = g.practiceMode;
  v.matchFlags = g.matchFlags;
  v.matchPhase = g.periodKind;
  for (int side = 0; side < 2; ++side) v.score[side] = TEAM_getData(side).stats[TS_GOALS];
  const PitchConstants& pitch = PITCH_constants();
  v.halfLength = pitch.halfLength;
  v.halfWidth = pitch.halfWidth;
  // A side whose end is 1 defends +z and attacks the goal at -z.
  for (int side = 0; side < 2; ++side)
    v.attackedGoalZ[side] = TEAM_getRecord(side).end == 1 ? -pitch.halfLength : pitch.halfLength;
  const BALL_STATE_DEF& b = BALL_state();
  v.ballX = b.position.x;
  v.ballY = b.position.y;
  v.ballZ = b.position.z;
  v.rainIntensity = AiWeather::GetRainLevel();
  AudioCarrierView& c = v.carrier;
  c = AudioCarrierView{};
  if (const Player* p = b.possessor) {
    const COORD3 at = PLAYER_actorPosition(p);
    c.present = true;
    c.side = PLAYER_team(p) & 1;
    c.formationSlot = PLAYER_formationSlot(p);
    c.key = AudioKey(p);
    c.x = at.x;
    c.z = at.z;
    c.attackedGoalZ = v.attackedGoalZ[c.side];
    c.goalThreat = PLAYER_isGoalThreat(p);
    // Carrying the ball in his dribbling task with the dribble's hold on.
    if (p->task == PT_DRIBBLE && DRIBBLE_players())
      if (const DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(p)) c.dribbleHold = info->holdActive != 0;
    c.nearestOpponentDistance = 1e9f;
    for (int i = 0; i < 11; ++i)
      if (const Player* o = PLAYERS_get(c.side ^ 1, i)) {
        const COORD3 q = PLAYER_actorPosition(o);
        const float d = MATH_sqrtf((q.x - at.x) * (q.x - at.x) + (q.z - at.z) * (q.z - at.z));
        if (d < c.nearestOpponentDistance) c.nearestOpponentDistance = d;
      }
  }
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < AUDIO_VIEW_PLAYERS; ++i) {
      AudioPlayerView& pv = v.players[side][i];
      pv = AudioPlayerView{};
      if (const Player* p = PLAYERS_get(side, i)) {
        const COORD3 at = PLAYER_actorPosition(p);
        pv.key = AudioKey(p);
        pv.marked = RATING_isMarked(p);
        pv.side = PLAYER_team(p) & 1;
        pv.formationSlot = PLAYER_formationSlot(p);
        pv.x = at.x;
        pv.z = at.z;
        const float facing = p->actor ? p->actor->facing : 0.0f;
        pv.facesAttackedGoal = EighthOf(facing) == EighthOf(p->GetHeadingToOpponentGoal());
        pv.facing = facing;
        // His run: speed and direction of travel as his actor moves him, the
        // velocity the actor would compute from them (not asked of the actor,
        // which keeps its own copy), and the way back to his own goal.
        if (p->actor) {
          pv.speed = p->actor->speed;
          pv.heading = p->actor->GetMoveDirection();
          COORD3 vel{};
          const COORD3 origin{0, 0, 0};
          AIMATH_offsetByHeading(&origin, pv.speed, pv.heading, &vel);
          pv.vx = vel.x;
          pv.vz = vel.z;
        }
        pv.headingToOwnGoal = p->GetHeadingTo(COORD3{0.0f, 0.0f, -v.attackedGoalZ[side]});
        // Attribute 36 as the fraction the shot test compares with 3.0.
        pv.shotAttribute = p->GetAttributeFraction(36, false);
        pv.pressure = PLAYER_getPressure(p, 2, nullptr, nullptr);
        // Already hurt: an injury has lowered his condition attributes.
        pv.hurt = p->hampered != 0;
        // His stamina (1 fresh): below 0.25 the substitution counts him tired.
        pv.valueC = p->stamina;
        pv.y = at.y;
        if (PLAYER_DATA_T* d = p->Data()) {
          pv.goals = STATS_player(d, PS_GOALS);
          pv.shotAttempts = STATS_player(d, PS_SHOTS);
          pv.shotsOnGoal = STATS_player(d, PS_SHOTS_ON_TARGET);
          pv.positionCode = d->slot;
          pv.ownGoals = STATS_player(d, PS_OWN_GOALS);
          pv.dataKey = d->key;
          // The overall rating: attribute 0 of his match data, as the team
          // data holds it (not lowered by his condition).
          pv.rating = d->attributes[0];
          if (const RecordGoals* g = RecordGoalsOf(side, d->key)) {
            pv.seasonGoals = g->season;
            pv.cupGoals = g->cup;
          }
          // His role by his own preferred position (the substitution line
          // compares the role of the man coming on with the one going off,
          // who share the formation place).
          pv.roleValue = d->preferredPosition;
          // His own name call, when the speech loaded one: its number is his
          // database id, the name bank's minor key.
          const TEAM_DATA_T& block = TEAM_getData(side);
          const std::ptrdiff_t slot = d - block.players;
          if (slot >= 0 && slot < SPEECH_PLAYER_SLOTS / 2 && SPEECH_hasNameCall(side * (SPEECH_PLAYER_SLOTS / 2) + int(slot))) {
            pv.nameCallFlag = true;
            pv.callName = pv.callNameAlt = d->key;
          }
        }
      }
    }
  // What the commentary situations read of the ball and the pitch.
  AudioPlayFacts& f = v.play;
  f.possessor = b.possessor ? AudioKey(b.possessor) : 0;
  f.lastPossessor = b.lastPossessor ? AudioKey(b.lastPossessor) : 0;
  f.possessorBeforeLast = b.priorPossessor ? AudioKey(b.priorPossessor) : 0;
  f.lastKicker = b.lastKicker ? AudioKey(b.lastKicker) : 0;
  f.lastToucher = f.lastKicker;
  f.motionKicker = b.lastKickerOfMotion ? AudioKey(b.lastKickerOfMotion) : 0;
  f.motionKickerTask = b.lastKickerTask;
  for (int side = 0; side < 2; ++side)
    f.lastPlayedBy[side] = b.lastKickerBySide[side] ? AudioKey(b.lastKickerBySide[side]) : 0;
  f.groundSpeed = b.groundSpeed;
  f.heightMax = BALL_getHeightMax();
  // Every touch launches the ball again, so its travel since the last
  // touch is the ground distance from the launch point.
  f.travel = std::hypot(b.position.x - b.forecast.launchPosition.x, b.position.z - b.forecast.launchPosition.z);
  f.ballStateFlags = b.status;
  // Where the ball last crossed a goal line: while the crossing mark is
  // set the restart spot is the crossing point; a restart moves the spot,
  // the view keeps the crossing.
  if (b.status & 0x01u) {
    f.crossX = b.restartSpot.x;
    f.crossY = b.restartSpot.y;
  }
  // The last goal's kind and whether it was an own goal (-1 and false
  // before the first).
  const StatsLists& lists = STATS_lists();
  const GoalEntry* lastGoal = lists.goalCount > 0 ? &lists.goals[lists.goalCount - 1] : nullptr;
  f.goalKind = lastGoal ? lastGoal->kind : -1;
  f.ownGoalScorerSet = lastGoal && (lastGoal->flags & 0x02u);
  f.substitutionWaiting = SUBS_isPending();
  {
    const RulesFoulRecord& foul = RULES_state().foul;
    const bool handBall = foul.foulType == 2;
    // The booking step names the offender as the victim of a hand ball.
    const bool fouledNamed = foul.victim && foul.victim != foul.fouler && !handBall;
    f.foul.flag = handBall ? 1 : 0;
    f.foul.card = foul.booking;
    f.foul.kind = foul.foulType;
    f.foul.offender = KeyOf(foul.fouler);
    f.foul.fouled = fouledNamed ? KeyOf(foul.victim) : 0;
    f.foul.x = foul.foulSpot.x;
    f.foul.z = foul.foulSpot.z;
    f.foul.penalty = foul.inPenaltyArea != 0;
  }
  // The forecast: a goal, the second, third and fourth end-line events
  // still ahead, and where the ball first bounces.
  v.goalPredicted = BALL_isGoalPredicted();
  f.secondEndLinePredicted = BALL_isForecastEventAhead(FCTICK_GOAL_EVENT2);
  f.thirdEventPredicted = BALL_isForecastEventAhead(FCTICK_GOAL_EVENT3);
  f.fourthEventPredicted = BALL_isForecastEventAhead(FCTICK_GOAL_LINE);
  COORD3 bounce{};
  f.bounce = BALL_isForecastEventAhead(FCTICK_FIRST_BOUNCE) &&
             BALL_forecastGetEntry(b.forecast.eventTicks[FCTICK_FIRST_BOUNCE], &bounce, nullptr, nullptr);
  f.bounceX = f.bounce ? bounce.x : 0.0f;
  f.bounceZ = f.bounce ? bounce.z : 0.0f;
  // The last shot: the shooting system whose shooter made the newest
  // contact. The strike clears the system's shooter, so the shooter is
  // kept here; the system keeps his position and distance.
  const ShootingSys* preparing = nullptr;
  for (int side = 0; side < 2; ++side)
    if (ShootingSys::Exists(side)) {
      const ShootingSys& s = ShootingSys::Get(side);
      if (s.shooter && (!preparing || s.contactTick > preparing->contactTick)) preparing = &s;
    }
  if (preparing) {
    g_lastShot.side = PLAYER_team(preparing->shooter) & 1;
    g_lastShot.key = AudioKey(preparing->shooter);
  }
  const ShootingSys* shot =
      g_lastShot.key != 0 && ShootingSys::Exists(g_lastShot.side) ? &ShootingSys::Get(g_lastShot.side) : nullptr;
  f.shotKey = shot ? g_lastShot.key : 0;
  f.shotX = shot ? shot->shooterPos.x : 0.0f;
  f.shotZ = shot ? shot->shooterPos.z : 0.0f;
  f.shotDistance = shot ? shot->goalDistance : 0.0f;
  // Its peak: the highest the ball has been since the shot's launch.
  if (!shot || shot->shooter) {
    g_lastShot.peak = 0.0f;
    g_lastShot.launchKick = shot ? shot->launchKick : -1;
  } else if (shot->launchKick != g_lastShot.launchKick) {
    g_lastShot.launchKick = shot->launchKick;
    g_lastShot.peak = b.position.y;
  } else if (b.position.y > g_lastShot.peak) {
    g_lastShot.peak = b.position.y;
  }
  f.shotPeak = g_lastShot.peak;
  f.longRange = STATS_LONG_RANGE;
  // Per side its shooting system's weak-foot flag (the commentary's
  // shooting flag) and the shot's requested power (its shooting value).
  for (int side = 0; side < 2; ++side) {
    const bool exists = ShootingSys::Exists(side);
    v.shootingFlag[side] = exists && ShootingSys::Get(side).IsWeakFoot();
    v.shootingValue[side] = exists ? ShootingSys::Get(side).requestPower : 0.0f;
  }
  // The shoot-out record: goals, kicks, its flags, the kicker and the
  // pitch state's shoot-out flag.
  const ShootoutRecord& so = RULES_state().shootout;
  for (int side = 0; side < 2; ++side) {
    f.shootGoals[side] = so.goals[side];
    v.shootoutScoreDiff[side] = so.goals[side] - so.goals[side ^ 1];
    // What decides the leader of a level match at a period's end: the
    // shoot-out's goals (the score leaves them out).
    v.tieBreakCount[side] = so.goals[side];
  }
  if (f.shootKicks != so.kickNumber) f.shootPreviousKicks = f.shootKicks;
  f.shootKicks = so.kickNumber;
  f.shootFlags = std::uint32_t(so.flags);
  f.shootKicker = RULES_state().currentKicker ? AudioKey(RULES_state().currentKicker) : 0;
  f.pitchFlags = g.periodKind == PK_SHOOTOUT ? 0x20u : 0u;
  if (f.restartKind != g.restartKind) f.previousRestartKind = f.restartKind;
  f.restartKind = g.restartKind;
  if (playResumes) f.leadRestartKind = g.restartKind;
  // The restart placement's actor is the referee, who places every
  // restart: the restart's whistle sounds from him.
  const COORD3 referee = REFEREE_position();
  v.placementX = std::int32_t(referee.x);
  v.placementZ = std::int32_t(referee.z);
  f.restartSide = g.restartTeam;
  f.looseBallTicks = g.looseBallTicks;
  f.boxLine = pitch.boxLine;
  f.alongLg = pitch.boxLine;
  f.acrossWb = pitch.boxHalfWidth;
  f.acrossWg = pitch.goalAreaHalfWidth;
  f.acrossWt = pitch.goalHalfWidth;
  f.goalHeight = pitch.goalHeight;
  f.goalHalfWidth = pitch.goalHalfWidth;
  f.goalAreaHalfWidth = pitch.goalAreaHalfWidth;
  f.addedSeconds = g.addedSeconds;
  // The competition's table positions and tie thresholds from the
  // commentary record (255 and -1 while unknown: a zero would read as first
  // place and a threshold of no goals).
  const CommentaryContext& cc = g_commentaryContext;
  f.qualifyingPosition = cc.qualifyingPosition;
  for (int i = 0; i < 4; ++i) f.tieThreshold[i] = cc.tieThresholds[i];
  for (int side = 0; side < 2; ++side) {
    const CommentaryTableReach& r = cc.reach[side];
    f.reach[side] = AudioTableReach{r.best[0], r.best[1], r.best[2], r.worst[0], r.worst[1], r.worst[2]};
  }
  const CommentaryState& cs = RATING_commentary();
  f.actionContext = cs.commentaryState;
  f.previousActionContext = cs.previousCommentaryState;
  f.chanceFlag = cs.shotFlag != 0;
  // The contact step's values: the commentary state and the count of the
  // players picked out, while the marks are in use.
  v.contactValue = cs.commentaryState;
  v.contactCounter = cs.marksActive ? cs.markCount : 0;
  for (int side = 0; side < 2; ++side) {
    const TEAM_DATA_T& block = TEAM_getData(side);
    const TEAM_DEF_T& team = TEAM_getRecord(side);
    f.numSaves[side] = block.stats[TS_SAVES];
    f.saveTally[side] = block.stats[TS_SAVES];
    f.numCorners[side] = block.stats[TS_CORNERS];
    f.numFouls[side] = block.stats[TS_FOULS];
    f.possessionTime[side][0] = block.stats[TS_DEF_POSS];
    f.possessionTime[side][1] = block.stats[TS_ATT_POSS];
    f.possessionTime[side][2] = block.stats[TS_MID_POSS];
    f.teamId[side] = block.teamId;
    // The side's match plan: its three-state mentality (0 as set up, 1 the
    // attacking, 2 the holding one) as the user's command or the computer's
    // tactics leave it.
    f.matchPlan[side] = block.teamMentality;
    f.userControllers[side] = team.humanControllers;
    f.userFlag[side] = team.humanControllers > 0;
    f.forfeited[side] = block.forfeited != 0;
    f.currentPlayer[side] = team.activePlayer ? AudioKey(team.activePlayer) : 0;
    f.offsideLine[side] = team.offsideLine;
    v.tension[side] = MATCH_goalImportance(side, 0);
    v.tensionWithGoal[side] = MATCH_goalImportance(side, 1);
    // The crowd's mood level: how many of the side's six mood thresholds its
    // emotion reaches, as the team emotion keeps it.
    v.moodLevel[side] = EmotionalEngine::GetState(side);
    FillHighlights(side, f.highlights[side]);
    v.cardCount[side][0] = block.stats[TS_YELLOW_CARDS];
    v.cardCount[side][1] = block.stats[TS_RED_CARDS];
  }
  f.highlightsSaved = HIGHLIGHTS_buffer() && HIGHLIGHTS_buffer()->Count() > 0;
  // The presentation's crowd intensity (both sides' mean, from its table by
  // minute and goal difference): the crowd loops start at it.
  v.crowdIntensityLevel = Choreo::Crowd::MeanLevel();
  // Read at a period's end: the rules stop the match there unless another
  // period follows (half time, extra time, the shoot-out).
  f.anotherPeriodFollows = !(g.flowFlags & FF_MATCH_STOPPED);
  for (int side = 0; side < 2; ++side) {
    f.onPitch[side] = 0;
    for (std::int32_t& n : f.formationLines[side]) n = 0;
    for (int i = 0; i < AUDIO_VIEW_PLAYERS; ++i) {
      const AudioPlayerView& pv = v.players[side][i];
      if (pv.key == 0) continue;
      ++f.onPitch[side];
      const std::int32_t line = FORMATION_lineOf(pv.positionCode);
      if (line >= 0) ++f.formationLines[side][line];
    }
    f.penaltyGoals[side] = TEAM_getData(side).stats[TS_PENALTY_GOALS];
  }
  // The listener stands where the broadcast camera looks from: the
  // touchline's middle, level with the ball.
  SFX_setListener(-pitch.halfWidth - 480.0f, b.position.z);
}
