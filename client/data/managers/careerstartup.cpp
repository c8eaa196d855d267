// The career data's start and stop.
#include "client/data/managers/careerstartup.h"

#include "client/core/app/log.h"
#include "client/data/managers/careerservices.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/loginsections.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/itemlimits.h"

#include <memory>

namespace {

// Owns the league source, login readers and data services as one object, and installs pointers to
// them in the user state and the data services. Start creates the object before handing out its
// addresses, and stop withdraws them before destroying it.
struct SCareerData
{
    CLeagueContextSource league;
    CClientLoginSections login;
    // Refers to league, so it must stay declared after it: members are built in this order and
    // destroyed in reverse.
    CCareerDataServices services {*CShop::GetInstance(), league};
};
std::unique_ptr<SCareerData> g_career;

} // namespace

void StartCareerData()
{
    // A second start must not replace the object, as the installed pointers lead into it.
    if (g_career)
        return;
    // The world-cup team table is read from "db\WorldCupTeam.db" once.
    const CWorldCupTeamData* worldCup = CWorldCupTeamData::GetInstance();
    g_career = std::make_unique<SCareerData>();
    CShop::GetInstance()->m_isPCRoomItem = IsPCRoomItem;
    CMyInfo::GetInstance()->m_league = &g_career->league;
    CMyInfo::GetInstance()->m_login = &g_career->login;
    SetDataServices(&g_career->services);
    LogInfo("Career data created (%d world-cup teams)", static_cast<int>(worldCup->m_teams.GetCount()));
}

void StopCareerData()
{
    if (!g_career)
        return;
    SetDataServices(nullptr);
    if (CMyInfo* info = CMyInfo::Published()) {
        // Cleared only if it is still ours, so a source installed by someone else stays.
        if (info->m_league == &g_career->league)
            info->m_league = nullptr;
        if (info->m_login == &g_career->login)
            info->m_login = nullptr;
    }
    g_career.reset();
}

CLeagueContextSource* GetLeagueContextSource() { return g_career ? &g_career->league : nullptr; }

CCareerDataServices* GetCareerDataServices() { return g_career ? &g_career->services : nullptr; }
