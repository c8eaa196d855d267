// The lobby's drop-down menus and the requests their entries send.
#include "client/screens/lobby/playmenus.h"
#include "client/bridge/gamecontext.h"

#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/net/packet.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/baritems.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/selctrl.h"

namespace {

// Shared by the league start, the simulation and the simulation label. It stays null until
// SetScheduleEntrySource is called, and each use tests it first: without a source no league match
// is started, and the simulation counts as a league one, not a cup one.
ScheduleEntrySource g_schedule = nullptr;

constexpr char16_t kTournamentServerNoWorldTour[] = u"대회서버에서는 월드투어를 할 수 없습니다.";
constexpr char16_t kTournamentChannelNoWorldCup[] =
    u"대회채널에서는 월드컵 모드를 이용할 수 없습니다.\n채널이동을 통해 다른 채널에서 이용 부탁드립니다.";
constexpr char16_t kFellowshipNoWorldCup[] =
    u"<font color='blue'>원정대 채널</font>에서는<font color='red'> 월드컵 모드</font>를 이용 하실수 "
    u"없습니다.\n월드컵 모드를 이용 하시려면<font color='blue'> 일반 채널</font>로 이동 해 주시기 바랍니다.";
constexpr char16_t kMoveToFellowship[] = u"원정대 채널로 이동합니다.";
constexpr char16_t kAlreadySuperTournament[] = u"이미 슈퍼 토너먼트에 참여 중입니다.";
// Unlike its neighbours this is not a message to the user: CoopEntry sends it as the title of the
// room it creates.
constexpr char16_t kCoopTitle[] = u"협동플레이";
constexpr char16_t kServicePreparing[] = u"서비스 준비중 입니다.";
// Differs from kServicePreparing by one space only. The shop menu shows the other text and the
// league menu this one, so a change of wording has to be made in both.
constexpr char16_t kServicePreparing2[] = u"서비스 준비중입니다.";
constexpr char16_t kNoTrainingFromCoop[] = u"협동플레이 화면에서는 개인훈련으로 이동할 수 없습니다.";
constexpr char16_t kTraineesBack[] = u"훈련 복귀 선수가 있습니다.";
constexpr char16_t kCupSimulationAsk[] = u"<font color='blue'>컵 시뮬레이션</font> 아이템을 사용합니다.";
constexpr char16_t kLeagueSimulationAsk[] = u"<font color='blue'>리그 플레이 시뮬레이션</font> 아이템을 사용합니다.";
constexpr char16_t kNoItemUse[] = u"아이템을 사용할 수 없습니다.";
constexpr char16_t kNotEnoughPlayersEsports[] = u"선수가 부족하여 e-Sports 매치에 입장할 수 없습니다.";
constexpr char16_t kNotEnoughPlayersWorldTour[] = u"선수가 부족하여 월드투어에 입장할 수 없습니다.";

ILobbyHost& H() { return LobbyHost(); }

// Kinds 1 to 9 inclusive count, so 0 and 10 do not. This asks the server's kind; the two tests
// below ask the channel's, which is a separate value.
bool TournamentServer() { return H().ServerKind() >= 1 && H().ServerKind() <= 9; }
bool TournamentChannel() { return H().ChannelKind() == 5 || H().ChannelKind() == 6; }
bool FellowshipChannel() { return H().ChannelKind() == 7; }

// For plain notices whose result nobody needs. Questions call ShowMessage directly with 3 and read
// what it returns, as RunLeagueSimulation does.
void Tell(char16_t const* text) { H().ShowMessage(LobbyText(text), 1); }

template <EMainScreen S>
bool MainScreenIs()
{
    return IsMainScreenOf(S, GetMainScreen());
}

// The team-management switch of the team button and the team menu.
void SwitchToTeamManagement()
{
    // The missing goalkeeper only brings a warning; the switch below goes ahead all the same.
    if (!H().TeamHasGoalkeeper())
        Tell(kGoalkeeperWarning);
    // The single-player World Cup is tested before the game type, so it wins when both conditions
    // hold.
    if (H().IsWorldCupSingle())
        SwitchToWorldCupPveTeamMgmt();
    else if (H().GameType() == 2)
        SwitchToAFCTeamMgmt();
    else
        H().OpenScreen("team formation screen");
}

} // namespace

void SetScheduleEntrySource(ScheduleEntrySource source) { g_schedule = source; }

// ------------------------------------------------------------ requests

void SendQuickJoin(CPane* via, std::uint32_t room, std::uint8_t matchSize) { SendRoomJoin(via, room, 0, u"", matchSize); }

