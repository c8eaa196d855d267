// Volleys, headers and first-time kicks: the contact-point records, the
// candidate list's scoring, sorting and solve against the forecast ball,
// the candidate builders by kick kind and the permissions of the special
// kicks.
#include "engine/sim/ball/control/contactsolve.h"

#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

struct ContactRow {
  const char* name;
  bool stationary;
  std::uint8_t user;
};
// Registration order; "0SP_HEADER_SHOT_CP" twice (records A and B).
constexpr ContactRow kContactRows[kContactRecordCount] = {
    {"0SP_VOLLEY_NORMAL_0_TO_135_CP", 0, 0},       {"0SP_VOLLEY_TOUCH_CLOSE_0_TO_135_CP", 0, 0},
    {"6SP_VOLLEY_SHOT_0_TO_45L_CP", 0, 0},         {"6SP_VOLLEY_SHOT_0_TO_45R_CP", 0, 0},
    {"6SP_VOLLEY_SHOT_90_TO_135_CP", 0, 0},        {"6SP_VOLLEY_TOUCH_0_TO_135_CP", 0, 0},
    {"6SP_VOLLEY_NORMAL_LLEG_0_TO_135R_CP", 0, 0}, {"6SP_VOLLEY_NORMAL_RLEG_0_TO_135L_CP", 0, 0},
    {"0SP_HEADER_SHOT_CP", 0, 0},                  {"0SP_CLOSE_VOLLEY_SHOT_CP", 0, 0},
    {"0SP_CLEARING_VOLLEY_CP", 0, 0},              {"0SP_JUMP_FWD_POWER_HEADER_CP", 1, 1},
    {"0SP_JUMP_BACK_POWER_HEADER_CP", 1, 1},       {"0SP_JUMP_LEFT_POWER_HEADER_CP", 1, 1},
    {"0SP_JUMP_RIGHT_POWER_HEADER_CP", 1, 1},      {"0SP_HEADER_SHOT_CP", 1, 1},
    {"3SP_CLOSE_HEADER_PASS_CP", 0, 0},            {"3SP_HEADER_SHOT_CP", 0, 0},
    {"3SP_CLOSE_VOLLEY_PASS_CP", 0, 0},            {"3SP_CLOSE_VOLLEYSHOT_CP", 0, 0},
    {"3SP_VOLLEY_PASS_CP", 0, 0},                  {"3SP_VOLLEY_SHOT_CP", 0, 0},
    {"3SP_CLEARING_VOLLEY_CP", 0, 0},              {"7SP_HEADER_PASS_CP", 0, 0},
    {"6SP_HEADER_SHOT_CP", 0, 0},                  {"7SP_CLOSE_TOUCH_PASS_CP", 0, 0},
    {"6SP_CLOSE_VOLLEY_SHOT_CP", 0, 0},            {"J_VOLLEY_SHOT_LLEG_CP", 0, 0},
    {"J_VOLLEY_SHOT_RLEG_CP", 0, 0},               {"7SP_CLEARING_VOLLEY_CP", 0, 0},
    {"4SP_BP_HEADER_CP", 0, 0},                    {"4SP_BP_VOLLEY_PASS_CP", 0, 0},
    {"4SP_SSL_HEADER_CP", 0, 0},                   {"SSL_VOLLEY_PASS_CP", 0, 0},
    {"SSL_VOLLEY_SHOT_CP", 0, 0},                  {"4SP_SSR_HEADER_CP", 0, 0},
    {"SSR_VOLLEY_PASS_CP", 0, 0},                  {"SSR_VOLLEY_SHOT_CP", 0, 0},
    {"0SP_BIKE_SHOT_CP", 0, 0},                    {"0SP_BIKE_180_LFOOT_CP", 0, 0},
    {"0SP_BIKE_180_RFOOT_CP", 0, 0},               {"7SP_FLAIR_SHOT_CP", 0, 0},
    {"7SP_DIVE_HEADER_CLEARANCE_CP", 0, 0},        {"0SP_2STEP_JUMP_HEADER_0_45_CP", 0, 0},
    {"0SP_2STEP_JUMP_HEADER_90_135L_CP", 0, 0},    {"0SP_2STEP_JUMP_HEADER_90_135R_CP", 0, 0},
    {"0SP_HEADER_MISS_L", 0, 0},                   {"0SP_HEADER_MISS_H", 0, 0},
};
// Two rows share the name 0SP_HEADER_SHOT_CP, and a lookup by name stops at the first, row 8. Row
// 15 is reached through its index, so rows inserted above either one must move these constants
// too.
constexpr int kHeaderShotA = 8;
constexpr int kHeaderShotB = 15;

// Filled by CONTACT_registerRecords and emptied by BALLPLAY_releaseContactData. Candidates hold
// pointers into this array, so a list must not outlive its contents. A null sequence marks a
// record that is not there.
AnimData g_records[kContactRecordCount];

// Gives null for an unknown name or a record that was not built. CONTACT_addRecord ignores null,
// so the builders can name records without checking them.
const AnimData* R(const char* name) { return CONTACT_record(name); }

// The base score less the gap between the wanted offset and the nominal heading. A reach above the
// list's reference earns the base once more: with a reach of 20, a reference of 15 earns it and
// one of 25 does not. A reach of -1 means none was given, and priority replaces the whole sum by a
// fixed score.
float Score(const CONTACT_LIST& list, float nominal, float reach, bool priority) {
  if (priority) return kContactPriorityScore;
  float s = kContactBaseScore - SIM_abs(list.wantedOffset - nominal);
  if (reach != -1 && reach > list.reachReference) s += kContactBaseScore;
  return s;
}

// A record's nominal heading is its bank facing, as a sequence's is.
float NominalHeading(const AnimData& d) { return d.endFacing; }

// Gives null when the player has no slot or the slot is not active, so callers test it before use.
// The slot lookup wants a non-const player, hence the cast.
const KICK_REQUEST_DEF* Request(const Player* p) {
  KickRequestSlot* slot = KICKREQ_getSlot(const_cast<Player*>(p));
  return slot && slot->active ? &slot->request : nullptr;
}
std::int32_t KickClass(const Player* p) {
  KickRequestSlot* slot = KICKREQ_getSlot(const_cast<Player*>(p));
  return slot ? slot->GetKickClass() : 0;
}

bool NoTouches(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  return !info || info->touchCount == 0;
}

float Pressure(const Player* p) { return KICKSYS_world() ? KICKSYS_world()->Pressure(p, 0) : 0.0f; }
std::int32_t PassType(const Player* p) {
  const std::int32_t side = DRIBBLE_players() ? DRIBBLE_players()->Side(p) : 0;
  return PassingSys::Exists(side) ? PassingSys::Get(side).type : 0;
}

