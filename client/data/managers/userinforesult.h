#pragma once
// The result of a user-info query: a list row for the user-info screens and
// the fellowship model, with the user's profile, squad, cards, quests, free
// data, badges, decks, co-op results, fellowship membership and world-tour
// formation records.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/fellowshipmember.h"
#include "client/data/managers/handlerrecords.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/managers/userrecords.h"
#include "client/data/rules/card.h"
#include "client/data/rules/decksystem.h"
#include "client/data/static/ctrldata.h"

#include <cstdint>

// A badge's id as message 94 carries it.
enum eBADGE_ID : std::uint32_t
{
};

struct SUserInfoResult : CTRLDATA
{
    static constexpr int kTacticSets = 12;

    std::uint32_t header[2] = {};
    ZXStringW name;
    std::uint32_t value = 0;
    std::int32_t idsA[3] = {-1, -1, -1};
    std::uint32_t valuesA[3] = {};
    std::int32_t idsB[4] = {-1, -1, -1, -1};
    std::uint32_t valueB = 0;
    std::uint16_t word = 0;
    SFormationSlots tacticSets[kTacticSets];
    SUserBaseInfo profile;
    ZList<SCard> cards;
    ZList<OBMMPlayer> players;
    ZMap<std::int32_t, QuestRecord, std::int32_t> quests;
    ZMap<std::int32_t, FreeData, std::int32_t> freeData;
    ZList<eBADGE_ID> badges;
    ZMap<std::uint32_t, SDeck, std::uint32_t> decks;
    std::uint32_t coopValue = 0;
    std::uint32_t coopPairs[4][2] = {};
    ZList<SCoopInstanceGameResult> coopResults;
    std::uint8_t flags[2] = {}; // after the badges, each 0 or 1
    Fellowship::Member member;
    std::uint8_t memberByte = 0;
    std::uint32_t memberValues[3] = {};
    ZXStringW texts[4];
    std::uint8_t block536[536] = {};
    FormationRecordMaps formationRecords;
};
