// The lobby's reach into the rest of the client, over the landed records.
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/modehooks.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/channelmigration.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/squad/contractcheck.h"
#include "client/screens/squad/quickstart.h"
#include "client/core/app/services.h"
#include "client/net/packet.h"
#include "client/handlers/eventmessages.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/itemhelpers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/handlers/timebasedreward.h"
#include "platform/base/clocks.h"
#include "platform/registry/registry.h"

#include <cstring>

namespace {

ILobbyHost g_defaultHost;
ILobbyHost* g_host = nullptr;
bool g_lobbyEntered = false;

std::shared_ptr<COBLeagueContext> League() { return GetMyLeagueContext(); }

} // namespace

void SetLobbyHost(ILobbyHost* host) { g_host = host; }
ILobbyHost& LobbyHost() { return g_host ? *g_host : g_defaultHost; }

void SetLobbyEntered(bool entered) { g_lobbyEntered = entered; }
bool IsLobbyEntered() { return g_lobbyEntered; }

std::u16string LobbyText(char16_t const* source) { return LobbyHost().Localize(source); }

void SetPaneText(CPane* p, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CRawBtnCtrl*>(p))
        b->SetText(text, 0);
}

double SecondsBetween(SYSTEMTIME const& a, SYSTEMTIME const& b) { return SystemTimeDiffSeconds(b, a); }

int ILobbyHost::FeatureValue(int feature) { return GetFeatureMap()->GetValue(static_cast<eFeatures>(feature)); }
int ILobbyHost::Nation() { return GetNationCode(); }
std::u16string ILobbyHost::Localize(std::u16string const& source) { return Localized(source); }

SYSTEMTIME ILobbyHost::LocalTime()
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    return t;
}

SYSTEMTIME ILobbyHost::ServerTime()
{
    SYSTEMTIME t {};
    return GetServerTime(t);
}

DWORD ILobbyHost::Milliseconds() { return timeGetTime(); }

bool ILobbyHost::InLobby() { return IsLobbyEntered(); }

SYSTEMTIME ILobbyHost::LoginTime()
{
    // The session keeps no login time of its own: the lobby's first entry
    // stands for it (see the main pane's message 11).
    static SYSTEMTIME t {};
    static bool taken = false;
    if (!taken && IsLobbyEntered()) {
        t = ServerTime();
        taken = true;
    }
    return t;
}

bool ILobbyHost::HasLeague() { return League() != nullptr; }
std::int32_t ILobbyHost::TeamId() { auto l = League(); return l ? l->GetTeamId() : 0; }
std::uint32_t ILobbyHost::LP() { auto l = League(); return l ? l->m_teamBlock.lp : 0; }
std::uint16_t ILobbyHost::StarPointsHalf() { auto l = League(); return l ? l->m_teamBlock.starPoints : 0; }

int AvailableStarPoints()
{
    constexpr std::uint32_t kStarPointItemCode = 610100;
    const std::int64_t owned = LobbyHost().OwnedItemCount(kStarPointItemCode);
    return static_cast<int>(owned < 0 ? 0 : owned) + LobbyHost().StarPointsHalf();
}
std::uint32_t ILobbyHost::GP() { auto l = League(); return l ? l->m_teamBlock.gp : 0; }
int ILobbyHost::ReturnedTrainees() { auto l = League(); return l ? l->CountReturnedTrainees(ServerTime()) : 0; }

namespace {

// The account's slot of the team being played (the league context's team).
SManagerSlot const* CurrentSlot()
{
    auto l = League();
    if (!l)
        return nullptr;
    for (SManagerSlot const& slot : GetLoginSession().teams)
        if (static_cast<std::int32_t>(slot.teamId) == l->GetTeamId())
            return &slot;
    return nullptr;
}

} // namespace

std::int32_t ILobbyHost::ManagerExperience()
{
    CMyInfo* me = CMyInfo::GetInstance();
    if (me->m_user && me->m_user->managerExperience)
        return me->m_user->managerExperience;
    SManagerSlot const* slot = CurrentSlot();
    return slot ? static_cast<std::int32_t>(slot->managerExperience) : 0;
}

int ILobbyHost::ManagerLevel()
{
    COBPermanentData* data = COBPermanentData::Published();
    return data ? data->GetManagerLevel(ManagerExperience()) : GetMyManagerLevel();
}

std::int32_t ILobbyHost::LevelExperience(int level)
{
    COBPermanentData* data = COBPermanentData::Published();
    return data ? data->GetManagerLevelExp(static_cast<std::int16_t>(level)) : 0;
}

