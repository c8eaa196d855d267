// CWaitingRoomPane's controls: the settings panels and their combos, the
// team picker, the seat cards with their pings, seat moves, the user menu
// and user information, and the invitations sent on entry.
#include "client/screens/rooms/waitingroom.h"
#include "client/data/managers/shop.h"
#include "client/ui/notice/webctrl.h"
#include "client/data/managers/clubmanager.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/gmdata.h"
#include "client/data/managers/squadcheck.h"
#include "client/data/static/levelrange.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/rooms/makeroom.h"
#include "client/screens/rooms/roominvite.h"
#include "client/screens/rooms/roompanels.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/waitingroomcontrols.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/screens/rooms/teammgmtsave.h"
#include "client/handlers/teamhandlers.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/popupmenu.h"
#include "client/handlers/roommessages.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/text/stylefont.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"

#include <cstring>

namespace {

// Copies by the stored length and not up to the first terminator.
std::u16string ViewText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The pane's own flag (its ancestors may be hidden, as the screen is
// before it slides in).
void ViewShow(CPane* p, bool shown)
{
    // Accepts null so that the result of PaneAt can be passed straight in: a control that the
    // layout lacks is skipped without a check at each call.
    if (p)
        p->Show(shown ? 1 : 0, 0);
}

void ViewEnable(CPane* p, bool enabled)
{
    if (p)
        p->Enable(enabled ? 1 : 0);
}

// The settings panel's fields, by the panel in use: {2,1,x} in plain
// multi-play and team-play rooms, {2,3,x} elsewhere.
struct SViewFields {
    // Child indexes of the same four controls in one of the two settings panels.
    // FillSettingsCombos and OnChildSelChanged pick the table that fits the panel, so the code
    // after that serves both panels.
    int ball, kit, weather, stadium;
};
constexpr SViewFields kMultiFields {kWrBall, kWrKit, kWrWeather, kWrStadium};
constexpr SViewFields kOtherFields {kWrOtherBall, kWrOtherKit, kWrOtherWeather, kWrOtherStadium};

// Children of a seat card.
enum : int { kSeatEmpty = 0, kSeatMoveHere = 1, kSeatName = 2, kSeatNamePicked = 3, kSeatHost = 4, kSeatReady = 5,
             kSeatHighlight = 6 };

// The ready and host marks of a seat card.
void SetSeatMarks(CPane* card, bool ready, bool host)
{
    // A mark that does not apply gets an empty text, which wipes what an earlier user of the seat
    // left there.
    SetPaneText(card->GetChildByIndex(kSeatReady),
                ready ? u"<font color='lemon'>" + Localized(u"준비") + u"</font>" : std::u16string());
    SetPaneText(card->GetChildByIndex(kSeatHost), host ? Localized(u"방장") : std::u16string());
}

// Digits and the minus sign are ASCII, so widening the string one character at a time gives
// correct UTF-16.
std::u16string ViewNumber(long long n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

} // namespace

// Follows child indexes down from this pane and gives null as soon as one step is missing. Callers
// pass the result to dynamic_cast or to the View helpers, which take null, so a layout without
// some control needs no special case. An empty path must not give the pane itself, or a seat
// without a card would make callers act on the whole screen.
CPane* CWaitingRoomPane::PaneAt(std::vector<int> const& path)
{
    // An empty path (a seat without a card) names no pane.
    CPane* p = path.empty() ? nullptr : this;
    for (int i : path) {
        p = p ? p->GetChildByIndex(i) : nullptr;
        if (!p)
            return nullptr;
    }
    return p;
}

// RefreshSettingsLayout shows a panel by this answer and FillSettingsCombos fills one by it. Both
// have to use the same rule, or the user would see a panel whose combos were never filled.
bool CWaitingRoomPane::UsesMultiPanel() const
{
    return (m_model.IsPlainMultiPlayRoom() && m_computerMode == 0) || m_model.IsTeamPlayRoom();
}

// ---- the settings layout

void CWaitingRoomPane::RefreshSettingsLayout()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomInfo const& i = m_model.info;
    const bool special = m_model.IsSpecialRoom();
    const bool host = static_cast<long>(i.hostUsn) == ctx.LocalUsn();
    // Team users are counted against the capacity that the room's kind and set-up allow. Of the
    // rules below, only those for multi-play rooms of set-up 1 use the result.
    const bool full = ctx.CountTeamUsers() >= RoomCapacity(m_model.settings.kind, m_model.settings.setup);
    const bool multiPanel = UsesMultiPanel();
    ViewShow(PaneAt({kWrSettings, kWrSettingsPanel}), multiPanel);
    ViewShow(PaneAt({kWrSettings, kWrOtherPanel}), !multiPanel);
    if (multiPanel) {
        // Set-up 1 closes the invitation when nobody else fits: at capacity in multi-play, and
        // above two team users otherwise. Other set-ups never count as crowded here.
        const bool crowded = m_model.settings.setup == 1 && (i.multiPlay ? full : ctx.CountTeamUsers() > 2);
        const bool hidden = i.clubLeagueMatching || i.gameType == 6;
        ViewShow(PaneAt({kWrSettings, kWrSettingsPanel, kWrInfoButton}), !(i.multiPlay && special) && !hidden);
        // Only the host changes the room's information.
        ViewEnable(PaneAt({kWrSettings, kWrSettingsPanel, kWrInfoButton}), host);
        ViewShow(PaneAt({kWrSettings, kWrSettingsPanel, kWrInviteButton}),
                 !(i.multiPlay && special) && !hidden && !crowded);
        for (int f : {kWrStadium, kWrWeather, kWrBall})
            ViewEnable(PaneAt({kWrSettings, kWrSettingsPanel, f}), host);
        // In a team-play room the kit belongs to the shared team, so only the host may change it.
        // In the other rooms that use this panel each user picks his own.
        ViewEnable(PaneAt({kWrSettings, kWrSettingsPanel, kWrKit}), m_model.IsTeamPlayRoom() ? host : true);
        // A club league match's title is the matching's, not the users'.
        ViewShow(PaneAt({kWrSettings, kWrSettingsPanel, kWrTitle}), !i.clubLeagueMatching);
    }
    // The view toggle of the tournament kinds, named after the other view.
    CPane* toggle = PaneAt({kWrSettings, kWrSettingsPanel, kWrViewToggle});
    ViewShow(toggle, m_model.settings.kind == 1 || m_model.settings.kind == 2);
    SetPaneText(toggle, Localized(m_bracketShown ? u"팀정보" : u"대진표"));
    // The other rooms' invitation outside special rooms (and tutorials).
    ViewShow(PaneAt({kWrSettings, kWrOtherPanel, kWrOtherInvite}),
             !special && !(m_model.settings.setup == 1 && (i.multiPlay ? full : ctx.CountTeamUsers() > 2)));
    // Three conditions must hold together: a room type in which teams are chosen, a world-cup
    // state other than 0, and no expedition. A region below kNoExpeditionRegion means that an
    // expedition is set, which is also what shows the expedition panel further down.
    const bool teamChoice = (m_model.IsPlainMultiPlayRoom() || i.flagE || i.flagF || m_model.IsTeamPlayRoom()) &&
                            m_worldCupPvpState != 0 && i.expeditionRegion >= kNoExpeditionRegion;
    ViewShow(PaneAt({kWrSettings, kWrTeamChoice}), teamChoice);
    // The chat panel and the difficulty panel exclude each other, and the cup match panel appears
    // only beside the difficulty. ShowStateChatNotice looks at the chat panel's visibility, so it
    // depends on this having been decided first.
    const bool chat = i.multiPlay || special;
    ViewShow(PaneAt({kWrSettings, kWrChat}), chat);
    ViewShow(PaneAt({kWrSettings, kWrDifficulty}), !chat);
    ViewShow(PaneAt({kWrSettings, kWrCupMatch}), !chat && i.gameType == 1);
    ViewShow(PaneAt({kWrSettings, kWrExpedition}), i.expeditionRegion < kNoExpeditionRegion);
}

namespace {

std::u16string InGameChatLine(bool off)
{
    return u"<font color='red'>" + (off ? Localized(u"게임 중 대화 꺼짐") : Localized(u"게임 중 대화 켜짐")) +
           u"</font>";
}

} // namespace

void CWaitingRoomPane::ShowInGameChatNotice()
{
    // Looks at the leads of both sides, and one lead with chat off is enough to report it as off.
    // m_chatNotice remembers the last line said (0 none, 1 on, 2 off), so repeated calls add a
    // line only when the state has changed.
    if (!m_model.info.multiPlay)
        return;
    CGameContext const& ctx = *CGameContext::GetInstance();
    bool off = false;
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t seat = SideSeat(ctx, side, 0);
        if (seat == kNoSlot || !ctx.FindUserBySlot(seat))
            continue;
        // Uses find and not the index operator, so a lead without extra data counts as chat on and
        // no empty entry is created for him.
        auto const x = m_model.extras.find(ctx.GetUserKeyBySlot(seat));
        off = off || (x != m_model.extras.end() && x->second.chatOff);
    }
    const int notice = off ? 2 : 1;
    if (notice == m_chatNotice)
        return;
    m_chatNotice = notice;
    AddSystemLine(InGameChatLine(off));
}

void CWaitingRoomPane::ShowStateChatNotice()
{
    // The flag stays set while the chat panel is missing or hidden, so a later call can still give
    // the notice. Once the panel is visible the flag is used up, and the line is added only if
    // ShowInGameChatNotice has not spoken before.
    if (!m_stateReceived)
        return;
    CPane* chat = PaneAt({kWrSettings, kWrChat});
    if (!chat || !chat->IsVisible())
        return;
    m_stateReceived = false;
    if (m_chatNotice != 0)
        return;
    m_chatNotice = 1;
    AddSystemLine(InGameChatLine(false));
}

// ---- the combos

