// The World Cup PVP lobby, its tournament and stage panels, the rankings,
// the result message dialog and the main bar's PVP menu.
#include "client/screens/worldcup/worldcuppvp.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zxstring.h"
#include "client/core/app/options.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcupuser.h"
#include "client/data/static/permanentdata.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/screens/chat/chatpane.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/worldcup/ultimatematch.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcupplayoff.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/worldcup/worldcupteamsel.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <sstream>

namespace {

// Runs the World Cup PVP screens: it draws the lobby's tournament panels, the point rankings, the
// message dialog and the main bar menu, and sends the entry, cancel and restart requests. The
// preliminary panel holds four child panels and shows one at a time, picked from the user's stored
// team and the shared pending-entry flag. A button click updates that shared state, then sends a
// packet; replies come back through OnPacket, which picks the stage again. The pending flag, the
// entry kind and the game context are shared by both tournaments, so each panel checks for the
// other's entry before it acts.
constexpr char16_t kCaption[] = u"예선 토너먼트";
constexpr char16_t kDescription[] =
    u"예선 토너먼트는 기존 토너먼트와는 달리, 방이 다 찰\n때까지 기다릴 필요가 없으며, 원하는 경우 토너먼트를\n중단했다가 "
    u"나중에 다시 이어서 진행 할수 있는 새로운\n토너먼트 입니다. 월드컵 참가국 중 원하는 국가를\n선택해서 월드컵 우승을 "
    u"차지해 보세요.";
constexpr char16_t kNoEntry[] = u"현재 참가 중인 예선 토너먼트가 없습니다.";
constexpr char16_t kSearchingText[] = u"상대를 찾고 있습니다...";
// Takes the escaped team name first and the round name second. Inside the stage panel classes the
// enumerator kPlaying hides this text and means a child index instead.
constexpr char16_t kPlaying[] = u"현재<font color='blue'> %s</font> 팀으로<font color='blue'> %s</font> 경기를 진행 중입니다.";
constexpr char16_t kPrelimPending[] = u"이미 예선 토너먼트 경기에 참가 신청 하였습니다.";
constexpr char16_t kFinalPending[] = u"이미 결선 토너먼트 경기에 참가 신청 하였습니다.";
constexpr char16_t kFinalDescription[] =
    u"최고 실력을 가진 유저들이 참여하는 토너먼트로, 경기\n진행 상황이 생방송으로 서버에 방송됩니다. 높은 보상이\n주어지며, "
    u"참여하시려면<font color='green'> 결선 토너먼트 참여 티켓</font>이\n필요합니다.";
constexpr char16_t kFinalOpening[] =
    u"<font color='blue'>결선 토너먼트</font>는 추후 오픈 예정입니다.\n미리 결선 토너먼트 티켓을 모아두세요!\n<font "
    u"color='blue'>결선 토너먼트 티켓 포인트</font>는<font color='green'> 예선 토너먼트</font>와\n<font color='green'> 싱글 "
    u"플레이</font>에서 획득 가능합니다.";
constexpr char16_t kRankPlace[] = u"<font color='red'>%d</font> 위";
constexpr char16_t kRankTitle[] = u"포인트 랭킹";
// Each caption has room for three characters and the terminator, so a longer one needs a larger
// second dimension to compile.
constexpr char16_t kRankCaptions[][4] = {u"순위", u"감독명", u"포인트"};
constexpr char16_t kTopRankExplain[] =
    u"월드컵 포인트는 결선\n토너먼트에서 좋은 성적을 거둔\n유저들에게 주어지는 점수로,\n2010년 8월 31일 까지\n획득이 "
    u"가능하며,\n2010년 9월 1일을 기준으로\n최종 랭킹을 정산하여 보상이\n부여됩니다.";
constexpr char16_t kSearchLabelText[] = u"감독명 검색";
constexpr char16_t kVictoryText[] = u"예선 토너먼트<font color='blue'> %s</font> 에서 승리 하였습니다.";
constexpr char16_t kNextRound[] =
    u"원하는 경우 다음 경기를 위해 바로 대기 신청을 하실 수\n있으며, 아닐 경우 나중에 다시 참여를 하셔도<font color='blue'> "
    u"%s</font> 부터\n이어서 진행 할 수 있습니다.";
constexpr char16_t kTicketNotice[] =
    u"결선 토너먼트에 참여하시려면\n<font color='blue'>결선 토너먼트 참여 티켓</font>이 필요합니다.\n티켓은<font color='blue'> "
    u"예선 토너먼트 혹은 싱글 플레이 모드</font>를\n통해 획득 할 수 있습니다.\n\n\n현재 보유한 티켓의 수는 화면 왼쪽에서 확인할 "
    u"수 있습니다.";


// Gives the child index only for a path of exactly one level. A null id or a deeper path gives -1,
// which matches none of the button indexes compared with it here.
int PvDirectChild(CPaneID* id) { return id && CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1; }

// The number of recorded matches doubles as the round index sent with an entry: with two records
// the entry carries round 2, while the playing line names round 3 because it adds one.
std::int16_t PvHistoryCount() { return static_cast<std::int16_t>(CWorldCupPVPHistories::GetInstance()->m_list.GetCount()); }

// Does nothing while no main bar is published, so entry code may call it from any screen.
void PvRefreshMainBar()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->UpdateAll();
}

} // namespace