// Builds the one join message for every caller here; SendQuickJoin is this call with number 0. The
// fields carry no names on the wire, so the order and width of the writes are the format: moving
// one shifts everything the receiver reads after it. The packet goes out through the given pane,
// with the reply id and the timeout.
void SendRoomJoin(CPane* via, std::uint32_t key, std::uint16_t number, std::u16string const& password,
                  std::uint8_t choice)
{
    CSendPacket p(kQuickJoinMessage);
    p.WriteU32(key);
    for (int i = 0; i < 4; ++i)
        p.WriteU8(0);
    p.WriteU8('M');
    p.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    p.WriteU16(number);
    PutString(p, password);
    p.WriteU8(choice);
    p.WriteU32(8);
    // Both start at 0, so the message still carries defined values should TeamValues leave them
    // alone. They are written in the order later, earlier, the same order in which they are
    // passed.
    std::uint32_t later = 0, earlier = 0;
    H().TeamValues(later, earlier);
    p.WriteU32(later);
    p.WriteU32(earlier);
    via->SendPacket(p, kQuickJoinReply, kMenuReplyTimeoutMs);
}

// Returns true only when the request went out. Invitations are asked first, then the schedule
// source has to deliver an entry whose second field is not negative.
bool SendStartLeagueMatch(CPane* via)
{
    if (H().CheckPendingInvites(0) == 0)
        return false;
    SScheduleEntry e;
    // The sign test has to come before the casts below: a second field of -1 would otherwise be
    // sent as 65535.
    if (!g_schedule || !g_schedule(e) || e.second < 0)
        return false;
    CSendPacket p(kStartLeagueMatchMessage);
    // The wire order is second, third, fourth and then first, not the order of the fields' names.
    p.WriteU16(static_cast<std::uint16_t>(e.second));
    p.WriteU16(static_cast<std::uint16_t>(e.third));
    p.WriteU16(static_cast<std::uint16_t>(e.fourth));
    p.WriteU8(e.first);
    via->SendPacket(p, kStartLeagueMatchReply, kMenuReplyTimeoutMs);
    return true;
}

// Sends at most one request per throttle interval unless worldTourRequestFlag is set, which lets a
// single request through early. Both marks live in the lobby host, so the limit holds across menus
// and outlasts the one that sent the request.
bool RequestWorldTour(CPane* via)
{
    ILobbyHost& h = H();
    const DWORD now = h.Milliseconds();
    // A gap exactly equal to the throttle is still refused; it has to be longer.
    if (!h.worldTourRequestFlag && now - h.worldTourLastRequest <= kWorldTourThrottleMs)
        return false;
    CSendPacket p(kWorldTourMessage);
    p.WriteU32(0);
    via->SendPacket(p, 0, 0);
    // The flag is used up and the time noted only after a send, so a refused click does not
    // lengthen the wait.
    h.worldTourRequestFlag = false;
    h.worldTourLastRequest = now;
    return true;
}

// Asks in a fixed order: contracts, then the user's consent, then whether an item or a free use is
// there. True means that UseItem accepted the request; each refusal, and the detour to the shop,
// gives false.
bool RunLeagueSimulation(CPane* via)
{
    (void)via;
    ILobbyHost& h = H();
    SScheduleEntry e;
    // The same test as cupDay in CurrentSimulationFacts, so the entry's label and the item spent
    // here name the same kind of simulation. Change both together.
    const bool cup = g_schedule && g_schedule(e) && e.first == 1;
    const int r = h.CheckExpiringContracts(GetMainScreen());
    // Results 0 and 4 stop here, as they do in the quick join. Of the rest only 1 leads to the
    // question below.
    if (r == 0 || r == 4)
        return false;
    const std::uint32_t item = cup ? kCupSimulationItem : kLeagueSimulationItem;
    // A user who answered the contract question has said yes already.
    if (r == 1 && !h.ShowMessage(LobbyText(cup ? kCupSimulationAsk : kLeagueSimulationAsk), 3))
        return false;
    CUserItemPool const* pool = CUserItemPool::Published();
    // At least one item must be owned, and a published pool must also call it available. With no
    // pool published the owned count decides alone.
    const bool usable = h.OwnedItemCount(item) >= 1 && (!pool || pool->IsItemAvailable(item, 1));
    // The league simulation also has its daily free uses.
    bool free = false;
    if (!cup) {
        const SSimulationFacts f = CurrentSimulationFacts();
        // All three conditions are needed. The comparison is strict: once today's uses equal
        // kFreeLeagueSimulations, no free one is left and an owned item is required.
        free = f.freeSimulations > 0 && f.accountKind == 0 && f.freeUsesToday < kFreeLeagueSimulations;
    }
    if (!usable && !free) {
        // Offering the purchase ends this attempt. The simulation does not start by itself
        // afterwards; the user has to pick the entry again.
        BuyShopItem(item, 1, 0);
        return false;
    }
    // The common item use answers a pending world-cup invitation, checks
    // the invitations and the squad, waits out a channel move, checks the
    // product's level range and sends the request (89) as the main
    // screen's, with the item's own fields.
    return UseItem(GetMainScreen(), item, 1) != 0;
}

