// The player exchange screen and its host's defaults.
#include "client/screens/trade/playerexchange.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/squad/pexplayerinfo.h"
#include "client/screens/team/parts/playerinfodetail.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/rules/card.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/team/formationmain.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <set>

namespace {

IPlayerExchangeHost g_defaultHost;
// Never null: it starts at the default host, and SetPlayerExchangeHost puts the default back when
// given null, so PlayerExchangeHost() can dereference it unchecked. The pointer is borrowed, so a
// host set here has to outlive its use by the screen.
IPlayerExchangeHost* g_host = &g_defaultHost;

constexpr char16_t kLoanWarning[] =
    u"팀에 임대 선수가 있습니다.\n임대 선수를 새 팀으로 이동하지 않을 경우\n해당 선수는 카드로 돌아갑니다";
constexpr char16_t kStoredWarning[] =
    u"<font color='red'>주의 안내</font>\n팀에  <font color='blue'>보관 선수나 훈련중인 선수</font>가 있습니다.\n팀 "
    u"이동 시 보관된 선수를 이동시키지 않은 경우\n해당 선수는 사라지게 됩니다.";
constexpr char16_t kMoveGuide[] =
    u"<font color = 'red'>감독 레벨에 따라 최대 3명의 선수를 데리고 이동할 수 있으며,</font> <font color = 'green'> 이적 "
    u"선수 확장 카드</font><font color = 'red'> 아이템을 통해 이적할 선수를 확장할 수 있습니다.</font>\n\n왼쪽의 기존 팀 "
    u"선수 중 한 선수를 오른쪽의 이적할 새 팀의 한 선수와 맞바꾸어 이동시킬 수 있습니다. 단, 같은 포지션의 선수끼리만 교체가 "
    u"가능하며<font color = 'green'> 포지션 제한 해제 카드</font>를 사용하면 다른 포지션의 선수와도 교체를 할 수 "
    u"있습니다.\n\n선수 교체를 모두 완료하신 후 선택완료 버튼을 누르면 최종적으로 새 팀의 선수구성이 완료됩니다. 원래대로 "
    u"버튼을 누르시면 선수 교체 이전 상태로 돌아갑니다.";
constexpr char16_t kDreamGuide[] =
    u"1. 오른쪽에서  <font color=green>원하는 리그와 팀</font>을 선택하세요.\n2. 오른쪽에서  <font color=green>영입할 "
    u"선수를 클릭</font>하고 가운데 내 팀 중에  <font color=green>바꿀 선수</font>를 클릭하세요.\n3.  <font "
    u"color=green>화살표 버튼</font>을 누르면 두 선수가 바뀝니다.\n4.  <font color=green>좋아하는 선수</font>들로  "
    u"<font color=green>내 팀</font>을 모두 채웠으면 오른쪽 아래의 확인 버튼을 누르세요.";
constexpr char16_t kSearchHint[] = u"찾는 선수가 속해있는\n리그와 팀을 선택하시거나,\n선수 이름으로 검색해주세요.";
constexpr char16_t kRevertQuestion[] = u"처음 상태로 되돌리시겠습니까?";
constexpr char16_t kDreamQuestion[] =
    u"현재 화면 중앙 목록에 있는 선수들로 팀 구성을 확정합니다.\n한 번 사용하면 취소할 수 없습니다.\n아이템을 "
    u"사용하시겠습니까?";
constexpr char16_t kMoveQuestion[] =
    u"<font color = 'red'>변경할 팀으로 이동하지 않은 이전 팀 선수들은 모두\n사라집니다.</font> 이대로 팀을 "
    u"확정하시겠습니까?";
// The format takes a name, a count, a name and a count, in that order. ConfirmTeamMove passes the
// special card first and the transfer extension card second, so a reworded text must keep the two
// pairs in this order.
constexpr char16_t kMoveTwoCards[] =
    u"<font color = 'red'>변경할 팀으로 이동하지 않은 이전 팀 선수들은 모두 사라집니다.</font> 이대로 팀을 확정하면 "
    u"<font color='blue'>%s</font> (%d개),\n <font color='blue'>%s</font>(%d개) 아이템이 사용됩니다.\n사용하시겠습니까?";
constexpr char16_t kMoveOneCard[] =
    u"<font color = 'red'>변경할 팀으로 이동하지 않은 이전 팀 선수들은 모두 사라집니다.</font> 이대로 팀을 확정하면 "
    u"<font color='blue'>%s</font> 아이템이 %d개 사용됩니다.\n사용하시겠습니까?";
constexpr char16_t kLeaguePrompt[] = u"리그를 선택해주세요";
constexpr char16_t kRecommendedEntry[] = u"<font color=red>추천 팀</font>";
constexpr char16_t kTeamPrompt[] = u"팀을 선택해주세요";
constexpr char16_t kPopularEntry[] = u"<font color=red>인기 선수</font>";
constexpr char16_t kDreamBackground[] = u"teamselect\\player_bg_1.tga";
constexpr char16_t kMoveBackground[] = u"teamselect\\besteleven_bg_1.tga";
// Leagues the combo never offers.
constexpr std::int32_t kHiddenLeagues[] = {2080, 2028};

// Takes null so that callers can pass a lookup's result straight in: a child the layout lacks is
// skipped, and the rest of the screen is still set up.
void ShowPane(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

// The cast gives null both for a missing pane and for a child that is no text control, so either
// is passed over without a message.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The pointer leads into the record held by the team's map. It must not be used once that player
// is removed or replaced, which is why SwapPlayers copies both records first. Null means that the
// id is unknown or its slot holds no record.
INSTANTPLAYER* Find(INSTANTTEAM& team, std::uint32_t id)
{
    auto* holder = team.Players.Lookup(static_cast<std::int32_t>(id));
    return holder && *holder ? &(*holder)->value : nullptr;
}

// The base player of an id (the id itself without static data).
std::int32_t BasePlayer(std::int32_t id)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->BasePlayerIdOf(id) : id;
}

// A player lives in two places, the map of records and the order list, and both must drop him or a
// walk over the order would meet an id without a record. The order 5, 7, 9 without 7 becomes 5, 9:
// the others keep their sequence.
void RemovePlayer(INSTANTTEAM& team, std::int32_t id)
{
    team.Players.RemoveKey(id);
    ZArray<std::int32_t> kept;
    for (std::int32_t o : team.Order)
        if (o != id)
            kept.Add(o);
    team.Order = kept;
}

// Puts the record of `to` in the place of `from` in the team's order, under
// its own id.
void ReplacePlayer(INSTANTTEAM& team, std::int32_t from, std::int32_t to, INSTANTPLAYER const& record)
{
    // The old record is dropped before the new one is copied, so `record` must not refer to the
    // one stored under `from`. Removing first also keeps the result right when both ids are equal;
    // the other way round the new record would be deleted again.
    team.Players.RemoveKey(from);
    team.Players.SetAt(to, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(record)));
    // The new id is written over the old one instead of being added at the end: the order 5, 7, 9
    // with 7 replaced by 12 becomes 5, 12, 9. ArrangeSquad then starts from that order.
    for (std::int32_t& o : team.Order)
        if (o == from)
            o = to;
}