std::u16string ILobbyHost::ManagerName()
{
    ZXStringW n = CMyInfo::GetInstance()->GetNickname();
    if (n.GetLength() == 0)
        if (SManagerSlot const* slot = CurrentSlot())
            return std::u16string(slot->managerName);
    return std::u16string(n.c_str(), static_cast<std::size_t>(n.GetLength()));
}

std::u16string ILobbyHost::ManagerNameMarkup()
{
    CMyInfo* me = CMyInfo::GetInstance();
    if (me->GetNickname().GetLength() != 0) {
        ZXStringW text = me->GetNameColorText();
        return std::u16string(text.c_str(), static_cast<std::size_t>(text.GetLength()));
    }
    return u"<font color='black'>" + EscapeMarkupText(ManagerName()) + u"</font>";
}

std::uint32_t ILobbyHost::MyUserNumber()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me->m_user && me->m_user->userId ? me->m_user->userId : GetLoginSession().userNumber;
}

std::int64_t ILobbyHost::OwnedItemCount(std::uint32_t code)
{
    CUserItemPool* pool = CUserItemPool::Published();
    OBUserInventory* item = pool ? pool->FindItem(code) : nullptr;
    return item && item->ItemCode() == code ? item->Count() : -1;
}

// The catalogue's latest sale start among its listed products, which the
// product lists' rebuild keeps.
SYSTEMTIME ILobbyHost::ShopNewItemsDate()
{
    CShop* shop = CShop::Published();
    if (!shop)
        return SYSTEMTIME {};
    std::lock_guard<std::recursive_mutex> hold(shop->GetLock());
    return shop->m_latestStart;
}
bool ILobbyHost::HasOwnClub() { return CClubManager_Client::GetInstance()->IsMember(); }
bool ILobbyHost::ClubModelLoaded() { return CClubManager_Client::Published() != nullptr; }
bool ILobbyHost::ClubLockerNotice()
{
    CClubManager_Client* clubs = CClubManager_Client::Published();
    return clubs && clubs->NewCommentFlag() != 0;
}

bool ILobbyHost::IsPCRoom()
{
    CClientApp* app = GetClientApp();
    return app && app->IsPCRoom();
}

bool ILobbyHost::TimeRewardRunning()
{
    CTimeBasedRewardClientMgr* m = CTimeBasedRewardClientMgr::Published();
    return m && m->IsInWindow() && m->received < CTimeBasedRewardClientMgr::kMaxRewardsPerDay;
}

std::u16string ILobbyHost::EventPageAddress()
{
    ZXStringW const& address = GetLoginSession().eventPageAddress;
    return std::u16string(address.c_str(), static_cast<std::size_t>(address.GetLength()));
}
// The event text of the login reply (switch 24): while it is not empty the
// main bar's guide button is the event menu's.
std::u16string ILobbyHost::EventMenuText()
{
    ZXStringW const& text = GetLoginSession().text24;
    return std::u16string(text.c_str(), static_cast<std::size_t>(text.GetLength()));
}

bool ILobbyHost::ReadVersionValue(std::uint32_t& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\parvel\\REZEREZUZI2", &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = sizeof(value);
    const LONG r = RegQueryValueExW(key, u"Version", &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value);
}

int ILobbyHost::GameType() { return CGameContext::GetInstance()->gameType; }

bool ILobbyHost::IsWorldCupSingle()
{
    CGameContext* g = CGameContext::GetInstance();
    return g->gameType == 3 && g->roomFlagA == 0;
}

bool ILobbyHost::HasRoomFlagsAB()
{
    CGameContext* g = CGameContext::GetInstance();
    return g->roomFlagA != 0 && g->roomFlagB != 0;
}

int ILobbyHost::MySlot() { return CGameContext::GetInstance()->GetMySlot(); }
bool ILobbyHost::TeamHasGoalkeeper()
{
    INSTANTTEAM const* team = CGameContext::GetInstance()->ownTeam.get();
    if (!team)
        return true;
    for (auto const& entry : team->Players)
        if (entry.value && entry.value->value.PositionCodes[0] == 0)
            return true;
    return false;
}

bool ILobbyHost::TeamValues(std::uint32_t& later, std::uint32_t& earlier)
{
    return CGameContext::GetInstance()->OwnTeamJoinValues(later, earlier);
}

bool ILobbyHost::HasRunningEvent(int id)
{
    for (SGuideListEntry const& e : CGuideEventList::Get().Copy())
        if (e.kind == id)
            return true;
    return false;
}

