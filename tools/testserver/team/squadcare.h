#pragma once
// The server's side of the squad care screens (the player management panel,
// the player menus, the quick-start popup, the contract check), outside the
// rooms: the contract renewal (148/13 -> 167/13, a fee per player from the
// server's copy of the squad, the LP taken from the account's, then 144 when
// one was renewed), the release
// (148/17 -> 167/17), the recovery in LP (135 -> 141) and by item (89: the
// recovery item, the cure item's pairs, then 155), the sent-off players'
// line-up change (68/9, applied to the copy), the squad asked again (108 ->
// 116 with the own team's data once the copy changed), the fellowship
// season (157/0 -> 189/0), and the loan, card and training requests (97,
// 98, 197, 287), each read field by field and logged.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

namespace ob2test {

// The server's copy of the account's league team (the squad the roads
// that send the own team share) and what squad care keeps beside it.
struct SquadCareState {
    explicit SquadCareState(std::shared_ptr<ServerSquad> shared)
        : squad(std::move(shared)), lock(squad->lock), league(squad->league)
    {
    }
    std::shared_ptr<ServerSquad> squad;
    std::mutex& lock;
    LeagueContextData& league;
    // Changed since the client last had it: 108 is answered with 116.
    bool changed = false;
    // The fellowship season the server tells.
    std::uint32_t seasonSerial = 0;
    int fellowshipRegion = -1;
    std::uint32_t fellowshipId = 0;
    std::u16string fellowshipName;
};
std::shared_ptr<SquadCareState> MakeSquadCareState(const Account& account, std::shared_ptr<ServerSquad> squad);

// 148/13: the players, each with the fee the copy gives or an error text;
// the fees are taken from the LP in order, a player the LP no longer covers
// is refused.
struct RenewalEntry {
    std::uint32_t player = 0;
    std::u16string error;
    std::uint32_t fee = 0;
};
std::vector<RenewalEntry> RenewContracts(SquadCareState& s, const std::vector<std::uint32_t>& players);
// The renewal fee of a player of the copy (the client's rule on his
// attribute sum and the copy's tiers).
std::uint32_t CopyRenewalFee(const LeagueContextData& league, const DeckPlayer& p);
OutMessage MakeRenewalReply(const std::vector<RenewalEntry>& entries);
OutMessage MakeReleaseReply(const std::u16string& error);
// 189/0: a current season of the serial with the one region's first-ranked
// fellowship, an empty previous season, no match hours.
OutMessage MakeFellowshipSeason(std::uint32_t serial, int region, std::uint32_t id, const std::u16string& name);

// 68/9 {u8 kind, u8 1, u8 9, u16 n, n x (u32 player, u8 code, 4 x u16),
// 134 bytes}: the copy's positions; false when it does not read.
bool ApplyLineupChange(SquadCareState& s, const Bytes& fields, std::size_t& changes);

Responder WithSquadCareMessages(Responder inner, std::shared_ptr<SquadCareState> state);

}  // namespace ob2test