// On false both strings are left as they were. True promises a name only: a team without a World
// Cup country succeeds with an empty flag.
bool WorldCupTeamNameAndFlag(std::uint32_t teamId, std::u16string& name, std::u16string& flag, int size)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = data && teamId ? data->FindTeam(static_cast<std::int32_t>(teamId)) : nullptr;
    if (!team)
        return false;
    name = ToU16String(team->name);
    // Cleared before the country lookup so that a string reused by the caller can't keep another
    // team's flag.
    flag.clear();
    if (const std::int32_t country = CWorldCupTeamData::GetInstance()->GetWorldCupTeamCountry(static_cast<std::int32_t>(teamId))) {
        ZXStringW path;
        GetWorldCupFlagPath(path, size, country);
        flag = ToU16String(path);
    }
    return true;
}

namespace {

// The playing line and the flag of the third and fourth panels.
void PvShowPlaying(CPane* panel, int textChild, int flagChild)
{
    std::u16string name, flag;
    // With no team, or one without a record, the panel keeps the text and flag it already had.
    if (!WorldCupTeamNameAndFlag(CWorldCupUserManager().PreliminaryTeam(), name, flag, 1))
        return;
    CPane* text = panel->GetChildByIndex(textChild);
    // The line is markup, so the team name is escaped before it goes in; the pane name below takes
    // the raw name.
    SetPaneText(text, LobbyFormat(kPlaying, EscapeMarkupText(name).c_str(), WorldCupRoundName(PvHistoryCount() + 1).c_str()));
    if (text)
        text->SetPaneName(name);
    // An empty path leaves the flag pane untouched instead of loading an image with no name.
    if (!flag.empty())
        if (CPane* img = panel->GetChildByIndex(flagChild)) {
            img->SetBkImage(flag, 0, 0);
            img->Show(1, 0);
        }
}

// Kind 1 reads the preliminary team and kind 2 the final one. Other kinds, including 0 for no
// tournament, give team 0.
std::uint32_t PvTeamOfKind(std::int32_t kind)
{
    CWorldCupUserManager user;
    return kind == 1 ? user.PreliminaryTeam() : kind == 2 ? user.FinalTeam() : 0;
}

CPane* PvNewLobby()
{
    // The reference held here covers the pane while Create runs and drops it on failure. The
    // caller receives a plain pointer without ownership.
    ZRef<CWorldCupPVPLobbyPane> pane = new CWorldCupPVPLobbyPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CWorldCupPVPLobbyPane] shown");
    return pane.get();
}

template <class T>
void PvRegisterFinder(char const* name)
{
    // The search runs from the given root at each call, so no pane pointer is kept that could
    // outlive its screen.
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace

std::int32_t& WorldCupEntryKind()
{
    static std::int32_t kind = 0;
    return kind;
}

bool& WorldCupTournamentStartGuard()
{
    static bool guard = false;
    return guard;
}

std::u16string WorldCupRoundName(int round) { return ToU16String(CupRoundName(round)); }

// ---- rankings

SWorldCupRankRecord* MakeWorldCupRankRecord(SWorldCupUserRank const& from, int chars)
{
    // The caller takes over the new record; PvFillRanks puts it in a ZRef at once.
    auto* r = new SWorldCupRankRecord();
    r->rank = from;
    // The cut is made from the source name, not from the copy being overwritten. With a limit of
    // 15, a name of 20 code units keeps its first 15 and one of 15 stays whole.
    if (r->rank.name.GetLength() > chars)
        r->rank.name = ZXStringW(from.name.c_str(), chars);
    return r;
}

// A null id means the data is for this row itself, and param then carries the record's CTRLDATA
// pointer. Data for a child goes to the base class.
int PWorldCupPVPRankItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SWorldCupRankRecord*>(reinterpret_cast<CTRLDATA*>(param));
    // A missing record, one of another type or one with a zero key field returns 0 before any text
    // is set.
    if (!r || r->rank.a == 0)
        return 0;
    SetPaneText(GetChildByIndex(0), LobbyFormat(kRankPlace, static_cast<int>(r->rank.c)));
    SetPaneText(GetChildByIndex(1), EscapeMarkupText(ToU16String(r->rank.name)));
    SetPaneText(GetChildByIndex(2), LobbyFormat(u"%d", static_cast<int>(r->rank.b)));
    return 1;
}

