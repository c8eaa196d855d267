#pragma once
// A small static world for the deck and ability tests: two teams in two
// leagues of two countries, and players with known records.
#include "client/data/rules/conditioner.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <memory>

struct DeckTestWorld
{
    std::unique_ptr<COBPermanentData> data;

    DeckTestWorld()
    {
        SPermanentDataSetup setup;
        setup.nation = 0;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        COBPermanentData& d = *data;
        d.m_countries.SetAt(82, OBCountry {ZXStringW(u"Korea"), 4, 0});
        d.m_countries.SetAt(44, OBCountry {ZXStringW(u"England"), 1, 1});
        OBLeague k;
        k.valueB = 900;
        k.valueD = 82;
        k.teams.Add(20);
        d.m_leagues.SetAt(3, k);
        OBLeague e;
        e.valueB = 901;
        e.valueD = 44;
        e.teams.Add(10);
        d.m_leagues.SetAt(1, e);
        d.m_leagueOfTeam.SetAt(20, 3);
        d.m_leagueOfTeam.SetAt(10, 1);
        OBTeam seoul;
        seoul.valueA = 7020;
        seoul.leagueInfoSet = 1;
        d.m_teams.SetAt(20, seoul);
        OBTeam north;
        north.valueA = 7010;
        north.leagueInfoSet = 1;
        d.m_teams.SetAt(10, north);
        // A team outside every league.
        OBTeam free;
        free.leagueInfoSet = 1;
        d.m_teams.SetAt(30, free);
    }

    // A player record in team (0: none) with the given height and class.
    OBPlayer& AddPlayer(std::int32_t id, std::int32_t team, std::int16_t height = 180, std::int32_t cls = 0)
    {
        OBPlayer p;
        p.playerClass = cls;
        p.linkedPlayerId = id;
        p.height = height;
        p.weight = 75;
        p.nationality = 82;
        p.preferredFoot = 1;
        p.firstName = ZXStringW(u"Min");
        p.lastName = ZXStringW(u"Kim");
        p.birthDate.wYear = 1999;
        p.birthDate.wMonth = 4;
        p.birthDate.wDay = 15;
        if (team)
            p.blocks.SetAt(team, OBPlayerVarAttrAndPosition {});
        return data->m_players.SetAt(id, p);
    }
};

inline SConditionClause Clause(const char16_t* type, const char16_t* p1 = u"", const char16_t* p2 = u"")
{
    return SConditionClause {ZXStringW(type), ZXStringW(p1), ZXStringW(p2)};
}

// Deck condition 1 with its required count and executer kind, no clauses.
inline SCondition DeckCondition(std::uint8_t required, std::uint8_t executer)
{
    SCondition c;
    c.id = 1;
    c.requiredCount = required;
    c.executer = executer;
    return c;
}

// Game type 4 between team 20 (own) and team 10, for the given player.
inline SMatchContext MatchBetweenTheTwoTeams(const OBMMPlayer& player)
{
    SMatchContext m;
    m.gameType = 4;
    m.ownTeam = 20;
    m.opponentTeam = 10;
    m.player = &player;
    return m;
}

// A squad player of the given id placed at position 0 code pos.
inline OBMMPlayer SquadPlayer(std::uint32_t id, std::uint16_t pos = 5, std::int16_t statSum = 0)
{
    OBMMPlayer p;
    p.playerId = id;
    p.positions[0] = pos;
    p.baseStats.attr[0] = statSum;
    return p;
}

// A squad player's long form as the server writes it (message 352).
inline void WriteSquadPlayerLong(CSendPacket& out, const OBMMPlayer& p)
{
    out.WriteU32(p.playerId);
    out.WriteU32(p.levelIndex);
    out.WriteU32(p.experience);
    out.WriteBytes(&p.baseStats, sizeof p.baseStats);
    out.WriteBytes(&p.bonusStats, sizeof p.bonusStats);
    out.WriteBytes(&p.status, sizeof p.status);
    out.WriteU32(p.accessoryWord);
    out.WriteBytes(p.accessories, sizeof p.accessories);
    out.WriteU32(p.carried1);
    out.WriteString(p.text1);
    out.WriteString(p.displayName);
    out.WriteU8(p.specialKind);
    out.WriteU32(p.carried2);
    out.WriteU16(static_cast<std::uint16_t>(p.carried3));
    for (int i = 0; i < 4; ++i)
        out.WriteU16(p.positions[i]);
    out.WriteBytes(p.positionExtras, sizeof p.positionExtras);
    out.WriteU32(p.carried5);
    out.WriteU32(p.carried4);
    out.WriteU32(p.training.GetCount());
    for (const auto& t : p.training)
        out.WriteBytes(&t.value, sizeof t.value);
    out.WriteBytes(p.positions, sizeof p.positions);
}

// Message 352's body for the players.
template <class Players>
CSendPacket DeckPlayersMessage(const Players& players)
{
    CSendPacket out;
    out.WriteU32(static_cast<std::uint32_t>(players.size()));
    for (const OBMMPlayer& p : players)
        WriteSquadPlayerLong(out, p);
    return out;
}
