// rulesprobe: plays the rules' and players' random and scoring decisions
// headless and prints them for the checks against independent models.
//
//   rulesprobe shootout        every pattern of five kicks each, and
//                              sudden-death continuations of the level ones:
//                              "P <kicks>" then per kick "K team scored answer
//                              flags"
//   rulesprobe idles N         the first idle chosen after a weight reset, N
//                              times: one sequence name per line
//   rulesprobe referee N       the referee's kick-off destination, N times:
//                              "x z restartEnd" per line
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/testbank.h"
#include "engine/sim/players/ssrand.h"
#include "tools/animbank-build/animbank.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: rulesprobe shootout | idles N | referee N\n");
  return 2;
}

// Plays one shoot-out from its kicks (home first, alternating) until it is
// decided or the kicks run out.
void Shootout(const std::vector<bool>& kicks) {
  RULES_startShootout();
  std::printf("P");
  for (bool k : kicks) std::printf(" %d", k ? 1 : 0);
  std::printf("\n");
  for (bool k : kicks) {
    const std::int32_t team = RULES_state().shootout.flags & 1;
    const std::int32_t answer = RULES_scoreShootoutKick(k);
    std::printf("K %d %d %d %d\n", team, k ? 1 : 0, answer, RULES_state().shootout.flags);
    if (answer != 2) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  const int n = argc > 2 ? std::atoi(argv[2]) : 0;
  if (mode != "shootout" && !((mode == "idles" || mode == "referee") && n > 0)) return Usage();

  HeadlessSettings settings(30);
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/REFEREE", 1);
  PitchBankInstall install;
  if (!install.Bank()) {
    std::fprintf(stderr, "rulesprobe: %s\n", install.error.c_str());
    return 1;
  }
  const MOVERT::AnimBank* bank = install.Bank();
  SampleTeamProvider provider;
  MATCH_setProvider(&provider);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20261219);

  if (mode == "shootout") {
    for (std::uint32_t bits = 0; bits < 1024; ++bits) {
      std::vector<bool> kicks;
      for (int i = 0; i < 10; ++i) kicks.push_back((bits >> i) & 1);
      int h = 0, a = 0;
      for (int i = 0; i < 10; ++i) (i % 2 ? a : h) += kicks[i] ? 1 : 0;
      if (h != a) {
        Shootout(kicks);
        continue;
      }
      // Level after ten: every sudden-death continuation of up to three pairs.
      for (std::uint32_t more = 0; more < 64; ++more) {
        std::vector<bool> longer = kicks;
        for (int i = 0; i < 6; ++i) longer.push_back((more >> i) & 1);
        Shootout(longer);
      }
    }
  } else if (mode == "idles") {
    ORBAActor* a = PLAYERS_player(0, 3)->actor;
    for (int i = 0; i < n; ++i) {
      IDLES_resetWeights();
      a->idleFlags = 0x6;
      MOVERT::SeqInstPtr idle = a->PickRandomIdle(nullptr, false);
      const MOVERT::Sequence* seq = idle ? idle->GetSequence() : nullptr;
      const char* name = "none";
      for (const char* candidate : {"IDLE_A", "IDLE_B", "IDLE_C", "IDLE_D", "DEFAULT_IDLE"})
        if (seq && seq == bank->FindSequence(candidate)) name = candidate;
      std::printf("%s\n", name);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      GAME_flow().restartTeam = i & 1;
      REFEREE_setdestination(GS_KICKOFF);
      const COORD3 d = REFEREE_state().destination;
      std::printf("%.6f %.6f %d\n", d.x, d.z, TEAM_getRecord(i & 1).end);
    }
  }
  std::printf("R centre %.6f\n", PITCH_constants().centreCircleRadius);
  return 0;
}
