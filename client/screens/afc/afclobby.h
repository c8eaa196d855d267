#pragma once
// The champions-league lobby (CAFCLobbyPane): its information panel, the
// schedule popup and its match panel, the requests of the entry and of the
// action button, the season reward (193) and the switch to the group
// selection (194).
#include "client/screens/afc/afcschedulelist.h"
#include "client/screens/lobby/afcseason.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <functional>
#include <vector>

constexpr char16_t kAfcLobbyLayout[] = u"xml\\_afclobbypane.xml";
constexpr char16_t kAfcScheduleLayout[] = u"xml\\_afcschedule.xml";

// The lobby's information panel: club, league, country, squad total,
// stage, manager, next opponent; the channel and schedule buttons.
class PAFCLobbyInfo : public CInrCtrl {
public:
    enum : int { kLeague = 1, kClub = 2, kCountry = 3, kSquadTotal = 4, kStage = 5, kManager = 6, kOpponent = 7,
                 kChannels = 8, kSchedule = 9, kCrest = 17, kCountryState = 18 };
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Sum of the attribute totals of the squad players on a line of the
    // pitch, in 16 signed bits.
    static int SumStartingTotals(ZList<OBMMPlayer> const& squad);
};


class PAFCSchedule : public TPartedInitPane<TShadowPane<TAutoPrevNextCtrl<PAFCScheduleList, TClosePane<CPane>>>> {
    using Base = TPartedInitPane<TShadowPane<TAutoPrevNextCtrl<PAFCScheduleList, TClosePane<CPane>>>>;

public:
    enum : int { kPager = 2, kList = 3, kMatch = 4 };
    PAFCSchedule();
    int OnInitialUpdate() override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    void ShowMatchTeams(std::int32_t home, std::int32_t away);
    // A row's record: fills the match panel when both sides are set.
    int ShowRowMatch(SScheduleItem const& row);
    void BuildScheduleList();
    std::vector<SScheduleItem> const& Items() const { return m_items; }

private:
    std::vector<SScheduleItem> m_items;
};
PAFCSchedule* OpenAfcSchedule();

class CAFCLobbyPane : public CPartedPane {
public:
    enum : int { kBackground = 0, kInfo = 1, kNotice = 2, kUser = 3 };
    CAFCLobbyPane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnAppEvent2050(std::uint32_t value) override;
    void ShowMatchEvent(CInPacket& packet);
};

// Message 194's switch to the group selection: the group-selection screen
// registers it (W4-45); without one the switch is logged.
CPane* SwitchToAFCGroupSelection();

// The main-screen switch of EMainScreen::AFCLobby and the input script's
// finders ("afclobby", "afcschedule").
void RegisterAfcLobbyScreens();
