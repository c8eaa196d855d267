#pragma once
// Sequence tables and the ball-contact start. A sequence table is a sorted
// snapshot of one category of the players' animation bank with the start
// and end values callers match a player's motion against; the contact
// table (category 18) lets a player near the ball stick a leg into the path
// of the holder's next touch with the contact animation that fits best.
#include <cstdint>

namespace MOVERT {
class AnimBank;
class Sequence;
}  // namespace MOVERT
struct Player;

struct SeqTableEntry {
  const MOVERT::Sequence* sequence;
  float startSpeed;   // travel speed at the start (the default order's key)
  float startTurn;    // travel direction relative to the facing at the start
  float startValue3;  // gait phase
  float param1;       // first instance parameter
  float endValue;     // root turn over the whole length
  float param2;       // second instance parameter
  float endValue2, endValue3;  // root travel across and along at the end
};

// One C-heap block: the header, then exactly `count` entries.
struct SeqTable {
  std::int32_t count;
  const MOVERT::AnimBank* bank;  // the bank the entries point into
  SeqTableEntry* entries;
};

// -1, 0 or 1 as a sorts before, with or after b.
using SeqTableCompare = int (*)(const SeqTableEntry* a, const SeqTableEntry* b);

// The canned sequences of the category whose flags share a bit with
// subFlags (-1: any), each with its values; with dropMirrors a member of a
// variant group that plays the same move as its leader is left out (the
// leader stands for the pair). Sorted by compare, by start speed without
// one. Null when the bank has no such sequence or the block cannot be had.
SeqTable* SEQTABLE_create(std::int32_t category, std::int32_t subFlags, bool dropMirrors, SeqTableCompare compare);
// Writes up to `entries` matching sequences in bank order into the table,
// then sorts them; equal keys keep bank order, so every peer walks the same
// table. The table's count becomes the number written.
void SEQTABLE_fill(SeqTable* table, std::int32_t category, std::int32_t subFlags, std::int32_t entries,
                   bool dropMirrors, SeqTableCompare compare);
int SEQTABLE_compareSpeed(const SeqTableEntry* a, const SeqTableEntry* b);
// The i-th entry, or null outside the table.
const SeqTableEntry* SEQTABLE_get(const SeqTable* table, std::int32_t i);
void SEQTABLE_destroy(SeqTable** table);
// The same sequence, or end turn, start turn and facing offset each within
// 1/72 turn of the other's.
bool SEQTABLE_isSameMove(const MOVERT::Sequence* a, const MOVERT::Sequence* b);

// The contact table (category 18, every flag), built and freed with the
// tackle code's start and end.
void CONTACT_createTable();
void CONTACT_destroyTable();
const SeqTable* CONTACT_table();
// The contact task.
inline constexpr std::int32_t kContactTask = 6;
inline constexpr std::int32_t kContactCategory = 18;
// In the contact task playing a contact animation.
bool CONTACT_isInContact(const Player* p);
// False when a player of his side other than the first of the list (he
// himself included) is in contact.
bool CONTACT_isSideFreeOfContact(const Player* p);
// Ticks the touch is read ahead by attribute 9's grade: 4, 3, 2, 1.
std::int32_t CONTACT_leadTicks(const Player* p);
// Octant 0..7 of a heading, octant 0 centred on heading 0.
std::int32_t CONTACT_headingOctant(float heading);
// Starts the contact task with the best-fitting contact animation when the
// ball's coming path (the holder's heading to the ball, or his next dribble
// touch) runs against the player's facing within his reach.
bool CONTACT_tryStartBallContact(Player* p, std::int32_t mode, bool useHolderHeading, bool allowHighBall);