// A kick is quick when it is weaker than 20 and not much faster than the ball already rolls. A
// kick of 12 at a ball rolling at 10 gives 1.2 and passes; at 8 it gives 1.5 and fails. A ball at
// 0.1 or slower gets the ratio 10, which avoids a division by zero and is never quick.
bool Quick(const Player* p) {
  const KICK_REQUEST_DEF* r = Request(p);
  if (!r) return false;
  const float g = BALL_state().groundSpeed;
  const float ratio = g <= 0.1f ? 10.0f : r->speed / g;
  return ratio < 1.375f && r->speed < 20;
}

// The record's composite member for the contact height and angle, or the
// record's own animation played as it is.
const MOVERT::CannedSequence* PlayedSequence(const AnimData& d, float heightRatio, float angle) {
  // A null result means there is nothing to play at this angle. dribble_solveContact then reports
  // CONTACT_OUTSIDE_WINDOW for a record that is neither stationary nor user flagged, and
  // CONTACT_toKickSolution fails.
  const MOVERT::Sequence* s = d.sequence;
  if (!s) return nullptr;
  switch (s->GetKind()) {
    case MOVERT::kKindCanned:
      return static_cast<const MOVERT::CannedSequence*>(s);
    case MOVERT::kKindBlendedContact:
      return static_cast<const MOVERT::BlendedContact*>(s)->NearestMember(0);
    case MOVERT::kKindComposite:
      return static_cast<const MOVERT::CompositeSequence*>(s)->NearestMember(angle);
    // In a list the first composite whose angle window holds the angle is taken at once, even
    // after a canned member has been noted. Without one, the canned member whose tagged angle lies
    // nearest wins: for an angle of 0.3, one tagged 0.25 beats one tagged 0.5.
    case MOVERT::kKindList: {
      const auto* list = static_cast<const MOVERT::SequenceList*>(s);
      const MOVERT::CannedSequence* pick = nullptr;
      float bestTurn = 3.4028235e38f;
      for (int i = 0; i < list->memberCount; ++i) {
        const MOVERT::Sequence* m = list->members[i];
        if (!m) continue;
        if (m->GetKind() == MOVERT::kKindComposite) {
          const auto* co = static_cast<const MOVERT::CompositeSequence*>(m);
          if (angle < MATH_wrapTurns(co->windowLow) || angle > MATH_wrapTurns(co->windowHigh)) continue;
          (void)heightRatio;
          return co->NearestMember(angle);
        }
        if (m->GetKind() != MOVERT::kKindCanned) continue;
        const MOVERT::SequenceTag* t = m->FindTag(21);
        const float turn = SIM_abs((t ? t->F32(4) : 0.0f) - angle);
        if (turn < bestTurn) {
          bestTurn = turn;
          pick = static_cast<const MOVERT::CannedSequence*>(m);
        }
      }
      return pick;
    }
    default:
      return nullptr;
  }
}

}  // namespace

// This 0 passes the test of -1 or more in FirstTouchRace and fails the test of -12 or less in
// dribble_mayBicycleKick.
float DribblePlayers::BallRaceMargin(std::int32_t) { return 0; }

// --- records -------------------------------------------------------------------------------

std::int32_t CONTACT_registerRecords() {
  std::int32_t built = 0;
  for (int i = 0; i < kContactRecordCount; ++i) {
    const ContactRow& r = kContactRows[i];
    if (trap_buildAnimDataByName(r.name, &g_records[i], nullptr, r.stationary, r.user)) ++built;
  }
  return built;
}

const AnimData* CONTACT_record(const char* name) {
  for (int i = 0; i < kContactRecordCount; ++i)
    if (std::strcmp(kContactRows[i].name, name) == 0) return g_records[i].sequence ? &g_records[i] : nullptr;
  return nullptr;
}
const AnimData* CONTACT_headerShotA() { return g_records[kHeaderShotA].sequence ? &g_records[kHeaderShotA] : nullptr; }
const AnimData* CONTACT_headerShotB() { return g_records[kHeaderShotB].sequence ? &g_records[kHeaderShotB] : nullptr; }

// --- the list -------------------------------------------------------------------------------

bool CONTACT_LIST::addSequence(const MOVERT::Sequence* sequence, float reach, bool priority) {
  // A full list drops further candidates, and the builders below do not look at the result. What
  // they add first is therefore what is sure of a place.
  if (!sequence || count >= kCapacity) return false;
  const float nominal = sequence->GetEndFacing();
  candidates[count++] =
      ContactCandidate{sequence, nullptr, nullptr, reach, nominal, Score(*this, nominal, reach, priority), priority ? 1 : 0};
  return true;
}

// The alternative takes no part in the score. dribble_tryContactRecord turns to it when the wanted
// heading lies outside the first record's angle window, which lets a left and a right version
// share one entry.
bool CONTACT_addRecord(CONTACT_LIST* list, const AnimData* record, const AnimData* alternative, float reach,
                       bool priority) {
  if (!record || list->count >= CONTACT_LIST::kCapacity) return false;
  const float nominal = NominalHeading(*record);
  list->candidates[list->count++] = ContactCandidate{nullptr, record, alternative, reach, nominal,
                                                     Score(*list, nominal, reach, priority), priority ? 1 : 0};
  return true;
}

// A selection sort, highest score first. It does not keep equal scores in order: with 1a, 1b and 2
// the first swap gives 2, 1b, 1a. As CONTACT_solve takes the first candidate that meets the ball,
// another sort could change which of two equals is played.
void CONTACT_sort(CONTACT_LIST* list) {
  for (int i = 0; i < list->count; ++i) {
    int top = i;
    for (int k = i + 1; k < list->count; ++k)
      if (list->candidates[k].score > list->candidates[top].score) top = k;
    if (top != i) {
      const ContactCandidate t = list->candidates[i];
      list->candidates[i] = list->candidates[top];
      list->candidates[top] = t;
    }
  }
}

const MOVERT::CannedSequence* CONTACT_playedSequence(const AnimData& d, float heightRatio, float angle) {
  return PlayedSequence(d, heightRatio, angle);
}