// ------------------------------------------------------------ the base

CLobbyMenu::CLobbyMenu(std::u16string layout, int depth, int entries)
    : CRolloutSuicidePane(std::move(layout), depth), m_entries(entries)
{
}

void CLobbyMenu::SetOpenerRect(int left, int top, int right, int bottom, int flag)
{
    m_openerArea = {left, top, right, bottom};
    m_passInside = flag;
}

// Child 1 of these menus is the list that holds the entries, so entry 0 is the pane at path {1,
// 0}. The result is null when the list or the entry is missing, and callers have to test it.
CPane* CLobbyMenu::Entry(int i)
{
    CPane* list = GetChildByIndex(1);
    return list ? list->GetChildByIndex(i) : nullptr;
}

int CLobbyMenu::OnChildSelChanged(CPaneID* id, std::intptr_t)
{
    // Only a selection change of the list itself, path {1}, closes the menu. Longer paths and
    // other children return 0 as not handled.
    if (CPaneID::GetIndex(id, 0) == 1 && CPaneID::Length(id) == 1) {
        Close();
        return 1;
    }
    return 0;
}

// The common way into each menu's OnEntry. A button of the list arrives with the path {1, entry};
// other paths go to the base class. The menu closes after the entry has run, unless OnEntry set
// stays.
int CLobbyMenu::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != 1)
        return CRolloutSuicidePane::OnChildBtnClicked(id, param);
    const int entry = CPaneID::GetIndex(id, 1);
    // Keeps OnEntry within 0 to m_entries - 1. Overrides with a plain else, such as the card
    // menu's, rely on this.
    if (entry < 0 || entry >= m_entries)
        return 0;
    // An entry may switch the screen and so take this menu down while its own method is still
    // running. The reference keeps the object alive for the GetLayer test below.
    ZRef<CPane> keep(this);
    bool stays = false;
    const int handled = OnEntry(entry, stays);
    // Without a layer the menu is already gone from the screen, and there is nothing left to end.
    if (!stays && GetLayer())
        EndDialog(-1);
    return handled;
}

// ------------------------------------------------------------ play modes

int CPlaymodeMenu::LeaguePlayEntry()
{
    HideForSwitch();
    SwitchToMainScreen(EMainScreen::LeaguePlay);
    return 1;
}

int CPlaymodeMenu::MultiPlayEntry()
{
    HideForSwitch();
    SwitchToMultiPlayPane();
    return 1;
}

int CPlaymodeMenu::WorldTourEntry()
{
    HideForSwitch();
    // Already in the world tour lobby: nothing is sent, and the menu just closes, since this entry
    // cannot ask to stay.
    if (MainScreenIs<EMainScreen::WorldTourLobby>())
        return 1;
    if (TournamentServer()) {
        Tell(kTournamentServerNoWorldTour);
        return 1;
    }
    // The result is not looked at, so a click inside the throttle interval closes the menu like
    // one that sent the request.
    RequestWorldTour(this);
    return 1;
}

int CPlaymodeMenu::WorldCupEntry(bool& stays)
{
    if (TournamentChannel()) {
        Tell(kTournamentChannelNoWorldCup);
        return 1;
    }
    // A result of 0 keeps the menu open, so the user can choose again. The tournament refusal
    // above comes first and lets it close.
    if (H().CheckPendingInvites(0) == 0) {
        stays = true;
        return 1;
    }
    if (!FellowshipChannel()) {
        HideForSwitch();
        SwitchToWorldCupLobby();
        return 1;
    }
    // The fellowship channel's world-cup invitations belong to the world
    // cup's screens; without any the text tells the user to move.
    Tell(kFellowshipNoWorldCup);
    return 1;
}

