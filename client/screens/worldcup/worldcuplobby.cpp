// The World Cup lobby and its panels, the status panels, the rewards
// dialog and the level-up and victory popups.
#include "client/screens/worldcup/worldcuplobby.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcupuser.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/rooms/teammgmtsave.h"
#include "client/screens/worldcup/worldcupbroadcast.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcuppve.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/panes/paneman.h"

#include <sstream>

namespace {

// Index i here is tab i: OnInitialUpdate writes title i into child kFirstTitle + i, and ShowTab
// shows that child together with view i + 1. Reordering the titles alone would put them over the
// wrong views.
constexpr char16_t const* kBroadCastTitles[] = {
    u"2010 남아프리카 공화국 월드컵 경기 일정", u"2010 남아프리카 공화국 월드컵 조별 경기 대진표",
    u"2010 남아프리카 공화국 월드컵 조별 경기 순위", u"2010 남아프리카 공화국 월드컵 본선 토너먼트 대진표"};
constexpr char16_t kMultiTitle[] = u"월드컵 멀티플레이";
constexpr char16_t kMultiText[] =
    u"월드컵에 참여한 세계 각국의\n국가 대표팀 중에 나의 팀을\n선택하여 다른 유저들과 가상의\n월드컵을 펼쳐보세요!";
constexpr char16_t kSingleTitle[] = u"월드컵 싱글플레이";
constexpr char16_t kSingleText[] =
    u"월드컵에 참여한 팀 중 하나를\n선택하여 조별 예선부터 월드컵\n본선까지 컴퓨터와 경기를 하게\n됩니다.";
constexpr char16_t kNewLeague[] = u"새로운 리그를 시작하세요.";
// The arguments are, in order, the flag image path, the round name and the team name.
constexpr char16_t kSingleStatus[] = u"<img>%s</img> 현재 %s (%s)";
constexpr char16_t kSeasonOver[] =
    u"더 이상<font color='blue'> 2010 월드컵 리그</font> 경기가 없습니다.\n새로운 리그를 시작하겠습니까?";
constexpr char16_t kSeasonLost[] =
    u"<font color='blue'>%s</font> 진출에<font color='red'> 실패</font> 하였습니다.\n새로운 리그를 시작하겠습니까?";
constexpr char16_t kPointsText[] = u"<font color = 'red'>%d</font> 점";
constexpr char16_t kTicketsText[] = u"(현재<font color = 'red'> %d</font> 장 보유)";
constexpr char16_t kStarsText[] = u"%g 개";
// Both arguments must be doubles, already halved: 5 half points and 3 items read as 2.5 and 1.5.
constexpr char16_t kStarsItemText[] = u"%g +<font color='red'>%g</font> 개";
constexpr char16_t kHome[] = u"홈";
constexpr char16_t kAway[] = u"어웨이";
constexpr char16_t kRewardsTitle[] = u"월드컵 레벨별 보상 아이템";
constexpr char16_t kRewardsText[] =
    u"월드컵 모드 내 게임을 즐길 때 마다 월드컵 경험치를 받을 수 있으며, 경험치를 받아 레벨이 올라갈 때 마다 다양한 보상이 "
    u"주어집니다. 받을 수 있는 경험치는 게임의 종류에 따라, 다르게 주어지며, 월드컵 레벨은 최대 10까지 올릴 수 있습니다.";
constexpr char16_t kLevelUp[] = u"월드컵 레벨이 올랐습니다!";
constexpr char16_t kMatchReward[] = u"월드컵모드 경기 보상을 받았습니다!\n<font color=black>월드컵모드 1경기를 진행하면 일정확률로 보상을 받습니다.</font>";
// Appended to the item's name: "Ball", with "Red" as its second name and a count of 3, reads "Ball
// (Red) X 3".
constexpr char16_t kMatchRewardCount[] = u" (%s) X %d";
constexpr char16_t kMatchRewardLine[] = u"아이템은 리그플레이에서 효과가 납니다.\n리그플레이를 즐겨보세요.";
constexpr char16_t kToCards[] = u"유니폼 카드 바로 가기";
constexpr char16_t kToTeam[] = u"팀 관리 바로 가기";
constexpr char16_t kToLeague[] = u"리그플레이 바로 가기";
constexpr char16_t kVictoryTitle[] = u"ORBA World Cup 2010";
constexpr char16_t kWon[] = u"우승 하였습니다!";
constexpr char16_t kOneReward[] = u"보상으로 %s %d개를\n획득하였습니다.";
constexpr char16_t kTwoRewards[] = u"보상으로 %s %d개, %s %d개를\n획득하였습니다.";
constexpr char16_t kPrelim[] = u"예선 토너먼트";
constexpr char16_t kFinal[] = u"결선 토너먼트";
constexpr char16_t kFinalResult[] = u"최종 성적 :<font color='red'> %s</font>";
constexpr char16_t kGoodbye[] = u"수고 많으셨습니다.\n다음에 우승을 목표로 다시 한번 도전해보세요!";
// Added to both top and bottom of a rectangle, so a moved child keeps its height.
constexpr int kMoveDown = 58;

std::u16string WlText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string WlRoundName(int r) { return WlText(CupRoundName(r)); }

// An id is the path of child indexes down from the pane that gets the event. Only a path of length
// 1 matches, so a nested button that happens to have the same index goes on to the base class, and
// so does a null id.
bool WlIsDirectChild(CPaneID* id, int index) { return id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == index; }

// The cast yields null for a missing child as well as for one of another class, and both are
// skipped without a word. Positions are whole percents, matching the range of 100 that
// PWorldCupPVPInfo::OnInitialUpdate sets.
void WlSetProgress(CPane* bar, int pos)
{
    if (auto* p = dynamic_cast<CPrgCtrl*>(bar))
        p->SetPos(pos, 500, 0);
}

// Null when the shop does not know the key. Callers either test the result or, as the level-up
// popup does, have Refusal rule that out first.
OBItemInfo const* WlFindProduct(std::int32_t key) { return CShop::GetInstance()->FindItemInfo(key); }

// The suffix picks the image variant: the reward rows and the victory icons pass "_s.tga", the
// level-up popup ".tga". An icon name of "ball" with "_s.tga" gives "item\ball_s.tga".
std::u16string WlItemIcon(OBItemInfo const& item, char16_t const* suffix)
{
    return u"item\\" + WlText(item.GetIconName()) + suffix;
}

// Resetting the game context also loses the pending entry's tournament kind. A caller that has to
// keep the entry reads the kind before this call and hands it to KeepPendingWorldCupEntry
// afterwards, as the lobby does.
void WlResetToMatchSettings()
{
    CGameContext* gc = CGameContext::GetInstance();
    gc->Reset();
    gc->SetMatchSettings(0, 0, 0, 0, 0, 2);
}

// Returned by reference so that SetSideSource can replace the one shared function. It is built on
// first use and stays empty until someone sets it, so readers must test it before calling.
std::function<std::optional<int>(int)>& WlSideSource()
{
    static std::function<std::optional<int>(int)> source;
    return source;
}

// The factory for the screen switch: null tells it that the pane could not be created. The local
// reference ends on return, so the pointer gives the caller no ownership and the pane lives on
// through the references held elsewhere after Create.
CPane* WlNewWorldCupLobby()
{
    ZRef<CWorldCupLobbyPane> pane = new CWorldCupLobbyPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CWorldCupLobbyPane] shown");
    return pane.get();
}