void CWaitingRoomPane::FillSettingsCombos()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomSettings const& s = m_model.settings;
    SRoomInfo const& i = m_model.info;
    // Only the panel in use is filled. When UsesMultiPanel changes its answer, this has to run
    // again for the other panel.
    const int panel = UsesMultiPanel() ? kWrSettingsPanel : kWrOtherPanel;
    SViewFields const& f = panel == kWrSettingsPanel ? kMultiFields : kOtherFields;
    const bool worldCupOutside = i.gameType == 3 && !i.multiPlay;
    COBPermanentData* data = COBPermanentData::Published();
    // Until the room information arrives the settings name no stadium: the
    // static data is not asked for one (a lookup of stadium 0 logs an error).
    COBPermanentData* stadiums = m_model.infoRead ? data : nullptr;
    if (auto* stadium = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, panel, f.stadium}))) {
        stadium->ResetContent();
        // In a world-cup room outside multi-play, or without a stadium list, the combo gets the
        // room's current stadium as its single entry. Its name falls back to the bare number when
        // the record cannot be looked up.
        if (worldCupOutside || !data || data->m_stadiumsByName.GetCount() == 0) {
            OBStadium* st = stadiums ? stadiums->FindStadium(static_cast<std::int32_t>(s.stadium)) : nullptr;
            stadium->AddItem(st ? ViewText(st->name) : ViewNumber(s.stadium), static_cast<std::int32_t>(s.stadium), 0,
                             0, u"");
        } else {
            for (std::int32_t id : data->m_stadiumsByName)
                if (OBStadium* st = data->FindStadium(id))
                    stadium->AddItem(ViewText(st->name), id, 0, 0, u"");
        }
        // Selection goes by stadium id and not by row, because the rows follow the order of the
        // name list. It has to come after the filling, since ResetContent emptied the combo.
        stadium->SelectByData(static_cast<std::int32_t>(s.stadium), 0);
    }
    if (auto* weather = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, panel, f.weather}))) {
        weather->ResetContent();
        // With an unknown stadium all seven weathers are offered, so that the room's current one
        // can still be selected. When known is true the data pointer cannot be null, which is why
        // the loop may use it without another test.
        const bool known = stadiums && stadiums->FindStadium(static_cast<std::int32_t>(s.stadium));
        for (int w = 0; w < 7; ++w)
            if (!known || data->IsStadiumWeatherAvailable(static_cast<std::int32_t>(s.stadium), w))
                weather->AddItem(WeatherName(w), w, 0, 0, u"");
        weather->SelectByData(s.weather, 0);
    }
    if (auto* ball = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, panel, f.ball}))) {
        ball->ResetContent();
        // Entries are added in the order of the room's ball list, so a row equals a ball index.
        // SetCurSel below and ChooseBall both depend on that.
        for (std::size_t b = 0; b < i.balls.size(); ++b) {
            const std::int32_t item = SelectedBallItem(i.balls, static_cast<std::uint32_t>(b));
            ball->AddItem(BallComboText(item, BallGamesLeft(i.balls, item)), item, 0, 0, u"");
        }
        if (s.ballIndex < i.balls.size())
            ball->SetCurSel(static_cast<int>(s.ballIndex), 0);
        // Only the host may change the ball, and nobody may in a world-cup room outside
        // multi-play.
        ViewEnable(ball, static_cast<long>(i.hostUsn) == ctx.LocalUsn() && !worldCupOutside);
    }
    ShowBallPicture();
    USERINFO* me = ctx.FindMyUser();
    const bool ownCustomTeam = me && me->baseTeamId == -1;
    // Home is always row 0 and away row 1, so the variant passed in serves directly as the row to
    // select. Uniforms the user owns are appended behind them and leave these two rows in place. A
    // missing combo is skipped.
    const auto fillKits = [&](CComboCtrl* kit, bool uniforms, int variant) {
        if (!kit)
            return;
        kit->ResetContent();
        kit->AddItem(Localized(u"홈"), kHomeKitEntry, 0, 0, u"");
        kit->AddItem(Localized(u"어웨이"), kAwayKitEntry, 0, 0, u"");
        if (uniforms)
            for (SUniformEntry const& u : kRoomUniforms)
                if (LobbyHost().OwnedItemCount(static_cast<std::uint32_t>(u.item)) >= 1)
                    kit->AddItem(Localized(u.name), u.item, 0, 0, u"");
        kit->SetCurSel(variant, 0);
    };
    // The index operator creates the local user's entry if there is none yet. Without a user
    // record no entry is touched and the kit combo falls back to row 0, home.
    const SRoomUserExtra* mine = me ? &m_model.extras[ctx.LocalUsn()] : nullptr;
    fillKits(dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, panel, f.kit})), ownCustomTeam,
             mine ? mine->kitVariant : 0);
    if (panel == kWrOtherPanel) {
        auto* computer = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, kWrOtherPanel, kWrOtherComputerKit}));
        // The computer side gets no uniforms and starts on row 1, the away kit.
        fillKits(computer, false, 1);
        // Position 0 of a side is its lead. A guest sees both kit combos of this panel but cannot
        // use them, and in special rooms the computer's kit is locked for the lead too.
        const bool lead = me && me->slot != kNoSlot && SlotPosition(me->slot) == 0;
        ViewEnable(computer, lead && !m_model.IsSpecialRoom());
        ViewEnable(PaneAt({kWrSettings, kWrOtherPanel, f.kit}), lead);
    }
}

std::u16string BallComboText(std::int32_t item, std::uint32_t gamesLeft)
{
    // The ball's name from the item catalogue; before the catalogue is read
    // the ball is named by its kind.
    CShop* shop = CShop::Published();
    OBItemInfo const* info = shop ? shop->FindItemInfoByCode(item) : nullptr;
    const std::u16string name = info && !info->GetName().IsEmpty()
                                    ? ViewText(info->GetName())
                                    : Localized(u"공") + u" " + ViewNumber(BallKindOfItem(item) + 1);
    if (IsUnlimitedBall(item))
        return LobbyFormat(u"%s (무제한)", name.c_str());
    return LobbyFormat(u"%s (%d경기)", name.c_str(), static_cast<int>(gamesLeft));
}

std::u16string RoomTitleText(std::uint32_t roomNumber, int kind, std::u16string const& title)
{
    // The title is typed by a user and shown in a control that reads markup, so it is escaped
    // before the number is put in front. Room 12 gives "[12] title", while kind 6 shows the title
    // alone.
    const std::u16string escaped = EscapeMarkupText(title);
    return kind == 6 ? escaped : LobbyFormat(u"[%d] %s", static_cast<int>(roomNumber), escaped.c_str());
}

// ---- the team picker

void CWaitingRoomPane::FillLeagueCombo()
{
    auto* combo = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, kWrTeamChoice, kWrLeagueCombo}));
    if (!combo)
        return;
    combo->ResetContent();
    // Forgets which league the list shows. RefreshTeamList returns early when the league has not
    // changed, so without this reset a refilled combo could leave the old team list standing.
    m_shownLeague = kNoLeagueShown;
    if (m_worldCupPvpState == 1) {
        // A room of the world-cup PvP lobby picks among the world-cup
        // teams: the finalists, or one region's.
        static constexpr char16_t const* kRegions[] = {u"32강 본선 진출국", u"유럽",   u"북아메리카, 카리브",
                                                       u"남아메리카",       u"아시아", u"아프리카",
                                                       u"오세아니아"};
        // The row number is also the entry's data, and RefreshTeamList passes it on as the region,
        // with 0 standing for the finalists. Reordering the names would therefore change which
        // teams are listed.
        for (int r = 0; r < 7; ++r)
            combo->AddItem(Localized(kRegions[r]), r, 0, 0, u"");
        combo->SetCurSel(0, 0);
        return;
    }
    // Computer mode 2 offers no own teams, so the combo then starts with the leagues.
    if (m_computerMode != 2)
        combo->AddItem(Localized(u"내 캐릭터 팀"), kOwnTeamsEntry, 0, 0, u"");
    // With feature 30 only the leagues the data marks as selectable.
    const bool selectableOnly = LobbyHost().IsFeatureOn(kWrSelectableLeaguesFeature);
    if (COBPermanentData* data = COBPermanentData::Published())
        for (auto const& l : data->m_leagues)
            if (l.key != kExcludedLeague && (!selectableOnly || data->IsSelectableLeague(l.key)))
                combo->AddItem(ViewText(l.value.name), l.key, 0, 0, u"");
}

std::int32_t CWaitingRoomPane::SelectedLeague()
{
    // Gives the data of the chosen entry, or kNoLeagueShown when the combo is missing or nothing
    // valid is selected. Callers test for that value, so it must not be taken for a league id.
    auto* combo = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, kWrTeamChoice, kWrLeagueCombo}));
    if (!combo || combo->GetCurSel() < 0 || combo->GetCurSel() >= static_cast<int>(combo->Items().size()))
        return kNoLeagueShown;
    return combo->Items()[static_cast<std::size_t>(combo->GetCurSel())].data;
}