// The user's squad from the league context, each player with his best
// card of the card pool (doubled when the pool holds a card of every
// squad player) and his accessories' and bonus blocks' additions.
void BuildOwnTeamInstance(INSTANTTEAM& team, COBLeagueContext const& league, CCardPool* pool)
{
    team = INSTANTTEAM();
    // The context's id is signed and the instance's is not. A negative id becomes 0 here; a plain
    // cast would turn -1 into 4294967295.
    team.TeamId = static_cast<std::uint32_t>(std::max(league.GetTeamId(), 0));
    const bool teamCard = league.HasCardsForSquad(pool);
    for (OBMMPlayer const& m : league.m_squad) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> h = new ZRefCountedDummy<INSTANTPLAYER>();
        h->value.Fill(m, teamCard, pool, 0, false, 0);
        // Keeps the low byte of the first code: 0x0124 would give 0x24.
        h->value.PositionCode = h->value.PositionCodes[0] & 0xFF;
        team.Players.SetAt(static_cast<std::int32_t>(m.playerId), h);
        team.Order.Add(static_cast<std::int32_t>(m.playerId));
    }
    for (int set = 0; set < INSTANTTEAM::kSets; ++set)
        team.TacticSets[set] = league.m_tactics[set];
}

// The ledger's Exchange calls this to learn whether the user owns enough release cards for a given
// count. With two cards a count of 2 passes and 3 does not. The context pointer stays unused
// because the host is reached through PlayerExchangeHost().
bool ReleaseCardsCover(void*, int count)
{
    return PlayerExchangeHost().UsableItemCount(kPositionReleaseCard) >= count;
}

}  // namespace

// ------------------------------------------------------------ host defaults

// The main bar's item use marks the coupon in the user state as it opens
// the screen.
std::uint32_t IPlayerExchangeHost::ItemInUse() { return CMyInfo::GetInstance()->m_itemInUse; }
// OnInitialUpdate compares this mark with the dream-team coupon, so a mark left behind would open
// the screen in dream-team mode the next time as well.
void IPlayerExchangeHost::ClearItemInUse() { CMyInfo::GetInstance()->m_itemInUse = 0; }
// Without a league context it returns false and leaves the team as it was. The screen ignores the
// result, so it blanks the instance before each call and then works with an empty squad.
bool IPlayerExchangeHost::FillOwnTeam(INSTANTTEAM& team)
{
    // The local shared pointer keeps the context alive while the squad is copied out of it.
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return false;
    BuildOwnTeamInstance(team, *league, CMyCardPool::GetInstance());
    return true;
}
std::vector<std::uint32_t> IPlayerExchangeHost::OwnPlayers()
{
    std::vector<std::uint32_t> out;
    if (const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
        for (OBMMPlayer const& m : league->m_squad) out.push_back(m.playerId);
    return out;
}
// Without static data the answer is no. The league combo asks this while the selectable-teams
// feature is on, so it would then offer no league beyond its two fixed entries.
bool IPlayerExchangeHost::IsLeagueAvailable(std::int32_t league)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data && data->IsSelectableLeague(league);
}
bool IPlayerExchangeHost::IsTeamAvailable(std::int32_t team)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data && data->IsSelectableTeam(team);
}
bool IPlayerExchangeHost::HoldsOwnPlayer(std::uint32_t player)
{
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league && league->FindPlayer(player) != nullptr;
}
void IPlayerExchangeHost::OpenPlayerDetail(std::uint32_t player, bool own)
{
    if (own)
        CPlayerInfoDetailDialog::Show(player);
    else
        ShowPlayerDetailGraph(player, 0, 1);
}
bool IPlayerExchangeHost::FillStaticTeam(INSTANTTEAM& team, std::int32_t teamId)
{
    return CGameContext::GetInstance()->FillStaticTeam(team, 0, teamId, nullptr);
}
// Adds to the team without clearing it, so the caller hands in a blank instance, as LoadCandidates
// does. The records enter the order in the sequence of the ids given.
void IPlayerExchangeHost::FillCandidates(INSTANTTEAM& team, std::vector<std::int32_t> const& players)
{
    for (std::int32_t id : players) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> h = new ZRefCountedDummy<INSTANTPLAYER>();
        h->value.FillFromGameData(id, 0, 0, 0);
        // Set after the fill, so that the record carries the id it is stored under. Rows report a
        // pick by the record's PlayerId, and Find then looks that id up as the key.
        h->value.PlayerId = static_cast<std::uint32_t>(id);
        team.Players.SetAt(id, h);
        team.Order.Add(id);
    }
}
int IPlayerExchangeHost::ManagerLevel() { return LobbyHost().ManagerLevel(); }
// The owned count is a 64-bit number. A negative one is raised to 0 before narrowing, so that it
// can't lower the swap limit when UpdateAllowance adds it.
int IPlayerExchangeHost::UsableItemCount(std::uint32_t code)
{
    return static_cast<int>(std::max<std::int64_t>(LobbyHost().OwnedItemCount(code), 0));
}
bool IPlayerExchangeHost::IsFeatureOn(int feature) { return LobbyHost().FeatureValue(feature) != 0; }
int IPlayerExchangeHost::Nation() { return LobbyHost().Nation(); }
std::u16string IPlayerExchangeHost::ItemName(std::uint32_t code)
{
    // The shop's catalogue names the item; one it lacks goes by its code.
    const std::u16string name = CatalogueItemName(code);
    return !name.empty() ? name : LobbyFormat(u"아이템 %d", static_cast<int>(code));
}
void IPlayerExchangeHost::BuyItem(std::uint32_t code)
{
    LogInfo("[CPlayerExchangePane] buy item %u", code);
    BuyShopItem(code, 1, 0);
}
std::vector<std::int32_t> IPlayerExchangeHost::Leagues()
{
    std::vector<std::int32_t> out;
    // GetNext hands back the current entry and moves `pos` on, so the loop header needs no step of
    // its own.
    if (COBPermanentData const* data = COBPermanentData::Published())
        for (auto* pos = data->m_leagues.GetStartPosition(); pos;) out.push_back(data->m_leagues.GetNext(pos)->key);
    // Sorted by id, so that the combo's order does not depend on how the map is walked.
    std::sort(out.begin(), out.end());
    return out;
}
std::vector<std::int32_t> IPlayerExchangeHost::LeagueTeams(std::int32_t league)
{
    std::vector<std::int32_t> out;
    COBPermanentData const* data = COBPermanentData::Published();
    if (OBLeague const* l = data ? data->m_leagues.Lookup(league) : nullptr)
        for (std::int32_t t : l->teams) out.push_back(t);
    return out;
}
// Joins the team lists of the table's entries in the order of the walk, neither sorting them nor
// dropping repeats.
std::vector<std::int32_t> IPlayerExchangeHost::RecommendedTeams()
{
    std::vector<std::int32_t> out;
    if (COBPermanentData const* data = COBPermanentData::Published())
        for (auto* pos = data->m_recommendedTeams.GetStartPosition(); pos;)
            for (std::int32_t t : data->m_recommendedTeams.GetNext(pos)->value) out.push_back(t);
    return out;
}
// No table of the static data carries popular players: the popular entry
// lists nobody until one does.
std::vector<std::int32_t> IPlayerExchangeHost::PopularPlayers() { return {}; }
// An empty name stands for an unknown league or absent static data. FillLeagueCombo takes it as
// the sign to leave the league out; TeamName and FillTeamCombo work the same way.
std::u16string IPlayerExchangeHost::LeagueName(std::int32_t league)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBLeague const* l = data ? data->m_leagues.Lookup(league) : nullptr;
    return l ? ToU16String(l->name) : std::u16string();
}
std::u16string IPlayerExchangeHost::TeamName(std::int32_t team)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* t = data ? data->FindTeam(team) : nullptr;
    return t ? ToU16String(t->name) : std::u16string();
}
// The name search may find ids that have no record or a non-zero playerClass, and both are
// dropped. The order of the matches is kept here; LoadCandidates reverses it later.
std::vector<std::int32_t> IPlayerExchangeHost::SearchPlayers(std::u16string const& text)
{
    std::vector<std::int32_t> out;
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return out;
    ZArray<std::int32_t> found;
    data->SearchPlayersByName(text, found);
    for (std::int32_t id : found)
        if (OBPlayer const* p = data->FindPlayer(id); p && p->playerClass == 0)
            out.push_back(id);
    return out;
}
// Both jump values come from the shared jump context, which must be filled before the screen
// opens: BuildNewTeam reads the team from it, and the league decides whether the special cards
// count.
std::int32_t IPlayerExchangeHost::JumpLeague() { return CLeagueJumpContext::GetInstance()->league; }
std::int32_t IPlayerExchangeHost::JumpTeam() { return static_cast<std::int32_t>(CLeagueJumpContext::GetInstance()->team); }
namespace {

// The team change's context takes the swaps (each a leaving and a joining
// player with the squad position kept), the position changes and the side
// the user leaves.
CLeagueJumpContext* HandOverSwaps(std::vector<SExchangeEntry> const& entries, int positionChanges)
{
    CLeagueJumpContext* jump = CLeagueJumpContext::GetInstance();
    std::vector<CLeagueJumpContext::SEntry> taken;
    for (SExchangeEntry const& e : entries) {
        CLeagueJumpContext::SEntry t;
        t.sent[0] = e.leaving;
        t.sent[1] = e.joining;
        t.kept = e.squadPosition;
        taken.push_back(t);
    }
    jump->SetEntries(taken);
    jump->positionChanges = positionChanges;
    // The same clamp as in BuildOwnTeamInstance: a negative team id is handed over as 0 and not as
    // a huge unsigned number.
    jump->currentTeam = static_cast<std::uint32_t>(std::max(LobbyHost().TeamId(), 0));
    return jump;
}

} // namespace

