#pragma once
// Injuries: a challenge may wind or injure its victim; an injury counts
// against the side, slows the player and is reported to the statistics
// (and through them to the momentum, the items and the client).
#include <cstdint>

struct Player;

enum INJURY_TYPE : std::int32_t { INJURY_NONE = 0, INJURY_WINDED = 1, INJURY_INJURED = 2 };
// A side takes no fourth injury unless it is forced.
constexpr std::int32_t kInjuriesPerSide = 3;

// Clears every player's injury state and both sides' counts (match start).
void INJURY_reset();
// Whether a challenge hurts the victim (four draws in every case but the
// first refusal); serious and severity may be null.
INJURY_TYPE INJURY_evaluate(const Player* tackler, const Player* victim, bool* serious, std::int32_t* severity);
// Winds or injures the player; answers what the injury report answers (0
// for a winding, the option's value when injuries are off or he already is).
// The report argument is the value the injury list records with the entry.
std::int32_t INJURY_apply(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity,
                          std::int32_t report, bool force);
// A challenge's injury: as INJURY_apply, with the injury list's value 1.
void PLAYER_InflictInjury(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity);
// As INJURY_apply without force; the report carries the match second.
std::int32_t INJURY_applyTimed(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity);
void INJURY_recover(Player* p);
// The player's injury type and the side's count of injured players.
std::int32_t INJURY_typeOf(const Player* p);
std::int32_t INJURY_sideCount(std::int32_t side);
// The player's injury kind as recorded.
std::int32_t INJURY_kindOf(const Player* p);