void CWaitingRoomPane::RefreshTeamList()
{
    const std::int32_t league = SelectedLeague();
    const bool worldCup = m_worldCupPvpState == 1;
    // Does nothing if no league is chosen or the list already shows it. Own teams are recorded in
    // m_shownLeague as -1 and not by their entry value, hence the two comparisons. In world-cup
    // state 1 the data are region numbers and are compared directly.
    if (league == kNoLeagueShown ||
        (league == kOwnTeamsEntry && !worldCup ? m_shownLeague == -1 : league == m_shownLeague))
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    // The list is the local user's choice: it waits for the user's record.
    if (!me)
        return;
    auto* select = dynamic_cast<PTeamSelect*>(PaneAt({kWrSettings, kWrTeamChoice, kWrTeamSelect}));
    PTeamListBody* list = select ? select->List() : nullptr;
    // A new model drops the old rows, page and selection. Only the control's selection attribute
    // is carried over, because it decides what SelectTeam does with a team that is not listed.
    m_teamList = CRoomTeamList();
    if (list)
        m_teamList.selAttribute = list->SelAttribute();
    if (worldCup) {
        // The region's world-cup teams (0: the finalists), the user's team
        // selected.
        m_shownLeague = league;
        ZArray<std::int32_t> ids, countries;
        CWorldCupTeamData::GetInstance()->CollectWorldCupTeamsOfChoice(league == 0, league, ids, countries);
        COBPermanentData* data = COBPermanentData::Published();
        std::vector<TEAMITEM> teams;
        for (std::int32_t id : ids) {
            // An id without a static record still gets a row, with an empty name and zero ratings,
            // so the rows keep matching the list of ids.
            OBTeam* team = data ? data->FindTeam(id) : nullptr;
            teams.push_back(StaticTeamItem(id, team ? ViewText(team->name) : std::u16string(),
                                           team ? team->teamRating : 0, team ? team->startersStatSum : 0));
        }
        m_teamList.rows = teams;
        SelectTeamById(m_teamList, teams, me->baseTeamId);
    } else if (league == kOwnTeamsEntry) {
        // The lead's own teams.
        m_shownLeague = -1;
        SRoomUserExtra const& x = m_model.extras[ctx.LocalUsn()];
        m_teamList.rows = x.ownTeamItems;
        // The first team is picked for the user when its squad can play
        // with more than eleven players under contract.
        const bool squadPlays = !x.teams.empty() &&
                                CheckSquadForMatch(x.teams.front().players, x.teams.front().tacticSets, false) == 1 &&
                                HasEnoughContractedPlayers(x.teams.front().players) == 1;
        // Kinds 6 and 7 pick the first team without regard to its squad. Elsewhere an unfit first
        // team leaves the list filled but nothing selected, and the user has to choose.
        if (!m_teamList.rows.empty() && (m_model.settings.kind == 6 || m_model.settings.kind == 7 || squadPlays)) {
            m_teamList.SelectTeam(m_teamList.rows.front());
            m_teamList.ShowSelectedPage();
        }
    } else {
        m_shownLeague = league;
        std::vector<TEAMITEM> teams;
        if (COBPermanentData* data = COBPermanentData::Published()) {
            ZArray<std::int32_t> ids;
            data->GetTeamIds(league, ids);
            for (std::int32_t id : ids) {
                OBTeam* team = data->FindTeam(id);
                teams.push_back(StaticTeamItem(id, team ? ViewText(team->name) : std::u16string(),
                                               team ? team->teamRating : 0, team ? team->startersStatSum : 0));
            }
        }
        // Sorting has to come before the rows are stored and before SelectTeamById. That function
        // turns a place in the vector into a page and a row, so both must see the same order.
        OrderTeamsByRating(teams);
        m_teamList.rows = teams;
        SelectTeamById(m_teamList, teams, me->baseTeamId);
    }
    // Everything above changed only the model. The control shows nothing of it until it is applied
    // here, and that includes a list that has become empty.
    if (list)
        list->Apply(m_teamList);
    if (select)
        select->UpdateAll();
}

// ---- the seat cards

void CWaitingRoomPane::DrawSeatCards()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const int setup = m_model.settings.setup;
    // Only the card set of the room's set-up is shown.
    for (int side = 0; side < 2; ++side)
        for (int set = 0; set < 4; ++set)
            ViewShow(PaneAt({kWrTeamView, side, kWrSidePanel, kWrSideSeats, set}),
                     (setup == 0 && set == 0) || (setup == 1 && set == 1) || (setup == 2 && set == 2 && side == 0) ||
                         (setup == 2 && set == 0 && side == 1) || (setup >= 3 && setup <= 4 && set == 3 && side == 0));
    const bool host = static_cast<long>(m_model.info.hostUsn) == ctx.LocalUsn();
    USERINFO* picked = m_picked ? ctx.FindUser(m_picked) : nullptr;
    for (int side = 0; side < 2; ++side)
        for (int position = 0; position < 4; ++position) {
            // Positions the set-up has no card for give an empty path, which PaneAt answers with
            // null, so the loop can always run over four positions.
            CPane* card = PaneAt(SeatCardPath(setup, side, position));
            if (!card)
                continue;
            const std::uint8_t seat = SideSeat(ctx, side, position);
            USERINFO* u = seat == kNoSlot ? nullptr : ctx.FindUserBySlot(seat);
            // User number 0 stands for an empty seat. The uses of extras below are guarded by u,
            // so no entry is created for that number.
            const long usn = u ? ctx.GetUserKeyBySlot(seat) : 0;
            SSeatButton buttons[4];
            SSeatButtonsInput in;
            in.taken = u != nullptr;
            in.picked = m_picked;
            in.pickedSeat = picked ? picked->slot : kNoSlot;
            in.seat = seat;
            in.mySeat = ctx.GetMySlot();
            in.multiPlay = m_model.info.multiPlay != 0;
            in.localHost = host;
            in.computerMode = m_computerMode;
            DoublePlayButtons(in, buttons);
            // The pick and move buttons worked out above matter only on the cards of set-up 1. For
            // other set-ups they are thrown away and replaced by one button, the name or the empty
            // mark.
            if (setup != 1) {
                // Single cards: the name when taken, the empty mark otherwise.
                for (SSeatButton& b : buttons)
                    b = SSeatButton {};
                buttons[u ? kSeatName : kSeatEmpty].shown = true;
                buttons[u ? kSeatName : kSeatEmpty].enabled = u != nullptr;
            }
            std::u16string name;
            if (u) {
                // The ping picture comes from the grade that ShowPeerPings stored, so the name
                // keeps its ping when the cards are redrawn between two measurements.
                const SRoomUserExtra& x = m_model.extras[usn];
                name = PingPicture(x.pingGrade) + EscapeMarkupText(ViewText(u->name));
            }
            for (int b = 0; b < 4; ++b) {
                CPane* button = card->GetChildByIndex(b);
                ViewShow(button, buttons[b].shown);
                ViewEnable(button, buttons[b].enabled || buttons[b].shown);
                if (auto* raw = dynamic_cast<CRawBtnCtrl*>(button))
                    raw->SetCheck(buttons[b].checked ? 1 : 0, 0);
                // Both name buttons get the same text and background, so a change between the
                // normal and the picked one shows the same user. On an empty seat the text is
                // cleared.
                if (b >= kSeatName) {
                    SetPaneText(button, name);
                    if (u && button)
                        button->SetBkImage(SeatNameBackground(u->ready, setup == 1, m_model.extras[usn].blessing), 0,
                                           0);
                }
            }
            SetSeatMarks(card, u && u->ready, u && usn == static_cast<long>(m_model.info.hostUsn));
            // Every redraw starts without the highlight. Only OnChildMouseEnter turns it on again.
            ViewShow(card->GetChildByIndex(kSeatHighlight), false);
            // Operators get a tooltip saying that the double click and the menu are closed to
            // others. It follows the same test as ShowUserInformation, so the two should be
            // changed together.
            if (u && card->GetChildByIndex(kSeatName))
                card->GetChildByIndex(kSeatName)->SetTooltipText(
                    m_model.extras[usn].isOperator && !m_localOperator
                        ? Localized(u"운영자에게는 더블클릭, 우클릭 메뉴를 사용할 수 없습니다.")
                        : Localized(u"더블클릭하면 전적을 볼 수 있습니다."));
        }
}

void CWaitingRoomPane::ShowPeerPings(IRoomPeers& peers, int bridgeState)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const int setup = m_model.settings.setup;
    for (SPeerPing const& p : CollectPeerPings(peers, bridgeState, ctx)) {
        LogInfo("[CWaitingRoomPane::UpdatePing] ping-%d, userindex-%d, feindex-%d, name-%s", p.ping, p.index,
                static_cast<int>(p.seat), platform::Utf16ToUtf8(p.text).c_str());
        CPane* card = PaneAt(SeatCardPath(setup, SeatSide(ctx, p.seat), SlotPosition(p.seat)));
        if (!card)
            continue;
        // The grade is kept besides being shown, because DrawSeatCards and ShowCoopMembers build
        // the name text anew from it. Seats without a card are skipped before this and keep their
        // old grade.
        m_model.extras[p.usn].pingGrade = p.grade;
        LogInfo("[CWaitingRoomPane::UpdatePing] %s", platform::Utf16ToUtf8(p.text).c_str());
        for (int b : PingButtonsOfSetup(setup))
            SetPaneText(card->GetChildByIndex(b), p.text);
    }
}

// ---- the controls' notifications

std::uint8_t CWaitingRoomPane::SeatOfCard(CPaneID* id, int& button) const
{
    // {1,s,1,2,set,...}: the card's seat and the button clicked in it.
    if (CPaneID::GetIndex(id, 0) != kWrTeamView || CPaneID::GetIndex(id, 2) != kWrSidePanel ||
        CPaneID::GetIndex(id, 3) != kWrSideSeats)
        return kNoSlot;
    CGameContext const& ctx = *CGameContext::GetInstance();
    const int side = CPaneID::GetIndex(id, 1), set = CPaneID::GetIndex(id, 4);
    // A single card has its buttons right below the set, at level 5. The other sets have one more
    // level for the position: a path ending in set 1, position 1, button 3 is the second seat of
    // that side and its picked name button.
    if (set == 0) {
        button = CPaneID::GetIndex(id, 5);
        return SideSeat(ctx, side, 0);
    }
    button = CPaneID::GetIndex(id, 6);
    const int position = CPaneID::GetIndex(id, 5);
    // Sets 1 and 2 hold two positions and set 3 holds four. Anything outside names no seat, so a
    // click there is treated like one outside the cards.
    if (position < 0 || (set == 1 && position > 1) || (set == 2 && position > 1) || (set == 3 && position > 3))
        return kNoSlot;
    return SideSeat(ctx, side, position);
}

int CWaitingRoomPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    int button = -1;
    const std::uint8_t seat = SeatOfCard(id, button);
    if (seat != kNoSlot && button >= 0) {
        // Set 1 follows the ordinary rules for moving seats, sets 2 and 3 the host's. A click on a
        // single card of set 0 moves nobody but still counts as handled.
        const int set = CPaneID::GetIndex(id, 4);
        if (set == 1)
            SeatClick(seat, false);
        else if (set == 2 || set == 3)
            SeatClick(seat, true);
        return 1;
    }
    // The screen's options and exit buttons.
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kScreenBtnOptions) {
        USERINFO* me = CGameContext::GetInstance()->FindMyUser();
        // A user who is ready, or who has no record yet, gets a message in place of the options.
        // Otherwise the base class handles the button.
        if (!me || me->ready) {
            ShowMessageBox(Localized(u"준비 상태에서는 옵션창을 열 수 없습니다."), 1);
            return 1;
        }
        return CPartedPane::OnChildBtnClicked(id, param);
    }
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kScreenBtnExit) {
        // The room is left first, and only then does the base class do its own part for the exit
        // button.
        ExitFromRoom();
        return CPartedPane::OnChildBtnClicked(id, param);
    }
    // A side's previous and next featured player.
    for (int side = 0; side < 2; ++side)
        for (int b : {kWrSidePreviousPlayer, kWrSideNextPlayer})
            if (CPaneID::MatchesStaticID(id, SStaticID {kWrTeamView, side, kWrSidePanel, b})) {
                CGameContext const& ctx = *CGameContext::GetInstance();
                const std::uint8_t seat = SideSeat(ctx, side, 0);
                std::vector<std::uint32_t> ids;
                // The same record supplies the featured player in DrawSidePanels, so stepping runs
                // through the players that are displayed. Without a record the list is empty.
                if (SUserTeamRecord const* team =
                        SideTeamRecord(side, seat == kNoSlot ? nullptr : ctx.FindUserBySlot(seat)))
                    for (OBMMPlayer const& p : team->players)
                        ids.push_back(p.playerId);
                m_featured[side] = StepFeaturedPlayer(ids, m_featured[side], b == kWrSideNextPlayer);
                OnUpdate();
                return 1;
            }
    if (CPaneID::MatchesStaticID(id, SStaticID {kWrSettings, kWrSettingsPanel, kWrViewToggle})) {
        ShowBracket(!m_bracketShown);
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kWrSettings, kWrSettingsPanel, kWrInfoButton})) {
        ChangeRoomInformation();
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kWrSettings, kWrSettingsPanel, kWrInviteButton}) ||
        CPaneID::MatchesStaticID(id, SStaticID {kWrSettings, kWrOtherPanel, kWrOtherInvite})) {
        LogInfo("[CWaitingRoomPane] invitation popup asked");
        OpenRoomInvite();
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

int CWaitingRoomPane::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    int button = -1;
    const std::uint8_t seat = SeatOfCard(id, button);
    // Only the two name buttons open the menu. A right click on an empty mark or a move button
    // goes on to the base class.
    if (seat != kNoSlot && button >= kSeatName) {
        OpenUserMenu(seat);
        return 1;
    }
    return CPartedPane::OnChildRClicked(id, param);
}

int CWaitingRoomPane::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    int button = -1;
    const std::uint8_t seat = SeatOfCard(id, button);
    // Any button of a card counts here, unlike for the right click. ShowUserInformation itself
    // ignores a seat with nobody in it.
    if (seat != kNoSlot) {
        ShowUserInformation(seat);
        return 1;
    }
    // A side's panel: its lead.
    if (CPaneID::GetIndex(id, 0) == kWrTeamView && CPaneID::Length(id) == 2) {
        ShowUserInformation(SideSeat(*CGameContext::GetInstance(), CPaneID::GetIndex(id, 1), 0));
        return 1;
    }
    return CPartedPane::OnChildDblClicked(id, param);
}

int CWaitingRoomPane::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    int button = -1;
    const std::uint8_t seat = SeatOfCard(id, button);
    const int set = CPaneID::GetIndex(id, 4);
    // Lights up a possible target of a seat move: a user must be picked already, the seat must be
    // taken, and the card must belong to set 2 or 3.
    if (seat != kNoSlot && button >= 1 && button <= 3 && (set == 2 || set == 3) && m_picked &&
        CGameContext::GetInstance()->FindUserBySlot(seat))
        if (CPane* card = PaneAt({kWrTeamView, CPaneID::GetIndex(id, 1), kWrSidePanel, kWrSideSeats, set,
                                  CPaneID::GetIndex(id, 5)}))
            ViewShow(card->GetChildByIndex(kSeatHighlight), true);
    return CPartedPane::OnChildMouseEnter(id, param);
}

int CWaitingRoomPane::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    int button = -1;
    const int set = CPaneID::GetIndex(id, 4);
    const std::uint8_t seat = SeatOfCard(id, button);
    // Tests neither the pick nor the seat's user, unlike the enter handler. Either may have
    // changed while the pointer was on the card, and the highlight must go out in that case too.
    if (seat != kNoSlot && button >= 1 && button <= 3 && (set == 2 || set == 3))
        if (CPane* card = PaneAt({kWrTeamView, CPaneID::GetIndex(id, 1), kWrSidePanel, kWrSideSeats, set,
                                  CPaneID::GetIndex(id, 5)}))
            ViewShow(card->GetChildByIndex(kSeatHighlight), false);
    // The pointer's look leaves a lead's name button: his blessing's
    // background goes back on it.
    CGameContext& ctx = *CGameContext::GetInstance();
    // Only blessings 1 to 3 have a background to restore, and only for the lead of a side. The
    // card is looked up from the seat and the current set-up, not from the clicked path.
    if (seat != kNoSlot && SlotPosition(seat) == 0 && (button == kSeatName || button == kSeatNamePicked))
        if (USERINFO* lead = ctx.FindUserBySlot(seat)) {
            const std::uint32_t blessing = m_model.extras[ctx.GetUserKeyBySlot(seat)].blessing;
            CPane* card = PaneAt(SeatCardPath(m_model.settings.setup, SeatSide(ctx, seat), 0));
            if (CPane* name = card && lead && blessing >= 1 && blessing <= 3 ? card->GetChildByIndex(button) : nullptr)
                name->SetBkImage(BlessingBackground(blessing), 0, 0);
        }
    return CPartedPane::OnChildMouseLeave(id, param);
}

int CWaitingRoomPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const int panel = CPaneID::GetIndex(id, 1);
    const bool settingsPanel = CPaneID::GetIndex(id, 0) == kWrSettings && CPaneID::Length(id) == 3 &&
                               (panel == kWrSettingsPanel || panel == kWrOtherPanel);
    const int field = CPaneID::GetIndex(id, 2);
    auto* combo = settingsPanel ? dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, panel, field})) : nullptr;
    // Reads the selection when it is called and gives -1 if there is none. It may be called with a
    // null combo, which also gives -1.
    const auto data = [&]() -> std::int32_t {
        const int sel = combo ? combo->GetCurSel() : -1;
        return sel >= 0 && sel < static_cast<int>(combo->Items().size()) ? combo->Items()[std::size_t(sel)].data : -1;
    };
    if (CPaneID::MatchesStaticID(id, SStaticID {kWrSettings, kWrTeamChoice, kWrLeagueCombo})) {
        if (ctx.FindMyUser())
            RefreshTeamList();
        OnUpdate();
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kWrSettings, kWrTeamChoice, kWrTeamSelect, kTeamSelectList})) {
        ChooseTeamFromList();
        return 1;
    }
    // From here on only the combos of the two settings panels are left; everything else goes to
    // the base class.
    if (!combo)
        return CPartedPane::OnChildSelChanged(id, param);
    SViewFields const& f = panel == kWrSettingsPanel ? kMultiFields : kOtherFields;
    if (field == f.stadium || field == f.weather) {
        if (data() < 0)
            return 1;
        // Only where the room's settings may change does the change go out;
        // elsewhere the combo only shows the pick until the next redraw.
        if (m_model.IsPlainMultiPlayRoom() || m_model.IsTeamPlayRoom()) {
            // The model is changed before sending, because SendSettings writes the whole settings
            // record from it and takes no arguments.
            if (field == f.stadium)
                m_model.settings.stadium = static_cast<std::uint32_t>(data());
            else
                m_model.settings.weather = static_cast<std::uint8_t>(data());
            SendSettings();
        }
        return 1;
    }
    if (field == f.ball) {
        ChooseBall(combo->GetCurSel());
        return 1;
    }
    if (field == f.kit) {
        // A negative value means that nothing is selected, and the kit then stays as it is.
        if (data() >= 0)
            ChooseKit(data());
        return 1;
    }
    if (panel == kWrOtherPanel && field == kWrOtherComputerKit) {
        // Every answer other than the away entry counts as home, including a combo with no
        // selection.
        ChooseComputerKit(data() == kAwayKitEntry ? 1 : 0);
        return 1;
    }
    return CPartedPane::OnChildSelChanged(id, param);
}

void CWaitingRoomPane::SendSettings()
{
    // Settings go out only once the pane is initialised and only in plain multi-play or team-play
    // rooms. Callers such as ChangeRoomInformation do not repeat the first test, so it has to stay
    // here.
    if (!m_initialised || !(m_model.IsPlainMultiPlayRoom() || m_model.IsTeamPlayRoom()))
        return;
    CSendPacket p(kRoomSettingsMessage);
    WriteSettingsRequest(p, m_model.settings);
    SendPacket(p, kRoomSettingsReply, kRoomReplyTimeoutMs);
    LogInfo("[CWaitingRoomPane] settings sent: ball %u, stadium %u, weather %d", m_model.settings.ballIndex,
            m_model.settings.stadium, m_model.settings.weather);
}

void CWaitingRoomPane::ShowBallPicture()
{
    // The picture of the chosen ball's kind on the home side's panel.
    SRoomInfo const& i = m_model.info;
    // With an empty ball list the old picture is left alone, since there is no ball to look up.
    if (CPane* picture = PaneAt({kWrTeamView, 0, kWrSidePanel, kWrSideBallPicture}); picture && !i.balls.empty()) {
        const int kind = BallKindOfItem(SelectedBallItem(i.balls, m_model.settings.ballIndex));
        picture->SetBkImage(LobbyFormat(u"ball\\%d.tga", BallPictureNumber(kind)), 0, 0);
    }
}

void CWaitingRoomPane::ChooseBall(int index)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (index < 0) {
        OnUpdate(); // back to the room's ball
        return;
    }
    // The model and the picture follow the pick at once, whether or not anything is sent. The
    // request goes out only from the host, after initialisation, and only if the ball differs from
    // the context's roomSelection; SendSettings then adds its own test of the room type.
    m_model.settings.ballIndex = static_cast<std::uint32_t>(index);
    ShowBallPicture();
    if (static_cast<std::uint32_t>(index) != ctx.roomSelection && m_initialised &&
        static_cast<long>(m_model.info.hostUsn) == ctx.LocalUsn())
        SendSettings();
}

void CWaitingRoomPane::ChooseComputerKit(int variant)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t mirror = MirrorSeat();
    // Without an opponent seat or a user in it there is nobody to dress, and the choice is
    // dropped.
    USERINFO* u = mirror == kNoSlot ? nullptr : ctx.FindUserBySlot(mirror);
    if (!u)
        return;
    // The variant is kept in the user's record and in the extras, so both have to be written
    // together. This happens at once and does not wait for the reply; the request itself is left
    // out in plain multi-play and special rooms.
    u->teamByte = static_cast<std::uint8_t>(variant);
    m_model.extras[ctx.GetUserKeyBySlot(mirror)].kitVariant = static_cast<std::uint8_t>(variant);
    if (m_initialised && !m_model.IsPlainMultiPlayRoom() && !m_model.IsSpecialRoom()) {
        CSendPacket p(kComputerKitMessage);
        p.WriteU8(static_cast<std::uint8_t>(variant));
        p.WriteU8(mirror);
        SendPacket(p, kComputerKitReply, kRoomReplyTimeoutMs);
    }
}

