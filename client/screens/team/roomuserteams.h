#pragma once
// The team records of a room user: find one by team id (walking from the
// last record), set a record's team block and tactic blocks (every record
// with the id), and its players, deck block and free data (the last
// record with the id only).
#include "client/core/framework/zarray.h"
#include "client/data/managers/userrecords.h"

#include <cstdint>
#include <optional>

SUserTeamRecord* FindRoomUserTeam(ZArray<SUserTeamRecord>& teams, std::int32_t teamId);
// The team block's own id is what later lookups compare; without a record
// of that id a new one is appended first.
void SetRoomUserTeam(ZArray<SUserTeamRecord>& teams, std::int32_t teamId, SUserBaseInfo const& profile,
                     SFormationSlots const (&tacticSets)[SUserTeamRecord::kTacticSets]);
void SetRoomUserTeamPlayers(ZArray<SUserTeamRecord>& teams, std::int32_t teamId, ZList<OBMMPlayer> const& players);
// With a deck reference, the block's first word; else with a block, all
// 24 bytes; with neither nothing changes.
void SetRoomUserTeamDeck(ZArray<SUserTeamRecord>& teams, std::optional<std::uint32_t> deckRef, std::int32_t teamId,
                         std::uint8_t const* deckBlock);
void SetRoomUserTeamFreeData(ZArray<SUserTeamRecord>& teams, std::int32_t teamId,
                             ZMap<std::int32_t, FreeData, std::int32_t> const& freeData);
