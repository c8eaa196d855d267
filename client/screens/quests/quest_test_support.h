#pragma once
// Shared by the quest screens' tests: the lobby suite with an empty static
// data store the test fills with quest definitions and daily sets, and a
// league context that holds the own quest records and FreeData.
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "tools/testserver/core/careerbodies.h"

#include <initializer_list>
#include <memory>

// A match of a cup or champions-league schedule: goals -1 until played,
// the shoot-out's goals in the extra values.
inline OBMatchEntry TestCupMatch(std::int32_t home, std::int32_t away, std::int16_t hg = -1, std::int16_t ag = -1,
                                 std::int16_t hp = 0, std::int16_t ap = 0)
{
    OBMatchEntry m;
    m.home = home;
    m.away = away;
    m.homeGoals = hg;
    m.awayGoals = ag;
    m.extra[0] = hp;
    m.extra[1] = ap;
    return m;
}

class QuestSuite : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // What the main bar and the main pane reach of the quests.
        InstallModeHooks();
        store = MakeEmptyStaticData();
        league = std::make_unique<CLeagueContextSource>(store.get(), [] { return false; });
        const ob2test::Bytes context = ob2test::WriteLeagueContext({});
        CInPacket in = CInPacket::FromPayload(context.data(), context.size());
        ASSERT_TRUE(league->ReadAndCheck(in));
        previousLeague = CMyInfo::GetInstance()->m_league;
        CMyInfo::GetInstance()->m_league = league.get();
    }
    void TearDown() override
    {
        CMyInfo::GetInstance()->m_league = previousLeague;
        league.reset();
        store.reset();
        LobbySuite::TearDown();
    }
    QUEST_INFO& Define(std::int32_t id, std::int32_t category, char16_t const* name)
    {
        QUEST_INFO& q = store->m_quests.GetOrAdd(id);
        q.id = id;
        q.kind = category;
        q.title = ZXStringW(name);
        q.description = ZXStringW(u"조건");
        q.textI = ZXStringW(u"설명");
        return q;
    }
    void DailySet(std::int32_t setId, std::initializer_list<std::int32_t> quests)
    {
        CDailyQuestSet& set = store->m_dailyQuestSets.GetOrAdd(setId);
        set.id = setId;
        for (std::int32_t id : quests)
            if (QUEST_INFO* q = store->m_quests.Lookup(id))
                set.quests.AddTail(*q);
    }
    static void SetFreeData(std::int32_t key, std::int32_t a, std::int32_t b, std::int32_t c)
    {
        FreeData f;
        f.id = key;
        f.m_nArg1 = a;
        f.arg2 = b;
        f.arg3 = c;
        CMyInfo::GetInstance()->SetFreeData(f);
    }
    static void SetQuest(std::int32_t id, std::int32_t done, std::int32_t registered, std::int32_t progress = 0)
    {
        QuestRecord r;
        r.questId = id;
        r.complete = done;
        r.check = registered;
        r.arg1 = progress;
        CMyInfo::GetInstance()->SetQuest(r);
    }

    std::unique_ptr<COBPermanentData> store;
    std::unique_ptr<CLeagueContextSource> league;
    ILeagueContextSource* previousLeague = nullptr;
};