// The swaps go into the jump context before the request is sent, because the sending call itself
// is given nothing but the screen.
void IPlayerExchangeHost::StartTeamChange(CPane* screen, std::vector<SExchangeEntry> const& entries,
                                          int positionChanges)
{
    HandOverSwaps(entries, positionChanges)->SendChangeTeamRequest(screen);
}
void IPlayerExchangeHost::StartSpecialTeamChange(CPane*, std::vector<SExchangeEntry> const& entries,
                                                 int positionChanges)
{
    // The invitation screen's confirmation goes on with the team request
    // (its follow-up 0), which carries the swaps and the side left.
    HandOverSwaps(entries, positionChanges)->followUp = 0;
    // Opened last, when the context already holds the swaps and the follow-up, since the screen's
    // name is all that this call passes on.
    LobbyHost().OpenScreen("super league invitation");
}
void IPlayerExchangeHost::Send(CPane* screen, CSendPacket const& packet, int reply, int timeoutMs)
{
    if (screen)
        screen->SendPacket(packet, reply, timeoutMs);
}
bool IPlayerExchangeHost::Ask(std::u16string const& text) { return LobbyHost().ShowMessage(text, 3); }
void IPlayerExchangeHost::Tell(std::u16string const& text) { LobbyHost().ShowMessage(text, 1); }
void IPlayerExchangeHost::ReturnToPreviousScreen(CPane* screen)
{
    // A screen kept before this one slides in again; otherwise (the switch
    // here closed the one it left) the league play screen comes back as the
    // lobby's home, which closes this screen.
    CPaneMan* pm = CPaneMan::Published();
    CPane* before = pm && screen ? FindFullScreenBefore(pm->GetRoot(), screen) : nullptr;
    if (!before || IsMainScreenOf(EMainScreen::LeaguePlay, before)) {
        SwitchToMainScreen(EMainScreen::LeaguePlay);
        LogInfo("[CPlayerExchangePane] back to the league play screen");
    } else if (screen && ChangeMainScreen(screen, SlideInMainScreen)) {
        LogInfo("[CPlayerExchangePane] back to the screen before");
    }
}

// Null brings the default host back. The caller keeps ownership, so it must set another host
// before it destroys this one.
void SetPlayerExchangeHost(IPlayerExchangeHost* host) { g_host = host ? host : &g_defaultHost; }
IPlayerExchangeHost& PlayerExchangeHost() { return *g_host; }

// ------------------------------------------------------------ screen

CPlayerExchangeMyInfo::CPlayerExchangeMyInfo()
{
    RegisterChildCreator([]() -> CPane* { return new TScrollThumb<2>(); }, SStaticID {kThumb});
}

// The creators are registered in the constructor because OpenPlayerExchangeScreen calls Create
// right after it. The children must come out as these classes: the screen later uses the two
// panels as PMyPlayers, and ShowPickedPlayers asks for a PPexPlayerInfo.
CPlayerExchangePane::CPlayerExchangePane() : CPartedPane(kPlayerExchangeLayout, SCREEN_SHOWS_MAIN_BAR, 5, 1)
{
    RegisterChildCreator([]() -> CPane* { return new PMyPlayers(); }, SStaticID {kExPanelA});
    RegisterChildCreator([]() -> CPane* { return new PMyPlayers(); }, SStaticID {kExPanelB});
    for (int b : {kExRevert, kExBuyExtension, kExBuyRelease, kExSwap})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {b});
    RegisterChildCreator([]() -> CPane* { return new PPexPlayerInfo(); }, SStaticID {kExAttrView});
    RegisterChildCreator([]() -> CPane* { return new CPlayerExchangeMyInfo(); }, SStaticID {kExInfo});
}