int CPlaymodeMenu::FellowshipEntry(bool& stays)
{
    if (H().CheckPendingInvites(11) == 0) {
        stays = true;
        return 0;
    }
    if (FellowshipChannel()) {
        HideForSwitch();
        SwitchToFellowship();
        return 1;
    }
    LogInfo("[CPlaymodeMenu] move to the fellowship channel asked");
    // Saying yes only records where to go: the current screen is noted as the return target, with
    // team id 0 for a user without a league. No screen is switched here.
    if (H().ShowMessage(LobbyText(kMoveToFellowship), 3))
        H().SetReturnTarget(GetMainScreen(), -4, static_cast<std::uint32_t>(H().HasLeague() ? H().TeamId() : 0), 1,
                            0);
    return 1;
}

int CPlaymodeMenu::SuperTournamentEntry(bool& stays)
{
    if (H().IsFeatureOn(52)) {
        stays = true;
        return 1;
    }
    if (H().SuperTournamentJoined()) {
        Tell(kAlreadySuperTournament);
        return 1;
    }
    H().OpenScreen("super tournament popup");
    return 1;
}

// The 5 has to agree with the five buttons of PMainPlaymodeList and with cases 0 to 4 of
// CommonEntry. A button beyond the count would be drawn, but its clicks would be dropped.
CPlaymodeChange::CPlaymodeChange() : CPlaymodeMenu(u"xml\\_playmodechange.xml", 2, 5)
{
    RegisterChildCreator(&NewPane<PMainPlaymodeList>, SStaticID {1});
}

int CPlaymodeChange::OnEntry(int entry, bool& stays) { return CommonEntry(entry, stays); }

// The numbering shared by CPlaymodeChange and CPlaymodeChange3, whose first five entries are the
// same. CPlaymodeChange4 cannot use it, because its coop entry moves the later ones down.
int CPlaymodeMenu::CommonEntry(int entry, bool& stays)
{
    switch (entry) {
    case 0: return LeaguePlayEntry();
    case 1: return MultiPlayEntry();
    case 2: return WorldTourEntry();
    case 3: return WorldCupEntry(stays);
    case 4: return FellowshipEntry(stays);
    default: return 0;
    }
}

CPlaymodeChange3::CPlaymodeChange3() : CPlaymodeMenu(u"xml\\_playmodechange3.xml", 2, 6) {}

int CPlaymodeChange3::OnEntry(int entry, bool& stays)
{
    if (entry == 5)
        return SuperTournamentEntry(stays);
    return CommonEntry(entry, stays);
}

CPlaymodeChange4::CPlaymodeChange4(std::int32_t eventFlag)
    : CPlaymodeMenu(u"xml\\_playmodechange4.xml", 2, 7), m_eventFlag(eventFlag)
{
}

// Fits the menu to its number of visible entries. With the event flag it is 158 high and shows
// entry 6; without it, 136 high with entry 6 hidden, which is 22 less for the one entry. Pane,
// background size and background image have to change together.
int CPlaymodeChange4::OnInitialUpdate()
{
    const int h = m_eventFlag ? 158 : 136;
    PANERECT r = GetRect();
    SetRect(0, r.left, r.top, r.left + 113, r.top + h);
    if (CPane* bg = GetChildByIndex(0)) {
        PANERECT b = bg->GetRect();
        bg->SetRect(0, b.left, b.top, b.left + 113, b.top + h);
        bg->SetBkImage(m_eventFlag ? u"common\\_playmatch_bg10.tga" : u"common\\_playmatch_bg6.tga", 0, 0);
    }
    if (CPane* e6 = Entry(6))
        e6->Show(m_eventFlag ? 1 : 0, 0);
    if (auto* anim = dynamic_cast<CImgCtrl*>(GetChildByIndex(2)))
        anim->PlayFrames();
    SetTimer(kPlaymodeAnimTimer, kPlaymodeAnimMs, 0);
    return CPlaymodeMenu::OnInitialUpdate();
}

void CPlaymodeChange4::OnTimer(std::int32_t id, std::uint32_t value)
{
    CPlaymodeMenu::OnTimer(id, value);
    // The base class has already seen the tick, so its own timers keep working. The animation is
    // looked up anew each time and skipped if the layout has none.
    if (id == kPlaymodeAnimTimer)
        if (auto* anim = dynamic_cast<CImgCtrl*>(GetChildByIndex(2)))
            anim->PlayFrames();
}