namespace {
// Shared by the lobby's short list and the dialog's full one. A null `only` accepts each entry;
// otherwise the name must match exactly.
template <class List>
void PvFillRanks(List& list, int limit, int chars, std::u16string const* only)
{
    ZArray<SWorldCupUserRank> const& ranks = CWorldCupInfo::GetInstance()->m_userRanks;
    // The test comes before RemoveAll, so an empty ranking leaves the rows already shown in place.
    if (ranks.GetCount() == 0)
        return;
    list.Items().RemoveAll();
    // The limit counts accepted rows, not scanned entries. Unfiltered with a limit of 5 the loop
    // ends after five entries; with a filter it reads on until five match or the ranking ends.
    for (int i = 0; i < ranks.GetCount() && list.Items().GetCount() < limit; ++i) {
        // The comparison uses the full name from the ranking, before the cut. A manager whose row
        // shows only 14 code units is therefore found by the whole name, not by the shortened one.
        if (only && ToU16String(ranks[i].name) != *only)
            continue;
        list.Items().Add(ZRef<SWorldCupRankRecord>(MakeWorldCupRankRecord(ranks[i], chars)));
    }
    list.RefreshItems(1);
    if (CPane* parent = list.GetParent())
        parent->UpdateAll();
}
} // namespace

PWorldCupPVPRankList::PWorldCupPVPRankList()
{
    // Rows take child indexes 0 to 4 and share one class, so the index alone tells them apart.
    for (int r = 0; r < kWorldCupLobbyRankRows; ++r)
        RegisterChildCreator(&NewPane<PWorldCupPVPRankItem>, SStaticID {r});
}

int PWorldCupPVPRankList::OnInitialUpdate()
{
    // The records are added before the base class does its own first update, which therefore finds
    // the list filled.
    Fill();
    return TSelCtrl::OnInitialUpdate();
}

void PWorldCupPVPRankList::Fill() { PvFillRanks(*this, kWorldCupLobbyRankRows, kWorldCupLobbyRankName, nullptr); }

PWorldCupPVPLobbyRank::PWorldCupPVPLobbyRank() { RegisterChildCreator(&NewPane<PWorldCupPVPRankList>, SStaticID {kList}); }

int PWorldCupPVPLobbyRank::OnInitialUpdate()
{
    // The three captions go to children 2, 3 and 4.
    for (int i = 0; i < 3; ++i)
        SetPaneText(GetChildByIndex(2 + i), LobbyText(kRankCaptions[i]));
    SetPaneText(GetChildByIndex(5), LobbyText(kRankTitle));
    // Without ranking data there is nothing for the dialog to list, so its button is both hidden
    // and disabled. This is decided once, during the panel's first update.
    if (CWorldCupInfo::GetInstance()->m_userRanks.GetCount() == 0)
        if (CPane* b = GetChildByIndex(kTopRank)) {
            b->Show(0, 0);
            b->Enable(0);
        }
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupPVPLobbyRank::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (PvDirectChild(id) != kTopRank)
        return CInrCtrl::OnChildBtnClicked(id, param);
    OpenWorldCupTopRankDialog();
    return 1;
}

PWorldCupTopRankList::PWorldCupTopRankList()
{
    for (int r = 0; r < kWorldCupTopRankRows; ++r)
        RegisterChildCreator(&NewPane<PWorldCupPVPRankItem>, SStaticID {r});
}

int PWorldCupTopRankList::OnInitialUpdate()
{
    Fill();
    return TSelCtrl::OnInitialUpdate();
}

// The limit of 1 << 30 is far above a real ranking's size and so means no limit; the list shows
// the rows in pages.
void PWorldCupTopRankList::Fill() { PvFillRanks(*this, 1 << 30, kWorldCupTopRankName, nullptr); }

void PWorldCupTopRankList::Search(std::u16string const& name)
{
    // An empty filter would match only entries with an empty name, so an empty search is turned
    // into a full refill, which also undoes an earlier search.
    if (name.empty()) {
        Fill();
        LogInfo("[CWorldCupTopRankDlg] search of nothing: %d shown", ItemCount());
        return;
    }
    // When no name matches, the list ends up empty, because the old rows are removed before the
    // scan.
    PvFillRanks(*this, 1 << 30, kWorldCupTopRankName, &name);
    LogInfo("[CWorldCupTopRankDlg] search of %d characters: %d found", static_cast<int>(name.size()), ItemCount());
}

CWorldCupTopRankDlg::CWorldCupTopRankDlg() : Base(kWorldCupTopRankLayout, 2)
{
    RegisterChildCreator(&NewPane<PWorldCupTopRankList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

int CWorldCupTopRankDlg::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kTitle), LobbyText(kRankTitle));
    SetPaneText(GetChildByIndex(kExplain), LobbyText(kTopRankExplain));
    // The same captions as in the lobby, here on children 6 to 8.
    for (int i = 0; i < 3; ++i)
        SetPaneText(GetChildByIndex(6 + i), LobbyText(kRankCaptions[i]));
    SetPaneText(GetChildByIndex(kSearchLabel), LobbyText(kSearchLabelText));
    return Base::OnInitialUpdate();
}

int CWorldCupTopRankDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = PvDirectChild(id);
    if (child == kClose) {
        Close();
        LogInfo("[CWorldCupTopRankDlg] closed");
        return 1;
    }
    if (child == kSearch) {
        auto* box = dynamic_cast<CEditCtrl*>(GetChildByIndex(kSearchBox));
        // A missing edit control counts as an empty name and so brings back the full list. The
        // click is consumed even when the list itself is missing.
        if (auto* list = GetChild<PWorldCupTopRankList>(kList))
            list->Search(box ? box->GetText() : std::u16string());
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CWorldCupTopRankDlg* OpenWorldCupTopRankDialog()
{
    ZRef<CWorldCupTopRankDlg> d = new CWorldCupTopRankDlg();
    // Callers must accept null: a failed Create is logged and the dialog is dropped with its
    // reference.
    if (!d->Create()) {
        LogError("[CWorldCupTopRankDlg] the layout did not load");
        return nullptr;
    }
    LogInfo("[CWorldCupTopRankDlg] shown: %d entries", d->GetChild<PWorldCupTopRankList>(CWorldCupTopRankDlg::kList)
                                                             ? d->GetChild<PWorldCupTopRankList>(CWorldCupTopRankDlg::kList)->ItemCount()
                                                             : 0);
    return d.get();
}

// ---- result and ticket message dialog

PWorldCupPVPResultMsgDlg::PWorldCupPVPResultMsgDlg(int stage, int kind)
    : Base(kWorldCupPvpResultMsgLayout, 2), m_stage(stage), m_kind(kind)
{
}

int PWorldCupPVPResultMsgDlg::OnInitialUpdate()
{
    // All three texts are hidden first, so the kind alone decides what is visible, whatever the
    // layout shows by default. A kind other than 1 or 2 leaves only the rest of the dialog.
    for (int t : {int(kVictory), int(kNext), int(kTicket)})
        if (CPane* p = GetChildByIndex(t))
            p->Show(0, 0);
    auto show = [this](int child, std::u16string const& text) {
        SetPaneText(GetChildByIndex(child), text);
        if (CPane* p = GetChildByIndex(child))
            p->Show(1, 0);
    };
    if (m_kind == 1) {
        // m_stage is the round just won. For stage 1 the first text names round 1 and the second
        // names round 2 as the place to go on from.
        show(kVictory, LobbyFormat(kVictoryText, WorldCupRoundName(m_stage).c_str()));
        show(kNext, LobbyFormat(kNextRound, WorldCupRoundName(m_stage + 1).c_str()));
    } else if (m_kind == 2) {
        show(kTicket, LobbyText(kTicketNotice));
    }
    return Base::OnInitialUpdate();
}

int PWorldCupPVPResultMsgDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (PvDirectChild(id) == kOk) {
        Close();
        LogInfo("[PWorldCupPVPResultMsgDlg] closed");
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ---- stage panels

int PWorldCupPVPPreliminaryFst::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(1), LobbyText(kCaption));
    SetPaneText(GetChildByIndex(2), LobbyText(kDescription));
    SetPaneText(GetChildByIndex(3), LobbyText(kNoEntry));
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupPVPPreliminarySec::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(1), LobbyText(kCaption));
    SetPaneText(GetChildByIndex(2), LobbyText(kDescription));
    SetPaneText(GetChildByIndex(3), LobbyText(kNoEntry));
    SetPaneText(GetChildByIndex(4), LobbyText(kSearchingText));
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupPVPPreliminaryThrd::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(2), LobbyText(kCaption));
    SetPaneText(GetChildByIndex(3), LobbyText(kDescription));
    const int nation = LobbyHost().Nation();
    // Nations 4 to 7 get an English label in place of the layout's own. The button's action stays
    // the same: it still leads to AskRestartWithNewTeam.
    if (nation >= 4 && nation <= 7)
        SetPaneText(GetChildByIndex(kRestart), u"Cancel");
    return CInrCtrl::OnInitialUpdate();
}

void PWorldCupPVPPreliminaryThrd::OnUpdate()
{
    // Both names are this class's enumerators, child 4 for the text and child 1 for the flag.
    // Filling them on each update makes a new team or round appear when ShowStage updates the
    // panels.
    PvShowPlaying(this, kPlaying, kFlag);
    CInrCtrl::OnUpdate();
}

int PWorldCupPVPPreliminaryFrth::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(2), LobbyText(kCaption));
    SetPaneText(GetChildByIndex(3), LobbyText(kDescription));
    return CInrCtrl::OnInitialUpdate();
}

void PWorldCupPVPPreliminaryFrth::OnUpdate()
{
    std::u16string name, flag;
    // The lookup serves as a guard here: without a known team the searching line isn't set either.
    // PvShowPlaying then looks the team up again for its own text.
    if (WorldCupTeamNameAndFlag(CWorldCupUserManager().PreliminaryTeam(), name, flag, 1)) {
        PvShowPlaying(this, kPlaying, kFlag);
        SetPaneText(GetChildByIndex(kSearching), LobbyText(kSearchingText));
    }
    CInrCtrl::OnUpdate();
}

// ---- the preliminary panel

int WorldCupPreliminaryStage(std::uint32_t team, bool pending, bool inPreliminaryEntry)
{
    // An entry counts only if it is pending and belongs to the preliminary tournament. No team
    // gives 0, or 1 while searching; a team gives 2, or 3 while searching. With a team set and an
    // entry pending for the final, the result is 2.
    if (team == 0)
        return pending && inPreliminaryEntry ? 1 : 0;
    return pending && inPreliminaryEntry ? 3 : 2;
}