// Null when either the panel or its child is missing. ShowPane and SetText accept that, and the
// other callers test the result before using it.
CPane* CPlayerExchangePane::InPanel(int panel, int child)
{
    CPane* p = GetChildByIndex(panel);
    return p ? p->GetChildByIndex(child) : nullptr;
}

// Special cards count while the jump goes to the special league and its feature is on.
// ConfirmTeamMove uses the same condition to pick the special team change; the two must agree, or
// these cards would raise the limit for a move that takes the ordinary way.
int CPlayerExchangePane::SpecialCards()
{
    IPlayerExchangeHost& h = PlayerExchangeHost();
    return h.JumpLeague() == kSpecialLeague && h.IsFeatureOn(kSpecialLeagueFeature)
               ? h.UsableItemCount(kSpecialExtensionCard)
               : 0;
}

// The limit is the manager level's allowance plus one swap per card: an allowance of 3 and 2
// extension cards give 5. The allowance is also kept by itself, because ConfirmTeamMove has to
// tell free swaps from those paid with cards. Runs at each update and after a swap, so a changed
// card count is picked up.
void CPlayerExchangePane::UpdateAllowance()
{
    IPlayerExchangeHost& h = PlayerExchangeHost();
    const int cards = h.UsableItemCount(kTransferExtensionCard) + SpecialCards();
    m_levelAllowance = ExchangeLevelAllowance(h.ManagerLevel());
    // Set before the info pane is looked up, so that the ledger has the right limit even without
    // that pane, and so that the number of swaps left shown below is worked out from the new
    // limit.
    m_ledger.SetLimit(m_levelAllowance + cards);
    CPane* info = GetChildByIndex(kExInfo);
    if (!info)
        return;
    SetText(info->GetChildByIndex(kExInfoGuide), LobbyText(kMoveGuide));
    SetText(info->GetChildByIndex(kExInfoSwapsLeft), LobbyFormat(u"%d", m_ledger.SwapsLeft()));
}

void CPlayerExchangePane::RemoveHeldPlayers(INSTANTTEAM& team, bool withTeamA)
{
    // A side may not hold a second card of a base player the user has: the
    // league context's players, then (asked) those of the squad as it
    // stands after the swaps.
    std::set<std::int32_t> held;
    // Ids are compared by base player. If 1001 and 2001 were two cards of base player 1001, a user
    // holding 2001 would not be offered 1001. The context's squad still includes players already
    // swapped out, so those stay barred too; team A's order adds the ones swapped in.
    for (std::uint32_t id : PlayerExchangeHost().OwnPlayers()) held.insert(BasePlayer(static_cast<std::int32_t>(id)));
    if (withTeamA)
        for (std::int32_t id : m_teamA.Order) held.insert(BasePlayer(id));
    // The ids are gathered first and removed afterwards, since RemovePlayer replaces the order
    // list that this loop is walking.
    std::vector<std::int32_t> drop;
    for (std::int32_t id : team.Order)
        if (held.count(BasePlayer(id)))
            drop.push_back(id);
    for (std::int32_t id : drop) RemovePlayer(team, id);
}

// The side the user moves to: filled from static data, rid of players he already has, then
// arranged, so that the arranging works on those who stay. Team A needs no check of its own here,
// because both callers have just refilled it from the host.
void CPlayerExchangePane::BuildNewTeam()
{
    // A fresh instance, so that nothing of an earlier side remains if the fill below brings no
    // players.
    m_teamB = INSTANTTEAM();
    PlayerExchangeHost().FillStaticTeam(m_teamB, PlayerExchangeHost().JumpTeam());
    RemoveHeldPlayers(m_teamB, false);
    m_teamB.ArrangeSquad(true, 0);
    for (std::int32_t id : m_teamB.Order)
        if (INSTANTPLAYER* p = Find(m_teamB, static_cast<std::uint32_t>(id)))
            p->TrainingBonus = 0;
}

// Replaces side B with the given players. An empty list is a valid call and empties the side, as
// when a league has been picked but no team yet.
void CPlayerExchangePane::LoadCandidates(std::vector<std::int32_t> const& players)
{
    m_teamB = INSTANTTEAM();
    // Handed over back to front: 11, 12, 13 are added as 13, 12, 11, and the squad is arranged
    // from that order.
    std::vector<std::int32_t> reversed(players.rbegin(), players.rend());
    PlayerExchangeHost().FillCandidates(m_teamB, reversed);
    RemoveHeldPlayers(m_teamB, true);
    m_teamB.ArrangeSquad(true, 0);
}

// The panels point at the screen's own team members, so the pointers stay good when a team is
// assigned anew. Panel B's sort records hold ids of the side shown before and are cleared, which
// puts its list back in squad order; panel A's are left alone.
void CPlayerExchangePane::GivePanels()
{
    if (PMyPlayers* a = Panel(kExPanelA))
        a->SetTeam(&m_teamA);
    if (PMyPlayers* b = Panel(kExPanelB)) {
        b->SetTeam(&m_teamB);
        b->ClearSortRecords();
    }
}

// Renews the panels' records but does not redraw them; callers follow with UpdateAll. It must come
// after GivePanels, which would clear panel B's records again.
void CPlayerExchangePane::RebuildSortRecords()
{
    for (int n : {kExPanelA, kExPanelB})
        if (PMyPlayers* p = Panel(n))
            p->BuildSortRecords();
}

// The entries' data values steer OnChildSelChanged: -1 is the prompt, 0 the recommended teams, and
// a larger value is a league id.
void CPlayerExchangePane::FillLeagueCombo()
{
    auto* combo = dynamic_cast<CComboCtrl*>(InPanel(kExPanelB, kExLeagueCombo));
    if (!combo)
        return;
    IPlayerExchangeHost& h = PlayerExchangeHost();
    combo->ResetContent();
    combo->AddItem(LobbyText(kLeaguePrompt), -1, 0, 0, {});
    combo->AddItem(LobbyText(kRecommendedEntry), 0, 0, 0, {});
    for (std::int32_t l : h.Leagues()) {
        if (std::find(std::begin(kHiddenLeagues), std::end(kHiddenLeagues), l) != std::end(kHiddenLeagues))
            continue;
        if (l == kSpecialLeague && h.Nation() != 5)
            continue;
        // Availability counts while the feature is on; with it off, a league passes this test
        // unasked.
        if (h.IsFeatureOn(kSelectableTeamsFeature) && !h.IsLeagueAvailable(l))
            continue;
        const std::u16string name = h.LeagueName(l);
        if (!name.empty())
            combo->AddItem(name, l, 0, 0, {});
    }
    combo->SetCurSel(0, 0);
}

