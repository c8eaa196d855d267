#pragma once
// Smaller records that messages carry beside the player and team data: the
// account's team slots, the session text record, computer teams, the league
// season record, co-op instance results and the cash-shop text table.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/serverdata.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/leaguerecords.h"

#include "client/data/managers/itemcodes.h"

#include <cstdint>

class CInPacket;
class CSendPacket;

// One team slot of the account, as the login replies and the team-select
// reply carry it (docs/protocol-notes.md gives what each field holds).
struct SManagerSlot
{
    std::uint32_t teamId = 0; // sent back in messages 4 and 9
    ShortNameField managerName = {};
    std::uint32_t licensedTeamId = 0; // 0: a custom team
    std::uint32_t leagueId = 0;
    std::uint32_t managerExperience = 0;
    ShortNameField customTeamName = {};
    std::uint32_t crest = 0;
    std::uint8_t special = 0; // the PC-room flag
    std::uint32_t emblem = 0;
    OBMMPlayer shownPlayer;
    std::uint16_t words[5] = {};
    std::uint8_t byte = 0;
    std::uint8_t raw[24] = {};
    std::uint32_t values[6] = {};

    // u32; string; u32; u32; u32; string; u32; u8; u32; a player in short
    // form; five u16; u8; raw 24; six u32.
    void Read(CInPacket& in);
};

// The session's text record: u16; string; string; u8.
struct SSessionTextRecord
{
    std::uint16_t value = 0;
    ZXStringW first, second;
    std::uint8_t flag = 0;
};
void ReadSessionTextRecord(CInPacket& in, SSessionTextRecord& record);

// The league season record: u8; u32; u32; four u16; raw 40; raw 134; raw 30.
struct SLeagueSeasonRecord
{
    std::uint8_t flag = 0;
    std::uint32_t a = 0, b = 0;
    std::uint16_t words[4] = {};
    std::uint8_t raw40[40] = {};
    SFormationSlots tactics;
    std::uint8_t raw30[30] = {};
};
void ReadLeagueSeasonRecord(CInPacket& in, SLeagueSeasonRecord& record);

// One co-op instance result: u32; u8; u32; u8 entry count; raw 27 each.
struct SCoopInstanceGameResult
{
    struct SEntry
    {
        std::uint8_t bytes[27] = {};
    };
    std::uint32_t a = 0;
    std::uint8_t b = 0;
    std::uint32_t c = 0;
    ZList<SEntry> entries;
};
struct SCoopInstanceRecords
{
    std::uint32_t value = 0;
    std::uint8_t raw[32] = {};
    ZList<SCoopInstanceGameResult> results;
};
// u32; raw 32; u8 count; that many results (only while feature 52 is on:
// the caller decides).
void ReadCoopInstanceRecords(CInPacket& in, SCoopInstanceRecords& records);
void AppendCoopInstanceResult(CInPacket& in, ZList<SCoopInstanceGameResult>& results);

// The cash shop's text table: u32; string; u32 count; per entry a key (a
// decimal text) and four texts. Each entry adds its five texts (the key
// text first) to the array of its key.
struct SCashTextTable
{
    std::uint32_t value = 0;
    ZXStringW title;
    ZMap<std::int32_t, ZArray<ZXStringW>, std::int32_t> texts;
};
void ReadCashTextTable(CInPacket& in, SCashTextTable& table);

// The accessory of the item code is in the catalogue with a shown kind
// (1 to 12 or 14).
bool HasShownAccessoryKind(std::uint32_t itemCode);

// A shop advertisement: u32; u32; string; u32; u32; two 16-byte dates; four
// u32; string.
struct OBADInfo
{
    std::uint32_t a = 0, b = 0;
    ZXStringW text;
    std::uint32_t c = 0, d = 0;
    SYSTEMTIME start {}, end {};
    std::uint32_t values[4] = {};
    ZXStringW link;
    void Read(CInPacket& in);
    bool operator==(const OBADInfo& o) const;
};

// An entry of the third catalogue map: u32 key; string; u32; u32; raw 4;
// four u32.
struct SCatalogueEntry3
{
    std::uint32_t key = 0;
    ZXStringW text;
    std::uint32_t a = 0, b = 0;
    std::uint8_t raw[4] = {};
    std::uint32_t values[4] = {};
    void Read(CInPacket& in);
};

// The first standing of the team, or null.
OBMMTeamStats* FindTeam(ZList<OBMMTeamStats>& standings, std::int32_t teamId);