// The finder takes the first descendant of class T below the given root, so with several such
// panes open only the first is reachable by this name.
template <class T>
void WlRegisterFinder(char const* name)
{
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace

// ---- status panel

SWorldCupStatusTexts MakeWorldCupStatusTexts(std::int32_t points, std::int32_t exp, std::int32_t level, std::int32_t needed,
                                             std::int32_t ticketHundredths, int starPoints, std::int64_t starItems)
{
    // Works on its arguments alone, with no singleton or pane, so the same numbers give the same
    // texts.
    SWorldCupStatusTexts t;
    t.points = LobbyFormat(kPointsText, points);
    // Levels are stored from 0 and shown from 1: a stored 0 reads "1".
    t.level = LobbyFormat(u"%d", level + 1);
    // The test on needed also protects the division below, as a zero would otherwise be the
    // divisor.
    if (level >= kWorldCupTopLevel || needed <= 0) {
        t.expProgress = 100;
        t.exp = u"Max";
    } else {
        // Counts in tenths of a percent, cut off rather than rounded: 1999 of 2000 gives 999, so
        // the bar stands at 99 and the text reads 99.9%, not 100. The product is 64-bit because
        // exp * 1000 leaves the 32-bit range from about 2.1 million on.
        const std::int64_t p = static_cast<std::int64_t>(exp) * 1000 / needed;
        t.expProgress = static_cast<int>(p / 10);
        t.exp = LobbyFormat(u"%d.%d%%", static_cast<int>(p / 10), static_cast<int>(p % 10));
    }
    // Tickets arrive in hundredths: 250 means 2 whole tickets in the text and a bar at 50% towards
    // the next one.
    const int whole = ticketHundredths / 100, part = ticketHundredths % 100;
    t.tickets = LobbyFormat(kTicketsText, whole);
    t.ticketProgress = part;
    t.ticketPercent = LobbyFormat(u"%d%%", part);
    t.stars = LobbyFormat(kStarsText, starPoints * 0.5);
    // The longer text replaces the plain one only when items are owned, so nobody sees a "+0"
    // part.
    if (starItems > 0)
        t.stars = LobbyFormat(kStarsItemText, starPoints * 0.5, static_cast<double>(starItems) * 0.5);
    return t;
}

int PWorldCupPVPInfo::OnInitialUpdate()
{
    // The bars need a range of 100 because MakeWorldCupStatusTexts gives progress as whole
    // percents.
    for (int bar : {int(kExpBar), int(kTicketBar)})
        if (auto* p = dynamic_cast<CPrgCtrl*>(GetChildByIndex(bar))) {
            p->SetPos(0, 500, 0);
            p->SetRange(100);
        }
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

// The panel keeps no copy of the numbers: each update reads the user data and the lobby host
// again. Code that changes them has to cause an update for the panel to follow.
void PWorldCupPVPInfo::OnUpdate()
{
    CWorldCupUserManager user;
    const SWorldCupStatusTexts t =
        MakeWorldCupStatusTexts(user.Points(), user.Exp(), user.Level(), user.GetExpForNextLevel(), user.TicketHundredths(),
                                LobbyHost().StarPointsHalf(), LobbyHost().OwnedItemCount(kWorldCupStarPointItem));
    SetPaneText(GetChildByIndex(kPoints), t.points);
    SetPaneText(GetChildByIndex(kLevel), t.level);
    WlSetProgress(GetChildByIndex(kExpBar), t.expProgress);
    SetPaneText(GetChildByIndex(kExpText), t.exp);
    SetPaneText(GetChildByIndex(kTickets), t.tickets);
    WlSetProgress(GetChildByIndex(kTicketBar), t.ticketProgress);
    SetPaneText(GetChildByIndex(kTicketText), t.ticketPercent);
    SetPaneText(GetChildByIndex(kStars), t.stars);
    CInrCtrl::OnUpdate();
}

int PWorldCupPVPInfo::OnPacket(int type, CInPacket& packet)
{
    if (const int r = CInrCtrl::OnPacket(type, packet))
        return r;
    packet.SetReadPos(0);
    // The payload is not read here; these messages only serve as a signal that the figures may
    // have changed. The panel then shows whatever the user manager and the lobby host return at
    // that moment.
    if (type == 170 || type == kWorldCupDataMessage || type == 209) {
        UpdateAll();
        LogInfo("[PWorldCupPVPInfo] refreshed on %d", type);
    }
    // A refresh still reports the packet as not handled, so the caller can pass it on.
    return 0;
}

int PWorldCupPVPInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!WlIsDirectChild(id, kRewards))
        return CInrCtrl::OnChildBtnClicked(id, param);
    OpenWorldCupRewardsDialog();
    return 1;
}

