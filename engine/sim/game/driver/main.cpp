// ob2_matchdriver: plays a scripted match headless on the sample squads and
// prints the state hash of every Nth tick and the results, for the
// determinism checks.
//
//   ob2_matchdriver SCENARIO [--every N] [--golden FILE] [--update-golden FILE]
//                            [--bank FILE] [--seed N]
//
// Scenarios: "halves" (two 30-second halves), "shootout" (two level 5-second
// halves with tie mode 2, into the shoot-out), "recorded" (two 5-second
// halves with a recorded stream of controller states for the home side).
// --golden compares the output with FILE and fails on any difference;
// --update-golden rewrites FILE (the only way the golden files change).
// The players play the sample animation bank the build makes, or FILE.
// --seed plays the scenario on seed N in place of its own.
// The subsystems the match found not built, the animation names the bank
// lacks and a tally of the match's play (kicks by the ball's height, traps,
// shots, saves, goals, the dribblers' canned moves) are listed on stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/main/defaults.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/services/match.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/driver/sampleblocks.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/orbaactor.h"

namespace {

constexpr std::int32_t kSeed = 20260611;
// The shoot-out scenario's own seed: one whose two halves end level.
constexpr std::int32_t kShootoutSeed = 3;
constexpr int kShootoutTicks = 500;
constexpr int kTickLimit = 200000;

// One recorded controller state per tick for slot 0 (the home side's first
// user): a stick that sweeps and buttons that toggle, as a byte stream of
// state commands that the command stream's replay reads.
std::vector<std::uint8_t> RecordedCommand(int tick) {
  std::vector<std::uint8_t> bytes(3 + kControllerStateBytes, 0);
  bytes[0] = 0;  // slot 0
  bytes[1] = std::uint8_t(kControllerStateBytes & 0xFF);
  bytes[2] = std::uint8_t(kControllerStateBytes >> 8);
  for (std::size_t i = 0; i < kControllerStateBytes; ++i) bytes[3 + i] = std::uint8_t((tick * 7 + int(i) * 13) & 0xFF);
  bytes[3] = std::uint8_t((tick / 25) % 2);
  return bytes;
}

// What the match's events tell of its play, apart from the hash stream.
struct PlayTally {
  int runs[12] = {};
  int kicks = 0, lofted = 0, passes = 0, shotKicks = 0, volleys = 0, headers = 0, highTraps = 0, lowTraps = 0, keeperSaves = 0;
  // The set-piece taker's stages: his entry (92), ready (98, 101, 104),
  // run-up (99, 102, 105), kick animation (108) and kick (100, 103, 106).
  int takers = 0, ready = 0, runUps = 0, kickAnimations = 0, setPieceKicks = 0;
};
PlayTally g_tally;

void TallyRun(const Player*, std::uint32_t kind, const COORD3&) {
  if (kind < 12) ++g_tally.runs[kind];
}

void TallyEvent(std::int32_t id, const void* payload) {
  if (id == 84) {
    // The keepers' announcements share the id with a record of their own
    // whose kick code 99 lies where the outfield record's report word lies;
    // only the outfield record carries the ball point.
    DribbleKickFields k;
    std::memcpy(&k, payload, sizeof k);
    if (!k.player || k.report == 99) return;
    ++g_tally.kicks;
    if (k.flags & 1) ++g_tally.lofted;
    if (k.flags & 2) ++g_tally.passes;
    if (k.flags & 4) ++g_tally.shotKicks;
    if (k.position.y >= 96) ++g_tally.headers;
    else if (k.position.y >= 20) ++g_tally.volleys;
  } else if (id == 80) {
    ++g_tally.highTraps;
  } else if (id == 81) {
    ++g_tally.lowTraps;
  } else if (id == 135) {
    ++g_tally.keeperSaves;
  } else if (id == 92) {
    ++g_tally.takers;
  } else if (id == 98 || id == 101 || id == 104) {
    ++g_tally.ready;
  } else if (id == 99 || id == 102 || id == 105) {
    ++g_tally.runUps;
  } else if (id == 108) {
    ++g_tally.kickAnimations;
  } else if (id == 100 || id == 103 || id == 106) {
    ++g_tally.setPieceKicks;
  }
}

// The name of a canned move the tally lists by name (the bank keeps only
// name hashes): the automatic dekes and shields, else its bank index.
std::string MoveName(const MOVERT::Sequence* q) {
  static const char* const kNamed[] = {"FLICK", "FLICK_JUMPOVER", "PLAYER_JUMP_KEEPER_A",
                                       "PLAYER_JUMP_KEEPER_A_VARIATION", "0SP_SHIELD_0", "0SP_SHIELD_90L",
                                       "0SP_SHIELD_90R", "0SP_SHIELD_45L", "0SP_SHIELD_45R",
                                       "DUMMY_0SP_DRIBBLE_TURN_0", "DUMMY_7SP_DRIBBLE_TURN_0"};
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  for (const char* name : kNamed)
    if (bank && bank->FindSequence(name) == q) return name;
  return "#" + std::to_string(q->index);
}

int Usage() {
  std::fprintf(stderr, "usage: ob2_matchdriver halves|shootout|recorded [--every N] [--golden FILE] [--update-golden FILE] [--bank FILE] [--seed N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string scenario = argv[1];
  int every = 50;
  const char* golden = nullptr;
  const char* update = nullptr;
  const char* bankPath = OB2_SAMPLE_ANIMBANK;
  const char* seedText = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--every") && i + 1 < argc) every = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--golden") && i + 1 < argc) golden = argv[++i];
    else if (!std::strcmp(argv[i], "--update-golden") && i + 1 < argc) update = argv[++i];
    else if (!std::strcmp(argv[i], "--bank") && i + 1 < argc) bankPath = argv[++i];
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seedText = argv[++i];
    else return Usage();
  }
  if (every < 1 || (scenario != "halves" && scenario != "shootout" && scenario != "recorded")) return Usage();

  HeadlessSettings settings(scenario == "halves" ? 30 : 5);
  Settings& s = Settings::Instance();
  // The engine's built-in values first, as its start-up writes them; the
  // headless pitch and the scenario's half length over them.
  for (const DefaultSet& set : kDefaultSets) MAIN_writeDefaults(set);
  HEADLESS_setPitch();
  s.SetInt("OPTIONS/HALF_LENGTH", scenario == "halves" ? 30 : 5);
  if (scenario == "shootout") s.SetInt("TIEMODE", 2);

  std::vector<char> bank;
  if (!sampleblocks::ReadFile(bankPath, &bank)) {
    std::fprintf(stderr, "ob2_matchdriver: cannot read the animation bank %s\n", bankPath);
    return 1;
  }
  ANIM_setHeadlessBank(bank.data(), bank.size());

  if (!sampleblocks::ReadSetPlays(OB2_SAMPLE_SETPLAYS_INDEX, OB2_SAMPLE_SETPLAYS_ARCHIVE))
    std::fprintf(stderr, "ob2_matchdriver: cannot read the set-play catalogue\n");
  if (!sampleblocks::ReadAnimData(OB2_SAMPLE_ANIMDATA))
    std::fprintf(stderr, "ob2_matchdriver: cannot read the animation data %s\n", OB2_SAMPLE_ANIMDATA);
  sampleblocks::Connect();

  for (std::int32_t id : {80, 81, 84, 135, 92, 98, 99, 100, 101, 102, 103, 104, 105, 106, 108})
    EVENTBUS_register(id, kEventPayloadBytes[id], TallyEvent);

  SampleTeamProvider provider;
  MATCH_setProvider(&provider);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  GameMatchRun run;
  // The match plays its choreography's sequences, which answer the restart
  // cues, as in the engine.
  run.SetPresentation(&GAME_choreographyPresentation());
  std::int32_t seed = scenario == "shootout" ? kShootoutSeed : kSeed;
  if (seedText) seed = std::int32_t(std::strtol(seedText, nullptr, 10));
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed);
  if (AiAttackSupport* support = AIATK_get()) support->runStartCallback = TallyRun;

  std::ostringstream out;
  std::uint64_t digest = kStateStreamStart;
  int shootoutTicks = 0;
  // Each change of the ball's possessor is a line "P tick side index x z"
  // (side -1: loose), so that the golden shows the ball going from player to
  // player.
  const Player* lastHolder = nullptr;
  // Passes that reach a team-mate in the third of the pitch his side
  // attacks, and possessions gained in the opposing penalty area.
  const Player* lastPlayer = nullptr;
  int finalThirdPasses = 0, boxPossessions = 0;
  // The set plays the coordinator set up, and the most route runners seen
  // at once.
  int setPlays = 0, mostRunners = 0, lastChosen = -1, mostWall = 0, freeKicks = 0, corners = 0, lastState = -1;
  // After each goal its scorer's celebration: a line "C tick side index run"
  // when he first runs in the arm-up group, "C ... react" when he first
  // plays a celebration reaction (0x20 of the reaction flags).
  int goalsSeen = 0;
  const Player* celebrant = nullptr;
  bool celebrationRun = false, celebrationReaction = false;
  // The canned ball-contact moves (the bank's category 26: skill moves,
  // turns, flicks, jumps, shields) each dribbler's actor starts; the
  // collision avoidance of a player without the ball plays the jumps too.
  const MOVERT::Sequence* lastMove[22] = {};
  std::map<std::string, int> movesPlayed;
  for (int tick = 1; tick <= kTickLimit; ++tick) {
    if (scenario == "recorded") {
      const std::vector<std::uint8_t> command = RecordedCommand(tick);
      CMDQ_replay(command.data(), command.size());
    }
    const bool goesOn = run.Step();
    const std::uint64_t h = GAME_stateHash();
    digest = GAME_foldStateHash(digest, h);
    if (tick % every == 0) out << "T " << tick << ' ' << std::hex << h << std::dec << '\n';
    const BALL_STATE_DEF& ball = BALL_state();
    if (ball.possessor != lastHolder) {
      lastHolder = ball.possessor;
      out << "P " << tick << ' ' << (lastHolder ? PLAYER_team(lastHolder) : -1) << ' '
          << (lastHolder ? PLAYER_index(lastHolder) : -1) << ' ' << int(ball.position.x) << ' '
          << int(ball.position.z) << '\n';
      if (lastHolder) {
        const std::int32_t side = PLAYER_team(lastHolder);
        const float goalZ = TEAM_attackedGoalLineZ(side);
        const float toGoal = goalZ > ball.position.z ? goalZ - ball.position.z : ball.position.z - goalZ;
        const float third = 2 * PITCH_constants().halfLength / 3;
        if (lastPlayer && lastPlayer != lastHolder && PLAYER_team(lastPlayer) == side && toGoal < third)
          ++finalThirdPasses;
        const COORD3 at = ball.position;
        if (PITCH_isInPenaltyAreaOfEnd(goalZ > 0 ? 1 : 0, &at, 0)) ++boxPossessions;
        lastPlayer = lastHolder;
      }
    }
    const int goals = TEAM_getData(0).stats[TS_GOALS] + TEAM_getData(1).stats[TS_GOALS];
    if (goals != goalsSeen) {
      goalsSeen = goals;
      celebrant = RULES_state().scorer;
      celebrationRun = celebrationReaction = false;
    }
    if (celebrant && celebrant->actor) {
      const ORBAActor* a = celebrant->actor;
      const MOVERT::Sequence* q = a->GetCurrentSequence();
      const bool run = a->IsCurrentMoveGroup() && a->CurrentMoveGroup() == PLAYERS_group(PG_ARM_UP);
      const bool reaction = q && q->category == 9 && (q->flags & 0x400020u) == 0x400020u;
      for (const auto& [now, seen, name] : {std::tuple{run, &celebrationRun, "run"}, {reaction, &celebrationReaction, "react"}})
        if (now && !*seen) {
          *seen = true;
          out << "C " << tick << ' ' << PLAYER_team(celebrant) << ' ' << PLAYER_index(celebrant) << ' ' << name << '\n';
        }
    }
    for (int n = 0; n < 22; ++n) {
      const ORBAActor* a = PLAYERS_pool()[n].actor;
      const MOVERT::Sequence* q = a ? a->GetCurrentSequence() : nullptr;
      if (q && (PLAYERS_pool()[n].task != 26 || q->category != 26)) q = nullptr;
      if (q && q != lastMove[n]) ++movesPlayed[MoveName(q)];
      lastMove[n] = q;
    }
    const SetPlayCoordinator& co = SETPLAY_coordinator();
    if (co.tmpl && co.chosenTick != lastChosen) ++setPlays;
    lastChosen = co.tmpl ? co.chosenTick : -1;
    int runners = 0, wall = 0;
    for (int n = 0; n < 22; ++n) {
      runners += PLAYERS_pool()[n].task == PT_ROUTE ? 1 : 0;
      wall += PLAYERS_pool()[n].task == PT_WALL ? 1 : 0;
    }
    if (runners > mostRunners) mostRunners = runners;
    if (wall > mostWall) mostWall = wall;
    if (GAME_flow().gameState != lastState) {
      lastState = GAME_flow().gameState;
      freeKicks += lastState == GS_FREEKICK ? 1 : 0;
      corners += lastState == GS_CORNER ? 1 : 0;
    }
    if (!goesOn) break;
    if (GAME_flow().periodKind == PK_SHOOTOUT && ++shootoutTicks >= kShootoutTicks) break;
  }
  run.Finish();
  const TEAM_DATA_T& home = TEAM_getData(0);
  const TEAM_DATA_T& away = TEAM_getData(1);
  out << "R score " << home.stats[TS_GOALS] << '-' << away.stats[TS_GOALS] << " results "
      << provider.record["teamResultHome"] << ' ' << provider.record["teamResultAway"] << " period "
      << GAME_flow().period << " ticks " << run.TicksRun() << " digest " << std::hex << digest << std::dec << '\n';
  const std::string text = out.str();
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Animations the match asked for and did not find, apart from the hash
  // stream.
  for (const char* name : ANIM_missingNames()) std::fprintf(stderr, "BANK: %s: missing\n", name);
  if (const AnimGraph* graph = AnimGraph::Instance())
    std::fprintf(stderr, "ANIM: evaluators from data %s, body evaluators %d, data samples %llu\n",
                 graph->EvaluatorsFromData() ? "yes" : "no", graph->BodyEvaluatorsAvailable(),
                 static_cast<unsigned long long>(graph->DataEvaluatorRuns()));
  std::fprintf(stderr,
               "PLAY: shots %d-%d on target %d-%d saves %d-%d (keeper save events %d) kicks %d (lofted %d passes %d "
               "shots %d) volleys %d headers %d traps high %d low %d\n",
               home.stats[TS_SHOT_ATTEMPTS], away.stats[TS_SHOT_ATTEMPTS], home.stats[TS_SHOTS_ON_GOAL],
               away.stats[TS_SHOTS_ON_GOAL], home.stats[TS_SAVES], away.stats[TS_SAVES], g_tally.keeperSaves,
               g_tally.kicks, g_tally.lofted, g_tally.passes, g_tally.shotKicks, g_tally.volleys, g_tally.headers, g_tally.highTraps, g_tally.lowTraps);

  // The support runs started, by kind 0 to 11, and how many kinds started.
  int kinds = 0;
  std::string runs;
  for (int k = 0; k < 12; ++k) {
    kinds += g_tally.runs[k] > 0 ? 1 : 0;
    runs += ' ' + std::to_string(g_tally.runs[k]);
  }
  std::fprintf(stderr, "RUNS: kinds started %d, by kind%s\n", kinds, runs.c_str());
  std::fprintf(stderr, "ATTACK: passes received in the final third %d, possessions in the box %d\n", finalThirdPasses,
               boxPossessions);
  std::fprintf(stderr, "SETPLAY: set plays %d, most route runners at once %d\n", setPlays, mostRunners);
  std::fprintf(stderr,
               "SETPIECE: free kicks %d, corners %d; takers %d, ready %d, run-ups %d, kick animations %d, kicks %d, most "
               "in the wall %d\n",
               freeKicks, corners, g_tally.takers, g_tally.ready, g_tally.runUps, g_tally.kickAnimations,
               g_tally.setPieceKicks, mostWall);

  int moves = 0;
  std::string byName;
  for (const auto& [name, count] : movesPlayed) {
    moves += count;
    byName += ' ' + name + ' ' + std::to_string(count);
  }
  std::fprintf(stderr, "SKILL: canned moves played %d:%s\n", moves, byName.c_str());

  if (update) {
    std::ofstream f(update, std::ios::binary);
    f << text;
    if (!f) {
      std::fprintf(stderr, "ob2_matchdriver: cannot write %s\n", update);
      return 1;
    }
  }
  if (golden) {
    std::ifstream f(golden, std::ios::binary);
    std::stringstream expected;
    expected << f.rdbuf();
    if (!f || expected.str() != text) {
      std::fprintf(stderr, "ob2_matchdriver: the output differs from %s\n", golden);
      return 1;
    }
  }
  return 0;
}