// The data values follow the league combo's scheme: -1 for the prompt, 0 for popular players
// (added on request), otherwise a team id. The user's own team is left out, so m_teamA must be
// filled before this is called.
void CPlayerExchangePane::FillTeamCombo(std::vector<std::int32_t> const& teams, bool popular)
{
    auto* combo = dynamic_cast<CComboCtrl*>(InPanel(kExPanelB, kExTeamCombo));
    if (!combo)
        return;
    IPlayerExchangeHost& h = PlayerExchangeHost();
    combo->ResetContent();
    combo->AddItem(LobbyText(kTeamPrompt), -1, 0, 0, {});
    if (popular)
        combo->AddItem(LobbyText(kPopularEntry), 0, 0, 0, {});
    for (std::int32_t t : teams) {
        if (static_cast<std::uint32_t>(t) == m_teamA.TeamId || (t == kSpecialLeague && h.Nation() != 5))
            continue;
        if (h.IsFeatureOn(kSelectableTeamsFeature) && !h.IsTeamAvailable(t))
            continue;
        const std::u16string name = h.TeamName(t);
        if (!name.empty())
            combo->AddItem(name, t, 0, 0, {});
    }
    combo->SetCurSel(0, 0);
}

// The order matters. The own team comes first because the loan warning, the held-player check and
// the team combo read it; the mode comes next because the ledger, side B and the panes depend on
// it. The panels get their teams before UpdateAll fills the rows.
int CPlayerExchangePane::OnInitialUpdate()
{
    IPlayerExchangeHost& h = PlayerExchangeHost();
    m_teamA = INSTANTTEAM();
    h.FillOwnTeam(m_teamA);
    // Stops at the first loan player, so the warning comes once however many there are.
    for (std::int32_t id : m_teamA.Order)
        if (INSTANTPLAYER* p = Find(m_teamA, static_cast<std::uint32_t>(id)); p && p->SpecialKind != 0) {
            h.Tell(LobbyText(kLoanWarning));
            break;
        }
    // Read once and kept as a flag: the mark is cleared on leaving, while the timer, Revert and
    // the confirm button still need to know the mode.
    m_dreamTeam = h.ItemInUse() == kDreamTeamCoupon;
    // The limit of 0 is a placeholder that the next call replaces with the real one.
    m_ledger.Reset(!m_dreamTeam, 0);
    UpdateAllowance();
    m_selA = m_selB = 0;
    m_warned = false;
    m_teamB = INSTANTTEAM();
    if (!m_dreamTeam)
        BuildNewTeam();
    GivePanels();
    // GivePanels clears panel B's records alone, so panel A's are dropped here, when the screen
    // starts.
    if (PMyPlayers* a = Panel(kExPanelA))
        a->ClearSortRecords();
    const bool move = !m_dreamTeam;
    // Both modes share one layout. From here on, panes are shown in pairs with opposite flags, so
    // a pane added for one mode needs its flag here or it would appear in the other as well.
    ShowPane(GetChildByIndex(kExTeamMoveImage), move);
    ShowPane(GetChildByIndex(kExDreamImage), m_dreamTeam);
    SetText(InPanel(kExPanelA, kExHeaderTextA), LobbyText(m_dreamTeam ? kExchangeDreamHeaderA : kExchangeMoveHeaderA));
    SetText(InPanel(kExPanelB, kExHeaderTextB), LobbyText(m_dreamTeam ? kExchangeDreamHeaderB : kExchangeMoveHeaderB));
    if (CPane* info = GetChildByIndex(kExInfo)) {
        for (int c : {0, 1, 3, 4, 5, 6, 7, 8}) ShowPane(info->GetChildByIndex(c), move);
        for (int c : {9, 10}) ShowPane(info->GetChildByIndex(c), m_dreamTeam);
        ShowPane(info->GetChildByIndex(kExInfoDreamGuide), m_dreamTeam);
        if (m_dreamTeam)
            SetText(info->GetChildByIndex(kExInfoDreamGuide), LobbyText(kDreamGuide));
    }
    ShowPane(GetChildByIndex(kExBuyExtension), move);
    ShowPane(GetChildByIndex(kExBuyRelease), move);
    if (m_dreamTeam) {
        if (CPane* revert = GetChildByIndex(kExRevert))
            revert->SetPosition(456, 648, 0);
        if (CPane* pager = InPanel(kExPanelA, kExPager)) {
            // The present position is read to keep the pager's height; just its x changes.
            int x = 0, y = 0;
            pager->GetPosition(x, y);
            pager->SetPosition(kExDreamPagerX, y, 0);
        }
    }
    ShowPane(InPanel(kExPanelA, 2), move);
    ShowPane(InPanel(kExPanelA, 7), m_dreamTeam);
    for (int c : std::initializer_list<int> {2, kExHeader, kExName})
        ShowPane(InPanel(kExPanelB, c), move);
    // Panel B's picture goes on its background child: a picture set on the
    // panel itself puts its layer back in place and the panel no longer
    // slides in with the screen.
    if (CPane* b = InPanel(kExPanelB, 0))
        b->SetBkImage(m_dreamTeam ? kDreamBackground : kMoveBackground, 0, 0);
    for (int c : std::initializer_list<int> {7, 8, 9, 10, kExLeagueCombo, kExTeamCombo, kExSearchEdit, kExSearchButton,
                                            kExSearchHint})
        ShowPane(InPanel(kExPanelB, c), m_dreamTeam);
    SetText(InPanel(kExPanelB, kExSearchHint), LobbyText(kSearchHint));
    if (m_dreamTeam) {
        FillLeagueCombo();
        FillTeamCombo(h.RecommendedTeams(), true);
        // No league is chosen yet, so the team combo starts disabled. OnChildSelChanged enables it
        // for any league entry but the prompt.
        if (CPane* teams = InPanel(kExPanelB, kExTeamCombo))
            teams->Enable(0);
    }
    // The rows are filled here: until the panels' first update their rows
    // stay hidden and take no click. In dream-team mode a combo choice
    // refreshed them before the user could pick anyone; the new side of a
    // team move is there from the start.
    UpdateAll();
    // Must follow the mode's own ShowPane calls, which would otherwise show the buy buttons again.
    // Nations 4 to 7 lose both buttons, nation 1 keeps the extension card's.
    const int nation = h.Nation();
    if (nation >= 4 && nation <= 7) {
        ShowPane(GetChildByIndex(kExBuyExtension), false);
        ShowPane(GetChildByIndex(kExBuyRelease), false);
    } else if (nation == 1) {
        ShowPane(GetChildByIndex(kExBuyRelease), false);
    }
    return CPartedPane::OnInitialUpdate();
}

void CPlayerExchangePane::OnUpdate()
{
    UpdateAllowance();
    // The flag is set by the first tick, so updates before it arm the timer again under the same
    // id, and later ones leave it alone.
    if (!m_warned)
        SetTimer(kTimerExchangeWarning, kExchangeWarningMs, 0);
    CPartedPane::OnUpdate();
}