// The source is shared by all instances of the panel and is asked again in each OnUpdate. Setting
// an empty function brings the default sides back.
void PWorldCupPVPGameinfo::SetSideSource(std::function<std::optional<int>(int)> source) { WlSideSource() = std::move(source); }

PWorldCupPVPGameinfo::PWorldCupPVPGameinfo()
{
    // These creators make the two children real combo boxes; OnUpdate casts to CComboCtrl and
    // skips a child of any other class.
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kSecondSide});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kFirstSide});
}

void PWorldCupPVPGameinfo::OnUpdate()
{
    // Falls back to the given default both when no source is set and when the source has no answer
    // for this side.
    auto side = [](int s, int missing) {
        const std::optional<int> v = WlSideSource() ? WlSideSource()(s) : std::nullopt;
        return v ? *v : missing;
    };
    for (int c : {int(kSecondSide), int(kFirstSide)}) {
        auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(c));
        if (!combo)
            continue;
        // The lists are filled again on every update, so without this reset the two entries would
        // pile up.
        combo->ResetContent();
        combo->AddItem(LobbyText(kHome), 0, 0, 0, {});
        combo->AddItem(LobbyText(kAway), 1, 0, 0, {});
        // The item data is 0 for home and 1 for away. With no source the first combo therefore
        // selects home and the second away.
        combo->SelectByData(c == kFirstSide ? side(0, 0) : side(1, 1), 0);
        // The second side is for display only; just the first combo is left open to the user.
        if (c == kSecondSide)
            combo->Enable(0);
    }
    CInrCtrl::OnUpdate();
}

// ---- lobby panels

