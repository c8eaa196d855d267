// The champions-league lobby, its information panel and schedule popup.
#include "client/screens/afc/afclobby.h"
#include "client/screens/league/seasonschedule.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/teamcrest.h"
#include "client/screens/afc/afcnotices.h"
#include "client/screens/afc/afcschedulepopups.h"
#include "client/screens/afc/afcselect.h"
#include "client/screens/chat/channelpopup.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/worldcup/modeteammgmt.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <sstream>

namespace {

// Enters the champions-league lobby, shows the club's season on an information panel and turns
// button presses and packets into requests, messages and popups. Entry resets the game context,
// puts the season's club back as the local side, sends the requests that are due and then
// refreshes the panes. Opponent, stage and schedule are worked out from the league context and the
// published static data, neither of which has to be present. The schedule popup keeps its own
// rows, so a hovered row can be looked up without asking the list for its data. The registration
// function at the end makes the screen reachable for the main-screen switch and for input scripts.
constexpr char16_t kAfcNoOpponentText[] = u"없음";
constexpr char16_t kAfcEventTitle[] = u"<font color='blue'>AFC 챔피언스리그</font> 경기 이벤트";


// The shared pointer keeps the context alive while the caller works with it; each caller here
// tests it for null first.
std::shared_ptr<COBLeagueContext> AflContext() { return GetMyLeagueContext(); }

CPane* NewAfcLobby()
{
    // The local reference holds the pane through Create, so a layout that does not load leaves no
    // pane behind; on success the caller gets a plain pointer.
    ZRef<CAFCLobbyPane> pane = new CAFCLobbyPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CAFCLobbyPane] shown");
    return pane.get();
}

template <class T>
void AfcRegisterFinder(char const* name)
{
    // T reaches the captureless lambda as a template argument, so each name gets a finder for its
    // own class. The tree is searched when a script asks, so no pane pointer is stored that could
    // outlive its pane.
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace

// ---- information panel

int PAFCLobbyInfo::SumStartingTotals(ZList<OBMMPlayer> const& squad) { return SumStartingStats(squad); }

// May run again on a live panel, and then writes over the texts of the run before. Without a
// context, static data, a club or a league it changes nothing and leaves the layout's own texts.
int PAFCLobbyInfo::OnInitialUpdate()
{
    std::shared_ptr<COBLeagueContext> context = AflContext();
    COBPermanentData const* data = COBPermanentData::Published();
    SAfcSeason const s = context ? ReadAfcSeason(*context, data) : SAfcSeason {};
    if (!context || !data || s.teamId == 0 || s.leagueId == 0)
        return CInrCtrl::OnInitialUpdate();
    if (OBLeague const* league = data->FindLeague(s.leagueId))
        SetPaneText(GetChildByIndex(kLeague), LobbyText(ToU16String(league->name).c_str()));
    if (OBTeam const* team = data->FindTeam(s.teamId)) {
        SetPaneText(GetChildByIndex(kClub), LobbyText(ToU16String(team->name).c_str()));
        if (CPane* crest = GetChildByIndex(kCrest))
            crest->SetBkImageFade(ToU16String(GetTeamCrestImagePath(s.teamId, 0, data)), 0, 0);
    }
    // The country comes from the static bracket's group entries of the
    // club's group in the first stage.
    if (OBAfcs const* first = data->m_afcBracket.Lookup(0)) {
        // The schedule yields the key of the club's stage 0 group, and the same key opens the
        // bracket. A club scheduled in group 1 is therefore looked for among the bracket entries
        // under key 1 only.
        const std::int32_t key = FindCupGroupOfTeam(context->m_afcSchedule, 0, s.teamId);
        if (auto const* entries = first->Lookup(key))
            for (OBAfc const& e : *entries) {
                if (e.teamId != s.teamId)
                    continue;
                // An entry whose country is unknown is passed over and the search goes on; the
                // first one that resolves ends it.
                OBCountry const* country = data->FindCountry(e.nationId);
                if (!country)
                    continue;
                SetPaneText(GetChildByIndex(kCountry), LobbyText(ToU16String(country->name).c_str()));
                if (auto* state = dynamic_cast<CImgCtrl*>(GetChildByIndex(kCountryState)))
                    state->SetState(e.nationIndex);
                break;
            }
    }
    const int total = SumStartingTotals(context->m_afcSquad);
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kSquadTotal))) {
        // Only a strong squad sets the colour; a weaker one on a later entry
        // keeps whatever the text shows.
        if (total >= kAfcStrongSquadTotal)
            t->SetFontColor(kAfcStrongSquadColour);
        SetPaneText(t, LobbyFormat(u"%d", total));
    }
    // The day is stored from 0 and named from 1: group 1, day 1 reads as the second day of group
    // B.
    SetPaneText(GetChildByIndex(kStage), GetAFCStageName(s.stage, s.group, s.day + 1, s.inSeason));
    SetPaneText(GetChildByIndex(kManager), LobbyText(LobbyHost().ManagerName().c_str()));
    std::u16string opponent = LobbyText(kAfcNoOpponentText);
    // An opponent id of 0 means there is no next match, and the text set above stays.
    if (const std::int32_t other = AfcNextOpponent(*context))
        opponent = ToU16String(data->GetTeamName(other));
    SetPaneText(GetChildByIndex(kOpponent), opponent);
    return CInrCtrl::OnInitialUpdate();
}

int PAFCLobbyInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1)
        return CInrCtrl::OnChildBtnClicked(id, param);
    switch (CPaneID::GetIndex(id, 0)) {
    case kChannels: {
        // A channel popup that already has the focus is not opened a second time.
        CPaneMan* pm = CPaneMan::Published();
        if (!(pm && dynamic_cast<PChannel*>(pm->GetFocus())))
            OpenChannelPopup();
        return 1;
    }
    case kSchedule: OpenAfcSchedule(); return 0;
    default: return 0;
    }
}

// ---- schedule popup

PAFCSchedule::PAFCSchedule() : Base(kAfcScheduleLayout, 2)
{
    // BuildScheduleList and OnChildMouseEnter ask for child kList as a PAFCScheduleList, so the
    // creator for that index has to make this class.
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<PAFCScheduleList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PScheduleMatch>, SStaticID {kMatch});
}

void PAFCSchedule::ShowMatchTeams(std::int32_t home, std::int32_t away)
{
    CPane* panel = GetChildByIndex(kMatch);
    COBPermanentData const* data = COBPermanentData::Published();
    if (!panel || !data)
        return;
    // A negative id would name a custom team: this popup has none to give.
    auto name = [&](std::int32_t team) { return team < 0 ? std::u16string() : ToU16String(data->GetTeamName(team)); };
    SetPaneText(panel->GetChildByIndex(PScheduleMatch::kHomeName), name(home));
    SetPaneText(panel->GetChildByIndex(PScheduleMatch::kAwayName), name(away));
    if (CPane* c = panel->GetChildByIndex(PScheduleMatch::kHomeCrest))
        c->SetBkImage(ToU16String(GetTeamCrestImagePath(home, 0, data)), 0, 0);
    if (CPane* c = panel->GetChildByIndex(PScheduleMatch::kAwayCrest))
        c->SetBkImage(ToU16String(GetTeamCrestImagePath(away, 0, data)), 0, 0);
}

// A row with either side at 0 leaves the match shown before in place.
int PAFCSchedule::ShowRowMatch(SScheduleItem const& row)
{
    if (row.home != 0 && row.away != 0)
        ShowMatchTeams(row.home, row.away);
    return 1;
}

// The list and m_items get the same records in the same order; the hover handler depends on that
// when it turns a row number into an index.
void PAFCSchedule::BuildScheduleList()
{
    std::shared_ptr<COBLeagueContext> context = AflContext();
    m_items = context ? BuildAfcScheduleItems(*context) : std::vector<SScheduleItem> {};
    if (auto* list = GetChild<PAFCScheduleList>(kList))
        list->SetSchedule(m_items);
    LogInfo("[PAFCSchedule] %d entries", static_cast<int>(m_items.size()));
}