void CPlayerExchangePane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerExchangeWarning) {
        CPartedPane::OnTimer(id, value);
        return;
    }
    KillTimer(kTimerExchangeWarning);
    // Drops a tick that was already on its way when the timer was stopped, so the warning can't
    // come twice.
    if (m_warned)
        return;
    m_warned = true;
    // In a team move the tick does no more than set the flag. In dream-team mode the search ends
    // at the first player with one of the two codes, so there is one message at most.
    if (m_dreamTeam)
        for (std::int32_t pid : m_teamA.Order)
            if (INSTANTPLAYER* p = Find(m_teamA, static_cast<std::uint32_t>(pid));
                p && (p->PositionCodes[0] == 36 || p->PositionCodes[0] == 37)) {
                PlayerExchangeHost().Tell(LobbyText(kStoredWarning));
                break;
            }
}

int CPlayerExchangePane::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet even when it does not claim it, so the position is
    // noted here and put back afterwards.
    const std::uint32_t body = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(body);
    // Nothing is read from this packet: its arrival is just the cue to work out the swap limit and
    // the shown count again. It gets here when the base class has not claimed it.
    if (type == 89) {
        UpdateAllowance();
        return 1;
    }
    return 0;
}

// Both players are looked up before anything changes, so a missing one leaves both teams
// untouched.
void CPlayerExchangePane::SwapPlayers(std::uint32_t a, std::uint32_t b)
{
    INSTANTPLAYER* pa = Find(m_teamA, a);
    INSTANTPLAYER* pb = Find(m_teamB, b);
    if (!pa || !pb)
        return;
    // Each takes the other's place in the order of the list he joins.
    const INSTANTPLAYER leaving = *pa, joining = *pb;
    // Works on the copies, because each call drops the record that pa or pb points into. With A
    // holding 5, 7 and B holding 20, 21, swapping 7 and 20 gives A 5, 20 and B 7, 21, before both
    // are arranged again.
    ReplacePlayer(m_teamA, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), joining);
    ReplacePlayer(m_teamB, static_cast<std::int32_t>(b), static_cast<std::int32_t>(a), leaving);
    m_teamA.ArrangeSquad(true, 0);
    m_teamB.ArrangeSquad(true, 0);
}

// Needs a pick on each side. A pick that has since left its team, say because another side was
// loaded, is not found and counts as none, so the click does nothing.
void CPlayerExchangePane::Exchange()
{
    INSTANTPLAYER* pa = m_selA ? Find(m_teamA, m_selA) : nullptr;
    INSTANTPLAYER* pb = m_selB ? Find(m_teamB, m_selB) : nullptr;
    if (!pa || !pb)
        return;
    // Each side's id, position and team are copied out here, so they stay usable after SwapPlayers
    // has replaced the records.
    const SExchangeSide a {pa->PlayerId, GetPositidaZuri(pa->EffectiveStats.preferredPosition),
                           static_cast<std::uint8_t>(pa->PositionCodes[0]), m_teamA.TeamId};
    const SExchangeSide b {pb->PlayerId, GetPositidaZuri(pb->EffectiveStats.preferredPosition),
                           static_cast<std::uint8_t>(pb->PositionCodes[0]), m_teamB.TeamId};
    bool releaseNotice = false;
    // The ledger rules first, and the teams change after it agrees, so that its entries and the
    // two lists can't drift apart. A swap and an undo are carried out alike, by exchanging the two
    // records. Any other result is a refusal: its text is shown and both picks are dropped.
    const EExchange r = m_ledger.Exchange(a, b, &ReleaseCardsCover, nullptr, &releaseNotice);
    if (r != EExchange::Swapped && r != EExchange::Undone) {
        PlayerExchangeHost().Tell(LobbyText(ExchangeRefusalText(r).c_str()));
        m_selA = m_selB = 0;
        return;
    }
    if (releaseNotice)
        PlayerExchangeHost().Tell(LobbyFormat(kReleaseCardUseText,
                                              PlayerExchangeHost().ItemName(kPositionReleaseCard).c_str(),
                                              static_cast<int>(m_ledger.PositionChanges())));
    SwapPlayers(a.player, b.player);
    LogInfo("[CPlayerExchangePane] %u in for %u: %zu swaps, %d position changes", b.player, a.player,
            m_ledger.Entries().size(), static_cast<int>(m_ledger.PositionChanges()));
    m_selA = m_selB = 0;
    for (int n : {kExPanelA, kExPanelB})
        if (PMyPlayers* p = Panel(n)) {
            // Sort records hold ids and would still name the player who has just left, so a panel
            // that has them gets new ones. A panel without any has nothing to renew.
            if (!p->SortRecords().empty())
                p->BuildSortRecords();
            p->UpdateAll();
        }
    UpdateAllowance();
}

// Goes back by filling the teams from the host again, not by undoing the swaps one by one, so it
// does not depend on their number or order. A declined question leaves everything as it is.
void CPlayerExchangePane::Revert()
{
    IPlayerExchangeHost& h = PlayerExchangeHost();
    if (!h.Ask(LobbyText(kRevertQuestion)))
        return;
    m_teamA = INSTANTTEAM();
    h.FillOwnTeam(m_teamA);
    if (m_dreamTeam) {
        FillLeagueCombo();
        FillTeamCombo(h.RecommendedTeams(), true);
        m_teamB = INSTANTTEAM();
        if (auto* edit = dynamic_cast<CEditCtrl*>(InPanel(kExPanelB, kExSearchEdit)))
            edit->SetText(u"", 0);
    } else {
        BuildNewTeam();
    }
    // The ledger's present limit is read before the reset and handed back in, so clearing the
    // swaps does not lower it. UpdateAllowance below brings it up to date.
    m_ledger.Reset(!m_dreamTeam, m_ledger.Limit());
    m_selA = m_selB = 0;
    GivePanels();
    for (int n : {kExPanelA, kExPanelB})
        if (PMyPlayers* p = Panel(n)) {
            // Back to the first page before the rows are filled, so that the restored list is seen
            // from its start.
            if (PMyPlayerList2* list = p->List())
                list->SetPage(0);
            p->BuildSortRecords();
            p->UpdateAll();
        }
    UpdateAllowance();
    UpdateAll();
}