PWorldCupLobbyBroadCast::PWorldCupLobbyBroadCast()
{
    // ShowTab reaches the views by position, as children 1 to 4 in tab order, so these indexes
    // have to stay in step with the tabs and the titles.
    RegisterChildCreator(&NewPane<PWorldCupBroadCastSchedule>, SStaticID {kSchedule});
    RegisterChildCreator(&NewPane<PWorldCupBroadCastGroupInfo>, SStaticID {kGroupInfo});
    RegisterChildCreator(&NewPane<PWorldCupBroadCastGroupRank>, SStaticID {kGroupRank});
    RegisterChildCreator(&NewPane<PWorldCupTournamentInfo>, SStaticID {kBracket});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

int PWorldCupLobbyBroadCast::OnInitialUpdate()
{
    for (int i = 0; i < 4; ++i)
        SetPaneText(GetChildByIndex(kFirstTitle + i), LobbyText(kBroadCastTitles[i]));
    return CInrCtrl::OnInitialUpdate();
}

// The index counts from 0. Views and titles are switched in one pass, which hides the previous tab
// without having to remember it. An index above 3 matches nothing and leaves all four views and
// titles hidden.
void PWorldCupLobbyBroadCast::ShowTab(int index)
{
    for (int i = 0; i < 4; ++i) {
        if (CPane* view = GetChildByIndex(i + 1))
            view->Show(i == index ? 1 : 0, 0);
        if (CPane* title = GetChildByIndex(kFirstTitle + i))
            title->Show(i == index ? 1 : 0, 0);
    }
    LogInfo("[CWorldCupLobbyPane] tab %d shown", index);
}

// Fills the views from the top down and stops at the first missing one: without the schedule, for
// instance, the groups, ranks and bracket are not filled either. The lobby calls this after the
// schedule reply has been stored.
void PWorldCupLobbyBroadCast::Refresh()
{
    auto* schedule = GetChild<PWorldCupBroadCastSchedule>(kSchedule);
    if (!schedule)
        return;
    // The list of days is built before a day is shown from it.
    schedule->BuildDays();
    schedule->ShowDay();
    auto* groups = GetChild<PWorldCupBroadCastGroupInfo>(kGroupInfo);
    if (!groups)
        return;
    // A refresh puts the group view, and the rank view below, on group 0, whichever group was
    // showing before.
    groups->ShowGroup(0);
    auto* ranks = GetChild<PWorldCupBroadCastGroupRank>(kGroupRank);
    if (!ranks)
        return;
    ranks->ShowGroup(0);
    if (auto* bracket = GetChild<PWorldCupTournamentInfo>(kBracket))
        bracket->Fill();
}

int PWorldCupLobbySingle::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(1), LobbyText(kSingleTitle));
    SetPaneText(GetChildByIndex(2), LobbyText(kSingleText));
    CWorldCupTeamData* pve = CWorldCupTeamData::GetInstance();
    CWorldCupRewardInfo::SStatus const& s = CWorldCupRewardInfo::GetInstance()->m_status;
    // The same two conditions make the button ask about a new season, so the text and the button
    // agree. Change them together.
    if (pve->IsWorldCupPveKnockoutStarted() || pve->HasNoWorldCupPveMatch()) {
        SetPaneText(GetChildByIndex(kStatus), LobbyText(kNewLeague));
    } else {
        COBPermanentData const* data = COBPermanentData::Published();
        // While the permanent data is not published, or has no team under this id, the status
        // child keeps the text it had.
        if (OBTeam const* team = data ? data->FindTeam(s.pveTeam) : nullptr) {
            ZXStringW flag;
            GetWorldCupFlagPath(flag, 0, pve->GetWorldCupTeamCountry(s.pveTeam));
            SetPaneText(GetChildByIndex(kStatus), LobbyFormat(kSingleStatus, WlText(flag).c_str(), WlRoundName(s.pveRound).c_str(),
                                                              WlText(team->name).c_str()));
        }
    }
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupLobbySingle::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!WlIsDirectChild(id, kButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    CWorldCupTeamData* pve = CWorldCupTeamData::GetInstance();
    CWorldCupRewardInfo::SStatus const& s = CWorldCupRewardInfo::GetInstance()->m_status;
    // A yes only sends the request; the move to team selection waits for the reply in OnPacket. A
    // no leads into the running league's lobby instead.
    auto askNewSeason = [this](std::u16string const& question) {
        if (LobbyHost().ShowMessage(question, 3)) {
            CSendPacket p(kWorldCupNewSeasonRequest);
            SendPacket(p, kWorldCupNewSeasonReply, kWorldCupReplyTimeoutMs);
            LogInfo("[PWorldCupLobbySingle] new season asked (167)");
        } else {
            SwitchToMainScreen(EMainScreen::WorldCupPvELobby);
        }
    };
    // The order matters. Without a team there is no season to ask about, so that case comes first.
    // When the knockout has started and no match is left, the season-over question wins over the
    // lost-round one, because its test comes earlier.
    if (s.pveTeam == 0)
        SwitchToWorldCupPvETeamSelect();
    else if (pve->IsWorldCupPveKnockoutStarted())
        askNewSeason(LobbyText(kSeasonOver));
    else if (!pve->HasNoWorldCupPveMatch())
        SwitchToMainScreen(EMainScreen::WorldCupPvELobby);
    else
        askNewSeason(LobbyFormat(kSeasonLost, WlRoundName(s.pveRound).c_str()));
    return 1;
}

int PWorldCupLobbySingle::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet even when it does not handle it, so the position is
    // kept and restored before the packet is looked at here.
    const std::uint32_t start = packet.GetReadPos();
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type == kWorldCupNewSeasonReply) {
        // The new season is applied before the switch, so the team selection opens on the new
        // state and not on the old league.
        ApplyWorldCupPveNewSeason(packet);
        LogInfo("[PWorldCupLobbySingle] new season (208)");
        SwitchToWorldCupPvETeamSelect();
    }
    return 0;
}

int PWorldCupLobbyMulti::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(1), LobbyText(kMultiTitle));
    SetPaneText(GetChildByIndex(2), LobbyText(kMultiText));
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupLobbyMulti::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!WlIsDirectChild(id, 4))
        return CInrCtrl::OnChildBtnClicked(id, param);
    SwitchToWorldCupPVPLobby();
    return 1;
}

// ---- the lobby

// The main bar shows its move button (style 1), the way out of the lobby,
// and no action button: the lobby has no action of its own.
CWorldCupLobbyPane::CWorldCupLobbyPane()
    : CPartedPane(kWorldCupLobbyLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR, 0, 1)
{
    RegisterChildCreator(&NewPane<PWorldCupLobbyBroadCast>, SStaticID {kBroadCast});
    RegisterChildCreator(&NewPane<PWorldCupLobbySingle>, SStaticID {kSingle});
    RegisterChildCreator(&NewPane<PWorldCupLobbyMulti>, SStaticID {kMulti});
    RegisterChildCreator(&NewPane<PWorldCupPVPInfo>, SStaticID {kStatus});
}