// Each check that stops here returns 1 without a stays flag, so the menu closes whether or not a
// room is asked for.
int CPlaymodeChange4::CoopEntry()
{
    if (!H().CoopPenaltyCheck())
        return 1;
    if (IsMainScreenOf(EMainScreen::Coop, GetMainScreen()))
        return 1;
    // A squad that cannot play, or whose players want checking (contracts
    // running out), gets the quick-start popup, shown, instead of a room:
    // the user comes back once it is set right.
    if (H().IsFeatureOn(38) && H().HasLeague() && (!H().SquadPassesForMatch() || H().CountQuickStartWarnings() != 0)) {
        H().ShowQuickStartPopup(1);
        return 1;
    }
    // The order and width of these writes are the message's layout, so none may be moved or
    // widened alone. Unlike the room join, this send names no reply id and no timeout.
    CSendPacket p(kCreateRoomMessage);
    PutString(p, LobbyText(kCoopTitle));
    PutString(p, u"");
    p.WriteU8(0);
    p.WriteU8(7);
    p.WriteU8(4);
    p.WriteU8(0);
    p.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    p.WriteU8(0);
    p.WriteU16(0);
    p.WriteU8(6);
    SendPacket(p, 0, 0);
    return 1;
}

// Coop sits at 2, so world tour, World Cup and fellowship are 3, 4 and 5 here, against 2, 3 and 4
// in CommonEntry. Passing an entry on to CommonEntry would open the wrong mode.
int CPlaymodeChange4::OnEntry(int entry, bool& stays)
{
    switch (entry) {
    case 0: return LeaguePlayEntry();
    case 1: return MultiPlayEntry();
    case 2: return CoopEntry();
    case 3: return WorldTourEntry();
    case 4: return WorldCupEntry(stays);
    case 5: return FellowshipEntry(stays);
    case 6: return SuperTournamentEntry(stays);
    default: return 0;
    }
}

// ------------------------------------------------------------ shop, cards, team

CShopmodeChange::CShopmodeChange() : CLobbyMenu(u"xml\\_shopmodechange.xml", 6, 4)
{
    RegisterChildCreator(&NewPane<PMainShopmodeList>, SStaticID {1});
}

int CShopmodeChange::OnEntry(int entry, bool& stays)
{
    switch (entry) {
    case 0: HideForSwitch(); SwitchToShopPane(); return 1;
    case 1: HideForSwitch(); SwitchToShopMyItemPane(); return 1;
    case 2:
        // The feature test comes before HideForSwitch, because on this path the menu remains and
        // must not be hidden.
        if (H().IsFeatureOn(9)) {
            H().ShowMessage(LobbyText(kServicePreparing), 3);
            stays = true;
            return 1;
        }
        HideForSwitch();
        SwitchToHonorShopPane();
        return 1;
    case 3: HideForSwitch(); SwitchToProbabilityCapsulePane(); return 1;
    default: return 0;
    }
}

CCardMgmtChange::CCardMgmtChange() : CLobbyMenu(u"xml\\_cardmgmtchange.xml", 6, 2) {}

int CCardMgmtChange::OnEntry(int entry, bool&)
{
    HideForSwitch();
    // The entry count of 2 means that the else branch can only be entry 1.
    if (entry == 0)
        H().OpenScreen("card screen");
    else
        SwitchToDeckSystemPane();
    return 1;
}

CTeamMgmtChange::CTeamMgmtChange() : CLobbyMenu(u"xml\\_teammgmtchange.xml", 6, 2) {}

int CTeamMgmtChange::OnInitialUpdate()
{
    const int r = CLobbyMenu::OnInitialUpdate();
    // Filled once at once, or the badge and tooltips would wait for the first timer tick.
    RefreshTraineeBadge();
    SetTimer(kTraineeBadgeTimer, kTraineeBadgeMs, 0);
    // The training camp's walk waits for the menu.
    LogInfo("[CTeamMgmtChange] shown");
    return r;
}

void CTeamMgmtChange::OnTimer(std::int32_t id, std::uint32_t value)
{
    CLobbyMenu::OnTimer(id, value);
    if (id == kTraineeBadgeTimer)
        RefreshTraineeBadge();
}

// Runs at the start and on each badge tick, so it must set both states. With 3 returned trainees
// the badge shows "3" and both entries get the tooltip; back at 0 the badge is hidden and the
// tooltips are emptied. A user without a league counts as 0.
void CTeamMgmtChange::RefreshTraineeBadge()
{
    if (!IsVisible())
        return;
    const int n = H().HasLeague() ? H().ReturnedTrainees() : 0;
    auto* badge = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(2));
    for (int i = 0; i < 2; ++i)
        if (CPane* e = Entry(i))
            e->SetTooltipText(n >= 1 ? LobbyText(kTraineesBack) : std::u16string());
    // Tested only after the tooltips are set, so a layout without a badge still gets them.
    if (!badge)
        return;
    if (n >= 1) {
        badge->Show(1, 1);
        badge->SetText(LobbyFormat(u"%d", n), 0);
    } else {
        badge->Show(0, 0);
    }
}

