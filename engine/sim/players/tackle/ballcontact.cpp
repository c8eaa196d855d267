// Sequence tables over the players' bank and the ball-contact start.
#include "engine/sim/players/tackle/ballcontact.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/contest.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

// A 72nd of a turn is 5 degrees.
constexpr float kSameMove = 1.0f / 72;

// Owned here. Its entries point into the bank it was built from, so it is of use only while that
// bank is the current one.
SeqTable* g_contactTable = nullptr;

// With -1 any flags pass; otherwise one shared bit is enough. The kind check is what makes the
// cast in EntryOf valid.
bool Matches(const MOVERT::Sequence* s, std::int32_t category, std::int32_t subFlags) {
  if (!s || s->GetKind() != MOVERT::kKindCanned || s->category != category) return false;
  return subFlags == -1 || (s->flags & static_cast<std::uint32_t>(subFlags)) != 0;
}

// A variant group's leader stands for its members: a member that plays the
// leader's move is its mirror duplicate.
bool IsMirrorDuplicate(const MOVERT::Sequence* s) {
  const MOVERT::CannedSequence* leader = s->GetGroupLeader();
  return leader && leader != s && SEQTABLE_isSameMove(leader, s);
}

// Visits matches in bank order until the visitor returns false. Counting and filling both go
// through here, so they agree on which sequences belong.
template <typename Visit>
void ForEachMatch(const MOVERT::AnimBank* bank, std::int32_t category, std::int32_t subFlags, bool dropMirrors,
                  Visit visit) {
  if (!bank) return;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* s = bank->At(i);
    if (!Matches(s, category, subFlags) || (dropMirrors && IsMirrorDuplicate(s))) continue;
    if (!visit(s)) return;
  }
}

SeqTableEntry EntryOf(const MOVERT::Sequence* s) {
  const auto* c = static_cast<const MOVERT::CannedSequence*>(s);
  const SeqMotion m = SEQ_getMotion(s);
  const SeqParams p = SEQ_getParams(s);
  // The root's offset at the end of the sequence, which is the ground the move covers.
  const COORD3 end = c->RootOffsetAt(c->GetDuration(), false);
  return SeqTableEntry{s, m.speed, m.direction, m.phase, p.first, SEQ_getTotalTurn(c), p.second, end.x, end.z};
}

// The contact event (tag 27): its tick, heading offset and distance.
struct ContactEvent {
  std::int32_t tick;
  float heading, distance;
};
// Leaves the output untouched when there is no tag. The tick is read as signed, so 0xFFFF means
// -1.
bool FindContactEvent(const MOVERT::Sequence* s, ContactEvent* out) {
  const MOVERT::SequenceTag* t = s->FindContactTag();
  if (!t) return false;
  *out = ContactEvent{static_cast<std::int16_t>(t->U16(2)), t->F32(4), static_cast<float>(t->U16(8))};
  return true;
}

}  // namespace

int SEQTABLE_compareSpeed(const SeqTableEntry* a, const SeqTableEntry* b) {
  if (a->startSpeed > b->startSpeed) return 1;
  if (a->startSpeed < b->startSpeed) return -1;
  return 0;
}

// Equal handles settle it; otherwise two canned sequences match when total turn, start direction
// and facing offset each differ by less than 5 degrees. The differences are wrapped, so 0.995 and
// 0.002 turns are only 0.007 apart.
bool SEQTABLE_isSameMove(const MOVERT::Sequence* a, const MOVERT::Sequence* b) {
  if (!a || !b) return false;
  if (a->Handle() == b->Handle()) return true;
  if (a->GetKind() != MOVERT::kKindCanned || b->GetKind() != MOVERT::kKindCanned) return false;
  const auto* ca = static_cast<const MOVERT::CannedSequence*>(a);
  const auto* cb = static_cast<const MOVERT::CannedSequence*>(b);
  return MATH_absWrappedTurns(SEQ_getTotalTurn(ca) - SEQ_getTotalTurn(cb)) < kSameMove &&
         MATH_absWrappedTurns(SEQ_getMotion(a).direction - SEQ_getMotion(b).direction) < kSameMove &&
         MATH_absWrappedTurns(SEQ_getParams(a).facingOffset - SEQ_getParams(b).facingOffset) < kSameMove;
}