int CWorldCupLobbyPane::OnInitialUpdate()
{
    // Both requests only start the exchange. The answers come in through OnPacket, so the panels
    // come up before the schedules have arrived and are filled by Refresh.
    CSendPacket schedules(kWorldCupLobbyRequest);
    SendPacket(schedules, kWorldCupLobbyReply, kWorldCupReplyTimeoutMs);
    CSendPacket ranking(kWorldCupRankingRequest);
    SendPacket(ranking, kWorldCupRankingReply, kWorldCupReplyTimeoutMs);
    CGameContext* gc = CGameContext::GetInstance();
    // Read before the reset below, which clears it; KeepPendingWorldCupEntry then gets this saved
    // value. Reading it after the reset would lose a pending entry.
    const std::int32_t kind = gc->pvpTournamentKind;
    if (kind == 1 || kind == 2)
        CWorldCupRewardInfo::GetInstance();
    WlResetToMatchSettings();
    KeepPendingWorldCupEntry(kind);
    // Stays set across the mode's other screens; within this lobby OnAppEvent2049 is what clears
    // it.
    WorldCupModeFlags().inWorldCupMode = true;
    UpdateAll();
    LogInfo("[CWorldCupLobbyPane] requests sent (164, 165)");
    return CPartedPane::OnInitialUpdate();
}

int CWorldCupLobbyPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type == kWorldCupLobbyReply) {
        // The schedules go into the shared CWorldCupInfo first and the panels are rebuilt second;
        // the other way round they would show the earlier data.
        ReadWorldCupLobby(packet, *CWorldCupInfo::GetInstance());
        LogInfo("[CWorldCupLobbyPane] schedules read (200)");
        if (auto* b = GetChild<PWorldCupLobbyBroadCast>(kBroadCast))
            b->Refresh();
    } else if (type == kWorldCupRankingReply) {
        // The ranking is only stored; no panel of the lobby is redrawn for it.
        ReadWorldCupUserRanks(packet, *CWorldCupInfo::GetInstance());
        LogInfo("[CWorldCupLobbyPane] ranking read (202): %d users",
                static_cast<int>(CWorldCupInfo::GetInstance()->m_userRanks.GetCount()));
    }
    return 0;
}

int CWorldCupLobbyPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // The tabs sit two levels down, so the path must be exactly broadcast panel, then tab control.
    // Selections from elsewhere, such as the combos in other panels, go to the base class.
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kBroadCast ||
        CPaneID::GetIndex(id, 1) != PWorldCupLobbyBroadCast::kTabs)
        return CPartedPane::OnChildSelChanged(id, param);
    // Only the low byte is taken as the tab index: a param of 0x0102 shows tab 2.
    if (auto* b = GetChild<PWorldCupLobbyBroadCast>(kBroadCast))
        b->ShowTab(static_cast<int>(param & 0xFF));
    return 1;
}

int CWorldCupLobbyPane::OnAppEvent2049(std::uint32_t)
{
    // The mode flag is still set while the switch runs and is cleared only afterwards. The lines
    // after the switch use no member of this pane, which the switch may already have released.
    SwitchToMultiPlayPane();
    WorldCupModeFlags().inWorldCupMode = false;
    LogInfo("[CWorldCupLobbyPane] left for the multi-play lobby");
    return 1;
}

// ---- rewards dialog

int PWorldCupRewardsItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for this row itself; anything else is meant for a child further
    // down.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The param carries a CTRLDATA pointer, so it has to be turned back into that type first. The
    // dynamic_cast then gives null for a null param or for a record of another kind.
    auto* r = dynamic_cast<SWorldCupRewardRecord*>(reinterpret_cast<CTRLDATA*>(param));
    // A reward with any of these three fields at zero counts as empty, and the row keeps its
    // previous content.
    if (r && r->reward.itemCode != 0 && r->reward.secondItemCode != 0 && r->reward.index != 0)
        if (OBItemInfo const* item = WlFindProduct(r->reward.itemCode)) {
            if (CPane* icon = GetChildByIndex(0))
                icon->SetBkImage(WlItemIcon(*item, u"_s.tga"), 0, 0);
            SetPaneText(GetChildByIndex(1),
                        LobbyFormat(u"%s %s", WlText(item->GetName()).c_str(), WlText(item->GetIconName2()).c_str()));
            LogInfo("[PWorldCupRewardsItem] level %d: item %d shown", static_cast<int>(r->reward.index),
                    static_cast<int>(r->reward.itemCode));
        }
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldCupRewardsList::PWorldCupRewardsList()
{
    // Rows 0 to 8 stand for levels 1 to 9, the range that Refusal accepts for a level reward.
    for (int r = 0; r < 9; ++r)
        RegisterChildCreator(&NewPane<PWorldCupRewardsItem>, SStaticID {r});
}

CWorldCupRewardsDlg::CWorldCupRewardsDlg() : Base(kWorldCupRewardsLayout, 2)
{
    RegisterChildCreator(&NewPane<PWorldCupRewardsList>, SStaticID {kList});
}

