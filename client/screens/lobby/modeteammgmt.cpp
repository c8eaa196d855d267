// The mode team-management screens.
#include "client/screens/lobby/modeteammgmt.h"

#include "client/screens/lobby/switches.h"

int CAFCTeamMgmtPane::OnAppEvent2049(std::uint32_t)
{
    SendKickTakers();
    SwitchToAFCLobby();
    return 1;
}

int CWorldCupPveTeamMgmtPane::OnAppEvent2049(std::uint32_t)
{
    SendKickTakers();
    SwitchToWorldCupPvELobby();
    return 1;
}

namespace {

template <class T>
CPane* NewTeamMgmt()
{
    ZRef<T> screen = new T();
    if (!screen->Create(0))
        return nullptr;
    return screen.get();
}

} // namespace

void RegisterModeTeamMgmtPanes()
{
    RegisterMainScreenSwitch(
        EMainScreen::AFCTeamMgmt, [](CPane const* p) { return dynamic_cast<CAFCTeamMgmtPane const*>(p) != nullptr; },
        &NewTeamMgmt<CAFCTeamMgmtPane>);
    RegisterMainScreenSwitch(
        EMainScreen::WorldCupPveTeamMgmt,
        [](CPane const* p) { return dynamic_cast<CWorldCupPveTeamMgmtPane const*>(p) != nullptr; },
        &NewTeamMgmt<CWorldCupPveTeamMgmtPane>);
}
