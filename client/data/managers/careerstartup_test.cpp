// The career data's start-up on the sample region folder built into packs.
#include "client/data/managers/careerstartup.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/managers/careerservices.h"
#include "client/data/managers/careertest_world.h"
#include "client/data/managers/dataservices.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/loginsections.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/itemlimits.h"
#include "platform/testing/scopedenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// Builds packs from the sample folder, starts the career data on them and checks the team table
// and each installed pointer, then a repeated start and the stop. The caches and the published
// team table are dropped first, since values left by an earlier test would hide what these packs
// contain.
TEST(CareerStartup, ReadsTheSampleWorldCupTableAndInstallsTheCareerData)
{
    TestProgramFolder program("career");
    std::string error;
    ASSERT_GT(BuildPacksFromFolder((TestSourceDir() / "data" / "sample").string(), (program.dir / "DAK").string(), 1, error),
              0)
        << error;
    CPackMan::ResetInstance();
    ResetNationCodeCache();
    ScopedEnv state("OB2_SYSTEM_DIR", program.dir.string());
    ScopedEnv userData("OB2_USER_DATA_DIR", program.dir.string());
    delete CWorldCupTeamData::Published(); // read afresh from these packs
    // Must exist before the start, because it collects only lines logged during its lifetime.
    CareerLog log;

    StartCareerData();
    const CWorldCupTeamData* worldCup = CWorldCupTeamData::Published();
    ASSERT_NE(worldCup, nullptr);
    EXPECT_EQ(log.Count("can't open file"), 0);
    EXPECT_EQ(log.Count("Career data created (199 world-cup teams)"), 1);
    int finalists = 0, heads = 0;
    for (const auto& t : worldCup->m_teams) {
        // The flags are summed as 0 or 1. The 32 finalists with 8 heads fit the 8 fixed groups, of
        // which the first is checked to hold 4 teams.
        finalists += t.value.finalist;
        heads += t.value.head;
    }
    EXPECT_EQ(finalists, 32);
    EXPECT_EQ(heads, 8);
    ASSERT_EQ(worldCup->m_fixedGroups.GetCount(), 8u);
    EXPECT_EQ(worldCup->m_fixedGroups.Lookup(0)->GetCount(), 4);

    ASSERT_NE(GetLeagueContextSource(), nullptr);
    EXPECT_EQ(CMyInfo::GetInstance()->m_league, GetLeagueContextSource());
    EXPECT_NE(dynamic_cast<CClientLoginSections*>(CMyInfo::GetInstance()->m_login), nullptr);
    // Compares addresses, so it proves that the installed services are the very object the getter
    // returns.
    EXPECT_EQ(&GetDataServices(), GetCareerDataServices());
    EXPECT_FALSE(GetDataServices().IsInLeagueSquad(1001)) << "no league context read yet";
    EXPECT_EQ(CShop::GetInstance()->m_isPCRoomItem, &IsPCRoomItem);

    StartCareerData(); // once only
    // Still 1 after the second call, so that call returned before it logged or created anything.
    EXPECT_EQ(log.Count("Career data created"), 1);

    StopCareerData();
    EXPECT_EQ(GetLeagueContextSource(), nullptr);
    EXPECT_EQ(CMyInfo::GetInstance()->m_league, nullptr);
    EXPECT_EQ(CMyInfo::GetInstance()->m_login, nullptr);
    EXPECT_EQ(GetCareerDataServices(), nullptr);
    // Deletes the team table and the shop so that later tests do not find the ones made here.
    delete CWorldCupTeamData::Published();
    delete CShop::Published();
}