int PAFCSchedule::OnInitialUpdate()
{
    if (std::shared_ptr<COBLeagueContext> context = AflContext())
        if (OBMatchEntry const* m = FindAfcCurrentMatch(*context))
            if (m->home > 0 && m->away > 0)
                ShowMatchTeams(m->home, m->away);
    BuildScheduleList();
    return Base::OnInitialUpdate();
}

int PAFCSchedule::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    (void)param;
    if (!id || CPaneID::Length(id) < 2 || CPaneID::GetIndex(id, 0) != kList)
        return 0;
    // The hovered row on the list's current page.
    auto* list = GetChild<PAFCScheduleList>(kList);
    // The second part of the id is the row on the visible page. With the page starting at entry
    // 10, row 2 is m_items[12]; a row past the last entry fails the range check below.
    const int row = CPaneID::GetIndex(id, 1) + (list ? list->GetFirstIndex() : 0);
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return 0;
    return ShowRowMatch(m_items[static_cast<std::size_t>(row)]);
}

PAFCSchedule* OpenAfcSchedule()
{
    ZRef<PAFCSchedule> p = new PAFCSchedule();
    if (!p->Create()) {
        LogError("[PAFCSchedule] the layout did not load");
        return nullptr;
    }
    return p.get();
}

// ---- lobby

CAFCLobbyPane::CAFCLobbyPane()
    : CPartedPane(kAfcLobbyLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR, 1, 1)
{
    RegisterChildCreator(&NewPane<PAFCLobbyInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewPane<PAFCLobbyNotice>, SStaticID {kNotice});
    RegisterChildCreator(&NewLobbyUserPanel, SStaticID {kUser});
}

// The order matters: Reset clears the context, so the match settings, the local side and a pending
// world-cup entry are put in after it, and the panes are refreshed once all of them stand.
int CAFCLobbyPane::OnInitialUpdate()
{
    std::shared_ptr<COBLeagueContext> context = AflContext();
    if (context) {
        SAfcSeason const s = ReadAfcSeason(*context);
        // Stage 0, day 0 is the untouched start and gets an initial table; stage 0, day 2 or stage
        // 1, day 0 builds the table of that stage.
        if (s.stage != 0 || s.day != 0)
            context->BuildAFCGroupTable(s.stage);
        else
            context->InitAFCGroupTable();
    }
    CGameContext* gc = CGameContext::GetInstance();
    // A world-cup PvP entry waiting for its answer outlives the reset.
    const std::int32_t pvpKind = gc->pvpTournamentKind;
    gc->Reset();
    gc->SetMatchSettings(kAfcGameType, 0, 0, 0, 0, 2);
    // The season's club plays as the local user's side: its notices read
    // that side's players.
    BuildAfcLocalUser();
    KeepPendingWorldCupEntry(pvpKind);
    CSendPacket type(kAfcGameTypeMessage);
    type.WriteU8(kAfcGameType);
    SendDirect(type, kAfcGameTypeMessage);
    if (context) {
        CSendPacket reward;
        if (AfcSeasonRewardDue(*context, &reward))
            SendPacket(reward, kAfcMatchEventMessage, kAfcReplyTimeoutMs);
        // The server's clock decides, not the local one, as the check depends on the weekday.
        if (AfcNewSeasonCheckDue(*context, LobbyHost().ServerTime())) {
            CSendPacket check(kAfcNewSeasonCheckMessage);
            check.WriteU8(1);
            SendDirect(check, kAfcNewSeasonCheckMessage);
        }
    }
    UpdateAll();
    LogInfo("[CAFCLobbyPane] entered (83 sent)");
    return CPartedPane::OnInitialUpdate();
}