int CTeamMgmtChange::OnEntry(int entry, bool& stays)
{
    if (entry == 0) {
        HideForSwitch();
        SwitchToTeamManagement();
        return 1;
    }
    // Only training is barred from the coop screen; team management above stays open to it. The
    // refusal comes before HideForSwitch, so the menu is still there to choose from.
    if (IsMainScreenOf(EMainScreen::Coop, GetMainScreen())) {
        Tell(kNoTrainingFromCoop);
        stays = true;
        return 1;
    }
    HideForSwitch();
    SwitchToTrainingPane();
    return 1;
}

// ------------------------------------------------------------ rooms and league

CMultiPlaymatch::CMultiPlaymatch() : CLobbyMenu(u"xml\\_multiplaymatch.xml", 6, 2)
{
    RegisterChildCreator(&NewPane<PMultiPlaymatchList>, SStaticID {1});
}

// Only a press inside reaches the base class. One outside is swallowed, yet still reported as
// handled.
int CMultiPlaymatch::OnLButtonDown(SInputEvent& e)
{
    if (!Outside(e))
        CRolloutSuicidePane::OnLButtonDown(e);
    return 1;
}

namespace {

// The match-size choice of the main screen's list {2, 14}.
std::uint8_t MatchSizeChoice()
{
    CPane* screen = GetMainScreen();
    auto* list = screen ? dynamic_cast<CSelCtrlBase*>(screen->FindPaneById(SStaticID {2, 14})) : nullptr;
    const int sel = list ? list->GetCurSel() : 0;
    // Selections 1 to 3 are sent as they are. Anything else becomes 0, for example 4, a negative
    // selection, or a missing screen or list.
    return sel >= 1 && sel <= 3 ? static_cast<std::uint8_t>(sel) : 0;
}

// The quick join's squad check of the current mode: the AFC and the
// single-player World Cup squads their own; a room with both room flags
// set passes exactly with room flag C; else the league squad, by the
// world tour's rule when room flag C is set.
bool QuickJoinSquadPasses()
{
    ILobbyHost& h = H();
    if (h.GameType() == 2 || h.IsWorldCupSingle())
        return h.SquadPassesForMatch();
    const bool flagC = CGameContext::GetInstance()->roomFlagC != 0;
    if (h.HasRoomFlagsAB())
        return flagC;
    return flagC ? h.WorldTourSquadPasses() : h.SquadPassesForMatch();
}

int QuickJoinEntry(CPane* via, bool& stays)
{
    // Invitations are settled before the squad popup and the contract question, so a refusal here
    // spares the user both.
    if (H().CheckPendingInvites(0) == 0) {
        stays = true;
        return 1;
    }
    // The popup runs, and the entry goes on whatever it ends with.
    if (H().IsFeatureOn(38) && !QuickJoinSquadPasses())
        H().RunQuickStartPopup(0);
    const int r = H().CheckExpiringContracts(GetMainScreen());
    // The same two stopping results as in RunLeagueSimulation, but here every other result goes
    // straight on to the join.
    if (r == 0 || r == 4) {
        stays = true;
        return 1;
    }
    SendQuickJoin(via, 0, MatchSizeChoice());
    return 1;
}

} // namespace

int CMultiPlaymatch::OnEntry(int entry, bool& stays)
{
    if (entry == 0) {
        H().OpenScreen("join by room number");
        return 1;
    }
    return QuickJoinEntry(this, stays);
}

CMultiPlaymatch2::CMultiPlaymatch2() : CLobbyMenu(u"xml\\_multiplaymatch2.xml", 6, 3)
{
    RegisterChildCreator(&NewPane<PMultiPlaymatchList2>, SStaticID {1});
}

