#pragma once
// The user team record of message 41 (and of every screen that asks about
// a user): read from the wire into an SUserInfoResult, and two lookups on
// a result.
#include "client/data/managers/userinforesult.h"

#include <cstdint>
#include <vector>

class INSTANTTEAM;

class CCardPool;
class CDeckSystemBase;
class CInPacket;
class COBLeagueContext;

// Two u32, name, u8 flag, ten u32, u16, u32, the profile block, the cards
// with their standard prices, the players, quests by id, free data by key,
// badges, two flags, the fellowship member, u8, three u32, four texts, a
// 536-byte block; then the formation records (switch 36), the decks
// (switch 46) and the co-op records (switch 52). Each list or map is
// emptied just before its section, so sections behind a switch that is off
// keep what they held. Counts of 0 or less read nothing. A short message
// throws 38 with the sections read before it kept.
void ReadUserTeamInfo(SUserInfoResult& result, CInPacket& in);

// Where the local user's own record comes from; a part without its source
// is left empty.
struct SLocalUserTeamSources
{
    const COBLeagueContext* league = nullptr; // profile, squad, tactics, quests, free data
    CCardPool* cards = nullptr;
    const CDeckSystemBase* decks = nullptr;
    const ZList<eBADGE_ID>* badges = nullptr;
    ZXStringW name;
    const ZXStringW* texts = nullptr; // the four profile texts
};
// The same record made from the local user's own data, so that the screens
// that show other users can show the user without asking the server. The
// player list takes only the squad players placed (set 0) at SUB or above.
// Texts are kept as the user wrote them: whoever puts them into rich text
// escapes them (EscapeMarkupText).
void FillUserTeamInfoFromLocal(SUserInfoResult& result, const SLocalUserTeamSources& local);

// The own record's badge list becomes `list` (an empty list empties it).
void CopyBadgeList(const std::vector<std::uint32_t>& list, ZList<eBADGE_ID>& own);

// The local user's own record from the session: the league context, the
// user's cards, decks, badges, nickname and user id (in the first header
// value).
void MakeLocalUserInfoResult(SUserInfoResult& result);

// A team instance of the record's team: its owner, team and the profile
// block's settings (the custom team's number and the words at 72, 76 and
// 497), the four current tactic sets and the cards (key 0); no players.
void FillTeamFromUserInfo(INSTANTTEAM& team, const SUserInfoResult& user);

// The free-data record of the key, or null.
const FreeData* FindFreeData(std::int32_t key, const SUserInfoResult& result);
// The quest records whose first flag is set.
int CountFlaggedQuests(const SUserInfoResult& result);