int ILobbyHost::CheckPendingInvites(int kind)
{
    SModeHooks const& m = ModeHooks();
    return m.checkPendingInvites ? m.checkPendingInvites(kind) : 1;
}
int ILobbyHost::CheckExpiringContracts(CPane* screen) { return ::CheckExpiringContracts(screen); }
bool ILobbyHost::SquadPassesForMatch() { return QuickStartCheckSquad(0) == 1; }
bool ILobbyHost::WorldTourSquadPasses() { return QuickStartCheckWorldTourSquad() == 1; }
int ILobbyHost::CountQuickStartWarnings()
{
    SQuickStartWorld const& w = QuickStartWorld();
    if (!w.mainSquad)
        return 0;
    ZList<OBMMPlayer> squad;
    for (OBMMPlayer const& p : w.mainSquad())
        squad.AddTail(p);
    return CountRenewablePlayers(squad);
}
bool ILobbyHost::HasOwnTeamRecord()
{
    SQuickStartWorld const& w = QuickStartWorld();
    return w.team && w.team() != nullptr;
}
int ILobbyHost::RunQuickStartPopup(int mode) { return ::RunQuickStartPopup(mode); }
void ILobbyHost::ShowQuickStartPopup(int mode) { ::ShowQuickStartPopup(mode); }
bool ILobbyHost::CoopPenaltyCheck() { return true; }
bool ILobbyHost::SuperTournamentJoined() { return false; }
bool ILobbyHost::HomeAndAwayAllowed()
{
    CMyInfo const* me = CMyInfo::GetInstance();
    return (me->m_accountGrade == 5 || me->m_accountGrade == 6) && me->m_homeAwayPermission != 0;
}
std::uint32_t ILobbyHost::TeamPoints()
{
    auto league = League();
    return league ? league->GetTeamValue() : 0;
}
std::vector<std::u16string> ILobbyHost::AccountManagers()
{
    std::vector<std::u16string> names;
    for (auto const& slot : GetLoginSession().teams)
        names.emplace_back(slot.managerName);
    return names;
}
void ILobbyHost::SpecialTeamList(std::vector<std::uint32_t>& values, std::uint8_t& complete)
{
    values.clear();
    complete = 0;
    auto league = League();
    if (!league)
        return;
    ZArray<std::uint32_t> list;
    league->GetFeature34List(list, complete);
    for (int i = 0; i < list.GetCount(); ++i)
        values.push_back(list[i]);
}
int ILobbyHost::ServerKind() { return 0; }
int ILobbyHost::ChannelKind() { return CMyInfo::GetInstance()->m_channel.kind; }
int ILobbyHost::ESportsGrade() { return CMyInfo::GetInstance()->m_channel.eSportsGrade; }
int ILobbyHost::ChannelRoomFlag() { return CMyInfo::GetInstance()->m_channel.roomFlag; }

bool ILobbyHost::ShowMessage(std::u16string const& text, int kind) { return ShowMessageBox(text, kind); }
void ILobbyHost::ShowModelessMessage(std::u16string const& text) { ShowModelessMessageBox(text); }

void ILobbyHost::Send(CSendPacket const& packet)
{
    std::uint8_t const* p = packet.GetPayload();
    const std::uint32_t n = packet.GetLength();
    if (IClientConnection* c = GetClientConnection(); c && n >= 2)
        c->SendMessage(static_cast<WORD>(p[0] | p[1] << 8), p + 2, n - 2);
}

void ILobbyHost::SetReturnTarget(CPane* screen, int server, std::uint32_t token, int a, int b)
{
    CChannelMigration::GetInstance()->SetReturnTarget(screen, server, token, a, b);
}

bool MoveBackToPendingChannel(CPane* screen)
{
    SPendingChannelMove& move = PendingChannelMove();
    if (move.channel == -1)
        return false;
    CMyInfo* me = CMyInfo::GetInstance();
    if (static_cast<std::uint32_t>(move.channel) == me->m_channel.id) {
        move = {};
        return false;
    }
    LogInfo("[MoveBackToPendingChannel] back to channel %d", move.channel);
    LobbyHost().SetReturnTarget(screen, move.channel, me->m_user ? me->m_user->userId : 0, 1, 0);
    return true;
}

void ILobbyHost::OpenScreen(char const* what)
{
    LogInfo("[lobby] open %s", what);
    // A dialog registered under the name opens through its opener.
    SDialogRequest request;
    request.name = what;
    if (OpenRegisteredDialog(request))
        return;
    if (std::strcmp(what, "card screen") == 0)
        OpenCardScreen();
}

namespace {
CPane* (*g_userPanelCreator)() = nullptr;
} // namespace

void SetLobbyUserPanelCreator(CPane* (*creator)()) { g_userPanelCreator = creator; }
CPane* NewLobbyUserPanel() { return g_userPanelCreator ? g_userPanelCreator() : new CInrCtrl(); }