int CWorldCupRewardsDlg::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kTitle), LobbyText(kRewardsTitle));
    SetPaneText(GetChildByIndex(kExplain), LobbyText(kRewardsText));
    if (auto* list = GetChild<PWorldCupRewardsList>(kList)) {
        // Clearing first keeps a repeated update from listing the rewards twice.
        list->Items().RemoveAll();
        CWorldCupUserManager user;
        // Rewards are asked for by level, which starts at 1, while list rows start at 0: the first
        // row gets the reward of level 1. The number of rows in the list decides how many levels
        // are shown.
        for (int i = 1; i <= list->Rows(); ++i) {
            ZRef<SWorldCupRewardRecord> r = new SWorldCupRewardRecord();
            r->reward = user.GetLevelReward(i);
            list->Items().Add(r);
        }
        // The rows get their records only here, so this has to follow the last Add.
        list->RefreshItems(1);
    }
    return Base::OnInitialUpdate();
}

int CWorldCupRewardsDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WlIsDirectChild(id, kOk)) {
        Close();
        LogInfo("[CWorldCupRewardsDlg] closed");
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Null has two meanings: the dialog is already open and focused, or its layout did not load. Only
// the second is logged as an error.
CWorldCupRewardsDlg* OpenWorldCupRewardsDialog()
{
    CPaneMan* pm = CPaneMan::Published();
    // A second click on the rewards button must not stack another dialog. The test looks at the
    // focused pane, which is why the new dialog is given the focus once it is created.
    if (pm && dynamic_cast<CWorldCupRewardsDlg*>(pm->GetFocus()))
        return nullptr;
    ZRef<CWorldCupRewardsDlg> d = new CWorldCupRewardsDlg();
    if (!d->Create()) {
        LogError("[CWorldCupRewardsDlg] the layout did not load");
        return nullptr;
    }
    if (pm)
        pm->SetFocusPane(d.get());
    LogInfo("[CWorldCupRewardsDlg] shown");
    return d.get();
}

// ---- level-up and match reward popup

CWorldCupLvUpRewardDlg::CWorldCupLvUpRewardDlg(std::uint32_t kind, std::uint32_t value)
    : Base(kWorldCupLvUpLayout, 2), m_kind(kind), m_value(value)
{
}

namespace {
// Finds the row whose first value is the item key; with duplicate rows the first one wins. The
// pointer leads into the published permanent data, so the caller does not own it.
OBWorldCupMatchReward const* WlMatchRewardRow(std::uint32_t item)
{
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return nullptr;
    for (OBWorldCupMatchReward const& row : data->m_worldCupMatchRewards)
        if (row.values[0] == static_cast<std::int32_t>(item))
            return &row;
    return nullptr;
}
} // namespace

// An empty string means the popup can be shown; any other text is the reason for the log.
// OnInitialUpdate uses the shop item and the reward row without null tests, so each lookup it
// makes has to be checked here too.
std::string CWorldCupLvUpRewardDlg::Refusal(std::uint32_t kind, std::uint32_t value)
{
    if (kind == 0) {
        // The value is unsigned, so a -1 from a dialog request arrives as 4294967295 and is
        // refused by the upper limit.
        if (value < 1 || value > static_cast<std::uint32_t>(kWorldCupTopLevel))
            return "level " + std::to_string(value) + " is outside 1-9";
        const SWorldCupRewardData r = CWorldCupUserManager().GetLevelReward(static_cast<int>(value));
        if (!WlFindProduct(r.itemCode))
            return "the shop has no item " + std::to_string(r.itemCode);
        return {};
    }
    if (kind == 1) {
        if (!WlFindProduct(static_cast<std::int32_t>(value)))
            return "the shop has no item " + std::to_string(value);
        if (!WlMatchRewardRow(value))
            return "no match reward row for item " + std::to_string(value);
        return {};
    }
    return "kind " + std::to_string(kind) + " is unknown";
}

// The caption has to name the place the button really opens, so these levels must match the
// branches in OnChildBtnClicked: 2, 3 and 9 go to the cards, 5 to the team, and the rest to league
// play.
std::u16string CWorldCupLvUpRewardDlg::ShortcutCaption(std::uint32_t kind, std::uint32_t value)
{
    if (kind == 0 && (value == 2 || value == 3 || value == 9))
        return LobbyText(kToCards);
    if (kind == 0 && value == 5)
        return LobbyText(kToTeam);
    return LobbyText(kToLeague);
}

int CWorldCupLvUpRewardDlg::OnInitialUpdate()
{
    // ShowWorldCupLvUpReward has asked this already, but a dialog created directly has not been
    // checked. Returning before any child is touched keeps the lookups below from giving null.
    if (!Refusal(m_kind, m_value).empty())
        return 0;
    if (m_kind == 0) {
        const SWorldCupRewardData r = CWorldCupUserManager().GetLevelReward(static_cast<int>(m_value));
        OBItemInfo const* item = WlFindProduct(r.itemCode);
        if (CPane* icon = GetChildByIndex(kIcon))
            icon->SetBkImage(WlItemIcon(*item, u".tga"), 0, 0);
        SetPaneText(GetChildByIndex(kItem), WlText(item->GetName()));
        SetPaneText(GetChildByIndex(kLine1), WlText(r.description));
        SetPaneText(GetChildByIndex(kLine2), WlText(r.usage));
        SetPaneText(GetChildByIndex(kHeadline), LobbyText(kLevelUp));
    } else {
        OBItemInfo const* item = WlFindProduct(static_cast<std::int32_t>(m_value));
        // Both pointers are non-null for kind 1, as Refusal has just found the same item and the
        // same row. The row's second value is the count shown after the item's name.
        OBWorldCupMatchReward const* row = WlMatchRewardRow(m_value);
        if (CPane* icon = GetChildByIndex(kIcon))
            icon->SetBkImage(WlItemIcon(*item, u".tga"), 0, 0);
        SetPaneText(GetChildByIndex(kItem),
                    WlText(item->GetName()) + LobbyFormat(kMatchRewardCount, WlText(item->GetIconName2()).c_str(), row->values[1]));
        SetPaneText(GetChildByIndex(kLine1), WlText(row->text));
        SetPaneText(GetChildByIndex(kLine2), LobbyText(kMatchRewardLine));
        SetPaneText(GetChildByIndex(kHeadline), LobbyText(kMatchReward));
    }
    SetPaneText(GetChildByIndex(kShortcut), ShortcutCaption(m_kind, m_value));
    return Base::OnInitialUpdate();
}

int CWorldCupLvUpRewardDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Closing lets the root drop the dialog; the shortcut reads its kind
    // and value after that.
    ZRef<CPane> keep(this);
    if (WlIsDirectChild(id, kShortcut)) {
        // The dialog closes before the next screen opens, whichever branch follows.
        Close();
        if (m_kind == 0 && (m_value == 2 || m_value == 3 || m_value == 9)) {
            OpenCardScreen();
        } else if (m_kind == 0 && m_value == 5) {
            // The reset comes before BuildLocalUser, so that it cannot clear the room record that
            // call fills in.
            WlResetToMatchSettings();
            // The squad screen reads the own team from the room record.
            CGameContext::GetInstance()->BuildLocalUser(true, OwnLocalTeamData());
            OpenTeamMgmtSaveScreen();
        } else if (m_kind <= 1) {
            SwitchToMainScreen(EMainScreen::LeaguePlay);
        }
        LogInfo("[CWorldCupLvUpRewardDlg] shortcut of kind %u, value %u", m_kind, m_value);
        return 1;
    }
    if (WlIsDirectChild(id, kClose)) {
        Close();
        LogInfo("[CWorldCupLvUpRewardDlg] closed");
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CWorldCupLvUpRewardDlg* ShowWorldCupLvUpReward(std::uint32_t kind, std::uint32_t value)
{
    // Checked before anything is created, so a refused request leaves no half-built dialog behind.
    // It is logged as information, while a layout that fails to load is an error.
    const std::string why = CWorldCupLvUpRewardDlg::Refusal(kind, value);
    if (!why.empty()) {
        LogInfo("[CWorldCupLvUpRewardDlg] not shown: %s", why.c_str());
        return nullptr;
    }
    ZRef<CWorldCupLvUpRewardDlg> d = new CWorldCupLvUpRewardDlg(kind, value);
    if (!d->Create()) {
        LogError("[CWorldCupLvUpRewardDlg] the layout did not load");
        return nullptr;
    }
    LogInfo("[CWorldCupLvUpRewardDlg] shown: kind %u, value %u", kind, value);
    return d.get();
}

// ---- victory dialog

CWorldCupVictoryDlg::CWorldCupVictoryDlg(int kind, int stage, bool won,
                                         std::vector<std::pair<std::uint32_t, std::uint32_t>> rewards)
    : Base(kWorldCupVictoryLayout, 2), m_kind(kind), m_stage(stage), m_won(won), m_rewards(std::move(rewards))
{
}

int CWorldCupVictoryDlg::OnInitialUpdate()
{
    // The icons all start hidden, and showIcon brings back just those in use: a lone reward takes
    // kIcon3, a pair takes kIcon1 and kIcon2, and a loss shows none.
    for (int i : {int(kIcon1), int(kIcon2), int(kIcon3)})
        if (CPane* p = GetChildByIndex(i))
            p->Show(0, 0);
    // A missing child is skipped. A child from 100 to 120 ends up at 158 to 178.
    auto moveDown = [this](int child) {
        if (CPane* p = GetChildByIndex(child)) {
            const PANERECT r = p->GetRect();
            p->SetRect(0, r.left, r.top + kMoveDown, r.right, r.bottom + kMoveDown);
        }
    };
    // Shows the icon and returns the name for the reward text. When the shop does not know the
    // product, the child is still shown with the image it has, and the name is empty.
    auto showIcon = [this](int child, std::uint32_t product) -> std::u16string {
        OBItemInfo const* item = WlFindProduct(static_cast<std::int32_t>(product));
        if (CPane* p = GetChildByIndex(child)) {
            if (item)
                p->SetBkImage(WlItemIcon(*item, u"_s.tga"), 0, 0);
            p->Show(1, 0);
        }
        return item ? WlText(item->GetName()) : std::u16string();
    };
    if (m_won) {
        SetPaneText(GetChildByIndex(kTitle), kVictoryTitle);
        SetPaneText(GetChildByIndex(kResult), LobbyText(kWon));
        if (CPane* bg = GetChildByIndex(kBackground))
            bg->SetBkImage(u"worldcup\\common\\wc_winner_popup.tga", 0, 0);
        if (auto* f = dynamic_cast<CFontCtrl*>(GetChildByIndex(kReward)))
            f->SetFontSize(12, 1);
        // Only one or two rewards have a text. With none, or with more than two, the reward line
        // keeps the layout's content and the icons stay hidden.
        if (m_rewards.size() == 1) {
            const std::u16string name = showIcon(kIcon3, m_rewards[0].first);
            SetPaneText(GetChildByIndex(kReward), LobbyFormat(kOneReward, name.c_str(), m_rewards[0].second));
        } else if (m_rewards.size() == 2) {
            const std::u16string a = showIcon(kIcon1, m_rewards[0].first);
            const std::u16string b = showIcon(kIcon2, m_rewards[1].first);
            SetPaneText(GetChildByIndex(kReward),
                        LobbyFormat(kTwoRewards, a.c_str(), m_rewards[0].second, b.c_str(), m_rewards[1].second));
        }
    } else {
        if (auto* f = dynamic_cast<CFontCtrl*>(GetChildByIndex(kResult)))
            f->SetFontSize(18, 1);
        CPane* bg = GetChildByIndex(kBackground);
        if (m_kind == 2) {
            if (bg)
                bg->SetBkImage(u"worldcup\\common\\wc_result_popup1.tga", 0, 0);
            SetPaneText(GetChildByIndex(kTitle), kVictoryTitle);
        } else if (m_kind == 1 || m_kind == 0) {
            if (bg)
                bg->SetBkImage(u"worldcup\\common\\wc_result_popup.tga", 0, 0);
            SetPaneText(GetChildByIndex(kTitle), LobbyText(m_kind == 1 ? kPrelim : kFinal));
            // For these two kinds the result names the round after the given stage: a stage of 3
            // is shown as CupRoundName(4). For kind 2 the stage is used as it is. The member
            // itself changes, so the step has to run once, ahead of the text below.
            ++m_stage;
        }
        SetPaneText(GetChildByIndex(kResult), LobbyFormat(kFinalResult, WlRoundName(m_stage).c_str()));
        moveDown(kTitle);
        moveDown(kResult);
        SetPaneText(GetChildByIndex(kReward), LobbyText(kGoodbye));
    }
    return Base::OnInitialUpdate();
}

int CWorldCupVictoryDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WlIsDirectChild(id, kOk)) {
        Close();
        LogInfo("[CWorldCupVictoryDlg] closed");
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CWorldCupVictoryDlg* ShowWorldCupVictory(int kind, int stage, bool won,
                                         std::vector<std::pair<std::uint32_t, std::uint32_t>> rewards)
{
    // Taken now because the vector is moved into the dialog on the next line, after which its size
    // no longer tells the number of rewards.
    const std::size_t count = rewards.size();
    ZRef<CWorldCupVictoryDlg> d = new CWorldCupVictoryDlg(kind, stage, won, std::move(rewards));
    if (!d->Create()) {
        LogError("[CWorldCupVictoryDlg] the layout did not load");
        return nullptr;
    }
    LogInfo("[CWorldCupVictoryDlg] shown: kind %d, stage %d, won %d, %d rewards", kind, stage, won ? 1 : 0,
            static_cast<int>(count));
    return d.get();
}

// Connects these screens to the rest of the client: the lobby as a main screen, the two popups as
// openers by class name, and the finders by short name. Until it has run, a request by those names
// finds nothing from here.
void RegisterWorldCupScreens()
{
    RegisterMainScreenSwitch(EMainScreen::WorldCupLobby, &IsPaneOfClass<CWorldCupLobbyPane>, &WlNewWorldCupLobby);
    RegisterWorldCupInvite();
    // The values are kind and value, in that order; a request with fewer than two is dropped.
    // Further checking is left to Refusal.
    RegisterWorldCupOpener("CWorldCupLvUpRewardDlg", [](SDialogRequest const& r) {
        if (r.values.size() >= 2)
            ShowWorldCupLvUpReward(static_cast<std::uint32_t>(r.values[0]), static_cast<std::uint32_t>(r.values[1]));
    });
    // Kind, stage, won, then (product, count) pairs.
    RegisterWorldCupOpener("CWorldCupVictoryDlg", [](SDialogRequest const& r) {
        if (r.values.size() < 3)
            return;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> rewards;
        // The pairs start behind the three fixed values, and the bound on i + 1 drops a last
        // product that has no count. The values 2, 4, 1, 501, 3, 502 thus give one reward: product
        // 501, three times.
        for (std::size_t i = 3; i + 1 < r.values.size(); i += 2)
            rewards.emplace_back(static_cast<std::uint32_t>(r.values[i]), static_cast<std::uint32_t>(r.values[i + 1]));
        ShowWorldCupVictory(static_cast<int>(r.values[0]), static_cast<int>(r.values[1]), r.values[2] != 0,
                            std::move(rewards));
    });
    WlRegisterFinder<CWorldCupLobbyPane>("worldcup");
    WlRegisterFinder<CWorldCupRewardsDlg>("wcrewards");
    WlRegisterFinder<CWorldCupLvUpRewardDlg>("wclvup");
    WlRegisterFinder<CWorldCupVictoryDlg>("wcvictory");
    WlRegisterFinder<CWorldCupPVPInviteDlg>("wcinvite");
}
