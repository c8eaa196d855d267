#pragma once
// The user team record of message 41 (and of every screen that asks about
// a user): read from the wire into an SUserInfoResult, and two lookups on
// a result.
#include "client/data/managers/userinforesult.h"

#include <cstdint>

class CInPacket;

// Two u32, name, u8 flag, ten u32, u16, u32, the profile block, the cards
// with their standard prices, the players, quests by id, free data by key,
// badges, two flags, the fellowship member, u8, three u32, four texts, a
// 536-byte block; then the formation records (switch 36), the decks
// (switch 46) and the co-op records (switch 52). Each list or map is
// emptied just before its section, so sections behind a switch that is off
// keep what they held. Counts of 0 or less read nothing. A short message
// throws 38 with the sections read before it kept.
void ReadUserTeamInfo(SUserInfoResult& result, CInPacket& in);

// The free-data record of the key, or null.
const FreeData* FindFreeData(std::int32_t key, const SUserInfoResult& result);
// The quest records whose first flag is set.
int CountFlaggedQuests(const SUserInfoResult& result);
