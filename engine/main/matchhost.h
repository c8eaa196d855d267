#pragma once
// What the back end tells the client's side of the engine during a match:
// the per-frame step (the heartbeat of tick reports), every reported match
// event and the end of the match once its results are in the record.
#include <cstdint>

namespace Tarn {
struct CParMatch;
}

class MAIN_MatchHost {
 public:
  virtual ~MAIN_MatchHost() = default;
  // Once per frame of the back-end loop.
  virtual void FrameStep() {}
  // A numbered event: sequence number, four words of event data, frame.
  virtual void EventReported(const std::uint32_t (&/*words*/)[6]) {}
  // The match results are in the record.
  virtual void MatchFinished(Tarn::CParMatch& /*record*/) {}
};
// Null restores the stand-in, which does nothing.
void MAIN_setMatchHost(MAIN_MatchHost* host);
MAIN_MatchHost& MAIN_matchHost();

// Reports one match event: numbers it (from 0 at each match start), stamps
// it with the match's frame and hands the six words to the host.
void MatchEvent_Report(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
// Match initialisation starts the numbering again.
void MatchEvent_resetSequence();