std::uint8_t CWaitingRoomPane::MirrorSeat() const
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    const std::uint8_t mine = ctx.GetMySlot();
    const int my = ctx.GetMyGroup(), other = ctx.GetOpponentGroup();
    // All three values must be known, or the sum below would be built from a placeholder and name
    // some unrelated seat.
    if (mine == kNoSlot || my == kNoGroup || other == kNoGroup)
        return kNoSlot;
    // Groups are five seats wide. For a lead the sum gives the first seat of the other group:
    // group 1, seat 5, against group 0 gives 5 + 0 - 5 = 0, and seat 0 in group 0 gives 5.
    return static_cast<std::uint8_t>(my * 5 + other * 5 - mine);
}

void CWaitingRoomPane::ChooseTeamFromList()
{
    auto* select = dynamic_cast<PTeamSelect*>(PaneAt({kWrSettings, kWrTeamChoice, kWrTeamSelect}));
    PTeamListBody* list = select ? select->List() : nullptr;
    if (!list)
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    // Only gathers the facts; ChooseTeam receives them for the decision. Fields that do not apply
    // keep their defaults, such as the cost for an own team.
    STeamChoiceInput in;
    in.team = list->Current();
    // A list emptied or left without a selection chose no team.
    if (in.team.teamId == 0 && in.team.teamSerial == 0)
        return;
    const std::int32_t league = SelectedLeague();
    // The entry for own teams is not a league, so leagueSelected stays false for it even though
    // its value is passed along in leagueData.
    in.leagueSelected = league != kNoLeagueShown && league != kOwnTeamsEntry;
    in.leagueData = league;
    in.worldCupPvp = m_worldCupPvpState == 1;
    if (in.team.teamSerial != 0 && me) {
        // The user's record of that team, searched from the last.
        SRoomUserExtra const& x = m_model.extras[ctx.LocalUsn()];
        // The loop ends at the first match from the back, so the latest of several equal records
        // wins. Id and serial must both agree.
        for (std::size_t i = x.ownTeamItems.size(); i-- > 0 && !in.ownRecordFound;)
            if (x.ownTeamItems[i].teamSerial == in.team.teamSerial && x.ownTeamItems[i].teamId == in.team.teamId) {
                in.ownRecordFound = true;
                // That team's own squad and tactic sets must be fit to play.
                if (i < x.teams.size())
                    in.squadResult = CheckSquadForMatch(x.teams[i].players, x.teams[i].tacticSets, false);
            }
    }
    // A serial of 0 marks a static team, and only such a team gets a price. If the data or the
    // team is missing, the cost stays at its default.
    if (in.team.teamSerial == 0)
        if (COBPermanentData* data = COBPermanentData::Published())
            if (OBTeam* team = data->FindTeam(in.team.teamId))
                in.teamCost = static_cast<float>(team->valueK);
    in.starPoints = AvailableStarPoints();
    in.paysStarPoints = !LobbyHost().IsPCRoom();
    ChooseTeam(in);
}

// ---- seats, the user menu and user information

void CWaitingRoomPane::SeatClick(std::uint8_t seat, bool hostCards)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The decision functions get the room's facts in this record and change nothing themselves:
    // the new pick, the action and the two seats all come back in the result.
    SSeatMoveRoom room;
    room.swapsAllowed = m_model.IsPlainMultiPlayRoom() || m_model.IsTeamPlayRoom();
    room.expedition = m_model.info.expeditionRegion < kNoExpeditionRegion;
    room.worldTour = m_model.info.worldTour != 0;
    room.localHost = static_cast<long>(m_model.info.hostUsn) == ctx.LocalUsn();
    const SSeatMove m = hostCards ? DecideHostSeatMove(ctx, room, m_picked, seat) : DecideSeatMove(ctx, room, m_picked, seat);
    // The new pick is stored before the action is carried out, so it holds even when the move is
    // refused or the question is answered with no.
    m_picked = m.picked;
    switch (m.action) {
    case SSeatMove::Pick: LogInfo("[CWaitingRoomPane] user %ld picked for a seat move", m.picked); break;
    case SSeatMove::Drop: break;
    case SSeatMove::Refuse: ShowMessageBox(m.text, 1); break;
    // A guest's seat needs a confirmation first. With a yes the case runs on into the sending
    // below, with a no it ends here.
    case SSeatMove::AskGuest:
        if (!ShowMessageBox(GuestSeatQuestion(), 3))
            break;
        [[fallthrough]];
    case SSeatMove::Send:
        // Only plain multi-play and team-play rooms send the swap. The seats are not exchanged
        // locally at this point.
        if (room.swapsAllowed) {
            CSendPacket p(kSeatSwapRequest);
            p.WriteU8(m.from);
            p.WriteU8(m.to);
            SendPacket(p, kSeatSwapReply, kRoomReplyTimeoutMs);
            LogInfo("[CWaitingRoomPane] seat swap %d -> %d asked", m.from, m.to);
        }
        break;
    }
    OnUpdate();
}

void CWaitingRoomPane::OpenUserMenu(std::uint8_t seat)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* u = seat == kNoSlot ? nullptr : ctx.FindUserBySlot(seat);
    const long usn = u ? ctx.GetUserKeyBySlot(seat) : 0;
    // The test of u inside the call keeps the index operator from creating an entry for an empty
    // seat.
    if (!RoomUserHasMenu(u, usn, u && m_model.extras[usn].isOperator, m_localOperator))
        return;
    SRoomMenuInput in;
    in.self = usn == ctx.LocalUsn();
    CFriendList* friends = CFriendList::Published();
    in.isFriend = friends && FindMyFriend(friends->m_friends, static_cast<std::uint32_t>(usn), u->csn);
    in.specialRoom = m_model.IsSpecialRoom();
    in.localHost = static_cast<long>(m_model.info.hostUsn) == ctx.LocalUsn();
    // The entries stay in their original wording next to a localised copy with the same order. The
    // popup shows the copy, and the chosen row is turned back into the original text, which
    // RunUserMenuEntry compares.
    const std::vector<std::u16string> entries = RoomUserMenuEntries(in);
    std::vector<std::u16string> shown;
    for (std::u16string const& e : entries)
        shown.push_back(Localized(e));
    CPane* card = PaneAt(SeatCardPath(m_model.settings.setup, SeatSide(ctx, seat), SlotPosition(seat)));
    LogInfo("[CWaitingRoomPane] user menu of seat %d: %zu entries", seat, shown.size());
    const PANERECT r = card ? card->GetRectOnRoot() : GetRectOnRoot();
    // Starts at the card's lower left corner, which serves as the place if the cursor's position
    // cannot be read.
    POINT cursor {r.left, r.bottom};
    GetCursorPos(&cursor);
    const SUserMenuPlace at = UserMenuPlace(m_bracketShown, r.left, r.right, r.bottom, cursor.x, cursor.y,
                                            CPopupMenu::AutoWidth(u"", shown), m_model.settings.setup);
    // The menu opens at the root's position plus the place.
    CPane* root = CPaneMan::PublishedRoot();
    const int row = CPopupMenu::Popup(root ? root : this, at.x, at.y, 0, u"", shown, -1);
    // A negative row means that the menu was closed without a choice.
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    // The user number read before the menu opened is handed over, so that the seat can be checked
    // against it.
    RunUserMenuEntry(seat, usn, entries[static_cast<std::size_t>(row)]);
}

void CWaitingRoomPane::RunUserMenuEntry(std::uint8_t seat, long usn, std::u16string const& entry)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The user is looked up again by seat, because the pointer from before the menu may no longer
    // be the one seated there.
    USERINFO* u = ctx.FindUserBySlot(seat);
    // The seat may have changed hands while the menu was open.
    if (!u || ctx.GetUserKeyBySlot(seat) != usn) {
        ShowMessageBox(Localized(u"슬롯이 변경되었습니다. 다시 시도하십시오."), 1);
        return;
    }
    const std::u16string name = ViewText(u->name);
    if (entry == u"유저정보") {
        ShowUserInformation(seat);
    } else if (entry == u"친구등록") {
        AskAddFriend(name);
    } else if (entry == u"친구삭제") {
        AskDeleteFriend(this, static_cast<std::uint32_t>(usn), u->csn, name);
    } else if (entry == u"강제추방") {
        // The refusal depends on the user's status, on the most wins in the bracket and on the
        // wins of the seat's own group. It is checked before the question, so the host is not
        // asked about a kick that cannot be done.
        const int rounds = MaxWins(ctx.bracket), wins = CountWins(ctx.bracket, SlotGroup(seat));
        const std::u16string refusal = KickRefusal(u->status, rounds, wins);
        if (!refusal.empty()) {
            ShowMessageBox(refusal, 1);
            return;
        }
        if (!ShowMessageBox(KickQuestion(name), 3))
            return;
        CSendPacket p(kKickRequest);
        // The seat is widened through a signed byte: seat 5 goes out as 5, while a byte of 0xFF
        // would go out as 0xFFFFFFFF.
        p.WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(seat))));
        SendDirectPacket(p);
        LogInfo("[CWaitingRoomPane] kick of seat %d asked", seat);
    }
}

void CWaitingRoomPane::ShowUserInformation(std::uint8_t seat)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* u = seat == kNoSlot ? nullptr : ctx.FindUserBySlot(seat);
    const long usn = u ? ctx.GetUserKeyBySlot(seat) : 0;
    // Empty seats, negative user numbers and operators seen by ordinary users are passed over
    // without a message.
    if (!u || usn < 0 || (m_model.extras[usn].isOperator && !m_localOperator))
        return;
    // Both the count of own teams and the user's team records must be empty before he is said to
    // have no manager. This also covers the local user, who then sees the message and not his own
    // screen.
    if (m_model.extras[usn].ownTeams == 0 && u->teamRecords.empty()) {
        ShowMessageBox(Localized(u"커리어모드 감독이 없는 유저입니다."), 1);
        return;
    }
    if (usn == ctx.LocalUsn()) {
        ScreenServices().OpenUserInfo();
        return;
    }
    // Another user's information takes two messages, first the request for his state and then the
    // one for the window. The order and width of the fields are part of the message format and
    // must not be changed on this side alone.
    CSendPacket info(kUserStateRequest);
    info.WriteU32(static_cast<std::uint32_t>(usn));
    info.WriteU16(11);
    info.WriteU8(1);
    info.WriteU32(u->csn);
    info.WriteU8(1);
    SendDirectPacket(info);
    CSendPacket window(kUserInfoWindowRequest);
    window.WriteU8(1);
    SendDirectPacket(window);
}

