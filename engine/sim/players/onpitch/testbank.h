#pragma once
// The animation bank of the players' and rules' tests, probes and
// benchmarks, as the bank builder's text (tools/animbank-build), and its
// installation as the players' bank.
#include <memory>
#include <string>
#include <vector>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "tools/animbank-build/animbank.h"

// The walk group covers speeds 0 to 2, the run group 2 to 9; four idles
// of category 16 with weights (tag 38) 10, 20, 30 and 40 and kinds 0x2,
// 0x4, 0x2 | 0x100 (never mirrored) and 0x200 (set pieces only).
inline const char* kPitchTestBank = R"(
categories 17
seq canned STAND_C
  tag 39 0 0
  key end=40 limit=40
seq canned WALK_C
  tag 39 0 2
  key end=40 limit=40
seq canned JOG_C
  tag 39 0 2
  key end=30 limit=30
seq canned SPRINT_C
  tag 39 0 9
  key end=20 limit=20
seq phase WALK_P
  member STAND_C
  member WALK_C
seq phase RUN_P
  member JOG_C
  member SPRINT_C
seq move PLAYER_WALK_MG
  mgmember WALK_P
seq move PHASE_MOVEGROUP_07
  mgmember RUN_P
seq canned IDLE_A category=16 flags=0x2
  tag 38 0 10
  key end=80 limit=80
seq canned IDLE_B category=16 flags=0x4
  tag 38 0 20
  key end=120 limit=120
seq canned IDLE_C category=16 flags=0x102
  tag 38 0 30
  key end=60 limit=60
seq canned IDLE_D category=16 flags=0x200
  tag 38 0 40
  key end=50 limit=50
seq canned DEFAULT_IDLE category=15
  key end=70 limit=70
)";

// Builds a bank (with the animation graph and the instance pool it plays
// in) and installs it as the players' bank until destroyed. `error` holds
// the builder's complaint when the text did not build.
class PitchBankInstall {
 public:
  explicit PitchBankInstall(const std::string& text = kPitchTestBank) {
    AnimGraph::Create(AnimGraphConfig{});
    if (!MOVERT::SequenceInstancePool::Exists())
      MOVERT::SequenceInstancePool::Create(MOVERT::SequenceInstancePool::kSlotCount);
    if (animbank::Build(text, &image_, &error)) {
      bank_ = std::make_unique<MOVERT::AnimBank>(image_.data(), image_.size(), nullptr);
      PLAYERS_setBank(bank_.get());
    }
  }
  ~PitchBankInstall() { PLAYERS_setBank(nullptr); }
  PitchBankInstall(const PitchBankInstall&) = delete;
  PitchBankInstall& operator=(const PitchBankInstall&) = delete;
  MOVERT::AnimBank* Bank() const { return bank_.get(); }
  std::string error;

 private:
  std::vector<std::uint8_t> image_;
  std::unique_ptr<MOVERT::AnimBank> bank_;
};