PWorldCupPVPMatchNormal::PWorldCupPVPMatchNormal()
{
    // Child index and stage number must stay equal: ShowStage compares them, and OnChildBtnClicked
    // reads the stage from the first index of the id.
    RegisterChildCreator(&NewPane<PWorldCupPVPPreliminaryFst>, SStaticID {0});
    RegisterChildCreator(&NewPane<PWorldCupPVPPreliminarySec>, SStaticID {1});
    RegisterChildCreator(&NewPane<PWorldCupPVPPreliminaryThrd>, SStaticID {2});
    RegisterChildCreator(&NewPane<PWorldCupPVPPreliminaryFrth>, SStaticID {3});
}

void PWorldCupPVPMatchNormal::ShowStage(int n)
{
    m_stage = n;
    // Hidden panels are updated too, so their team line is current when they are shown later. A
    // value outside 0 to 3 would hide all four.
    for (int i = 0; i < 4; ++i)
        if (CPane* p = GetChildByIndex(i)) {
            p->Show(i == n ? 1 : 0, 0);
            p->UpdateAll();
        }
    LogInfo("[PWorldCupPVPMatchNormal] stage %d", n);
}

int PWorldCupPVPMatchNormal::OnInitialUpdate()
{
    // The base class runs first so that ShowStage has the last word on which panel is visible.
    const int r = CInrCtrl::OnInitialUpdate();
    ShowStage(WorldCupPreliminaryStage(CWorldCupUserManager().PreliminaryTeam(), WorldCupEntryPending(),
                                       CGameContext::GetInstance()->InWorldCupEntry(1)));
    return r;
}

void PWorldCupPVPMatchNormal::OnStateChanged()
{
    const bool pending = WorldCupEntryPending();
    // Here a pending entry of either tournament counts. With a team set and only a final entry
    // pending, this shows stage 3 where WorldCupPreliminaryStage would give 2.
    ShowStage(CWorldCupUserManager().PreliminaryTeam() == 0 ? (pending ? 1 : 0) : (pending ? 3 : 2));
}

int PWorldCupPVPMatchNormal::OnPacket(int type, CInPacket& packet)
{
    // Children see the packet first and may read from it. The position is saved and put back so
    // that parsing below starts at the same byte; a nonzero result from them ends the handling.
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = CInrCtrl::OnPacket(type, packet))
        return r;
    packet.SetReadPos(start);
    // This is the one message consumed here. The match and restart messages return 0, so the
    // caller doesn't see them as handled.
    if (type == kWorldCupPvpRoomFoundMessage) {
        ShowStage(2);
        return 1;
    }
    if (type == kWorldCupPvpMatchMessage) {
        OnStateChanged();
    } else if (type == kWorldCupPvpRestartReply) {
        // The length is checked before the read, and a short reply leaves the stored run
        // untouched.
        if (packet.GetRemaining() < 1) {
            LogError("[PWorldCupPVPMatchNormal] 197 is short: dropped");
            return 0;
        }
        // The byte's value isn't used: the arrival of the reply is what resets the run.
        packet.ReadU8();
        CWorldCupUserManager user;
        // The saved count, the team and the match records go together. If the records stayed,
        // PvHistoryCount would give the next team a later round than the first.
        user.SetPreliminaryHistoryCount(0);
        user.SetPreliminaryTeam(0);
        CWorldCupPVPHistories::GetInstance()->m_list.RemoveAll();
        ShowStage(0);
        CGameContext* gc = CGameContext::GetInstance();
        // Reset comes before the entry is prepared, as on entering the lobby. In the other order
        // it would act on the values just prepared.
        gc->Reset();
        gc->PrepareWorldCupEntry(0, 1);
        LogInfo("[PWorldCupPVPMatchNormal] the run was reset (197)");
    }
    return 0;
}

void PWorldCupPVPMatchNormal::ApplyPreliminary(std::uint32_t team, int round)
{
    // Set before the checks, so an attempt refused below sets the guard as well.
    WorldCupTournamentStartGuard() = true;
    if (team == 0)
        return;
    // One entry at a time, whichever tournament it is for. The user gets a message and no packet
    // is sent.
    if (WorldCupEntryPending()) {
        LobbyHost().ShowMessage(LobbyText(kPrelimPending), 1);
        return;
    }
    // The context, the pending flag and the kind are set before the packet goes out, so code
    // handling the reply finds them in place.
    CGameContext::GetInstance()->PrepareWorldCupEntry(team, 1);
    WorldCupEntryPending() = true;
    WorldCupEntryKind() = 1;
    CSendPacket p(kWorldCupPrelimEntryMessage);
    // The leading byte picks the request: 0 enters, while the restart sends 2. The entry then
    // holds the team, a byte 1, the local IPv4 address, the team again and the round in 16 bits,
    // 16 bytes in all. The order and widths are the wire format and must not change on this side
    // alone.
    p.WriteU8(0);
    p.WriteU32(team);
    p.WriteU8(1);
    p.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    p.WriteU32(team);
    p.WriteU16(static_cast<std::uint16_t>(round));
    SendPacket(p, kWorldCupPrelimEntryMessage, kWorldCupReplyTimeoutMs);
    PvRefreshMainBar();
    LogInfo("[PWorldCupPVPMatchNormal] preliminary entry sent (170): team %u, round %d", team, round);
}

