#pragma once
// Skill moves and star moves: which skill move (a category-26 canned
// ball-contact animation) a dribbler starts and when. A user draws a stick
// gesture, matched against the gesture tag of each skill animation over the
// stick history of the last 36 ticks, or presses one of four skill-slot
// buttons, each holding a skill the team equipped (with a cost in energy and
// a cool-down). Signature moves are reserved for particular players, gated
// moves for high ratings, and star variants replace some ordinary
// animations for particular players. The chosen move becomes the deke
// record's pending skill move.
#include <cstdint>

#include "engine/sim/ball/control/dribble.h"

struct Player;
namespace MOVERT {
class CannedSequence;
class Sequence;
}  // namespace MOVERT

// The skill-slot ids and the slot count.
inline constexpr std::int32_t kSkillIdFirst = 5000038;
inline constexpr std::int32_t kSkillIdLast = 5000054;
inline constexpr std::int32_t kSkillSlots = 4;
// Stick codes: neutral (no direction) and the hold limits of a gesture step.
inline constexpr std::uint32_t kStickNeutral = 0x10001;
inline constexpr std::int32_t kGestureHoldLimit = 8;
inline constexpr std::int32_t kGestureNeutralHoldLimit = 16;
// The refusal events repeat at most once in this many attempts.
inline constexpr std::int32_t kSkillMessageRepeat = 20;
// The skill animations' category, the gesture tag and the turn window tag.
inline constexpr std::uint16_t kSkillCategory = 26;
inline constexpr int kGestureTag = 47;

// What the skill moves read of the players, teams and pads beyond the
// dribbling code's bindings. The player objects and the controller layer
// implement it; the tests bind their own.
class SkillMovePlayers {
 public:
  virtual ~SkillMovePlayers() = default;
  // `Player::HasDatabaseId` (the forced star id of the settings applied).
  virtual bool HasDatabaseId(const Player* p, std::int32_t id) = 0;
  // The grade (0 to 3) of an attribute (`Player::GetAttributeClass`).
  virtual std::int32_t AttributeClass(const Player* p, std::int32_t index) = 0;
  virtual float Energy(const Player* p) = 0;
  virtual void SetEnergy(Player* p, float energy) = 0;
  // The team record: the skill id of a slot (0 or below empty), the skill
  // cost in hundredths and the slot cool-down in seconds.
  virtual std::int32_t SlotSkillId(std::int32_t side, std::int32_t slot) = 0;
  virtual std::int32_t SkillCost(std::int32_t side) = 0;
  virtual std::int32_t SlotCoolDownSeconds(std::int32_t side) = 0;
  // The controlling pad's cool-down counter (ticks) and message word of a
  // slot; null without a pad.
  virtual std::int32_t* PadCoolDown(const Player* p, std::int32_t slot) = 0;
  virtual std::int32_t* PadMessageWord(const Player* p, std::int32_t slot) = 0;
  // The pad is this machine's controller.
  virtual bool IsLocalController(const Player* p) = 0;
  // The side's emotion level and its passing system's pass type.
  virtual float EmotionLevel(std::int32_t side) = 0;
  virtual std::int32_t PassType(std::int32_t side) = 0;
  // The HUD's indicators of a charged slot: the slot's cool-down display for
  // its ticks and the player's energy gauge.
  virtual void ShowSlotCoolDown(const Player* p, std::int32_t slot, std::int32_t ticks) = 0;
  virtual void ShowEnergyGauge(const Player* p) = 0;
};

SkillMovePlayers* SKILL_players();
void SKILL_connect(SkillMovePlayers* players);

namespace StarAnim {
// Builds the star, signature and gated tables from the loaded bank; names
// the bank lacks are skipped and noted as missing.
void Init();
// Replaces the sequence by its star variant for the player.
void TryStarSeq(const Player* p, const MOVERT::CannedSequence** sequence);
bool mayPlayIlmoDuveAnimation(const Player* p);
// Entries built (for the load's checks).
std::int32_t StarCount();
std::int32_t SignatureCount();
std::int32_t GatedCount();
}  // namespace StarAnim

bool DRIBBLE_isSignatureAllowed(const MOVERT::Sequence* sequence, const Player* p);
bool DRIBBLE_isGateAllowed(const MOVERT::Sequence* sequence, const Player* p);

// The sector indices and codes of a stick direction relative to the
// reference facing: the 8-sector index (-4 counts as 4) and the history code.
std::int32_t DRIBBLE_stickSector8(float relative);
std::int32_t DRIBBLE_stickSector4(float relative);
std::uint32_t DRIBBLE_stickCode(float relative);
void DRIBBLE_pushStickHistory(Player* p);
// The per-tick hook of the dribble and first-touch tasks: the history moves
// on by a tick in sub-states 1 and 5 (the run and the touch state of the
// dribble, the stand and the touch state of the first touch).
void DRIBBLE_stickTick(Player* p);
void DRIBBLE_recordStick(Player* p, float fallback);
float DRIBBLE_stickSideOfFacing(const Player* p);
// The gesture of a sequence's tag 47: its step codes (0 steps without one).
std::int32_t DRIBBLE_gestureSteps(const MOVERT::Sequence* sequence, std::uint32_t steps[6]);
bool DRIBBLE_matchGesture(const Player* p, const MOVERT::Sequence* sequence, std::int32_t* tick);

std::int32_t DRIBBLE_dekeGetSkill(const Player* p, const MOVERT::Sequence* sequence);
bool dribble_dekeIsGoodDribbler(const Player* p);
std::uint32_t DRIBBLE_dekeGetVariation();

void DRIBBLE_chooseGestureSkill(Player* p, float fallback, const MOVERT::CannedSequence** out);
void DRIBBLE_tryGestureSkill(Player* p, float direction, bool explicitMove, const MOVERT::CannedSequence* sequence);
const MOVERT::CannedSequence* DRIBBLE_getSlotSkill(const Player* p, float lateral, std::int32_t slot);
void DRIBBLE_trySlotSkill(Player* p, float lateral, std::int32_t slot);
void DRIBBLE_chargeSkillSlot(Player* p);
bool DRIBBLE_maySkillStart(const DEKE_INFO_DEF* deke, const Player* p);
// The pending skill move the playback starts.
void DRIBBLE_setPendingSkill(Player* p, const MOVERT::CannedSequence* sequence);
// The refusal events' rate limit (a new match clears it).
void DRIBBLE_resetSkillMessages();
