#pragma once
// The team records of a room user (USERINFO::teamRecords): find one by its
// team serial (walking from the last record), set a record's team block and
// tactic blocks (every record with the serial), and its players, deck block
// and free data (the last record with the serial only).
#include "client/bridge/gamecontext.h"

#include <cstdint>
#include <optional>

// The key the lookups compare is the team block's own serial (its first
// word, TeamRecordSerial), the key `csn` names a user's active team by.
SUserTeamRecord* FindRoomUserTeam(USERINFO& user, std::uint32_t teamId);
// Without a record of that serial a new one is appended first. The block's
// own serial is what later lookups compare.
void SetRoomUserTeam(USERINFO& user, std::uint32_t teamId, SUserBaseInfo const& profile,
                     SFormationSlots const (&tacticSets)[SUserTeamRecord::kTacticSets]);
void SetRoomUserTeamPlayers(std::uint32_t teamId, ZList<OBMMPlayer> const& players, USERINFO& user);
// With a deck reference, the block's first word; else with a block, all
// 24 bytes; with neither nothing changes.
void SetRoomUserTeamDeck(USERINFO& user, std::optional<std::uint32_t> deckRef, std::uint32_t teamId,
                         std::uint8_t const* deckBlock);
void SetRoomUserTeamFreeData(std::uint32_t teamId, ZMap<std::int32_t, FreeData, std::int32_t> const& freeData,
                             USERINFO& user);