int CMultiPlaymatch2::OnEntry(int entry, bool& stays)
{
    if (entry == 0) {
        // The order is league, squad, invitations. Each failure keeps the menu open, and the
        // invitation question is put only to a user who could enter.
        if (!H().HasLeague()) {
            stays = true;
            return 1;
        }
        // The world tour's squad rule (its own cautions); a squad short of
        // it keeps the menu, whatever the quick start then does.
        if (!H().WorldTourSquadPasses()) {
            if (H().IsFeatureOn(38))
                H().RunQuickStartPopup(0);
            else
                Tell(TournamentServer() ? kNotEnoughPlayersEsports : kNotEnoughPlayersWorldTour);
            stays = true;
            return 1;
        }
        if (H().CheckPendingInvites(0) == 0) {
            stays = true;
            return 1;
        }
        H().OpenScreen("CWorldtourDialog");
        return 1;
    }
    // Asked once for both remaining entries, joining by number and quick join. The world tour
    // entry has returned by now, so nobody is asked twice.
    if (H().CheckPendingInvites(0) == 0) {
        stays = true;
        return 1;
    }
    if (entry == 1) {
        H().OpenScreen("join by room number");
        return 1;
    }
    const int r = H().CheckExpiringContracts(GetMainScreen());
    if (r == 0 || r == 4) {
        stays = true;
        return 1;
    }
    SendQuickJoin(this, 0, MatchSizeChoice());
    return 1;
}

CLeaguePlaymatch::CLeaguePlaymatch() : CLobbyMenu(u"xml\\_leagueplaymatch.xml", 6, 6)
{
    RegisterChildCreator(&NewPane<PLeaguePlaymatchList>, SStaticID {1});
}

int CLeaguePlaymatch::OnEntry(int entry, bool& stays)
{
    switch (entry) {
    case 0:
        if (H().CheckPendingInvites(0) == 0) {
            stays = true;
            return 1;
        }
        SwitchToTutorialPane();
        return 1;
    case 1:
        // Set before any check, so the menu remains whether the simulation is refused, sent or not
        // ready. The result of RunLeagueSimulation is therefore not needed.
        stays = true;
        if (H().IsFeatureOn(5)) {
            Tell(kServicePreparing2);
            return 1;
        }
        if (H().CheckPendingInvites(0) != 0)
            RunLeagueSimulation(this);
        return 1;
    case 2:
        // The request step asks the invitations once more before it sends.
        if (IsMainScreenOf(EMainScreen::LeaguePlay, GetMainScreen())) {
            // A refusal returns RefusedStartResult() in place of the usual 1, and the menu still
            // closes because stays is untouched.
            if (H().CheckPendingInvites(0) == 0)
                return RefusedStartResult();
            SendStartLeagueMatch(this);
        }
        return 1;
    case 3:
        if (IsMainScreenOf(EMainScreen::LeaguePlay, GetMainScreen()))
            H().OpenScreen("quick-start process popup");
        return 1;
    case 4:
    case 5: {
        // These two entries are check boxes, so the menu stays up for setting both. Entry 5 is the
        // injury cure and entry 4 the full condition, the same places that PLeaguePlaymatchList
        // fills from the options when it opens.
        stays = true;
        auto* box = dynamic_cast<CRawBtnCtrl*>(Entry(entry));
        CDynOptions* live = CDynOptions::Instance();
        if (box && live) {
            if (entry == 5)
                live->autoCureInjury = box->GetCheck() ? 1 : 0;
            else
                live->autoFullCondition = box->GetCheck() ? 1 : 0;
            // Commits only after the live option has been changed; without a box or live options
            // nothing is written.
            CClientOptions::CommitDynamic();
        }
        return 1;
    }
    default: return 0;
    }
}

// With a count of 3, clicks on index 3 and above are dropped before OnEntry, so cases 3 to 5 of
// the league menu cannot be reached from here.
CMainPlaymatchOld::CMainPlaymatchOld() : CLeaguePlaymatch(u"xml\\_leagueplaymatch_old.xml", 3)
{
    RegisterChildCreator(&NewPane<PMainPlaymatchListOld>, SStaticID {1});
}


// ------------------------------------------------------------ the entry lists

namespace {

// Only registers how buttons {0} to {count - 1} are made. The count has to match the entry count
// that the owning menu gives to CLobbyMenu.
void RegisterButtons(CPane* list, int count)
{
    for (int i = 0; i < count; ++i)
        list->RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {i});
}

// The simulation entry's label, and its place given to the entry below
// it in nation 1, which has no simulation.
void ShowSimulationEntry(CPane* list)
{
    CPane* simulation = list->GetChildByIndex(1);
    SetPaneText(simulation, SimulationLabel(CurrentSimulationFacts()));
    if (H().Nation() != 1 || !simulation)
        return;
    simulation->Show(0, 0);
    if (CPane* next = list->GetChildByIndex(2)) {
        int x = 0, y = 0;
        next->GetPosition(x, y);
        // The shift is relative to the current position, so this may run only once per list: a
        // second run would move the entry up again. Only entry 2 moves; any entries after it keep
        // their places.
        next->SetPosition(x, y - kHiddenSimulationShift, 0);
    }
}

