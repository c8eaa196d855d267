#pragma once
// The server's side of the attribute panes: the stat points a player
// spends (message 19), read field by field apart from the client's
// writer, checked against the player's points and his attributes'
// ceilings with the server's own cost rule, applied to the server's copy
// of the user's squad, and answered with the own team as the server then
// holds it (116, the league context). A refused raise changes nothing and
// is answered all the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

constexpr std::uint16_t kAttributeRaiseId = 19, kOwnTeamDataId = 116;

// 19: u32 player, u8 kind (4), u32 step count, then that many u16
// attribute indices (0 to 22, in index order); nullopt when the body does
// not read whole or breaks those rules.
struct AttributeRaises {
    std::uint32_t player = 0;
    std::vector<std::uint16_t> steps;
};
std::optional<AttributeRaises> ReadAttributeRaises(const Bytes& fields);

// The points one more point of an attribute costs from its value, by its
// base value b: 1 below b x 85 / 100 + 15, 2 below that + 15, else 3 (and
// for a negative value).
int RaiseStepCost(int base, int value);

// The user's squad as the server holds it, shared by the roads that send
// the own team.
struct ServerSquad {
    std::mutex lock;
    LeagueContextData league;
    std::vector<Account::Lobby::League::Raisable> raisable;
    // The league context as 116 carries it.
    Bytes OwnTeamBody();
};
std::shared_ptr<ServerSquad> MakeServerSquad(const Account& account, int nation);
// The league's current day played with the user's goals and the other
// side's: its record (match 0 of the day, home goals first, the user at
// home when `userHome`) joins the context and the season moves on a day.
// Says what it did.
std::string PlaySquadLeagueDay(ServerSquad& squad, bool userHome, std::uint8_t own, std::uint8_t other);

// Applies the steps to the player's record when every one fits (points
// enough at each step, never above the ceiling); false changes nothing.
// `what` says what was done.
bool ApplyAttributeRaises(ServerSquad& squad, const AttributeRaises& raises, std::string& what);

Responder WithAttributeRaises(Responder inner, std::shared_ptr<ServerSquad> squad);

// Player exchange screen, the dream-team coupon: 71 {u8 count, u8 position
// changes, count x (u32 joining, u32 leaving)}. The swaps are applied to
// the squad in the order sent (a leaving player not in the squad, or a
// joining one already there, refuses the whole list) and 104 answers with
// the result and the own team as the server then holds it. The inner
// responder sees the message as well (it logs it).
struct DreamTeamSwaps {
    std::uint8_t positionChanges = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> swaps;  // joining, leaving
};
std::optional<DreamTeamSwaps> ReadDreamTeamSwaps(const Bytes& fields);
bool ApplyDreamTeamSwaps(ServerSquad& squad, const DreamTeamSwaps& swaps, std::string& what);
constexpr std::uint16_t kDreamTeamId = 71, kDreamTeamReplyId = 104;
Responder WithDreamTeamSwaps(Responder inner, std::shared_ptr<ServerSquad> squad);

}  // namespace ob2test