// The event counts as handled on each path. An action other than Start shows its reason and sends
// nothing.
int CAFCLobbyPane::OnAppEvent2050(std::uint32_t)
{
    std::shared_ptr<COBLeagueContext> context = AflContext();
    if (!context)
        return 1;
    if (AfcActionOf(*context) != EAfcAction::Start) {
        LobbyHost().ShowMessage(AfcActionText(*context), 3);
        return 1;
    }
    // A season without a club has nothing to start.
    if (context->m_afc.id == 0)
        return 1;
    SendPacket(MakeAfcStart(*context), kAfcStartReply, kAfcReplyTimeoutMs);
    LogInfo("[CAFCLobbyPane] next match requested (84)");
    return 1;
}

// A text in the event takes the place of the reward: it goes to a message box and no item dialog
// opens. An event the reader does not accept shows nothing.
void CAFCLobbyPane::ShowMatchEvent(CInPacket& packet)
{
    SAfcMatchEvent e;
    if (!ReadAfcMatchEvent(packet, e))
        return;
    if (!e.text.empty()) {
        LobbyHost().ShowMessage(e.text, 3);
        return;
    }
    SDialogRequest r;
    r.name = "CItemInfoDialog";
    r.values = {static_cast<std::int64_t>(e.item), static_cast<std::int64_t>(e.count)};
    r.texts = {u"", LobbyText(kAfcEventTitle), u""};
    if (!OpenRegisteredDialog(r))
        LogInfo("[CAFCLobbyPane] season reward: item %u x%u (no item dialog registered)", e.item, e.count);
}

int CAFCLobbyPane::OnPacket(int type, CInPacket& packet)
{
    // The base handler may read part of the body before it declines. Going back to this position
    // lets the cases below read from the start.
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    switch (type) {
    case 46:
    case kAfcStartReply: return 1;
    case 116:
    case 223:
        // The local side is rebuilt before the refresh, and the result 0 lets the packet go on to
        // the panels.
        BuildAfcLocalUser();
        UpdateAll();
        return 0;
    case kAfcMatchEventMessage: ShowMatchEvent(packet); return 1;
    case kAfcGroupSelectMessage:
        packet.ReadU8();
        SwitchToAFCGroupSelection();
        return 1;
    default: return 0;
    }
}

CPane* SwitchToAFCGroupSelection() { return SwitchToAFCGroupSelect(); }

void RegisterAfcLobbyScreens()
{
    RegisterMainScreenSwitch(EMainScreen::AFCLobby, &IsPaneOfClass<CAFCLobbyPane>, &NewAfcLobby);
    AfcRegisterFinder<CAFCLobbyPane>("afclobby");
    AfcRegisterFinder<PAFCSchedule>("afcschedule");
    // The notice list's rows come in a drawn order: a script names a row
    // by its notice's kind and gets its action button ("14"), or the row
    // itself, which selects it ("13 row").
    RegisterInputScriptFinder("afcnotice", [](std::string const& argument) -> CPane* {
        CPane* root = CPaneMan::PublishedRoot();
        auto* list = root ? root->GetNthDescendant<PAFCNoticeList>(0, true) : nullptr;
        std::istringstream words(argument);
        // An argument that does not start with a number finds nothing. "13" gives the action
        // button of that row, "13 row" the row itself.
        int kind = -1;
        if (!list || !(words >> kind))
            return nullptr;
        std::string what;
        const bool wholeRow = (words >> what) && what == "row";
        for (int r = 0; r < PAFCNoticeList::kRows; ++r) {
            CPane* row = list->GetChildByIndex(r);
            // Hidden rows are not asked for their data, so a kind that is not on display gives
            // null.
            SAfcNoticeItem const* item = row && row->IsVisible() ? GetItemData<SAfcNoticeItem>(row) : nullptr;
            if (item && item->kind == kind)
                return wholeRow ? row : row->GetChildByIndex(PAFCNoticeListItem::kAction);
        }
        return nullptr;
    });
    RegisterAfcSchedulePopups();
    RegisterAfcSelectScreens();
}
