// The back end's link to the client's side of the engine.
#include "engine/main/matchhost.h"

#include "engine/main/matchstep.h"

namespace {

// Keeps one replaceable host pointer that is never null, and hands it each reported match event as
// six words: a running number, the caller's four words and the installed simulation's frame
// number.
MAIN_MatchHost g_standInHost;
MAIN_MatchHost* g_host = &g_standInHost;
std::uint32_t g_eventSequence = 0;

}  // namespace

void MAIN_setMatchHost(MAIN_MatchHost* host) { g_host = host ? host : &g_standInHost; }
MAIN_MatchHost& MAIN_matchHost() { return *g_host; }

void MatchEvent_resetSequence() { g_eventSequence = 0; }

void MatchEvent_Report(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const std::uint32_t words[6] = {g_eventSequence++, a, b, c, d, std::uint32_t(MAIN_matchSim().FrameNumber())};
  g_host->EventReported(words);
}