// Fills from the table's own bank and stops at the given capacity, which must not exceed the room
// behind entries. Any earlier contents are replaced.
void SEQTABLE_fill(SeqTable* table, std::int32_t category, std::int32_t subFlags, std::int32_t entries,
                   bool dropMirrors, SeqTableCompare compare) {
  if (!table) return;
  std::int32_t n = 0;
  ForEachMatch(table->bank, category, subFlags, dropMirrors, [&](const MOVERT::Sequence* s) {
    if (n >= entries) return false;
    table->entries[n++] = EntryOf(s);
    return true;
  });
  table->count = n;
  const SeqTableCompare order = compare ? compare : &SEQTABLE_compareSpeed;
  // A stable sort keeps equal entries in bank order, so the table comes out the same each time.
  std::stable_sort(table->entries, table->entries + n,
                   [order](const SeqTableEntry& a, const SeqTableEntry& b) { return order(&a, &b) < 0; });
}

// Counts first, then puts header and entries in one block. Returns null when nothing matches or
// memory runs out.
SeqTable* SEQTABLE_create(std::int32_t category, std::int32_t subFlags, bool dropMirrors, SeqTableCompare compare) {
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  std::int32_t n = 0;
  ForEachMatch(bank, category, subFlags, dropMirrors, [&](const MOVERT::Sequence*) { return ++n, true; });
  if (n == 0) return nullptr;
  void* block = std::malloc(sizeof(SeqTable) + sizeof(SeqTableEntry) * std::size_t(n));
  if (!block) return nullptr;
  auto* table = new (block) SeqTable{0, bank, nullptr};
  table->entries = reinterpret_cast<SeqTableEntry*>(static_cast<unsigned char*>(block) + sizeof(SeqTable));
  SEQTABLE_fill(table, category, subFlags, n, dropMirrors, compare);
  return table;
}

const SeqTableEntry* SEQTABLE_get(const SeqTable* table, std::int32_t i) {
  return table && i >= 0 && i < table->count ? &table->entries[i] : nullptr;
}

// One free releases header and entries together. The caller's pointer is cleared, so a second call
// does nothing.
void SEQTABLE_destroy(SeqTable** table) {
  if (!table || !*table) return;
  std::free(*table);
  *table = nullptr;
}

// May be called again after the bank changes, since the old table is freed first. With no matching
// sequence the table stays null and no contact can start.
void CONTACT_createTable() {
  SEQTABLE_destroy(&g_contactTable);
  g_contactTable = SEQTABLE_create(kContactCategory, -1, false, nullptr);
}
void CONTACT_destroyTable() { SEQTABLE_destroy(&g_contactTable); }
const SeqTable* CONTACT_table() { return g_contactTable; }

// The task alone is not enough: the actor must still be playing a contact sequence.
bool CONTACT_isInContact(const Player* p) {
  if (!p || p->task != kContactTask || !p->actor) return false;
  const MOVERT::Sequence* s = p->actor->GetCurrentSequence();
  return s && s->category == kContactCategory;
}

bool CONTACT_isSideFreeOfContact(const Player* p) {
  const TEAM_DEF_T* team = p ? p->team : nullptr;
  if (!team) return true;
  // Index 0 is not looked at. The player himself is included, so one already in contact blocks his
  // own next start.
  for (std::int32_t i = 1; i < team->playerCount && i < 11; ++i)
    if (CONTACT_isInContact(team->players[i])) return false;
  return true;
}

// A higher grade shortens the lead: grade 1 gives 3 ticks, grade 4 none.
std::int32_t CONTACT_leadTicks(const Player* p) { return 4 - p->GetAttributeGrade(9); }

std::int32_t CONTACT_headingOctant(float heading) { return trap_headingBucket(heading); }

