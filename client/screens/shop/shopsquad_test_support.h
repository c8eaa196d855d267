#pragma once
// A league context with a squad for the shop's preview tests: the players
// given (every attribute 100, position code 2 unless named), the captain
// named by the first tactic block; it is the session's while it lives.
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/net/packet.h"
#include "tools/testserver/core/careerbodies.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CShopTestSquad {
public:
    struct SPlayer {
        std::uint32_t id = 0;
        std::u16string name;
        std::uint16_t position = 2;
    };
    CShopTestSquad(std::vector<SPlayer> const& players, std::uint32_t captain)
        : m_store(MakeEmptyStaticData()), m_source(m_store.get(), [] { return false; })
    {
        ob2test::LeagueContextData d;
        for (SPlayer const& p : players) {
            ob2test::DeckPlayer deck;
            deck.id = p.id;
            deck.displayName = p.name;
            deck.positions[0] = p.position;
            deck.stat = 100;
            d.squad.push_back(deck);
        }
        const ob2test::Bytes context = ob2test::WriteLeagueContext(d);
        CInPacket in = CInPacket::FromPayload(context.data(), context.size());
        EXPECT_TRUE(m_source.ReadAndCheck(in));
        if (m_source.GetContext())
            m_source.GetContext()->m_tactics[0].roles[0] = captain;
        m_previous = CMyInfo::GetInstance()->m_league;
        CMyInfo::GetInstance()->m_league = &m_source;
    }
    ~CShopTestSquad() { CMyInfo::GetInstance()->m_league = m_previous; }
    std::shared_ptr<COBLeagueContext> Context() const { return m_source.GetContext(); }

private:
    std::unique_ptr<COBPermanentData> m_store;
    CLeagueContextSource m_source;
    ILeagueContextSource* m_previous = nullptr;
};