// trap_evaluate judges the record first. A misfit returns its reason bits at once, with the misses
// filled in so that attempts can be ranked; CONTACT_MEETS is possible only after a fit.
std::uint32_t dribble_solveContact(Player* p, ContactSolution* solution, bool trap) {
  TrapEval e;
  const std::int32_t r = trap_evaluate(p, solution->record, false, &e, 0);
  solution->eval = e;
  solution->horizontalMiss = (r & TRAPEVAL_TOO_FAR) ? e.excess : 0.0f;
  solution->verticalMiss = (r & (TRAPEVAL_TOO_HIGH | TRAPEVAL_TOO_LOW)) ? e.heightError : 0.0f;
  if (r != TRAPEVAL_FITS) {
    solution->result = static_cast<std::uint32_t>(r);
    return solution->result;
  }
  std::uint32_t result = CONTACT_MEETS;
  if (!solution->record.stationary && !solution->record.userFlag &&
      !PlayedSequence(solution->record, e.heightRatio, solution->angleOffset))
    result = CONTACT_OUTSIDE_WINDOW;
  if (trap && Task(p) == TASK_FIRST_TOUCH && solution->record.contactTag) {
    const DRIBBLE_INFO_DEF* info = Info(p);
    // Ticks left until the touch the player has claimed. With 5 left, a contact at tick 8 is
    // marked as coming after the trap and one at tick 3 is not; a claim already due marks nothing.
    // The mark is added to the result, so a caller comparing it with CONTACT_MEETS alone sees a
    // difference.
    const std::int32_t own = info ? info->claimTick - SIM_now() : 0;
    if (own > 0 && own <= ANIMDATA_contact(solution->record).ticks) result |= CONTACT_AFTER_TRAP;
  }
  solution->result = result;
  return result;
}

// out is written on a meeting contact only, while best keeps the attempt with the smallest miss,
// so the caller can still use a near miss. Records refused for their angle reach neither. out also
// serves as input: its header flag is copied into the attempt.
std::uint32_t dribble_tryContactRecord(Player* p, float wantedHeading, const AnimData* record,
                                       ContactSolution* out, ContactSolution* best, const AnimData* alternative,
                                       bool allowOutside, bool trap) {
  const AnimData* use = record;
  float offset = MATH_wrapTurns(wantedHeading - trap_recordHeading(p, *record));
  // allowOutside opens the window at its lower end alone. With a window of 0 to 0.375 an offset of
  // -0.1 is then let through, while this record refuses 0.4 either way. The alternative has to fit
  // both of its ends whatever the flag says.
  if ((offset < record->minAngle && !allowOutside) || offset > record->maxAngle) {
    const float altOffset = alternative ? MATH_wrapTurns(wantedHeading - trap_recordHeading(p, *alternative)) : 0.0f;
    if (!alternative || altOffset < alternative->minAngle || altOffset > alternative->maxAngle)
      return CONTACT_OUTSIDE_WINDOW;
    use = alternative;
    offset = altOffset;
  }
  ContactSolution attempt;
  attempt.record = *use;
  attempt.angleOffset = offset;
  attempt.header = out->header;
  const std::uint32_t r = dribble_solveContact(p, &attempt, trap);
  if (best && attempt.missValue() < best->missValue()) *best = attempt;
  if (r & CONTACT_MEETS) *out = attempt;
  return r;
}

// Sorts the caller's list in place and tries it from the top. The first result equal to
// CONTACT_MEETS ends the search with out filled; otherwise the result of the nearest miss is
// returned, or CONTACT_NOTHING when best is null or holds none.
std::uint32_t CONTACT_solve(CONTACT_LIST* list, Player* p, float wantedHeading, ContactSolution* out,
                            ContactSolution* best) {
  CONTACT_sort(list);
  for (int i = 0; i < list->count; ++i) {
    const ContactCandidate& c = list->candidates[i];
    std::uint32_t r = CONTACT_NOTHING;
    if (c.record) {
      r = dribble_tryContactRecord(p, wantedHeading, static_cast<const AnimData*>(c.record), out, best,
                                   static_cast<const AnimData*>(c.alternative), false, false);
    } else if (c.sequence) {
      ContactSolution attempt;
      // A bare sequence gets a temporary record, and one that cannot be turned into a record is
      // skipped. Its offset is measured but, unlike on the record path, not held against an angle
      // window here.
      if (!trap_buildAnimData(c.sequence, &attempt.record, nullptr, false, 0)) continue;
      attempt.angleOffset = MATH_wrapTurns(wantedHeading - trap_recordHeading(p, attempt.record));
      r = dribble_solveContact(p, &attempt, false);
      if (best && attempt.missValue() < best->missValue()) *best = attempt;
      if (r & CONTACT_MEETS) *out = attempt;
    }
    if (r == CONTACT_MEETS) return CONTACT_MEETS;
  }
  return best && best->result != CONTACT_NOTHING ? best->result : CONTACT_NOTHING;
}

// --- builders -----------------------------------------------------------------------------------

void dribble_addJumpHeaders(Player*, std::int32_t sideCode, CONTACT_LIST* list) {
  const AnimData* F = R("0SP_JUMP_FWD_POWER_HEADER_CP");
  const AnimData* B = R("0SP_JUMP_BACK_POWER_HEADER_CP");
  const AnimData* L = R("0SP_JUMP_LEFT_POWER_HEADER_CP");
  const AnimData* Rt = R("0SP_JUMP_RIGHT_POWER_HEADER_CP");
  const AnimData* H = CONTACT_headerShotB();
  // One row for each side code, led by the header toward that side: code 2 starts with the left
  // one. The candidates are sorted by score later, so the row order matters mostly among equals
  // and when space runs out. The mask keeps the index inside the four rows.
  const AnimData* order[4][5] = {{F, H, L, Rt, B}, {B, L, Rt, H, F}, {L, H, B, F, Rt}, {Rt, H, B, F, L}};
  for (const AnimData* d : order[sideCode & 3]) CONTACT_addRecord(list, d, nullptr, -1, false);
}

void dribble_addHeaders(Player* p, std::int32_t sideCode, std::int32_t kickClass, CONTACT_LIST* list,
                        bool priority) {
  if (sideCode != 0) {
    const char* side[4] = {nullptr, "4SP_BP_HEADER_CP", "4SP_SSL_HEADER_CP", "4SP_SSR_HEADER_CP"};
    CONTACT_addRecord(list, R(side[sideCode & 3]), nullptr, -1, false);
    CONTACT_addRecord(list, CONTACT_headerShotA(), nullptr, -1, false);
    return;
  }
  // A header suits the aim unless the run and the aim lie on opposite sides
  // of the ball's incoming direction, far apart.
  bool suits = priority || ActorSpeed(p) < 3;
  if (!suits) {
    const KICK_REQUEST_DEF* r = Request(p);
    // Both headings are measured from where the ball comes from, its travel turned by half a turn.
    // A run at -0.3 and an aim at 0.25 lie on opposite sides and add up to 0.55, over the limit,
    // so no header is offered; -0.2 and 0.2 add up to 0.4 and pass.
    const float incoming = MATH_wrapTurns(BALL_state().travelHeading + 0.5f);
    const float a = MATH_wrapTurns(ActorTravel(p) - incoming);
    const float b = MATH_wrapTurns((r ? r->heading : 0.0f) - incoming);
    suits = !((a < 0) != (b < 0) && SIM_abs(a) + SIM_abs(b) > 0.50277779f);
  }
  if (!suits) return;
  const bool pass = (kickClass & 0x02) != 0;
  CONTACT_addRecord(list, R(pass ? "7SP_HEADER_PASS_CP" : "6SP_HEADER_SHOT_CP"), nullptr, -1, false);
  if (ActorSpeed(p) < 5)
    CONTACT_addRecord(list, R(pass ? "3SP_CLOSE_HEADER_PASS_CP" : "3SP_HEADER_SHOT_CP"), nullptr, -1, false);
}