// Works out where the ball will go and when, picks the contact sequence whose contact point lies
// closest to that path at a fitting speed, and starts it. Until a sequence is chosen, each failed
// check returns false without changing either player.
bool CONTACT_tryStartBallContact(Player* p, std::int32_t mode, bool useHolderHeading, bool allowHighBall) {
  // A table built over another bank (or none) points nowhere: no contacts.
  const SeqTable* table = g_contactTable;
  if (!p || !p->actor || !table || table->bank != PLAYERS_bank()) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* holder = ball.controller ? ball.controller : ball.possessor;
  if (!holder || holder == p || !holder->actor) return false;
  const COORD3 at = p->Position();
  if (MATH_distanceXZ(at, ball.position) > 240 || !CONTACT_isSideFreeOfContact(p)) return false;

  float heading = 0;
  std::uint8_t touchFlags = 0;
  std::int32_t ticks = 0;
  if (useHolderHeading) {
    heading = holder->GetHeadingTo(ball.position);
    touchFlags = 4;
    ticks = 8;
  } else {
    // The kick the holder prepares in his dribble: its contact tick, its aim
    // and its class (lofted 1, pass 2, shot 4) as the ball's coming move.
    std::int32_t tick = 0, kickClass = 0;
    if (!DRIBBLE_getKickAim(holder, &tick, &heading, &kickClass)) return false;
    touchFlags = static_cast<std::uint8_t>(kickClass);
    ticks = tick - SIM_now();
    if (ticks > 50) return false;
  }
  const float f = p->actor->facing;
  // The player must face against the ball's heading, more than a quarter turn from it, and the
  // next check wants the ball in front of him.
  if (MATH_absWrappedTurns(f - heading) <= 0.25f) return false;
  if (MATH_absWrappedTurns(p->GetHeadingTo(ball.position) - f) > 0.25f) return false;

  COORD3 ahead = ball.position;
  BALL_forecastGetPosition(ticks, true, &ahead, nullptr);
  const bool high = ahead.y > 64;
  if (high && !allowHighBall) return false;

  // Turns the touch class into the sequence flags that can meet it: 1 gives bits 4 and 8, 2 gives
  // bit 2, 4 gives bits 2 and 4. One shared bit is enough below.
  std::uint32_t mask = 0;
  if (touchFlags & 2) mask |= 2;
  if (touchFlags & 1) mask |= 12;
  if (touchFlags & 4) mask |= 6;
  const std::int32_t lead = CONTACT_leadTicks(p);
  const float speed = p->actor->speed;
  const bool fast = speed > 1.5f;
  const float turn = MATH_wrapTurns(p->actor->targetDirection - f);

  COORD3 p0 = ball.position;
  BALL_getNextTouch(nullptr, nullptr, &p0, false);
  // The ball's path as a line: 480 units along its heading from the next touch.
  const COORD3 p1{p0.x + MATH_sinTurns(heading) * 480, 0, p0.z + MATH_cosTurns(heading) * 480};

  float bestDistance = 480, bestSpeed = 9;
  const SeqTableEntry* best = nullptr;
  for (std::int32_t i = 0; i < table->count; ++i) {
    const SeqTableEntry& e = table->entries[i];
    const std::uint32_t flags = e.sequence->flags;
    if ((flags & 1) && mode != 1) continue;
    if (high && (flags & 0x20)) continue;
    if (!(flags & mask)) continue;
    ContactEvent ev;
    if (!FindContactEvent(e.sequence, &ev)) continue;
    // The contact must come late enough: with 8 ticks and a lead of 2, only events from tick 14 on
    // pass.
    if (!(ticks < ev.tick - lead - 3)) continue;
    const float u = SIM_abs(speed - e.startSpeed);
    // Above speed 1.5 the sequence must also start within an eighth of a turn of the way the
    // player is turning.
    if (fast && MATH_absWrappedTurns(turn - e.startTurn) >= 0.125f) continue;
    if (u >= 4) continue;
    const float h = MATH_wrapTurns(ev.heading + f);
    // The contact point on the ground, from the player's position, his facing and the event's
    // offset.
    const COORD3 k{at.x + MATH_sinTurns(h) * ev.distance, 0, at.z + MATH_cosTurns(h) * ev.distance};
    COORD3 m{};
    GEOM_projectOntoLine(&m, &p0, &p1, &k);
    const float b = MATH_distanceXZ(k, m);
    if (MATH_distanceXZ(k, p0) <= 48) continue;
    // Rejects a foot that lies behind the touch point, where the direction is half a turn off the
    // heading.
    if (MATH_absWrappedTurns(heading - MATH_atan2Turns(m.x - p0.x, m.z - p0.z)) >= 1.0f / 12) continue;
    // The margins let a later entry win though slightly worse: 26 units and 1.3 replace 20 and
    // 1.0. The choice therefore depends on the table's order.
    if (b < bestDistance + 8 && u < bestSpeed + 0.5f) {
      best = &e;
      bestDistance = b;
      bestSpeed = u;
    }
  }
  // The search starts wide at 480, but a contact point must pass within 48 units of the path to
  // count.
  if (!best || bestDistance >= 48) return false;
  const auto* canned = static_cast<const MOVERT::CannedSequence*>(best->sequence);
  // The task lasts as long as the sequence, and the sequence starts at the player's present
  // facing.
  PLAYER_setTask(p, kContactTask, true, 0, static_cast<std::int32_t>(canned->GetDuration()), nullptr);
  p->actor->PlayCannedSequence(canned, f, 0, 1, SEQ_getBlendTimeOf(canned), false, nullptr, nullptr, 0, 0, 0);
  if (useHolderHeading) {
    TACKLE_fields(p).contactStrength *= 0.5f;
    TACKLE_fields(holder).contactStrength *= 0.5f;
  }
  return true;
}
