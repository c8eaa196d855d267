/*
 * Builds in memory the test data that stands in for real animation: a bank description held as
 * text and the encoded root motion its keys play. The text and the clips are joined only by name,
 * so a key with clip=TURNL finds its motion because AddTo registers bytes under that same name.
 * Constructing Clips encodes the curves, and AddTo then hands them to a graph. The end value of a
 * key decides how much of a clip is played, so the same turn clip gives different end headings in
 * different sequences, and a change to a curve here shifts the results of them all.
 */
#pragma once
// The fixture animation bank of the locomotion and dribble tests and fuzz
// target, as a description for the bank tool (tools/animbank-build), and
// the root clips its sequences play (made by the track encoder).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/sim/players/anim/graph.h"
#include "tools/track-encode/trackenc.h"

namespace locotest {

// Clips: WALK moves the root along +z one unit a sequence tick; TURNL and
// TURNR turn it a quarter left or right over 40 ticks; TURNB 0.45 turn.
struct Clips {
  // Encoded bytes, filled once by the constructor and not changed by AddTo. AddTo passes raw
  // pointers into these buffers, so they must not be resized or reassigned while anything still
  // uses those pointers.
  std::vector<std::uint8_t> walk, left, right, back;
  // Fills the four buffers straight away, so a constructed object is ready for AddTo with no
  // further call. The curves are plain local vectors and are gone once encoded; only the encoded
  // bytes stay.
  Clips() {
    // The two constant curves get their 41 zeros here, while the other four start empty and grow
    // in the loop. Giving one of those a size as well would put zeros ahead of its real samples
    // and make it longer than its partners.
    std::vector<float> x, z(41, 0), f(41, 0), tl, tr, tb;
    // The bound is inclusive, giving samples 0 to 40, which is 41 and matches the zero curves
    // above. Dividing by 40 in the turn curves then makes the last sample land exactly on the full
    // value.
    for (int i = 0; i <= 40; ++i) {
      // Two units a sample, because a sequence tick advances only half a sample: tick 40 reads
      // sample 20, which holds 40 units, so the root covers one unit a tick.
      x.push_back(2.0f * static_cast<float>(i));
      // Sampled at half the clip time: 40 sequence ticks read 20 samples.
      tl.push_back(0.5f * static_cast<float>(i) / 40.0f);
      // Negative headings turn right. A key that ends at tick 24 stops at sample 12, so it turns
      // -0.5 * 12 / 40 = -0.15 of a turn, not the full quarter that tick 40 gives.
      tr.push_back(-0.5f * static_cast<float>(i) / 40.0f);
      // Tick 40 reads sample 20, so the heading ends at 0.9 * 20 / 40 = 0.45. That stays short of
      // the half turn, where a heading wraps to the other sign and a left turn would look like a
      // right one.
      tb.push_back(0.9f * static_cast<float>(i) / 40.0f);
    }
    // Travel with a zero heading curve: the root moves but never turns. The two leading numbers
    // are the same in all four calls, so the clips differ only in their curves.
    walk = trackenc::Root(1.0f, 0.01f, x, z, f);
    // The three turn clips swap the roles: travel is all zeros and only the heading changes, so
    // the body turns on the spot and a sequence using one of them adds no distance of its own.
    left = trackenc::Root(1.0f, 0.01f, std::vector<float>(41, 0), z, tl);
    right = trackenc::Root(1.0f, 0.01f, std::vector<float>(41, 0), z, tr);
    back = trackenc::Root(1.0f, 0.01f, std::vector<float>(41, 0), z, tb);
  }
  // Registers each clip under two names with the same bytes, the bare name and the name with
  // ".root" added. The graph receives pointers into this object's buffers, so keep the object
  // alive for as long as the graph may read them.
  void AddTo(AnimGraph* g) {
    // The pairs hold pointers to the buffers, so copying a pair in the loop does not copy clip
    // data and the addresses handed on are those of the members. A new clip needs an entry here as
    // well as a buffer, or a bank key that names it has nothing registered to match.
    for (auto [name, b] : {std::pair{"WALK", &walk}, std::pair{"TURNL", &left}, std::pair{"TURNR", &right},
                           std::pair{"TURNB", &back}}) {
      // The joined name is a temporary string that lives only until this call returns, so its
      // characters cannot be relied on afterwards. The bare name below is a string literal and has
      // no such limit.
      g->AddClip((std::string(name) + ".root").c_str(), b->data(), static_cast<std::uint32_t>(b->size()));
      g->AddClip(name, b->data(), static_cast<std::uint32_t>(b->size()));
    }
  }
};

// Sequences the choosers name, a turn table, the dribble groups and touch
// records, and pass and shot kicks with their ball contacts. Tag 39 is the
// travel speed, 40 the travel direction (degrees), 42 the gait phase, 27 the
// ball contact (frame, heading, distance, height), 21 the angle range, 8 a
// turn window.
inline const char* kFixtureBank = R"(
categories 16
record R_STOPFOLLOW target=WALK_SLOW data=move speed=0 phase=0 offset=0
record R_TURNEND data=move speed=5 phase=0 offset=0
record R_TURNEND_BACK data=move speed=5 phase=0 offset=0.5
record R_TOUCH data=move speed=6 phase=0 offset=0
record R_KICK data=move speed=6 phase=0 offset=0 blend=7
record R_SPRINT data=move speed=8.75 phase=0 offset=0
record R_TURN90 data=move speed=0 phase=0 offset=0.25
record R_TURN90R data=move speed=0 phase=0 offset=-0.25
seq canned STAND category=0
  tag 39 0 0
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq canned WALK_SLOW category=0
  tag 39 0 1
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq canned WALK_FAST category=0
  tag 39 0 4
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq canned RUN_F category=0
  tag 39 0 6
  tag 42 0 0.0
  key clip=WALK end=24 limit=24
seq canned SPRINT_F category=0
  tag 39 0 9
  tag 42 0 0.0
  key clip=WALK end=20 limit=20
seq phase WALK_PM
  member STAND
  member WALK_SLOW
  member WALK_FAST
seq phase RUN_PM
  member STAND
  member WALK_SLOW
  member RUN_F
  member SPRINT_F
seq move PLAYER_WALK_MG
  mgmember WALK_PM
seq move DRIBBLE_MOVEGROUP_VARIATION1
  mgmember RUN_PM
seq move DRIBBLE_JOSTLE_MG_05
  mgmember WALK_PM
seq move LOCO_MG
  mgmember RUN_PM
seq canned 5SP_BP_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 5SP_SSL_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 5SP_SSR_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 5SP_FWD_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 9SP_FWD_0_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=30 limit=30
seq canned 6SP_TO_STAND_0 category=2 entry=R_STOPFOLLOW
  key clip=WALK end=24 limit=24
seq canned 9SP_TO_STAND_90L category=2 entry=R_STOPFOLLOW
  key clip=TURNL end=30 limit=30
seq canned 6SP_TO_STAND_90L category=2 entry=R_STOPFOLLOW
  key clip=TURNL end=24 limit=24
seq canned 9SP_TO_STAND_90R category=2 entry=R_STOPFOLLOW
  key clip=TURNR end=30 limit=30
seq canned 6SP_TO_STAND_90R category=2 entry=R_STOPFOLLOW
  key clip=TURNR end=24 limit=24
seq canned SPOT_TURN_L category=3 entry=R_STOPFOLLOW
  tag 42 0 0.0
  tag 8 5 20
  key clip=TURNL end=40 limit=40
seq canned SPOT_TURN_L_B category=3 entry=R_STOPFOLLOW variant=SPOT_TURN_L
  tag 42 0 0.25
  key clip=TURNL end=40 limit=40
seq canned SPOT_TURN_R category=3 entry=R_STOPFOLLOW
  tag 42 0 0.0
  key clip=TURNR end=40 limit=40
seq canned SPOT_TURN_FLAGGED category=3 flags=0x1000000 entry=R_STOPFOLLOW
  key clip=TURNB end=40 limit=40
seq list 0SP_FWD_TURN
  member SPOT_TURN_L
  member SPOT_TURN_R
  member SPOT_TURN_FLAGGED
seq canned STRAFE_TURN_A category=3 entry=R_STOPFOLLOW
  tag 39 0 4
  key clip=TURNL end=30 limit=30
seq list 5SP_STRAFE_FWD_TURN_07
  member STRAFE_TURN_A
seq list 5SP_STRAFE_BP_TURN_07
  member STRAFE_TURN_A
seq list 5SP_STRAFE_SSL_TURN_07
  member STRAFE_TURN_A
seq list 5SP_STRAFE_SSR_TURN_07
  member STRAFE_TURN_A
seq canned TT_SLOW_L category=1 flags=0x100000 entry=R_TURNEND
  tag 39 0 1
  key clip=TURNL end=40 limit=40
seq canned TT_SLOW_R category=1 flags=0x100000 entry=R_TURNEND
  tag 39 0 1
  key clip=TURNR end=40 limit=40
seq canned TT_FAST_L category=1 flags=0x100000 entry=R_TURNEND
  tag 39 0 3
  key clip=TURNL end=40 limit=40
seq canned TT_SLOW_L2 category=1 flags=0x100000 entry=R_TURNEND variant=TT_SLOW_L
  tag 39 0 1
  tag 42 0 0.5
  key clip=TURNL end=40 limit=40
seq canned TT_BACK category=1 flags=0x100000 entry=R_TURNEND_BACK
  tag 39 0 1
  key clip=TURNL end=40 limit=40
seq canned 6SP_DRIBBLE_TOUCH category=15 entry=R_TOUCH end=0,0,6
  tag 27 12 0.0 20 0
  tag 42 0 0.0
  key clip=WALK end=24 limit=24
seq canned 8SP_DRIBBLE_TOUCH category=15 entry=R_SPRINT end=0,0,8.75
  tag 27 8 0.0 24 0
  tag 42 0 0.0
  key clip=WALK end=20 limit=20
seq canned 6SP_8SP_DRIBBLE_TRANSITION_0 category=15 entry=R_SPRINT end=0,0,7
  tag 27 10 0.0 22 0
  key clip=WALK end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_67L category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 0.1 20 0
  tag 21 0 0.1875 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_67R category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 -0.1 20 0
  tag 21 0 -0.1875 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_112L category=15 entry=R_TOUCH end=0,0,4
  tag 27 10 0.2 20 0
  tag 21 0 0.3125 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_112R category=15 entry=R_TOUCH end=0,0,4
  tag 27 10 -0.2 20 0
  tag 21 0 -0.3125 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_157L category=15 entry=R_TOUCH end=0,0,3
  tag 27 12 0.3 20 0
  tag 21 0 0.4375 0.03 0.03
  key clip=TURNB end=30 limit=30
seq canned 6SP_DRIBBLE_TURN_157R category=15 entry=R_TOUCH end=0,0,3
  tag 27 12 -0.3 20 0
  tag 21 0 -0.4375 0.03 0.03
  key clip=TURNB end=30 limit=30
seq canned 8SP_DRIBBLE_TURN_23L category=15 entry=R_SPRINT end=0,0,8
  tag 27 8 0.05 24 0
  tag 21 0 0.0625 0.03 0.03
  key clip=WALK end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_23R category=15 entry=R_SPRINT end=0,0,8
  tag 27 8 -0.05 24 0
  tag 21 0 -0.0625 0.03 0.03
  key clip=WALK end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_135L category=15 entry=R_SPRINT end=0,0,6
  tag 27 8 0.2 24 0
  tag 21 0 0.375 0.03 0.03
  key clip=TURNL end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_135R category=15 entry=R_SPRINT end=0,0,6
  tag 27 8 -0.2 24 0
  tag 21 0 -0.375 0.03 0.03
  key clip=TURNR end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_180L category=15 entry=R_SPRINT end=0,0,4
  tag 27 10 0.3 24 0
  tag 21 0 0.5 0.03 0.03
  key clip=TURNB end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_45L category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 0.1 26 0
  tag 21 0 0.125 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_45R category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 -0.1 26 0
  tag 21 0 -0.125 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_90L category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 0.2 26 0
  tag 21 0 0.25 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_90R category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 -0.2 26 0
  tag 21 0 -0.25 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 3SP_FOOT_TRAP_RLEG_BI_CHASE category=7 entry=R_TOUCH end=0,0,3
  tag 27 14 0.5 20 30
  key clip=TURNB end=30 limit=30
seq canned 3SP_FOOT_TRAP_LLEG_BI_CHASE category=7 entry=R_TOUCH end=0,0,3
  tag 27 14 -0.5 20 30
  key clip=TURNB end=30 limit=30
seq canned 6SP_IN_AIR_TURN_CP category=7 entry=R_TOUCH end=0,0,5
  tag 27 12 0.0 20 40
  key clip=WALK end=24 limit=24
seq canned STAND_IN_AIR_TURN_CP category=7 entry=R_TOUCH
  tag 27 12 0.0 16 40
  key clip=WALK end=24 limit=24
seq canned RUN_MOVE_45L category=15 flags=0x1 entry=R_TOUCH end=0,0,6
  tag 39 0 6
  tag 27 10 0.05 22 0
  tag 21 0 0.125 0.06 0.06
  key clip=TURNL end=20 limit=20
seq canned RUN_MOVE_45R category=15 flags=0x1 entry=R_TOUCH end=0,0,6
  tag 39 0 6
  tag 27 10 -0.05 22 0
  tag 21 0 -0.125 0.06 0.06
  key clip=TURNR end=20 limit=20
seq canned RUN_MOVE_90L category=15 flags=0x1 entry=R_TOUCH end=0,0,5
  tag 39 0 6
  tag 27 10 0.1 22 0
  tag 21 0 0.25 0.06 0.06
  key clip=TURNL end=30 limit=30
seq canned RUN_MOVE_90R category=15 flags=0x1 entry=R_TOUCH end=0,0,5
  tag 39 0 6
  tag 27 10 -0.1 22 0
  tag 21 0 -0.25 0.06 0.06
  key clip=TURNR end=30 limit=30
seq canned PASS_KICK category=15 flags=0x4 entry=R_KICK
  tag 27 8 0.0 18 0
  key clip=WALK end=24 limit=24
seq canned SHOT_KICK category=15 flags=0x404 entry=R_TOUCH
  tag 27 10 0.0 18 0
  key clip=WALK end=30 limit=30
seq canned TWO_TOUCH_HIGH category=15 entry=R_TOUCH
  tag 27 6 0.0 18 0
  tag 27 14 0.0 40 20
  key clip=WALK end=30 limit=30
seq canned TWO_TOUCH_LOW category=15 entry=R_TOUCH
  tag 27 6 0.0 18 0
  tag 27 14 0.0 40 8
  key clip=WALK end=30 limit=30
seq canned CANNED_MOVE category=26 entry=R_TOUCH
  tag 28 10 0.0 30.0 0.0 10 1
  tag 28 20 0.25 60.0 0.0 26 1
  key clip=WALK end=30 limit=30
seq canned TRAP_STAND category=4
  key clip=WALK end=10 limit=10
)";

}  // namespace locotest