void PWorldCupPVPMatchNormal::CancelEntry()
{
    // Only the waiting ends here. The stored team and match records stay, so the run can be
    // continued later, and the callers choose the stage to show.
    WorldCupEntryPending() = false;
    const std::int32_t kind = CGameContext::GetInstance()->pvpTournamentKind;
    // A team is sent only for the final tournament; other kinds send 0.
    SendPvpInviteAnswer(kind, kind == 2 ? CWorldCupUserManager().FinalTeam() : 0);
    LogInfo("[PWorldCupPVPMatchNormal] entry cancelled");
}

void PWorldCupPVPMatchNormal::Reapply()
{
    ShowStage(3);
    CWorldCupUserManager user;
    // The count is taken from the match list again before it is sent, so the entry carries the
    // current round and not an older stored value.
    user.SetPreliminaryHistoryCount(PvHistoryCount());
    ApplyPreliminary(user.PreliminaryTeam(), user.PreliminaryHistoryCount());
}

void PWorldCupPVPMatchNormal::AskRestartWithNewTeam()
{
    CWorldCupUserManager user;
    // Any result other than the restart choice leaves the run and a waiting entry as they are.
    if (RunWorldCupInviteDialog(5, user.PreliminaryHistoryCount(), user.PreliminaryTeam()) != kInviteResultRestart)
        return;
    // A waiting entry is withdrawn before the restart is asked for, so the old team isn't still
    // queued when the run is reset.
    if (WorldCupEntryPending()) {
        WorldCupEntryPending() = false;
        const std::int32_t kind = CGameContext::GetInstance()->pvpTournamentKind;
        SendPvpInviteAnswer(kind, kind == 2 ? user.FinalTeam() : 0);
    }
    CSendPacket p(kWorldCupPrelimEntryMessage);
    // The local team and records aren't cleared here. That waits for reply 197 in OnPacket, so an
    // unanswered request loses nothing.
    p.WriteU8(2);
    p.WriteU8(1);
    SendPacket(p, kWorldCupPvpRestartReply, kWorldCupReplyTimeoutMs);
    LogInfo("[PWorldCupPVPMatchNormal] restart asked (170 {2, 1})");
}

int PWorldCupPVPMatchNormal::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Buttons sit inside the stage panels, so a click of interest has exactly two levels: stage,
    // then button.
    if (!id || CPaneID::Length(id) != 2)
        return CInrCtrl::OnChildBtnClicked(id, param);
    const int stage = CPaneID::GetIndex(id, 0), button = CPaneID::GetIndex(id, 1);
    CGameContext* gc = CGameContext::GetInstance();
    CWorldCupUserManager user;
    // While a final entry waits, a click on a stage button only offers to cancel that entry. It is
    // consumed whatever the answer, so both tournaments can't be applied for together.
    if (WorldCupEntryPending() && gc->InWorldCupEntry(2)) {
        if (RunWorldCupInviteDialog(0, 0, user.FinalTeam()) == kInviteResultCancelEntry) {
            WorldCupEntryPending() = false;
            SendPvpInviteAnswer(gc->pvpTournamentKind, user.FinalTeam());
        }
        return 1;
    }
    if (CheckPendingInvites(0) == 0) {
        // The guard's notice may have withdrawn the entry: the panel follows.
        OnStateChanged();
        return 1;
    }
    if (stage == 0 && button == 4) {
        const int team = RunWorldCupPVPNormalTeamSelDialog();
        // Zero or less means no team was chosen, and the panel stays on stage 0 with nothing
        // stored.
        if (team > 0) {
            user.SetPreliminaryTeam(static_cast<std::uint32_t>(team));
            user.SetPreliminaryHistoryCount(PvHistoryCount());
            ShowStage(3);
            ApplyPreliminary(user.PreliminaryTeam(), user.PreliminaryHistoryCount());
        }
    } else if (stage == 1 && button == 6) {
        // No team belongs to the run at this stage, so cancelling leads back to the start. Stage 3
        // has a team and returns to stage 2 instead.
        ShowStage(0);
        CancelEntry();
    } else if (stage == 2 && button == 5) {
        // Set before the dialog opens, so the context already names the preliminary tournament,
        // whatever the answer.
        gc->pvpTournamentKind = 1;
        if (RunWorldCupInviteDialog(3, PvHistoryCount(), user.PreliminaryTeam()) == kInviteResultConfirm) {
            ShowStage(3);
            // Refreshing the count makes a run with two recorded matches apply for round 2 again.
            user.SetPreliminaryHistoryCount(PvHistoryCount());
            ApplyPreliminary(user.PreliminaryTeam(), user.PreliminaryHistoryCount());
        } else {
            OpenWorldCupStarPointRepurchase();
        }
    } else if (stage == 2 && button == 6) {
        AskRestartWithNewTeam();
    } else if (stage == 3 && button == 7) {
        ShowStage(2);
        CancelEntry();
    } else {
        return CInrCtrl::OnChildBtnClicked(id, param);
    }
    return 1;
}

// ---- the final panel