// ---- invitations

SRoomInviteSetup CWaitingRoomPane::RoomInviteSetup() const
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomInviteSetup s;
    // Taken from the model and the context at the moment of the call, so the result describes the
    // room as it is then and does not follow later changes.
    s.room.full = ctx.IsRoomFull();
    s.room.multiPlay = m_model.info.multiPlay != 0;
    s.room.setup = m_model.settings.setup;
    s.room.gameType = m_model.info.gameType;
    s.room.roomKind = m_model.settings.kind;
    s.capacity = RoomCapacity(m_model.settings.kind, m_model.settings.setup);
    s.flagByte = m_model.settings.flag;
    s.clubs = LobbyHost().IsFeatureOn(26);
    return s;
}

bool MainScreenRoomInviteSetup(SRoomInviteSetup& setup)
{
    CPane* root = CPaneMan::PublishedRoot();
    // The cast fails when another screen is the main one. The caller's setup is then left as it
    // was and the answer is false.
    auto* room = root ? dynamic_cast<CWaitingRoomPane*>(GetMainScreen(root)) : nullptr;
    if (room)
        setup = room->RoomInviteSetup();
    return room != nullptr;
}

// The leading :: is needed: without it the name would find this member function and not the free
// one that takes the setup.
void CWaitingRoomPane::OpenRoomInvite() { ::OpenRoomInvite(nullptr, RoomInviteSetup()); }

void CWaitingRoomPane::SendQueuedInvitations()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    std::vector<SInviteUserListItem> queue;
    for (SInviteUserListItem const& i : ctx.invitees)
        queue.push_back(i);
    // The queue is copied and cleared before anything is sent or shown. A later call, even one
    // made while a message box is open, finds it empty and does not invite anybody twice.
    ctx.invitees.RemoveAll();
    if (queue.empty())
        return;
    // Splits the queue into those to invite, those refused and the local user himself. The
    // invitations go out before the two summaries, so an open box about refusals does not hold
    // them up.
    const SInvitationOutcome out = SortInviteesForChannel(queue);
    if (out.askedSelf)
        ShowMessageBox(Localized(u"자신은 초대할 수 없습니다."), 1);
    const std::uint8_t kind = InvitationKind(m_model.info.gameType, m_model.info.gameType == 3 && !m_model.info.multiPlay,
                                             m_model.settings.kind);
    for (SInviteUserListItem const& i : out.invite)
        SendDirectPacket(InvitationMessage(i, kind));
    if (!out.refused.empty())
        ShowMessageBox(RefusedInvitationsText(out.refused), 1);
    if (!out.invited.empty())
        ShowMessageBox(SentInvitationsText(out.invited), 1);
}

// ---- the room information change and the league combo

void CWaitingRoomPane::SelectLeagueEntry(std::int32_t data)
{
    if (auto* combo = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, kWrTeamChoice, kWrLeagueCombo})))
        combo->SelectByData(data, 0);
}

void CWaitingRoomPane::ChangeRoomInformation()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (static_cast<long>(m_model.info.hostUsn) != ctx.LocalUsn())
        return;
    // One user in a match is enough to block the change, on whichever side he sits.
    for (auto const& u : ctx.users)
        if (u.value.status == kUserInMatch) {
            ShowMessageBox(Localized(u"게임중인 팀이 있어서 방정보를 변경할 수 없습니다."), 1);
            return;
        }
    const int rounds = MaxWins(ctx.bracket);
    // The number of wins that ends a tournament: two for kind 1, three for kind 2. For kind 2 a
    // best score of 1 or 2 blocks the change, while 0 (not begun) and 3 (decided) allow it. Other
    // kinds have 0 here and are never blocked.
    const int kindRounds = m_model.settings.kind == 1 ? 2 : m_model.settings.kind == 2 ? 3 : 0;
    if (rounds > 0 && rounds < kindRounds) {
        ShowMessageBox(Localized(u"토너먼트 진행중에는 방정보를 변경할 수 없습니다."), 1);
        return;
    }
    SRoomSettings& s = m_model.settings;
    // The dialog edits this copy. The room's settings stay untouched until all checks have passed,
    // so a cancelled or refused form needs no undoing.
    SMakeRoomSettings form;
    form.title = s.title;
    form.password = s.password;
    form.mode = s.kind;
    form.count = s.setup;
    form.playTime = s.matchTime;
    form.friendsOnly = s.flag;
    // A club league tour room is changed on the dialog's team-play form.
    form.coop = s.kind == 6 ? 1 : 0;
    ZRef<CMakeRoomDialog> dialog = new CMakeRoomDialog(&form, 1);
    if (dialog->Create() && dialog->DoModal() == kMakeRoomOk) {
        std::u16string refusal = RoomInfoRefusal(form.title, form.password);
        // The word search runs only if length and characters were accepted, so at most one refusal
        // is shown. The title is tested before the password.
        if (refusal.empty())
            if (COBPermanentData* data = COBPermanentData::Published())
                for (std::u16string const* text : {&form.title, &form.password})
                    if (ZXStringW const* word = data->FindBannedWord(text->c_str())) {
                        refusal = LobbyFormat(u"[%s]은/는 사용할 수 없는 단어입니다.", word->c_str());
                        break;
                    }
        if (!refusal.empty()) {
            ShowMessageBox(refusal, 1);
        } else if (form.title != s.title || form.password != s.password || form.friendsOnly != s.flag ||
                   form.mode != s.kind || form.count != s.setup || form.playTime != s.matchTime) {
            // Channel kinds 5 and 6 do not allow simulation rooms, which are mode 3. The whole
            // form is dropped in that case, and changes to the title or password go with it.
            const bool competition = LobbyHost().ChannelKind() == 5 || LobbyHost().ChannelKind() == 6;
            if ((m_model.IsPlainMultiPlayRoom() || s.kind == 6 || m_model.IsTeamPlayRoom()) && competition &&
                form.mode == 3) {
                ShowMessageBox(Localized(u"대회서버에서는 시뮬레이션 배틀방을 만들 수 없습니다."), 1);
            } else {
                // All six fields are taken over before the redraw and the request, since both work
                // from the model.
                s.title = form.title;
                s.password = form.password;
                s.flag = form.friendsOnly;
                s.kind = form.mode;
                s.setup = form.count;
                s.matchTime = form.playTime;
                OnUpdate();
                SendSettings();
                LogInfo("[CWaitingRoomPane] room information changed: kind %d, set-up %d", s.kind, s.setup);
                // A simulation match is played with the own character team.
                if (USERINFO* me = ctx.FindMyUser(); me && s.kind == 3 && me->teamAttribute != 0)
                    TakeOwnCharacterTeam(*me);
            }
        }
    }
    // Runs after a cancelled or refused dialog as well. Whenever the room is of kind 3 and the
    // user has his own character team, the league combo is put on the own teams.
    USERINFO* me = ctx.FindMyUser();
    if (s.kind == 3 && me && me->teamAttribute == 0)
        SelectLeagueEntry(kOwnTeamsEntry);
}

void CWaitingRoomPane::TakeOwnCharacterTeam(USERINFO& me)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomUserExtra& x = m_model.extras[ctx.LocalUsn()];
    // The record of the own team (searched from the last), else the first.
    std::size_t pick = x.ownTeamItems.size();
    // A pick equal to the list's size means not found yet, and it also ends the loop at the first
    // hit. Searching from the back makes the latest record win.
    for (std::size_t i = x.ownTeamItems.size(); i-- > 0 && pick == x.ownTeamItems.size();)
        if (x.ownTeamItems[i].teamId == LobbyHost().TeamId())
            pick = i;
    if (pick == x.ownTeamItems.size()) {
        // With no team at all there is nothing to take, so the user's record stays as it was and
        // no request is sent.
        if (x.ownTeamItems.empty())
            return;
        pick = 0;
    }
    // Serial, team id and attribute together describe the chosen team. All three are set before
    // SendReadyRequest, which is given this record.
    me.csn = static_cast<std::uint32_t>(x.ownTeamItems[pick].teamSerial);
    me.baseTeamId = x.ownTeamItems[pick].teamId;
    me.teamAttribute = 0;
    LogInfo("[CWaitingRoomPane] own character team %d (serial %u) for the simulation match", me.baseTeamId, me.csn);
    SendReadyRequest(me);
}

// ---- the panels beside the cards

SUserTeamRecord const* CWaitingRoomPane::SideTeamRecord(int side, USERINFO const* lead)
{
    // A record the room holds for the side takes precedence over the lead's own, and it is found
    // even when the side has no lead. The pointer leads into the model, so use it at once and do
    // not keep it across a change of the model.
    if (m_model.sideTeams[side])
        return &*m_model.sideTeams[side];
    return UserTeamRecord(lead);
}

SUserTeamRecord const* CWaitingRoomPane::UserTeamRecord(USERINFO const* user)
{
    if (!user)
        return nullptr;
    CGameContext const& ctx = *CGameContext::GetInstance();
    auto const x = m_model.extras.find(ctx.GetUserKeyBySlot(user->slot));
    if (x == m_model.extras.end() || x->second.teams.empty())
        return nullptr;
    // Prefers the record of the team the user plays with and falls back to his first one. Null
    // therefore means that he is unknown or has no records, not that the team did not match.
    for (SUserTeamRecord const& t : x->second.teams)
        if (t.profile.GetTeamId() == user->baseTeamId)
            return &t;
    return &x->second.teams.front();
}