void dribble_addPassVolleys(Player* p, CONTACT_LIST* list) {
  const std::int32_t c = trap_facingClass(p);
  const bool quick = Quick(p);
  const float v = ActorSpeed(p);
  // The speed below which the player counts as standing is halved when the facing class is not 0.
  // A standing player gets the standing volleys and the jump headers and none of the running
  // records that follow.
  if (v < (c != 0 ? 1.5f : 3.0f)) {
    CONTACT_addRecord(list, R("0SP_VOLLEY_NORMAL_0_TO_135_CP"), nullptr, -1, false);
    if (quick) CONTACT_addRecord(list, R("0SP_VOLLEY_TOUCH_CLOSE_0_TO_135_CP"), nullptr, 20, false);
    dribble_addJumpHeaders(p, c, list);
    return;
  }
  if (NoTouches(p)) dribble_addHeaders(p, c, KickClass(p), list, false);
  if (c != 0) {
    const char* side[4] = {nullptr, "4SP_BP_VOLLEY_PASS_CP", "SSL_VOLLEY_PASS_CP", "SSR_VOLLEY_PASS_CP"};
    CONTACT_addRecord(list, R(side[c & 3]), nullptr, -1, false);
    CONTACT_addRecord(list, R("0SP_VOLLEY_NORMAL_0_TO_135_CP"), nullptr, -1, false);
    if (quick) CONTACT_addRecord(list, R("0SP_VOLLEY_TOUCH_CLOSE_0_TO_135_CP"), nullptr, 20, false);
    return;
  }
  if (quick) {
    CONTACT_addRecord(list, R("7SP_CLOSE_TOUCH_PASS_CP"), nullptr, 20, false);
    if (NoTouches(p)) CONTACT_addRecord(list, R("6SP_VOLLEY_TOUCH_0_TO_135_CP"), nullptr, 20, false);
  }
  CONTACT_addRecord(list, R("6SP_VOLLEY_NORMAL_RLEG_0_TO_135L_CP"), nullptr, -1, false);
  CONTACT_addRecord(list, R("6SP_VOLLEY_NORMAL_LLEG_0_TO_135R_CP"), nullptr, -1, false);
  if (v < 7) {
    CONTACT_addRecord(list, R("3SP_VOLLEY_PASS_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, R("3SP_CLOSE_VOLLEY_PASS_CP"), nullptr, -1, false);
  }
}

void dribble_addShotVolleys(Player* p, CONTACT_LIST* list) {
  const KICK_REQUEST_DEF* r = Request(p);
  const bool near = r && r->speed <= 30;
  const std::int32_t c = trap_facingClass(p);
  const float v = ActorSpeed(p);
  if (c == 0 && v >= 3) {
    if (NoTouches(p) && DRIBBLE_players()) {
      const std::int32_t side = DRIBBLE_players()->Side(p);
      const COORD3 pos = Pos(p);
      const Player* last = BALL_state().lastKicker;
      const bool ownBox = PITCH_isInPenaltyAreaOfEnd(DRIBBLE_players()->EndIndex(side), &pos, 0);
      // Pressure counts unless the ball was last kicked by the player's own side; an unknown last
      // kicker does not cancel it. In his own area the diving clearance is open to a side with
      // users at any time and to others just when pressed.
      const bool pressed = Pressure(p) > 0.1f && !(last && DRIBBLE_players()->Side(last) == side);
      if (ownBox && (DRIBBLE_players()->SideHasUsers(side) || pressed))
        CONTACT_addRecord(list, R("7SP_DIVE_HEADER_CLEARANCE_CP"), nullptr, -1, false);
    }
    if (!near) CONTACT_addRecord(list, R("7SP_CLEARING_VOLLEY_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, R("6SP_CLOSE_VOLLEY_SHOT_CP"), nullptr, -1, false);
    if (v < 7) {
      if (!near) CONTACT_addRecord(list, R("3SP_CLEARING_VOLLEY_CP"), nullptr, -1, false);
      CONTACT_addRecord(list, R("3SP_CLOSE_VOLLEYSHOT_CP"), nullptr, -1, false);
    }
    if (NoTouches(p)) dribble_addHeaders(p, c, KickClass(p), list, false);
    return;
  }
  CONTACT_addRecord(list, R(near ? "0SP_VOLLEY_NORMAL_0_TO_135_CP" : "0SP_CLEARING_VOLLEY_CP"), nullptr, -1, false);
  CONTACT_addRecord(list, CONTACT_headerShotA(), nullptr, -1, false);
  dribble_addJumpHeaders(p, c, list);
}

bool dribble_mayBicycleKick(const Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return false;
  const std::int32_t side = w->Side(p);
  const COORD3 pos = Pos(p);
  if (!PITCH_isInPenaltyAreaOfEnd(w->EndIndex(1 - side), &pos, 0)) return false;
  const float e = SKILL_players() ? SKILL_players()->EmotionLevel(side) : 0.0f;
  // Emotion above 0.5 lowers the attribute needed: 0.85 at a level of 0.5, 0.425 at a level of 1.
  const float need = e > 0.5f ? 0.85f * 0.5f / e : 0.85f;
  if (w->AttributeFraction(p, 4) < need) return false;
  if (w->BallRaceMargin(side) > -12) return false;
  COORD3 at = BALL_state().position;
  BALL_forecastGetPosition(12, true, &at, nullptr);
  for (std::int32_t s = 0; s < 2; ++s)
    for (std::int32_t i = 0; i < 11; ++i) {
      const Player* q = w->PlayerAt(s, i);
      if (!q || q == p || !ActorOf(q)) continue;
      const COORD3 qp = Pos(q);
      const float dx = qp.x - at.x, dz = qp.z - at.z;
      // 20164 is 142 squared, so the test needs no square root. Both sides are searched from index
      // 0, so a teammate or a keeper near the forecast ball refuses the kick too.
      if (dx * dx + dz * dz <= 20164) return false;
    }
  const DRIBBLE_INFO_DEF* info = Info(p);
  return !info || !info->partner;
}

void dribble_addVolleyShots(Player* p, KickContactSolution* solution, CONTACT_LIST* list) {
  const KICK_REQUEST_DEF* r = Request(p);
  const bool quick = Quick(p);
  const bool wide = r && ((r->animClass & 0x04) || r->speed < 22.5f);
  const bool left = r && (r->animClass & 0x10);
  dribble_findVolleyKicks(p, solution, list);
  const float v = ActorSpeed(p);
  const std::int32_t c = trap_facingClass(p);
  if (v < 3) {
    if (dribble_mayBicycleKick(p)) {
      // Turns beyond 0.375, which is 135 degrees, use the 180 records, picked by foot.
      // dribble_solveKickContactList puts the angle into the solution before it calls the
      // builders.
      const char* bike = SIM_abs(solution->angleOffset) > 0.375f
                             ? (left ? "0SP_BIKE_180_LFOOT_CP" : "0SP_BIKE_180_RFOOT_CP")
                             : "0SP_BIKE_SHOT_CP";
      CONTACT_addRecord(list, R(bike), nullptr, -1, true);
    }
    if (wide) {
      CONTACT_addRecord(list, R("0SP_VOLLEY_NORMAL_0_TO_135_CP"), nullptr, -1, false);
      if (quick) CONTACT_addRecord(list, R("0SP_VOLLEY_TOUCH_CLOSE_0_TO_135_CP"), nullptr, 20, false);
    }
    CONTACT_addRecord(list, R("0SP_CLOSE_VOLLEY_SHOT_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, CONTACT_headerShotA(), nullptr, -1, false);
    dribble_addJumpHeaders(p, c, list);
    return;
  }
  const BALL_STATE_DEF& ball = BALL_state();
  // The higher of the ball's present height and its next apex decides: a ball at 3 that will rise
  // to 12 goes on, one that stays under 8 gets no running volleys or headers from here on.
  if ((ball.position.y > ball.nextApexHeight ? ball.position.y : ball.nextApexHeight) < 8) return;
  if (c == 1) {
    CONTACT_addRecord(list, R("0SP_CLOSE_VOLLEY_SHOT_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, CONTACT_headerShotA(), nullptr, -1, false);
    CONTACT_addRecord(list, R("4SP_BP_VOLLEY_PASS_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, R("0SP_VOLLEY_NORMAL_0_TO_135_CP"), nullptr, -1, false);
  } else if (c == 2 || c == 3) {
    CONTACT_addRecord(list, R(c == 2 ? "SSL_VOLLEY_SHOT_CP" : "SSR_VOLLEY_SHOT_CP"), nullptr, -1, true);
    CONTACT_addRecord(list, R("0SP_CLOSE_VOLLEY_SHOT_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, CONTACT_headerShotA(), nullptr, -1, false);
    CONTACT_addRecord(list, R(c == 2 ? "SSL_VOLLEY_PASS_CP" : "SSR_VOLLEY_PASS_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, R("0SP_VOLLEY_NORMAL_0_TO_135_CP"), nullptr, -1, false);
  } else {
    const std::int32_t side = DRIBBLE_players() ? DRIBBLE_players()->Side(p) : 0;
    const std::int32_t attacked = DRIBBLE_players() ? DRIBBLE_players()->EndIndex(1 - side) : 1;
    const float toGoal = PITCH_distanceToGoalMouth(&ball.position, attacked);
    if (NoTouches(p) && toGoal < 672) {
      const AnimData* flair = R("7SP_FLAIR_SHOT_CP");
      // The draw is stored with the ball, so asking again gives the same answer until it changes.
      // It grants the flair shot in 10 of 100 cases; failing that, any pressure does, or a ball
      // higher than 40, scaled by the player's height, at the tick of contact.
      bool take = (ball.launchDraw % 100) < 10 || Pressure(p) > 0;
      if (flair && !take) {
        COORD3 at = ball.position;
        BALL_forecastGetPosition(ANIMDATA_contact(*flair).ticks, true, &at, nullptr);
        take = at.y > 40 * (DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f);
      }
      if (take) CONTACT_addRecord(list, flair, nullptr, -1, false);
    }
    if (wide) {
      if (quick) {
        CONTACT_addRecord(list, R("7SP_CLOSE_TOUCH_PASS_CP"), nullptr, 20, false);
        if (NoTouches(p)) CONTACT_addRecord(list, R("6SP_VOLLEY_TOUCH_0_TO_135_CP"), nullptr, 20, false);
      }
      CONTACT_addRecord(list, R("6SP_VOLLEY_NORMAL_LLEG_0_TO_135R_CP"), nullptr, -1, false);
      CONTACT_addRecord(list, R("6SP_VOLLEY_NORMAL_RLEG_0_TO_135L_CP"), nullptr, -1, false);
      if (v < 7) {
        CONTACT_addRecord(list, R("3SP_VOLLEY_PASS_CP"), nullptr, -1, false);
        CONTACT_addRecord(list, R("3SP_CLOSE_VOLLEY_PASS_CP"), nullptr, -1, false);
      }
    }
    CONTACT_addRecord(list, R("J_VOLLEY_SHOT_RLEG_CP"), R("J_VOLLEY_SHOT_LLEG_CP"), -1, false);
    CONTACT_addRecord(list, R("6SP_VOLLEY_SHOT_0_TO_45L_CP"), R("6SP_VOLLEY_SHOT_0_TO_45R_CP"), -1, false);
    CONTACT_addRecord(list, R("6SP_VOLLEY_SHOT_90_TO_135_CP"), nullptr, -1, false);
    CONTACT_addRecord(list, R("6SP_CLOSE_VOLLEY_SHOT_CP"), nullptr, -1, false);
    if (v < 7) {
      CONTACT_addRecord(list, R("3SP_VOLLEY_SHOT_CP"), nullptr, -1, false);
      CONTACT_addRecord(list, R("3SP_CLOSE_VOLLEYSHOT_CP"), nullptr, -1, false);
    }
  }
  const std::int32_t side = DRIBBLE_players() ? DRIBBLE_players()->Side(p) : 0;
  const std::int32_t attacked = DRIBBLE_players() ? DRIBBLE_players()->EndIndex(1 - side) : 1;
  // The running branches all come here, whatever the facing class; the slow player and the low
  // ball have already returned.
  if (NoTouches(p) && PITCH_distanceToGoalMouth(&ball.position, attacked) < 960)
    dribble_addHeaders(p, c, KickClass(p), list, false);
}

// --- permissions ---------------------------------------------------------------------------------

namespace {

bool ForecastOffPitch(std::int32_t ticks) {
  COORD3 at = BALL_state().position;
  BALL_forecastGetPosition(ticks, true, &at, nullptr);
  return !PITCH_isOnPitch(&at, 0);
}

bool FirstTouchRace(const Player* p) {
  return Task(p) == TASK_FIRST_TOUCH && DRIBBLE_players() &&
         DRIBBLE_players()->BallRaceMargin(DRIBBLE_players()->Side(p)) >= -1;
}

// The side the nearest opponent presses from, by the player's facing: 0
// ahead, 1 to 3 either side, 4 behind; -1 with nobody near.
std::int32_t PressureSector(const Player* p) {
  if (!BALL_players() || !DRIBBLE_players()) return -1;
  float distance = 0;
  const COORD3 pos = Pos(p);
  const Player* q = BALL_players()->NearestOutfield(1 - DRIBBLE_players()->Side(p), pos, &distance);
  if (!q) return -1;
  // Sectors past 4 are folded back, so 7 becomes 1 and 6 becomes 2, and an opponent on the left
  // looks the same to the callers as one on the right.
  const std::int32_t sector = DRIBBLE_getTurnSector(LOCO_headingTo(pos, Pos(q)) - Facing(p));
  return sector > 4 ? 8 - sector : sector;
}

// The player stands beyond his side's own line, toward the goal his side
// attacks.
bool BeyondReferenceDepth(const Player* p) { return trap_depthTest(p) == 0; }

}  // namespace

bool dribble_mayVolleyShot(const Player* p, float pressure, std::uint32_t flags) {
  if (PassType(p) != 11) return false;
  if (FirstTouchRace(p)) return true;
  if ((flags & 0x100) && NoTouches(p) && pressure > 0.3f) return true;
  return ForecastOffPitch(10);
}

bool dribble_mayVolleyPass(const Player* p, const COORD3& target, float pressure, std::int32_t sector) {
  if (FirstTouchRace(p)) return true;
  if (ForecastOffPitch(20)) return true;
  // Sector 2 is an opponent straight to either side. With nobody near the sector is -1, so this
  // last way in is closed.
  return pressure > 0.5f && sector == 2 && MATH_distanceXZ(BALL_state().position, target) < 480;
}

bool dribble_mayFlickVolley(const Player* p, float distance, float pressure, std::int32_t sector) {
  if (FirstTouchRace(p)) return true;
  const std::int32_t type = PassType(p);
  if (type < 5 || type > 8) return false;
  if (ForecastOffPitch(10)) return true;
  if (ForecastOffPitch(20) && distance < 30) return true;
  if (DRIBBLE_isShielding(p)) return true;
  return pressure > 0.6f && sector != 3;
}

// --- first-time ground kicks -------------------------------------------------------------------------

std::int32_t dribble_contactStyle(const Player* p, const DRIBBLE_INFO_DEF* info) {
  if (!info || info->touchCount != 0) return 0;
  std::int32_t side = 0, fine = 2;
  trap_ballSide(p, &side, &fine);
  if (side == 1 || fine == 0) return 1;
  if (side == 2 || fine == 1) return 2;
  return 0;
}

void dribble_addKickAnimation(Player* p, std::uint32_t flags, float angle, CONTACT_LIST* list, std::int32_t foot) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return;
  // The kicking foot (1 the left): the given one, else by the turn's
  // sector (a turn to the left is struck with the right foot), the
  // preferred foot straight ahead and the angle's sign behind.
  std::int32_t left = 0;
  if (foot == 1 || foot == 2) {
    // A given foot of 1 makes left 0 and a foot of 2 makes it 1; 0 leaves the choice to the turn.
    left = foot - 1;
  } else {
    const int sector = DRIBBLE_getTurnSector(angle);
    if (sector == 0) left = w->LeftFooted(p) ? 1 : 0;
    else if (sector == 4) left = angle < 0 ? 1 : 0;
    else left = sector > 4 ? 1 : 0;
  }
  const float v = ActorSpeed(p);
  float speedClass = 0;
  // The speed class asked of the bank. At a speed of 8, flag 0x02 asks for 6 and flag 0x04 for 9;
  // below 2 both ask for 0, and 0x10 holds the 0x02 kicks at 0 at any speed.
  if (flags & 0x02) speedClass = v < 2 || (flags & 0x10) ? 0.0f : 6.0f;
  else if (flags & 0x04) speedClass = v < 2 ? 0.0f : v < 7 ? 6.0f : 9.0f;
  const MOVERT::CannedSequence* kick = DRIBBLE_findBestKeyedMove(flags, speedClass, angle, left, 0, 0);
  if ((flags & 0x06) && !(flags & 0x80)) {
    // Both feet: the one whose gait phase is nearer the runner's.
    const MOVERT::CannedSequence* other = DRIBBLE_findBestKeyedMove(flags, speedClass, angle, 1 - left, 0, 0);
    const LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
    const float phase = st ? st->gaitPhase : 0.0f;
    auto distance = [&](const MOVERT::CannedSequence* s) {
      // Phase distances up to 0.05 count as 0, and the other foot has to be strictly nearer, so
      // small differences keep the first choice. 0.04 against 0.01 changes nothing, while 0.20
      // against 0.08 becomes 0.15 against 0.03 and switches feet.
      const float d = LOCO_halfCyclePhaseDistance(SEQ_getMotion(s).phase, phase) - 0.05f;
      return d < 0 ? 0.0f : d;
    };
    if (other && (!kick || distance(other) < distance(kick))) kick = other;
  }
  if (!kick) return;
  StarAnim::TryStarSeq(p, &kick);
  list->addSequence(kick, -1, false);
}

void dribble_addGroundKicks(Player* p, KickContactSolution* solution, CONTACT_LIST* list, std::uint32_t flags) {
  const KICK_REQUEST_DEF* r = Request(p);
  if (!r || !DRIBBLE_players()) return;
  const int before = list->count;
  const float d = r->speed;
  const float angle = MATH_wrapTurns(r->heading - trap_headingFor(p, ActorSpeed(p) < 3));
  solution->angleOffset = angle;
  OneTwoInfo oneTwo{};
  // The passer in a one-two also gets a kick toward the one-two's target, with its angle worked
  // out from his position instead of the request's heading.
  if (KICKSYS_world() && KICKSYS_world()->OneTwo(&oneTwo) && oneTwo.state == 1 && oneTwo.passer == p)
    dribble_addKickAnimation(p, flags, MATH_wrapTurns(LOCO_headingTo(Pos(p), oneTwo.target) -
                                                      trap_headingFor(p, ActorSpeed(p) < 3)),
                             list, 0);
  const float pressure = Pressure(p);
  const std::int32_t sector = PressureSector(p);
  if (flags & 0x02) {
    const float g = BALL_state().groundSpeed;
    // The bands of kick speed overlap so that a value near an edge gets candidates from both: 19
    // is offered with 0x100 and plain, 29 plain and with 0x80.
    if (d < 20) dribble_addKickAnimation(p, flags | 0x100, angle, list, 0);
    if (d < 12 && DRIBBLE_players()->AttributeFraction(p, 11) < 0.85f && BeyondReferenceDepth(p))
      dribble_addKickAnimation(p, flags | 0x2100, angle, list, 0);
    if (d > 18 && d < 30) dribble_addKickAnimation(p, flags, angle, list, 0);
    if (d > 28) dribble_addKickAnimation(p, flags | 0x80, angle, list, 0);
    // For a soft kick at a ball coming toward the player: his facing and the ball's travel differ
    // by more than a quarter turn. The check for g > 0 guards the division.
    if (d < 20 && NoTouches(p) && ((g > 0 && d / g < 1.375f) || d < 12.5f) &&
        MATH_absWrappedTurns(Facing(p) - BALL_state().travelHeading) > 0.25f)
      dribble_addKickAnimation(p, flags | 0x500, angle, list, 0);
    if (d < 20) flags |= 0x100;
    if (((flags & 0x100) || (!(flags & 0x80) && d < 24)) && PassType(p) == 5) {
      dribble_addKickAnimation(p, flags | 0x10, angle, list, 0);
      if (dribble_mayVolleyPass(p, r->target, pressure, sector)) dribble_addKickAnimation(p, flags | 0x1010, angle, list, 0);
    }
  } else if (flags & 0x04) {
    // With 0x80 set, dribble_addKickAnimation does not compare the two feet, so shots of 25 and
    // more keep the foot chosen from the turn.
    const std::uint32_t w = d < 25 ? flags | 0x100 : flags | 0x80;
    dribble_addKickAnimation(p, w, angle, list, 0);
    dribble_addKickAnimation(p, w | 0x20, angle, list, 0);
    if (PassType(p) == 5) {
      if (dribble_mayFlickVolley(p, MATH_distanceXZ(Pos(p), r->target), pressure, sector))
        dribble_addKickAnimation(p, w | 0x110, angle, list, 0);
      if (dribble_mayVolleyShot(p, pressure, flags)) dribble_addKickAnimation(p, 0x1118, angle, list, 0);
    }
  }
  // A bank without keyed kicks for the request offers its plain kick.
  if (list->count == before) list->addSequence(dribble_defaultKickSequence(p), -1, false);
}

// --- miss headers ------------------------------------------------------------------------------

bool dribble_isHeaderMiss(const ContactSolution& s) {
  // The ball has to be at head height and the record near it: up to 16 off vertically, and
  // horizontally up to 16 times the setting, so a setting of 1.5 allows 24.
  if (s.eval.heightRatio < 96 || s.verticalMiss > 16) return false;
  return s.horizontalMiss <= 16 * Settings::Instance().GetFloat("MISS_DRIBBLE_HEADER_MAX_XZ_ERROR");
}

bool dribble_tryMissHeader(Player* p, ContactSolution* solution, float reach) {
  const BALL_STATE_DEF& ball = BALL_state();
  const float scale = DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f;
  const COORD3 ahead = [] {
    COORD3 at = BALL_state().position;
    BALL_forecastGetPosition(8, true, &at, nullptr);
    return at;
  }();
  const COORD3 pos = Pos(p);
  const float dx = ahead.x - pos.x, dz = ahead.z - pos.z;
  // A first rough test on the ball 8 ticks ahead, before any record is tried: high enough for this
  // player and within reach on the ground plane. Squares are compared to avoid a root.
  if (ahead.y < 96 * scale || dx * dx + dz * dz > reach * reach) return false;
  // Set before the attempts, because dribble_tryContactRecord copies the flag from solution into
  // what it tries.
  solution->header = true;
  const float wanted = MATH_wrapTurns(ball.travelHeading + 0.5f);
  const NEXT_TOUCH_DEF& touch = NEXTTOUCH_record();
  const AnimData* order[6] = {R("0SP_HEADER_MISS_H"), R("0SP_HEADER_MISS_L"), R("0SP_2STEP_JUMP_HEADER_0_45_CP"),
                              R("0SP_2STEP_JUMP_HEADER_90_135L_CP"), R("0SP_2STEP_JUMP_HEADER_90_135R_CP"),
                              CONTACT_headerShotA()};
  for (const AnimData* rec : order) {
    if (!rec) continue;
    const std::int32_t frame = ANIMDATA_contact(*rec).ticks;
    COORD3 at = ball.position;
    BALL_forecastGetPosition(frame, true, &at, nullptr);
    // The ball is checked at the record's own contact tick. A height outside the band, or another
    // player's touch due before that tick, gives up the whole header instead of moving on to the
    // next record.
    if (at.y < 96 * scale || at.y > 144 * scale) return false;
    if (touch.valid && touch.player && touch.player != p && touch.tick < SIM_now() + frame) return false;
    if (dribble_tryContactRecord(p, wanted, rec, solution, nullptr, nullptr, false, false) == CONTACT_MEETS)
      return true;
  }
  // The second round, when none of the fixed records met the ball: a scored list, with jump
  // headers for a player slower than 2 and otherwise headers with class 4, which lacks the 0x02
  // bit and so picks the shot records.
  CONTACT_LIST list;
  list.reachReference = 25;
  list.wantedOffset = ActorSpeed(p);
  if (ActorSpeed(p) < 2)
    dribble_addJumpHeaders(p, trap_facingClass(p), &list);
  else
    dribble_addHeaders(p, trap_facingClass(p), 4, &list, false);
  ContactSolution best;
  const std::uint32_t r = CONTACT_solve(&list, p, wanted, solution, &best);
  return (r & (CONTACT_MEETS | CONTACT_FALLBACK)) != 0;
}

bool dribble_tryHeaderAt(Player* p, float reach) {
  ContactSolution s;
  if (!dribble_tryMissHeader(p, &s, reach)) return false;
  const float scale = DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f;
  COORD3 at = BALL_state().position;
  BALL_forecastGetPosition(ANIMDATA_contact(s.record).ticks, true, &at, nullptr);
  if (at.y > 144 * scale || at.y < 80) return false;
  KickContactSolution k;
  // The solution is converted before the dribble begins, so a failed conversion leaves nothing to
  // undo. Once begun, a contact that will not play has to be closed with DRIBBLE_exit.
  if (!CONTACT_toKickSolution(p, s, &k) || !DRIBBLE_begin(p)) return false;
  if (dribble_playContact(p, k, true)) return true;
  DRIBBLE_exit(p, false);
  return false;
}

// --- the kick's contact selection -----------------------------------------------------------------

bool CONTACT_toKickSolution(const Player* p, const ContactSolution& solved, KickContactSolution* out) {
  const MOVERT::CannedSequence* s = PlayedSequence(solved.record, solved.eval.heightRatio, solved.angleOffset);
  if (!s) return false;
  const MOVERT::SequenceTag* t = s->FindContactTag();
  // The contact tag comes from the member that will really play, as its frame and distance may
  // differ from the record's; the record's own values serve when that member has no tag.
  const ContactTagValues tag = t ? ContactTagValues{static_cast<std::int16_t>(t->U16(2)), t->F32(4),
                                                    static_cast<float>(t->U16(8)), static_cast<float>(t->U16(10))}
                                 : ANIMDATA_contact(solved.record);
  out->sequence = s;
  out->contactFrame = tag.ticks;
  out->tagHeading = tag.heading;
  out->tagDistance = tag.distance;
  out->referenceHeading = trap_recordHeading(p, solved.record);
  out->stepLimit = 0;
  out->fixedContact = false;
  // The largest float stands for no limit. A composite list sets the limit 8 above the record's
  // greatest height.
  out->abandonAbove = solved.record.animKind == ANIMKIND_COMPOSITE_LIST ? solved.record.maxHeight + 8 : 3.4028235e38f;
  return true;
}

namespace {

// How far short of a ball at rest the run onto it stops (it brakes within
// this of its target), and the highest ball the plain kick, a ground kick,
// plays.
constexpr float kRunOnStopShort = 16;
constexpr float kPlainKickTopHeight = 8;

// A receiver's own ball: his first touch made this dribble's touches and
// nobody has touched the ball since (the first touch keeps a ball whose
// toucher is he), though his possession may have ended with a touch that
// went away from him. Standing beside it, with a kick he asked for pending,
// he plays it with the plain kick: no keyed kick in the bank meets a ball
// at rest, and his pending kick holds back every trap, so that ball would
// otherwise lie beside him for good.
bool ReceiversOwnBallInReach(Player* p, KickContactSolution* out) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (Task(p) != TASK_FIRST_TOUCH || !info || info->touchCount == 0 || BALL_getToucher() != p) return false;
  KickContactSolution plain;
  if (!dribble_defaultKickContact(p, &plain)) return false;
  COORD3 at = BALL_state().position;
  BALL_forecastGetPosition(plain.contactFrame, true, &at, nullptr);
  // With a tag distance of 20 the ball may be up to 36 away on the ground plane, and no higher
  // than 8, at the tick of contact.
  if (at.y > kPlainKickTopHeight || MATH_distanceXZ(Pos(p), at) > plain.tagDistance + kRunOnStopShort) return false;
  *out = plain;
  return true;
}

}  // namespace

// The kick is chosen in stages: candidates are built for the launch method, solved best score
// first, then a near header is retried, and last the plain kick is used for a ball that is the
// player's own. Whatever the stage, a result without CONTACT_MEETS or CONTACT_FALLBACK means out
// holds no kick to play.
std::uint32_t dribble_solveKickContactList(Player* p, KickContactSolution* out, bool allowMissHeader) {
  const KICK_REQUEST_DEF* r = Request(p);
  if (!r) return CONTACT_NOTHING;
  // A dribbler strikes only with his touch due.
  if (const MOVERT::DribbleInstance* d = DRIBBLE_getInstance(p); d && !d->IsTouchDue()) return CONTACT_NOTHING;
  // Launch method 1 becomes 0x04, 2 becomes 0x08 and the rest stay 0x02. 0x08 goes to
  // dribble_addVolleyShots alone; the other two start with ground kicks and add their volleys
  // after them.
  std::uint32_t flags = 0x02;
  if (r->launchMethod == 1) flags = 0x04;
  if (r->launchMethod == 2) flags = 0x08;
  const bool standing = ActorSpeed(p) < 3;
  out->angleOffset = MATH_wrapTurns(r->heading - trap_headingFor(p, standing));
  CONTACT_LIST list;
  // The kick's own speed is the reference, so the records added with a reach of 20 earn the bonus
  // for kicks slower than 20.
  list.reachReference = r->speed;
  list.wantedOffset = static_cast<float>(KickClass(p));
  if (flags == 0x08) {
    dribble_addVolleyShots(p, out, &list);
  } else {
    dribble_addGroundKicks(p, out, &list, flags);
    if (flags == 0x02) dribble_addPassVolleys(p, &list);
    else dribble_addShotVolleys(p, &list);
  }
  ContactSolution solved, best;
  std::uint32_t result = CONTACT_solve(&list, p, r->heading, &solved, &best);
  if (!(result & CONTACT_MEETS) && best.result != CONTACT_NOTHING) {
    // The first case is a header that fits the ball but has no member for the angle; the second,
    // which the caller has to allow, is one that misses by little.
    const bool headerOutside = result == CONTACT_OUTSIDE_WINDOW && best.header;
    if (headerOutside || (allowMissHeader && dribble_isHeaderMiss(best))) {
      // A near miss with the head: its record once more, its angle window
      // open below, into a fresh solution with a fresh best.
      ContactSolution fresh, freshBest;
      fresh.header = best.header;
      const std::uint32_t again =
          dribble_tryContactRecord(p, r->heading, &best.record, &fresh, &freshBest, nullptr, true, false);
      if (again & CONTACT_MEETS) {
        solved = fresh;
        result = again;
      } else if (freshBest.result != CONTACT_NOTHING && best.missValue() <= freshBest.missValue()) {
        // The retry missed too, yet its nearest attempt is played: as a full contact in the first
        // case, and in the second as CONTACT_FALLBACK, which passes the height error on through
        // verticalMiss below.
        solved = freshBest;
        if (headerOutside) {
          solved.fallback = false;
          result = CONTACT_MEETS;
        } else {
          solved.fallback = true;
          result = CONTACT_FALLBACK;
        }
      }
    }
  }
  if (result & (CONTACT_MEETS | CONTACT_FALLBACK)) {
    // A contact without a sequence to play ends here and does not fall through to the plain kick.
    if (!CONTACT_toKickSolution(p, solved, out)) return CONTACT_NOTHING;
    out->fallback = solved.fallback;
    out->verticalMiss = solved.fallback ? solved.verticalMiss : 0.0f;
    return result;
  }
  // The kicker's own ball that no candidate meets keeps the dribble's plain
  // kick (a bank whose keyed kicks do not fit his touches would otherwise
  // leave him unable to pass or shoot).
  if (BALL_state().possessor == p) return dribble_defaultKickContact(p, out) ? CONTACT_MEETS : result;
  return ReceiversOwnBallInReach(p, out) ? CONTACT_MEETS : result;
}

// Engine shutdown: the contact-point records and the trap tables point into
// the animation bank released after them; the kick contacts go back to the
// dribble's own choice.
void BALLPLAY_releaseContactData() {
  for (AnimData& r : g_records) r = AnimData{};
  trap_clearTables();
  DRIBBLE_setKickContactSolver(nullptr);
  TACKLE_release();
}

void CONTROL_setupBallControl() {
  DRIBBLE_resetSkillMessages();
  // Without a bank nothing can be built (and nothing is noted missing).
  std::int32_t records = 0;
  if (MOVERT::MatchBank()) {
    // The solver reads these records, so they are built before it is installed at the end.
    records = CONTACT_registerRecords();
    trap_initTables();
    StarAnim::Init();
  } else {
    trap_clearTables();
  }
  // The contact-point records choose the kicks at a moving ball; a bank
  // without any keeps the dribble's own choice.
  DRIBBLE_setKickContactSolver(records > 0 ? dribble_solveKickContactList : nullptr);
}