PWorldCupPVPMatchHigh::PWorldCupPVPMatchHigh()
{
    RegisterChildCreator(&NewPane<PWorldCupPVPPlayOffRoom>, SStaticID {kPlayOffRoom});
    RegisterChildCreator(&NewPane<PWorldCupPVPPlayOffWait>, SStaticID {kPlayOffWait});
    RegisterChildCreator(&NewPane<PWorldCupPVPPlayOffVictory>, SStaticID {kPlayOffVictory});
}

int PWorldCupPVPMatchHigh::OnInitialUpdate()
{
    // Both buttons start hidden and disabled, and nothing in this class shows them again; the
    // opening text tells the user that the final comes later.
    for (int b : {int(kApply), int(kCancel)})
        if (CPane* p = GetChildByIndex(b)) {
            p->Show(0, 0);
            p->Enable(0);
        }
    for (int c : {int(kPlayOffRoom), int(kPlayOffWait), int(kPlayOffVictory)})
        if (CPane* p = GetChildByIndex(c))
            p->Show(0, 0);
    // Only nation 7 moves the description; the others keep the rectangle from the layout.
    if (LobbyHost().Nation() == 7)
        if (CPane* p = GetChildByIndex(kDescription))
            p->SetRect(0, 16, 20, 335, 117);
    SetPaneText(GetChildByIndex(kDescription), LobbyText(kFinalDescription));
    SetPaneText(GetChildByIndex(kOpening), LobbyText(kFinalOpening));
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupPVPMatchHigh::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = CInrCtrl::OnPacket(type, packet))
        return r;
    packet.SetReadPos(start);
    // Consumed without any change to this panel. The stage change for a found room is made by
    // PWorldCupPVPMatchNormal.
    if (type == kWorldCupPvpRoomFoundMessage)
        return 1;
    // Invitations only trigger a redraw and still return 0, so they stay available to others.
    if (type == kWorldCupPvpInviteMessage || type == kWorldCupPvpInviteAcceptedMessage)
        UpdateAll();
    return 0;
}

void PWorldCupPVPMatchHigh::ApplyFinal(std::uint32_t team)
{
    // Follows the same order as ApplyPreliminary: guard, checks, shared state, packet. Kind 2
    // marks the entry as the final's.
    WorldCupTournamentStartGuard() = true;
    if (team == 0)
        return;
    if (WorldCupEntryPending()) {
        LobbyHost().ShowMessage(LobbyText(kFinalPending), 1);
        return;
    }
    CGameContext::GetInstance()->PrepareWorldCupEntry(team, 2);
    WorldCupEntryPending() = true;
    WorldCupEntryKind() = 2;
    CSendPacket p(kWorldCupFinalEntryMessage);
    // This entry has 13 bytes: the request byte, the team, the address and the team again. Unlike
    // the preliminary one it has no extra byte and no round.
    p.WriteU8(0);
    p.WriteU32(team);
    p.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    p.WriteU32(team);
    SendPacket(p, kWorldCupFinalEntryMessage, kWorldCupReplyTimeoutMs);
    PvRefreshMainBar();
    LogInfo("[PWorldCupPVPMatchHigh] final entry sent (171): team %u", team);
}

int PWorldCupPVPMatchHigh::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = PvDirectChild(id);
    if (child != kApply && child != kCancel)
        return CInrCtrl::OnChildBtnClicked(id, param);
    CGameContext* gc = CGameContext::GetInstance();
    CWorldCupUserManager user;
    // The mirror of the preliminary panel's check: a waiting preliminary entry must be cancelled
    // before the final can be applied for, and the click is consumed either way.
    if (WorldCupEntryPending() && gc->InWorldCupEntry(1)) {
        if (RunWorldCupInviteDialog(0, 0, user.PreliminaryTeam()) == kInviteResultCancelEntry) {
            WorldCupEntryPending() = false;
            SendPvpInviteAnswer(gc->pvpTournamentKind, user.PreliminaryTeam());
        }
        return 1;
    }
    if (CheckPendingInvites(0) == 0)
        return 1;
    if (child == kApply) {
        // Tickets are counted in hundredths, so 100 makes one whole ticket: 99 brings up the
        // notice and 250 passes. Nothing is deducted here.
        if (user.TicketHundredths() < 100) {
            // The default arguments are stage 1 and kind 2, which select the ticket notice.
            ZRef<PWorldCupPVPResultMsgDlg> d = new PWorldCupPVPResultMsgDlg();
            if (d->Create())
                LogInfo("[PWorldCupPVPResultMsgDlg] shown: the ticket notice");
            return 1;
        }
        const int team = RunWorldCupPVPHighTeamSelDialog();
        if (team < 1)
            return 1;
        // Stored before applying, because a later cancel reads the final team from the user data.
        user.SetFinalTeam(static_cast<std::uint32_t>(team));
        ApplyFinal(user.FinalTeam());
    } else {
        WorldCupEntryPending() = false;
        SendPvpInviteAnswer(gc->pvpTournamentKind, gc->pvpTournamentKind == 2 ? user.FinalTeam() : 0);
    }
    UpdateAll();
    return 1;
}

// ---- the lobby