std::string CWaitingRoomPane::ShowSideDecorations(int side)
{
    // Each seated user of the side's cards: the lead by his side's team
    // record, a guest by his own.
    CGameContext& ctx = *CGameContext::GetInstance();
    const bool board = LobbyHost().IsFeatureOn(kWeeklyLeaderFeature);
    std::string shown;
    for (int position = 0; position < 4; ++position) {
        // Positions without a card in this set-up are left out, so nobody is decorated whose seat
        // is not displayed.
        if (SeatCardPath(m_model.settings.setup, side, position).empty())
            continue;
        const std::uint8_t seat = SideSeat(ctx, side, position);
        USERINFO const* u = seat == kNoSlot ? nullptr : ctx.FindUserBySlot(seat);
        if (!u)
            continue;
        SUserTeamRecord const* team = position == 0 ? SideTeamRecord(side, u) : UserTeamRecord(u);
        FreeData const* title = team ? team->freeData.Lookup(kTitleItemFreeData) : nullptr;
        // The computer's user goes by the name COM and never gets the weekly mark. Without the
        // feature the leader board is not asked.
        const bool leader = board && TeamLeadsWeeklyBoard(u->csn) && ViewText(u->name) != u"COM";
        const int child = SideDecorationChild(side, leader, title ? static_cast<std::uint32_t>(title->m_nArg1) : 0);
        if (child < 0)
            continue;
        // This function only shows marks and never hides any. DrawSidePanels has to hide them all
        // first, or marks of former users would remain.
        ViewShowChildOf(kWrTeamView, child, true);
        shown += (shown.empty() ? "" : "/") + std::to_string(child);
    }
    // The shown children joined by a slash, or -1 for none. The text goes only into the log line
    // of DrawSidePanels.
    return shown.empty() ? "-1" : shown;
}

void CWaitingRoomPane::ViewShowChild(int index, bool shown) { ViewShow(GetChildByIndex(index), shown); }

void CWaitingRoomPane::ViewShowChildOf(int index, int child, bool shown)
{
    CPane* parent = GetChildByIndex(index);
    ViewShow(parent ? parent->GetChildByIndex(child) : nullptr, shown);
}

void CWaitingRoomPane::ShowBracket(bool shown)
{
    // The flag is set before the update because the toggle's caption and SeatAtPoint read it.
    // Bracket and team view are always switched as a pair.
    m_bracketShown = shown;
    ViewShowChild(kWrBracket, shown);
    ViewShowChild(kWrTeamView, !shown);
    OnUpdate();
}

int CWaitingRoomPane::OnKeyDown(SInputEvent& e)
{
    // The key is taken only in rooms that have a bracket; elsewhere the base class gets it.
    if (e.Key() == 9 && IsBracketKind(m_model.settings.kind)) {
        ShowBracket(!m_bracketShown);
        return 1;
    }
    return CPartedPane::OnKeyDown(e);
}

std::uint8_t CWaitingRoomPane::SeatAtPoint(int x, int y)
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    const int setup = m_model.settings.setup;
    // Seats are found by position only while the team view of a multi-play room is shown, and only
    // for set-ups 0 and 1. Other views have no fixed halves to go by.
    if (m_bracketShown || !m_model.info.multiPlay || (setup != 0 && setup != 1))
        return kNoSlot;
    for (int side = 0; side < 2; ++side) {
        CPane* panel = PaneAt({kWrTeamView, side, kWrSidePanel});
        if (!panel || !panel->IsVisible())
            continue;
        // The rectangle is taken relative to this pane, and the event's position is compared with
        // it as it comes.
        const PANERECT r = panel->GetRectOnRoot(this);
        if (!r.Contains(x, y))
            continue;
        const std::uint8_t lead = SideSeat(ctx, side, 0);
        // Double play: the lower half is the guest's.
        if (setup == 1 && lead != kNoSlot && y >= r.top + (r.bottom - r.top) / 2)
            return static_cast<std::uint8_t>(lead + 1);
        return lead;
    }
    return kNoSlot;
}

int CWaitingRoomPane::OnRButtonUp(SInputEvent& e)
{
    const std::uint8_t seat = SeatAtPoint(e.x, e.y);
    if (seat != kNoSlot) {
        OpenUserMenu(seat);
        return 1;
    }
    return CPartedPane::OnRButtonUp(e);
}

void CWaitingRoomPane::ShowWebPanels()
{
    const int nation = LobbyHost().Nation();
    const SWebPanelChoice choice =
        ChooseWebPanels(nation, m_model.info.multiPlay != 0, CGameContext::GetInstance()->IsCoopMatch());
    // Both panels are hidden first, so a panel chosen by an earlier call does not stay beside the
    // new one.
    ViewShowChild(kWrWebPanelA, false);
    ViewShowChild(kWrWebPanelB, false);
    std::string said = "none";
    if (choice.panel > 0) {
        ZXStringW address;
        std::optional<std::string> url;
        if (GMDataForClient::GetInstance()->FindWebBannerUrl(static_cast<std::uint8_t>(choice.banner), address))
            url = BannerUrl(address, AnsiCodePageOfNation(nation));
        // The chosen panel shows the banner's page; without an address it
        // stays hidden.
        if (url)
            if (auto* web = dynamic_cast<CWebCtrl*>(GetChildByIndex(choice.panel))) {
                ViewShowChild(choice.panel, true);
                web->Navigate(std::u16string(url->begin(), url->end()));
            }
        said = "panel " + std::to_string(choice.panel) + (url ? " " + *url : std::string(" without an address"));
    }
    // The log line is written only when the outcome differs from the last one, as this may run
    // many times for one room.
    if (said != m_webPanels) {
        m_webPanels = said;
        LogInfo("[CWaitingRoomPane] web panel: %s", said.c_str());
    }
}

// Set-ups 2 and 3 give as many rows as their number; every other value gives all four.
int CoopMemberRowCount(int setup) { return setup == 2 ? 2 : setup == 3 ? 3 : 4; }

void CWaitingRoomPane::ShowCoopMembers()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (!ctx.IsCoopMatch())
        return;
    // The home side shows its team as member rows on the four-seat card,
    // whatever card set the room's set-up would take.
    for (int set = 0; set < 4; ++set)
        ViewShow(PaneAt({kWrTeamView, 0, kWrSidePanel, kWrSideSeats, set}), set == kCoopMemberCard);
    const int rows = CoopMemberRowCount(m_model.settings.setup);
    const std::uint8_t mine = ctx.GetMySlot();
    std::string said;
    for (int n = 0; n < 4; ++n) {
        CPane* row = PaneAt({kWrTeamView, 0, kWrSidePanel, kWrSideSeats, kCoopMemberCard, n});
        ViewShow(row, n < rows);
        if (!row || n >= rows)
            continue;
        // Row numbers are used directly as seat numbers, so the members are those in seats 0 to 3,
        // whichever seat the local user has.
        const std::uint8_t seat = static_cast<std::uint8_t>(n);
        USERINFO* u = ctx.FindUserBySlot(seat);
        const long usn = u ? ctx.GetUserKeyBySlot(seat) : 0;
        std::u16string label;
        if (u)
            label = PingPicture(m_model.extras[usn].pingGrade) + EscapeMarkupText(ViewText(u->name));
        const bool ready = u && u->ready;
        const bool host = u && usn == static_cast<long>(m_model.info.hostUsn);
        SetSeatMarks(row, ready, host);
        ViewShow(row->GetChildByIndex(kSeatEmpty), true);
        ViewShow(row->GetChildByIndex(kSeatMoveHere), true);
        // The same label goes to all three buttons, because which of them is seen depends on the
        // state: the name button when ready, the picked one on the user's own row. On an empty
        // seat the label is empty and clears them.
        for (int b : {kSeatMoveHere, kSeatName, kSeatNamePicked})
            SetPaneText(row->GetChildByIndex(b), label);
        ViewEnable(row->GetChildByIndex(kSeatMoveHere), u != nullptr);
        ViewShow(row->GetChildByIndex(kSeatName), ready);
        ViewShow(row->GetChildByIndex(kSeatHost), host);
        ViewShow(row->GetChildByIndex(kSeatReady), ready);
        ViewShow(row->GetChildByIndex(kSeatNamePicked), seat == mine);
        if (mine == kNoSlot)
            ViewShow(row->GetChildByIndex(kSeatHighlight), false);
        // One letter per row for the log: R ready, U not ready, - empty. Three rows with a ready
        // member, a waiting one and a free seat read RU-.
        said += u ? (ready ? 'R' : 'U') : '-';
    }
    LogInfo("[CWaitingRoomPane] co-op members %s", said.c_str());
}

void CWaitingRoomPane::ShowClubTourTexts()
{
    const bool tour = m_model.settings.kind == 6;
    // The last index of this path is replaced for each control, so the lines below reach sibling
    // controls of the away side's card.
    std::vector<int> at {kWrTeamView, 1, kWrSidePanel, kWrSideCard, kWrClubTourFirst};
    for (int child = kWrClubTourFirst; child <= kWrClubTourCount; ++child) {
        at.back() = child;
        ViewShow(PaneAt(at), tour);
    }
    if (!tour)
        return;
    CClubManager_Client* club = CClubManager_Client::GetInstance();
    // Empty when the tour table lacks the club's tour league.
    const std::u16string title = club->GetTourPlaceText();
    // With an empty title the control keeps the text it had, while the count below is always
    // written.
    if (!title.empty()) {
        at.back() = kWrClubTourTitle;
        SetPaneText(PaneAt(at), title);
    }
    at.back() = kWrClubTourCount;
    SetPaneText(PaneAt(at), LobbyFormat(u"%d", club->Room().ConquestLevel()));
}

void CWaitingRoomPane::ShowCoopLeagueInfo()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const SCoopLeagueView view = ChooseCoopLeagueView(ctx.coopInfo, ctx.gameType, ctx.roomKind, ctx.roomSize,
                                                      COBPermanentData::Published());
    std::vector<int> at {kWrTeamView, 1, kWrSidePanel, kWrSideCard, kWrCoopLeaguePicture};
    // A negative state leaves the picture as it stands. The picture is set apart from the texts,
    // so it can change even when the league view is hidden.
    if (view.pictureState >= 0)
        if (auto* picture = dynamic_cast<CImgCtrl*>(PaneAt(at)))
            picture->TStateTrigger<int>::SetState(view.pictureState);
    if (view.shown) {
        at.back() = kWrCoopLeagueName;
        SetPaneText(PaneAt(at), view.leagueName);
    }
    // The range ends with the name itself, so the name text set just above is shown or hidden
    // together with the others.
    for (int child = kWrCoopLeagueFirst; child <= kWrCoopLeagueName; ++child) {
        at.back() = child;
        if (CPane* p = PaneAt(at))
            p->Show(view.shown ? 1 : 0, 0);
    }
    LogInfo("[CWaitingRoomPane] co-op league texts %s%s", view.shown ? "shown: " : "hidden",
            view.shown ? platform::Utf16ToUtf8(view.leagueName).c_str() : "");
}