void CPlayerExchangePane::SearchPlayers()
{
    auto* edit = dynamic_cast<CEditCtrl*>(InPanel(kExPanelB, kExSearchEdit));
    if (!edit)
        return;
    std::u16string text = edit->GetText();
    // When a first character other than a blank exists, a last one does too, so testing `first` is
    // enough. For two spaces, Kim and one space, first is 2 and last is 4, and the cut takes 3
    // characters from index 2.
    const auto first = text.find_first_not_of(u" \t"), last = text.find_last_not_of(u" \t");
    text = first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
    // Folds A to Z alone; Hangul and other letters pass unchanged. K (75) becomes 75 - 65 + 97 =
    // 107, which is k.
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    // A blank search ends quietly and keeps the present candidates, while a text that is too short
    // gets a message. Neither changes side B.
    if (text.empty())
        return;
    IPlayerExchangeHost& h = PlayerExchangeHost();
    if (!IsSearchTextLongEnough(text, h.Nation())) {
        h.Tell(LobbyText(kTwoLettersText));
        return;
    }
    // The matches replace side B, so a search without a match leaves it empty. The combos are then
    // refilled and stand at their prompts, since the list no longer comes from a league or team.
    LoadCandidates(h.SearchPlayers(text));
    GivePanels();
    RebuildSortRecords();
    FillLeagueCombo();
    FillTeamCombo(h.RecommendedTeams(), true);
    ShowPane(InPanel(kExPanelB, kExSearchHint), false);
    UpdateAll();
}

int CPlayerExchangePane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kExPanelB)
        return CPartedPane::OnChildSelChanged(id, param);
    const int child = CPaneID::GetIndex(id, 1);
    auto* leagues = dynamic_cast<CComboCtrl*>(InPanel(kExPanelB, kExLeagueCombo));
    auto* teams = dynamic_cast<CComboCtrl*>(InPanel(kExPanelB, kExTeamCombo));
    // Gives the data of the chosen entry. A missing combo, no selection or an index past the end
    // gives -1, the prompt's own value, so the code below treats them alike.
    auto value = [](CComboCtrl* c) {
        const int sel = c ? c->GetCurSel() : -1;
        return sel >= 0 && sel < static_cast<int>(c->Items().size()) ? c->Items()[static_cast<std::size_t>(sel)].data : -1;
    };
    IPlayerExchangeHost& h = PlayerExchangeHost();
    if (child == kExLeagueCombo) {
        const std::int32_t league = value(leagues);
        // The prompt (-1) and the recommended entry (0) both list the recommended teams with the
        // popular entry; from 1 up, the league's own teams are listed. The two low values differ
        // in the next step, which enables the team combo for 0 and disables it for -1.
        if (league < 1)
            FillTeamCombo(h.RecommendedTeams(), true);
        else
            FillTeamCombo(h.LeagueTeams(league), false);
        if (teams)
            teams->Enable(league != -1 ? 1 : 0);
        // A league alone names no players, so side B is emptied and the hint returns until a team
        // is chosen.
        LoadCandidates({});
        GivePanels();
        RebuildSortRecords();
        ShowPane(InPanel(kExPanelB, kExSearchHint), true);
        LogInfo("[CPlayerExchangePane] league %d chosen: %d sides offered", league,
                teams ? static_cast<int>(teams->Items().size()) - 1 : 0);
    } else if (child == kExTeamCombo) {
        const std::int32_t team = value(teams);
        // A team id loads that side, and 0 under the recommended league loads the popular players.
        // Any other choice, such as the prompt, keeps side B's present players.
        if (team > 0) {
            m_teamB = INSTANTTEAM();
            h.FillStaticTeam(m_teamB, team);
            // Team A is checked as well, because swaps made with an earlier side still stand: a
            // player already brought in must not be offered again.
            RemoveHeldPlayers(m_teamB, true);
            m_teamB.ArrangeSquad(true, 0);
        } else if (team == 0 && value(leagues) == 0) {
            LoadCandidates(h.PopularPlayers());
        }
        GivePanels();
        RebuildSortRecords();
        ShowPane(InPanel(kExPanelB, kExSearchHint), false);
        LogInfo("[CPlayerExchangePane] side %d chosen: %d candidates", team, static_cast<int>(m_teamB.Order.GetCount()));
    } else {
        return CPartedPane::OnChildSelChanged(id, param);
    }
    // The list now comes from the combos, so the old search text is wiped.
    if (auto* edit = dynamic_cast<CEditCtrl*>(InPanel(kExPanelB, kExSearchEdit)))
        edit->SetText(u"", 0);
    UpdateAll();
    return 1;
}

int CPlayerExchangePane::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // A row of either list: [panel, list, row, button].
    if (CPaneID::Length(id) == 4 && CPaneID::GetIndex(id, 1) == kExList) {
        const int panel = CPaneID::GetIndex(id, 0);
        PMyPlayers* p = Panel(panel);
        PMyPlayerList2* list = p ? p->List() : nullptr;
        // The id names the row on the page, not the player's place in the list. With fifteen rows
        // a page, row 3 of the second page is item 15 + 3 = 18. Without a list the index is -1 and
        // fails the next test, as does an empty row past the last item.
        const int item = list ? list->GetFirstIndex() + CPaneID::GetIndex(id, 2) : -1;
        if (list && item >= 0 && item < list->ItemCount()) {
            const std::uint32_t player = list->Items()[item]->player.PlayerId;
            (panel == kExPanelA ? m_selA : m_selB) = player;
            // Kept for ShowPickedPlayers, which needs to know which of the two picks gets the
            // detailed view.
            m_pickedLast = panel;
            LogInfo("[CPlayerExchangePane] player %u picked on the %s", player, panel == kExPanelA ? "left" : "right");
            ShowPickedPlayers();
        }
    }
    return CPartedPane::OnChildCheckChanged(id, param);
}

int CPlayerExchangePane::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A row of either list: [panel, list, row, button].
    if (CPaneID::Length(id) == 4 && CPaneID::GetIndex(id, 1) == kExList) {
        PMyPlayers* p = Panel(CPaneID::GetIndex(id, 0));
        PMyPlayerList2* list = p ? p->List() : nullptr;
        const int item = list ? list->GetFirstIndex() + CPaneID::GetIndex(id, 2) : -1;
        if (list && item >= 0 && item < list->ItemCount()) {
            const std::uint32_t player = list->Items()[item]->player.PlayerId;
            IPlayerExchangeHost& h = PlayerExchangeHost();
            // Ownership is asked of the host and not taken from the panel: a player just swapped
            // into the left list is not yet in the user's squad, so his details open as another's.
            h.OpenPlayerDetail(player, h.HoldsOwnPlayer(player));
            return 1;
        }
    }
    return CPartedPane::OnChildDblClicked(id, param);
}

// Looks in the list's rows rather than in the team. The pointer leads into a row's record, so it
// serves for immediate use and not for keeping past a refill of the list. Id 0 means that nobody
// is picked.
INSTANTPLAYER const* CPlayerExchangePane::ListedPlayer(int panel, std::uint32_t player)
{
    PMyPlayers* p = Panel(panel);
    PMyPlayerList2* list = p ? p->List() : nullptr;
    if (!list || !player)
        return nullptr;
    for (ZRef<SPlayerRow> const& row : list->Items())
        if (row->player.PlayerId == player)
            return &row->player;
    return nullptr;
}