// Like the World Cup lobby: the main bar's move button leads out, and the
// lobby has no action of its own.
CWorldCupPVPLobbyPane::CWorldCupPVPLobbyPane()
    : CPartedPane(kWorldCupPvpLobbyLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR, 0, 1)
{
    // The index of each creator must match the child's place in the layout. Index 5 has no creator
    // in this list.
    RegisterChildCreator(&NewPane<PWorldCupPVPInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewPane<PWorldCupPVPMatchNormal>, SStaticID {kNormal});
    RegisterChildCreator(&NewPane<PWorldCupPVPMatchHigh>, SStaticID {kHigh});
    RegisterChildCreator(&NewPane<PChattingTransparent>, SStaticID {kChat});
    RegisterChildCreator(&NewPane<PWorldCupPVPLobbyRank>, SStaticID {kRank});
    RegisterChildCreator(&NewPane<CUltimateMatchMultiPane>, SStaticID {kUltimate});
}

int CWorldCupPVPLobbyPane::OnInitialUpdate()
{
    CGameContext* gc = CGameContext::GetInstance();
    // Kind and team are read before Reset and handed back to PrepareWorldCupEntry after it, so a
    // tournament chosen before entering the lobby survives. With kind 0 the team is 0 too.
    const std::int32_t kind = gc->pvpTournamentKind;
    const std::uint32_t team = PvTeamOfKind(kind);
    if (!LobbyHost().IsFeatureOn(kUltimateMatchFeature))
        if (CPane* p = GetChildByIndex(kUltimate))
            p->Show(0, 0);
    gc->Reset();
    gc->PrepareWorldCupEntry(team, kind);
    // The request has no body; its number alone asks for the lobby.
    CSendPacket p(kWorldCupPvpLobbyRequest);
    SendPacket(p, kWorldCupPvpLobbyRequest, kWorldCupReplyTimeoutMs);
    UpdateAll();
    WorldCupModeFlags().inWorldCupMode = true;
    LogInfo("[CWorldCupPVPLobbyPane] entered (168): kind %d, team %u", kind, team);
    return CPartedPane::OnInitialUpdate();
}

int CWorldCupPVPLobbyPane::OnAppEvent2049(std::uint32_t)
{
    SwitchToMainScreen(EMainScreen::WorldCupLobby);
    LogInfo("[CWorldCupPVPLobbyPane] left for the World Cup lobby");
    return 1;
}

// ---- the main bar's PVP menu

PWorldCupPVPMenu::PWorldCupPVPMenu() : CSuicidePane(kWorldCupPvpMenuLayout, 6)
{
    RegisterChildCreator(&NewPane<PWorldCupPVPMenuList>, SStaticID {kList});
}

int PWorldCupPVPMenu::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Accepts only a button directly inside the list; other paths go to the base class.
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kList)
        return CSuicidePane::OnChildBtnClicked(id, param);
    const int button = CPaneID::GetIndex(id, 1);
    if (button == 1) {
        CPane* root = CPaneMan::PublishedRoot();
        // The cast of a null pointer is null, so a missing root or another main screen both lead
        // to the switch. If the lobby is already showing, only the menu closes and the panels keep
        // their state.
        if (!dynamic_cast<CWorldCupPVPLobbyPane*>(root ? GetMainScreen(root) : nullptr))
            SwitchToWorldCupPVPLobby();
        Close();
        LogInfo("[PWorldCupPVPMenu] to the PVP lobby");
        return 1;
    }
    if (button == 0) {
        // The menu closes only on a nonzero result; on zero it stays open. The click is consumed
        // in both cases.
        if (CheckPendingInvites(4) != 0)
            Close();
        LogInfo("[PWorldCupPVPMenu] the pending entry's notice");
        return 1;
    }
    return CSuicidePane::OnChildBtnClicked(id, param);
}

int PWorldCupPVPMenu::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // A changed selection in the list also closes the menu, without an action of its own.
    if (PvDirectChild(id) == kList) {
        Close();
        return 1;
    }
    return CSuicidePane::OnChildSelChanged(id, param);
}

PWorldCupPVPMenu* OpenWorldCupPVPMenu()
{
    ZRef<PWorldCupPVPMenu> m = new PWorldCupPVPMenu();
    if (!m->Create(1)) {
        LogError("[PWorldCupPVPMenu] the layout did not load");
        return nullptr;
    }
    LogInfo("[PWorldCupPVPMenu] shown");
    return m.get();
}

void RegisterWorldCupPvpScreens()
{
    // The switch gets a test for the current screen and a function that builds a new lobby, so
    // nothing is created at registration.
    RegisterMainScreenSwitch(EMainScreen::WorldCupPVPLobby, &IsPaneOfClass<CWorldCupPVPLobbyPane>, &PvNewLobby);
    PvRegisterFinder<CWorldCupPVPLobbyPane>("wcpvp");
    PvRegisterFinder<CWorldCupTopRankDlg>("wctoprank");
    PvRegisterFinder<PWorldCupPVPMenu>("wcpvpmenu");
    PvRegisterFinder<PWorldCupPVPResultMsgDlg>("wcresultmsg");
    // The team selection dialogs have finders of their own, registered here so that one call
    // covers these screens.
    RegisterWorldCupTeamSelFinders();
}