constexpr char16_t kCupSimulationLabel[] = u"컵 시뮬레이션<font color='red'> (%d개 남음)</font>";
constexpr char16_t kLeagueSimulationLabel[] = u"리그 시뮬레이션<font color='red'> (%d개 남음)</font>";

} // namespace

// On a cup day only cup items count, never the free uses. Otherwise the number is free uses left
// plus league items: for account kind 0 with free simulations, one use today and 2 items, it is
// kFreeLeagueSimulations - 1 + 2. With freeSimulations at 0 only the items remain.
std::u16string SimulationLabel(SSimulationFacts const& f)
{
    if (f.cupDay)
        return LobbyFormat(kCupSimulationLabel, std::max(f.cupItems, 0));
    const int allowance = f.accountKind == 0 ? kFreeLeagueSimulations : 0;
    const int free = f.freeSimulations >= 1 ? allowance - f.freeUsesToday : 0;
    return LobbyFormat(kLeagueSimulationLabel, free + std::max(f.leagueItems, 0));
}

// Reads everything afresh on each call, so a label already set does not follow later changes.
// RunLeagueSimulation calls it again to decide on the free use.
SSimulationFacts CurrentSimulationFacts()
{
    SSimulationFacts f;
    SScheduleEntry e;
    f.cupDay = g_schedule && g_schedule(e) && e.first == 1;
    // Negative counts are raised to 0 while still 64 bits wide, before the cast to int.
    f.cupItems = static_cast<int>(std::max<std::int64_t>(H().OwnedItemCount(kCupSimulationItem), 0));
    f.leagueItems = static_cast<int>(std::max<std::int64_t>(H().OwnedItemCount(kLeagueSimulationItem), 0));
    CMyInfo const& me = *CMyInfo::GetInstance();
    f.accountKind = me.m_accountKind;
    f.freeSimulations = me.m_freeSimulations;
    auto used = BarCounters().dailyItemUses.find(kLeagueSimulationItem);
    // An item not used today may have no entry in the map, which counts as 0 uses.
    f.freeUsesToday = used == BarCounters().dailyItemUses.end() ? 0 : used->second;
    return f;
}

PMultiPlaymatchList::PMultiPlaymatchList() { RegisterButtons(this, 2); }
PMultiPlaymatchList2::PMultiPlaymatchList2() { RegisterButtons(this, 3); }
PLeaguePlaymatchList::PLeaguePlaymatchList() { RegisterButtons(this, 6); }
PMainPlaymatchListOld::PMainPlaymatchListOld() { RegisterButtons(this, 3); }
PMainPlaymodeList::PMainPlaymodeList() { RegisterButtons(this, 5); }
PMainShopmodeList::PMainShopmodeList() { RegisterButtons(this, 4); }

int PMultiPlaymatchList2::OnInitialUpdate()
{
    const int kind = H().ChannelKind();
    // Channel kinds 1 to 9 get the e-Sports title, all others the world tour one. Only the label
    // changes; the entry keeps index 0.
    SetPaneText(GetChildByIndex(0), LobbyText(kind >= 1 && kind <= 9 ? u"e-Sports 대회" : u"월드투어"));
    return CInrCtrl::OnInitialUpdate();
}

int PLeaguePlaymatchList::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    ShowSimulationEntry(this);
    if (CDynOptions* live = CDynOptions::Instance()) {
        // The reverse of cases 4 and 5 in CLeaguePlaymatch::OnEntry: boxes show the live options
        // on opening, and clicks write them back. The indices must stay the same in both places.
        if (auto* cure = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(5)))
            cure->SetCheck(live->autoCureInjury ? 1 : 0, 1);
        if (auto* condition = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(4)))
            condition->SetCheck(live->autoFullCondition ? 1 : 0, 1);
    }
    if (CPane* simulation = GetChildByIndex(1))
        LogInfo("[PLeaguePlaymatchList] simulation entry %s", simulation->IsVisible() ? "shown" : "hidden");
    return r;
}

// This list has three buttons, so it takes only the simulation entry's setup and has no option
// boxes to fill.
int PMainPlaymatchListOld::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    ShowSimulationEntry(this);
    return r;
}