void CPlayerExchangePane::ShowPickedPlayers()
{
    auto* view = GetChild<PPexPlayerInfo>(kExAttrView);
    if (!view)
        return;
    INSTANTPLAYER const* a = ListedPlayer(kExPanelA, m_selA);
    INSTANTPLAYER const* b = ListedPlayer(kExPanelB, m_selB);
    if (!a && !b) {
        view->Clear();
        return;
    }
    view->SetPlayers(a ? &a->EffectiveStats : nullptr, b ? &b->EffectiveStats : nullptr);
    // The last pick wins if it is still listed, otherwise the other side's is used. With the right
    // panel picked last, b is taken when present and a when not; with the left picked last, a is
    // taken, or b if a is gone. The test above has ruled out both being null, so the result never
    // is.
    INSTANTPLAYER const* picked = (m_pickedLast == kExPanelB && b) || !a ? b : a;
    view->BindPlayer(picked->PlayerId, picked->BaseStats, picked->CardBonusResult, picked->Card, picked->Accessories);
}

int CPlayerExchangePane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The search button lies one level down, in panel B, so its id has two parts. The screen's own
    // buttons have one; an id of another length becomes -1 in the switch and goes to the base
    // class.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kExPanelB &&
        CPaneID::GetIndex(id, 1) == kExSearchButton) {
        SearchPlayers();
        return 1;
    }
    switch (CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kExRevert: Revert(); return 1;
    case kExBuyExtension: PlayerExchangeHost().BuyItem(kTransferExtensionCard); return 1;
    case kExBuyRelease: PlayerExchangeHost().BuyItem(kPositionReleaseCard); return 1;
    case kExSwap: Exchange(); return 1;
    default: return CPartedPane::OnChildBtnClicked(id, param);
    }
}

// Both key codes run the same search as the button. Other keys go to the base class.
int CPlayerExchangePane::OnKeyDown(SInputEvent& e)
{
    if (e.x == 13 || e.x == 108) {
        SearchPlayers();
        return 1;
    }
    return CPartedPane::OnKeyDown(e);
}

// Leaves without confirming: no swap is sent. The mark is cleared before the return, so the coupon
// does not count as in use any longer.
int CPlayerExchangePane::OnAppEvent2049(std::uint32_t)
{
    PlayerExchangeHost().ClearItemInUse();
    PlayerExchangeHost().ReturnToPreviousScreen(this);
    return 1;
}

void CPlayerExchangePane::ConfirmDreamTeam()
{
    IPlayerExchangeHost& h = PlayerExchangeHost();
    if (!h.Ask(LobbyText(kDreamQuestion)))
        return;
    h.ClearItemInUse();
    // The request is built from the ledger and sent through this screen, so it has to go out
    // before the return below, which may close the screen.
    h.Send(this, MakeDreamTeamRequest(m_ledger), kDreamTeamReply, kDreamTeamTimeoutMs);
    h.ClearItemInUse();
    LogInfo("[CPlayerExchangePane] dream team: %zu swaps sent", m_ledger.Entries().size());
    h.ReturnToPreviousScreen(this);
}

void CPlayerExchangePane::ConfirmTeamMove()
{
    IPlayerExchangeHost& h = PlayerExchangeHost();
    const int n = static_cast<int>(m_ledger.Entries().size());
    std::u16string question;
    // Swaps within the level's allowance cost no card: with an allowance of 3, three swaps get the
    // plain question, while five go on to work out which cards pay for the rest.
    if (n <= m_levelAllowance) {
        question = LobbyText(kMoveQuestion);
    } else {
        const SExchangeCards used =
            ExchangeCardsUsed(n, m_levelAllowance, SpecialCards(), h.UsableItemCount(kTransferExtensionCard));
        if (!used.covered) {
            // The cards no longer pay for the swaps (sold or used meanwhile):
            // say so rather than ignore the click.
            h.Tell(LobbyText(kSwapsUsedUpText));
            return;
        }
        // The question names the cards that will be spent: both kinds with their counts, or the
        // one kind used. The names are temporaries, whose c_str() pointers hold until the
        // formatting call is done.
        if (used.special && used.extension)
            question = LobbyFormat(kMoveTwoCards, h.ItemName(kSpecialExtensionCard).c_str(), used.special,
                                   h.ItemName(kTransferExtensionCard).c_str(), used.extension);
        else if (used.special)
            question = LobbyFormat(kMoveOneCard, h.ItemName(kSpecialExtensionCard).c_str(), used.special);
        else
            question = LobbyFormat(kMoveOneCard, h.ItemName(kTransferExtensionCard).c_str(), used.extension);
    }
    if (!h.Ask(question))
        return;
    // Worked out after the answer, by the same test as SpecialCards, so that a move whose limit
    // counted special cards also goes through the special league's change.
    const bool special = h.JumpLeague() == kSpecialLeague && h.IsFeatureOn(kSpecialLeagueFeature);
    LogInfo("[CPlayerExchangePane] team move: %d swaps handed to the %s", n,
            special ? "super league's team change" : "team change");
    if (special)
        h.StartSpecialTeamChange(this, m_ledger.Entries(), m_ledger.PositionChanges());
    else
        h.StartTeamChange(this, m_ledger.Entries(), m_ledger.PositionChanges());
}

int CPlayerExchangePane::OnAppEvent2050(std::uint32_t)
{
    if (m_dreamTeam)
        ConfirmDreamTeam();
    else
        ConfirmTeamMove();
    return 1;
}

CPane* OpenPlayerExchangeScreen()
{
    // The new pane is held by a reference while it is created. If Create fails, that reference
    // lets the pane go and null is returned.
    CPane* screen = SwitchMainScreen<CPlayerExchangePane>([]() -> CPane* {
        ZRef<CPlayerExchangePane> pane = new CPlayerExchangePane();
        return pane->Create(0) ? pane.get() : nullptr;
    });
    // A null screen stays null through the cast, so a failed opening logs nothing and null goes
    // back to the caller.
    if (auto* pex = static_cast<CPlayerExchangePane*>(screen)) {
        PMyPlayers* a = pex->Panel(kExPanelA);
        PMyPlayers* b = pex->Panel(kExPanelB);
        LogInfo("[CPlayerExchangePane] opened in %s mode: %d players listed on the left, %d on the right",
                pex->DreamTeam() ? "dream-team" : "team-move", a && a->List() ? a->List()->ItemCount() : 0,
                b && b->List() ? b->List()->ItemCount() : 0);
    }
    return screen;
}

void RegisterPlayerExchange()
{
    // The main bar's dream-team coupon opens the screen by this name.
    RegisterDialogOpener("CPlayerExchangePane", [](SDialogRequest const&) { OpenPlayerExchangeScreen(); });
}