void CWaitingRoomPane::DrawSidePanels()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomInfo const& i = m_model.info;
    SRoomSettings const& s = m_model.settings;
    const bool worldCupOutside = i.gameType == 3 && !i.multiPlay;
    // Both leads are collected before the main loop, since the points of one side are worked out
    // against the other side's lead.
    USERINFO* leads[2] = {};
    long leadUsns[2] = {};
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t seat = SideSeat(ctx, side, 0);
        leads[side] = seat == kNoSlot ? nullptr : ctx.FindUserBySlot(seat);
        leadUsns[side] = leads[side] ? ctx.GetUserKeyBySlot(seat) : 0;
    }
    // The world tour host asks for the leads' blessings once per pair.
    if (m_blessings.OnLeads(static_cast<long>(i.hostUsn) == ctx.LocalUsn(), i.worldTour != 0, leadUsns[0],
                            leadUsns[1])) {
        CSendPacket p(kBlessingRequest);
        p.WriteU8(1);
        SendDirectPacket(p);
        LogInfo("[CWaitingRoomPane] blessings of the leads asked (216)");
    }
    // Every decoration is hidden first; a side's lead shows his own below.
    for (int child = kWrFirstTitleBadge; child <= kWrLastTitleBadge; ++child)
        ViewShowChildOf(kWrTeamView, child, false);
    ViewShowChildOf(kWrTeamView, kWrWeeklyLeaderMark, false);
    ViewShowChildOf(kWrTeamView, kWrWeeklyLeaderMark + 1, false);
    std::string shown;
    // Rewards are left out for game type 2, for world-cup rooms outside multi-play, in the world
    // tour, and in multi-play rooms of kind 3. A value of 0 hides the panel in the remaining
    // rooms.
    const bool rewardsShown = i.gameType != 2 && !worldCupOutside && !i.worldTour && !(i.multiPlay && s.kind == 3);
    for (int side = 0; side < 2; ++side) {
        USERINFO* lead = leads[side];
        // World tour rewards {1,28} home, {1,29} away.
        CPane* reward = PaneAt({kWrTeamView, kWrRewardPanel + side});
        SUserTeamRecord const* team = SideTeamRecord(side, lead);
        const std::int32_t value = lead && team ? WorldTourRewardValue(*team) : 0;
        ViewShow(reward, rewardsShown && value != 0);
        if (reward && value != 0)
            SetPaneText(reward->GetChildByIndex(kWrPanelText), ViewNumber(value));
        // Operator blessings {1,30} home, {1,31} away.
        CPane* blessing = PaneAt({kWrTeamView, kWrBlessingPanel + side});
        const bool blessed = lead && HasOperatorBlessing(lead->pairs);
        ViewShow(blessing, blessed);
        if (blessing && blessed) {
            blessing->SetTooltipText(OperatorBlessingTooltip(lead->pairs));
            if (auto* img = dynamic_cast<CImgCtrl*>(blessing->GetChildByIndex(0)))
                img->PlayFrames();
        }
        // The seat badge of kind-0 single-play rooms: image 12 of the side
        // panel of the lead that message 49 names.
        CPane* panel = PaneAt({kWrTeamView, side, kWrSidePanel});
        auto* badge = panel ? dynamic_cast<CImgCtrl*>(panel->GetChildByIndex(kWrSideBadge)) : nullptr;
        // The badge needs a room of kind 0 and set-up 0 whose lead sits in the seat the room
        // information names. Any other case gives -1, which hides the image and leaves its state
        // alone.
        const int state = s.kind == 0 && s.setup == 0 && lead && lead->slot == i.badgeSeat
                              ? SeatBadgeState(i.badgeCount)
                              : -1;
        ViewShow(badge, state >= 0);
        if (badge && state >= 0)
            badge->TStateTrigger<int>::SetState(state);

        // The users' title items, or the weekly leader's mark in their place.
        const std::string decoration = ShowSideDecorations(side);
        // The featured player of the side's team record, with the full name
        // on the team panel; the 3D view stays hidden without an engine
        // viewer, and the bracket view hides it anyway.
        std::vector<std::uint32_t> ids;
        if (lead && team)
            for (OBMMPlayer const& p : team->players)
                ids.push_back(p.playerId);
        // The stored player is passed in together with the list, and the result is stored again,
        // so the choice made with the arrows can last across redraws. An empty list comes from a
        // side without a lead or record.
        m_featured[side] = FeaturedPlayerOf(ids, m_featured[side]);
        if (panel) {
            ViewShow(panel->GetChildByIndex(kWrSidePlayerView), false);
            // The arrows make sense only with a second player to step to.
            ViewShow(panel->GetChildByIndex(kWrSidePreviousPlayer), ids.size() > 1);
            ViewShow(panel->GetChildByIndex(kWrSideNextPlayer), ids.size() > 1);
        }
        if (CPane* cardPanel = panel ? panel->GetChildByIndex(kWrSideCard) : nullptr) {
            COBPermanentData* data = COBPermanentData::Published();
            SetPaneText(cardPanel->GetChildByIndex(kWrCardPlayerName),
                        m_featured[side] && data
                            ? ViewText(data->GetPlayerFullName(static_cast<std::int32_t>(m_featured[side])))
                            : std::u16string());
        }
        shown += std::string(side ? ", away" : "home") + " reward " + std::to_string(rewardsShown ? value : 0) +
                 " blessing " + (blessed ? "1" : "0") + " badge " + std::to_string(state) + " player " +
                 std::to_string(m_featured[side]) + " decoration " + decoration;
        // The world tour grade and points of the lead.
        CPane* cardPanel = panel ? panel->GetChildByIndex(kWrSideCard) : nullptr;
        CPane* grade = cardPanel ? cardPanel->GetChildByIndex(kWrCardGrade) : nullptr;
        ViewShow(grade, i.worldTour != 0 && lead);
        if (i.worldTour && lead && cardPanel) {
            // Reads one 32-bit value from the raw profile: word w starts at offset w * 4, so word
            // 9 lies at 36. Copying with memcpy avoids reading through a pointer that may not be
            // aligned.
            const auto word = [&](USERINFO const* u, int w) {
                std::int32_t v = 0;
                std::memcpy(&v, u->profile + w * 4, 4);
                return v;
            };
            // Word 10 must be above 0 and word 41 must be 1 before a grade is shown. Otherwise the
            // image for no grade is used and the tooltip is emptied.
            const bool graded = word(lead, 10) > 0 && word(lead, 41) == 1;
            const std::uint32_t g = static_cast<std::uint32_t>(word(lead, 9));
            const std::u16string picture = graded ? GetWorldTourGradeImage(g, 1) : std::u16string();
            if (grade) {
                grade->SetBkImage(picture.empty() ? std::u16string(kNoWorldTourGradeImage) : picture, 0, 0);
                grade->SetTooltipText(graded ? GetWorldTourGradeName(g) : std::u16string());
            }
            USERINFO const* other = leads[1 - side];
            const int points = word(lead, 6);
            // Without an opponent the lead's own word 7 stands in for the other side's, so the
            // preview is worked out as if against an equal.
            const SWorldTourPreview p =
                PreviewWorldTourPoints(other ? word(other, 7) : word(lead, 7), word(lead, 41), points, word(lead, 7),
                                       word(lead, 8), {});
            // The preview gives totals, and the text shows the differences. With 120 points, a win
            // total of 135 reads W 15 and a loss total of 110 reads L -10.
            SetPaneText(cardPanel->GetChildByIndex(kWrCardPoints),
                        LobbyFormat(u"<font color='blue'>%d</font> (<font color='green'> W %d</font> /<font "
                                    u"color='red'> L %d</font> )",
                                    points, p.win - points, p.loss - points));
        }
    }
    // Home & Away rooms: the users of seats 4 (team 0) and 9 (team 1)
    // with their ready marks.
    for (int team = 0; team < 2; ++team) {
        CPane* extra = PaneAt({kWrTeamView, kWrHomeAwayPanel + team});
        ViewShow(extra, s.kind == 5);
        if (!extra || s.kind != 5)
            continue;
        // Seat 4 is the last of team 0's five seats and seat 9 the last of team 1's. An empty seat
        // clears the name and hides the mark.
        USERINFO* u = ctx.FindUserBySlot(static_cast<std::uint8_t>(team * 5 + 4));
        SetPaneText(extra->GetChildByIndex(kWrPanelText), u ? EscapeMarkupText(ViewText(u->name)) : std::u16string());
        ViewShow(extra->GetChildByIndex(kWrHomeAwayReady), u && u->ready);
    }
    // The friend record against the opponent lead (kind 0 single play, not
    // special, not club league matching).
    CPane* notice = GetChildByIndex(kWrNotice);
    bool friendShown = false;
    const std::uint8_t opponent = ctx.GetOpponentSlot();
    USERINFO* rival = opponent == kNoSlot ? nullptr : ctx.FindUserBySlot(opponent);
    CFriendList* friends = CFriendList::Published();
    // Everything the record needs is tested first: the panel, a seated opponent lead and the
    // friend list. The room must also be a plain single one of kind 0.
    if (notice && rival && friends && s.kind == 0 && s.setup == 0 && !m_model.IsSpecialRoom() &&
        !i.clubLeagueMatching)
        if (OBMyFriend const* f = FindMyFriend(friends->m_friends,
                                               static_cast<std::uint32_t>(ctx.GetUserKeyBySlot(opponent)), rival->csn)) {
            const SFriendRecordNotice n = FriendRecordNotice(f->tally.kind0Count, f->tally.kind2Count);
            if (CPane* picture = notice->GetChildByIndex(kWrNoticePicture))
                picture->SetBkImage(n.picture, 0, 0);
            SetPaneText(notice->GetChildByIndex(kWrNoticeVerdict), n.verdict);
            SetPaneText(notice->GetChildByIndex(kWrNoticeTally), n.tally);
            friendShown = true;
        }
    // friendShown becomes true only when the opponent was found among the friends, so the notice
    // disappears again as soon as a condition no longer holds.
    ViewShow(notice, friendShown);
    shown += std::string(", friend record ") + (friendShown ? "1" : "0");
    // Said when it changes, for whoever follows the room in the log.
    if (shown != m_sidePanels) {
        m_sidePanels = shown;
        LogInfo("[CWaitingRoomPane] side panels: %s", shown.c_str());
    }
}
