// The super tournament's and the special event's tournament rooms, their
// banner and brackets, and their team management screens.
#include "client/screens/tournaments/supertournamentroom.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/tournaments/specialeventscreens.h"
#include "client/screens/tournaments/supertournament.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/rooms/roommatchitem.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/lobby/specialevent.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

namespace {

// A bracket cell's two match rows (the room match item holds both
// in one inner control): the World Cup PvP room's and this room's.
constexpr int kWorldCupPvpRow = CRoomMatchItem::kWorldCupPvpRow, kSuperTournamentRow = CRoomMatchItem::kSuperTournamentRow;

// Zero arms the matching popup: CTournamentRoomPane::OnUpdate opens it when this is 0 and the room
// is not full, then puts 1 back. Starting at 1 keeps a fresh room quiet.
int g_matchingPopupFlag = 1;
// Set by the room's constructor and again on entry, and cleared by the destructor. The special
// bracket uses it to reach the opponent's histories.
CTournamentRoomPane* g_current = nullptr;

// The digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
std::u16string TrNumber(long long n)
{
    std::u16string s;
    for (char c : std::to_string(n))
        s += static_cast<char16_t>(c);
    return s;
}

std::u16string TrText(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

void TrShow(CPane* p, bool shown)
{
    if (p)
        p->Show(shown ? 1 : 0, 0);
}

// Looks a team up in the published data. Null means the data is not published, the id is one of
// the two "no team" values (0 and 0xFFFFFFFF), or the table has no such team.
OBTeam const* TrTeam(std::uint32_t teamId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    // The 0xFFFFFFFF test must come before the cast, which would turn that id into -1 and look it
    // up.
    return data && teamId && teamId != 0xFFFFFFFFu ? data->FindTeam(static_cast<std::int32_t>(teamId)) : nullptr;
}

// An unknown team rates 0, so callers can show the number without a check of their own.
int TrRating(std::uint32_t teamId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data && TrTeam(teamId) ? GetTeamStatTotal(*data, static_cast<std::int32_t>(teamId), false) : 0;
}

std::uint16_t TrCountry(std::uint32_t teamId)
{
    return static_cast<std::uint16_t>(CNationalTeamTable::GetInstance()->TeamCountry(static_cast<long>(teamId)));
}

// The leaders of the local user's side (0) and of the other (1).
USERINFO* TrLeader(int side)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Seat 0 of a side is its leader's. An empty seat gives kNoSlot, which must not be looked up
    // as a user.
    const std::uint8_t slot = SideSeat(ctx, side, 0);
    return slot == kNoSlot ? nullptr : ctx.FindUserBySlot(slot);
}

// The banner class serves both rooms, so it learns its kind by walking up from itself to the
// enclosing room pane. Outside a tournament room the answer is false.
bool InSpecialRoom(CPane const* pane)
{
    for (CPane const* p = pane; p; p = p->GetParent())
        if (auto const* room = dynamic_cast<CTournamentRoomPane const*>(p))
            return room->IsSpecial();
    return false;
}

// Makes a bracket entry for a user present in the room: it carries a real slot and the ready
// state, unlike the entries made from histories.
SRoomMatchEntry TrLiveEntry(USERINFO const& u)
{
    SRoomMatchEntry e;
    e.usn = u.csn;
    e.teamId = static_cast<std::uint32_t>(u.baseTeamId);
    e.strength = TrRating(e.teamId);
    e.country = TrCountry(e.teamId);
    e.name = TrText(u.name);
    e.inRoom = 1;
    e.ready = u.ready ? 1 : 0;
    e.slot = u.slot;
    return e;
}

// Makes a bracket entry from a past opponent's record. That user is not in the room, so inRoom is
// 0 and the slot is kNoSlot.
SRoomMatchEntry TrEventEntry(Euro2012::OBTournamentHistory const& h)
{
    SRoomMatchEntry e;
    e.usn = h.UserSerial;
    e.teamId = h.TeamId;
    e.strength = TrRating(e.teamId);
    e.country = TrCountry(e.teamId);
    // The length is found by scanning, so h.Name must be zero-terminated.
    e.name = std::u16string(h.Name, std::char_traits<char16_t>::length(h.Name));
    e.inRoom = 0;
    e.slot = kNoSlot;
    return e;
}

} // namespace

// Returns a reference, so code outside this room can write 0 to arm the popup.
int& TournamentMatchingPopupFlag() { return g_matchingPopupFlag; }

// ---- the banner

void CSuperTournamentRoomInfo::OnUpdate()
{
    const bool special = InSpecialRoom(this);
    static constexpr int kImages[2] = {kHomeImage, kAwayImage}, kNames[2] = {kHomeName, kAwayName},
                         kRatings[2] = {kHomeRating, kAwayRating};
    for (int side = 0; side < 2; ++side) {
        USERINFO const* u = TrLeader(side);
        OBTeam const* team = u ? TrTeam(static_cast<std::uint32_t>(u->baseTeamId)) : nullptr;
        // A side without a leader or with an unknown team is skipped, and its crest, name and
        // rating stay as they were.
        if (!team)
            continue;
        const std::uint32_t teamId = static_cast<std::uint32_t>(u->baseTeamId);
        if (CPane* image = GetChildByIndex(kImages[side])) {
            if (special) {
                // The big national flag (the layout places the images 12
                // and 8 px left of the crests' places for it).
                if (const std::uint16_t country = TrCountry(teamId)) {
                    ZXStringW flag;
                    GetWorldCupFlagPath(flag, 2, country);
                    image->SetBkImage(ToU16String(flag), 0, 0);
                    image->Show(1, 0);
                }
            } else {
                // The super room shows the club crest here, where the special room shows a flag
                // found through the team's country.
                image->SetBkImage(ToU16String(GetTeamCrestImagePath(static_cast<std::int32_t>(teamId), 0)), 0, 0);
                image->Show(1, 0);
            }
        }
        // Team names go through EscapeMarkupText because the pane text is read as markup; a name
        // holding markup characters would otherwise change how the line is drawn.
        SetPaneText(GetChildByIndex(kNames[side]), EscapeMarkupText(ToU16String(team->name)));
        SetPaneText(GetChildByIndex(kRatings[side]), TrNumber(TrRating(teamId)));
    }
    CInrCtrl::OnUpdate();
}

// ---- a super bracket entry

void CSuperTournamentRoomMatchItem::SetData(SSuperRoomItemData const& d, bool occupied)
{
    // Only stores the data. The caller has to run UpdateAll afterwards for the cell to be redrawn.
    m_data = d;
    m_occupied = occupied;
}

void CSuperTournamentRoomMatchItem::OnUpdate()
{
    // The cell is first put back to the blank crest and empty texts, then filled if it has a team.
    // Without this reset, a cell whose user left would go on showing the old crest and name.
    if (CPane* crest = GetChildByIndex(kCrest))
        crest->SetBkImage(u"supertournament\\super_t0.tga", 0, 0);
    for (int t : {int(kName), int(kTeam), int(kValue)})
        SetPaneText(GetChildByIndex(t), u"");
    // The empty mark follows the slot and not m_occupied, so it shows for whatever data has
    // kNoSlot.
    TrShow(GetChildByIndex(kEmpty), m_data.slot == kNoSlot);
    TrShow(GetChildByIndex(kReady), m_data.ready != 0);
    // Three things are needed to fill the cell: it is occupied, it has a name, and its team is
    // known. If one fails, the blank state set above stays.
    OBTeam const* team = m_occupied && !m_data.name.empty() ? TrTeam(m_data.teamId) : nullptr;
    if (team) {
        if (CPane* crest = GetChildByIndex(kCrest))
            crest->SetBkImage(ToU16String(GetTeamCrestImagePath(static_cast<std::int32_t>(m_data.teamId), 0)), 0, 0);
        // A ready user's name gives way to the word for "ready"; it comes back when the ready
        // state is dropped.
        SetPaneText(GetChildByIndex(kName), m_data.ready ? LobbyText(u"준비") : RoomUserPingName(m_data.name));
        SetPaneText(GetChildByIndex(kTeam), EscapeMarkupText(ToU16String(team->name)));
        SetPaneText(GetChildByIndex(kValue), TrNumber(m_data.value));
    }
    CInrCtrl::OnUpdate();
}

int CSuperTournamentRoomMatchItem::OnChildDblClicked(CPaneID* id, std::intptr_t)
{
    // Double clicks count on the name alone; for other children the handler returns 0 and does
    // nothing.
    if (!CPaneID::IsDirect(id, kName))
        return 0;
    RequestRoomUserInfo(this, m_data.slot);
    return 1;
}

// ---- the super bracket

PSuperTournamentRoomMatch::PSuperTournamentRoomMatch()
{
    // The combined rows that the World Cup bracket makes hold our row second.
    CRoomMatchItem::SetSuperTournamentRowCreator(&NewPane<CSuperTournamentRoomMatchItem>);
}

CSuperTournamentRoomMatchItem* PSuperTournamentRoomMatch::Item(int cell)
{
    // The path goes through the cell's holder to this room's row inside it. Callers check for
    // null.
    return FindById<CSuperTournamentRoomMatchItem>(SStaticID {cell, kSuperTournamentRow});
}

void PSuperTournamentRoomMatch::OnUpdate()
{
    // The bracket of sixteen: the local side's cell, the live opponent's by
    // the stage, as the special room places them; the super tournament
    // keeps no opponents' histories.
    for (int r = 0; r < kPrelimRows; ++r)
        if (CPane* holder = GetChildByIndex(kPrelimFirstRow + r)) {
            // A holder contains both kinds of row in the same place, so one is hidden as the other
            // is shown. The special bracket does the reverse.
            TrShow(holder->GetChildByIndex(kWorldCupPvpRow), false);
            TrShow(holder->GetChildByIndex(kSuperTournamentRow), true);
        }
    USERINFO const* home = TrLeader(0);
    USERINFO const* away = TrLeader(1);
    std::optional<SRoomMatchEntry> opponent;
    // With nobody on the other side the optional stays empty, and the bracket is built with the
    // local user alone.
    if (away)
        opponent = TrLiveEntry(*away);
    SSpecialBracketView v;
    // The builder takes a stage one higher than SuperTournamentCurrentStage gives, so 0 is passed
    // as 1. The special room passes its stage unchanged. Without a local leader the view stays
    // empty, which hides the images and blanks the rows below.
    if (home)
        v = BuildSpecialEventBracket(SuperTournamentCurrentStage() + 1, TrLiveEntry(*home), opponent, {}, {});
    // Children 29 to 56, and 86 and 87 below, are the bracket's images. Each is shown when the
    // view lists its index and hidden otherwise, so nothing is left over from an earlier stage.
    for (int i = 29; i <= 56; ++i)
        TrShow(GetChildByIndex(i), v.images.count(i) != 0);
    for (int i : {86, 87})
        TrShow(GetChildByIndex(i), v.images.count(i) != 0);
    for (int r = 0; r < kPrelimRows; ++r)
        if (CSuperTournamentRoomMatchItem* item = Item(kPrelimFirstRow + r)) {
            auto it = v.cells.find(kPrelimFirstRow + r);
            SSuperRoomItemData d;
            // A row that the view does not mention gets default data and occupied = false, which
            // clears it.
            if (it != v.cells.end()) {
                d.name = it->second.name;
                d.teamId = it->second.teamId;
                d.value = static_cast<std::uint32_t>(it->second.strength);
                d.slot = it->second.slot;
                d.ready = it->second.ready;
            }
            item->SetData(d, it != v.cells.end());
            item->UpdateAll();
        }
    CInrCtrl::OnUpdate();
}

// ---- the special bracket

void PSpecialEventPVPRoomMatch::OnUpdate()
{
    USERINFO const* home = TrLeader(0);
    USERINFO const* away = TrLeader(1);
    // This bracket waits for both leaders. Until then the rows and images are left untouched,
    // whereas the super bracket is already drawn with the local side alone.
    if (!home || !away) {
        CInrCtrl::OnUpdate();
        return;
    }
    for (int r = 0; r < kPrelimRows; ++r)
        if (CPane* holder = GetChildByIndex(kPrelimFirstRow + r)) {
            TrShow(holder->GetChildByIndex(kWorldCupPvpRow), true);
            TrShow(holder->GetChildByIndex(kSuperTournamentRow), false);
        }
    CEuro2012ClientMgr& mgr = *CEuro2012ClientMgr::GetInstance();
    // The local user's past opponents come from the event manager; the other side's come from the
    // histories the room kept when that user joined. If none were kept, that list stays empty.
    std::vector<SRoomMatchEntry> own, his;
    for (Euro2012::OBTournamentHistory const& h : mgr.m_Euro.m_Histories)
        own.push_back(TrEventEntry(h));
    CGameContext& ctx = *CGameContext::GetInstance();
    if (CTournamentRoomPane const* room = CTournamentRoomPane::Current())
        if (auto const* list = room->EventHistory(ctx.GetUserKeyBySlot(away->slot)))
            for (Euro2012::OBTournamentHistory const& h : *list)
                his.push_back(TrEventEntry(h));
    const SSpecialBracketView v = BuildSpecialEventBracket(mgr.m_Euro.m_nStage, TrLiveEntry(*home), TrLiveEntry(*away), own, his);
    for (int i = 29; i <= 56; ++i)
        TrShow(GetChildByIndex(i), v.images.count(i) != 0);
    for (int i : {86, 87})
        TrShow(GetChildByIndex(i), v.images.count(i) != 0);
    for (int r = 0; r < kPrelimRows; ++r)
        if (PWorldCupPVPRoomMatchItem* row = Row(r)) {
            auto it = v.cells.find(kPrelimFirstRow + r);
            // A default entry clears a row that has no cell in this view.
            row->SetEntry(it != v.cells.end() ? it->second : SRoomMatchEntry {});
            row->UpdateAll();
        }
    CInrCtrl::OnUpdate();
}

// ---- the rooms

CTournamentRoomPane::CTournamentRoomPane(STournamentRoomKind const& kind)
    : CPvpRoomPane(kTournamentRoomLayout, 9, 1, 2, kRight), m_kind(kind), m_countdown(kind.countdownSeconds)
{
    RegisterChildCreator(&NewPane<CSuperTournamentRoomInfo>, SStaticID {kBanner});
    RegisterChildCreator(&NewPane<PWorldCupPVPGameinfo>, SStaticID {kGameInfo});
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomChatImpl>, SStaticID {kChat});
    // The two rooms share the layout and the child ids; the bracket's class is the one child that
    // differs, and it is chosen here once for the pane's life.
    if (kind.special)
        RegisterChildCreator(&NewPane<PSpecialEventPVPRoomMatch>, SStaticID {kBracket});
    else
        RegisterChildCreator(&NewPane<PSuperTournamentRoomMatch>, SStaticID {kBracket});
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomRight>, SStaticID {kRight});
    // Both rooms log under the super room's name.
    m_prep.logClass = "CSuperTournamentRoomPane";
    g_current = this;
}

CTournamentRoomPane::~CTournamentRoomPane()
{
    // Another room may have become current before this one is destroyed. Clearing without the test
    // would take away the newer room's pointer and its extras model.
    if (g_current == this) {
        g_current = nullptr;
        SetPvpRoomExtrasModel(nullptr);
    }
}

CTournamentRoomPane* CTournamentRoomPane::Current() { return g_current; }

bool CTournamentRoomPane::InMode() const
{
    // The option's index comes from the room's kind, so the two rooms can test different options
    // with the same code.
    return CGameContext::GetInstance()->tournamentOptions[m_kind.modeOption] != 0;
}

Euro2012::OBTournamentHistories const* CTournamentRoomPane::EventHistory(long usn) const
{
    // The result points into the map, so it must not be kept past a leave, which erases the entry,
    // or a new entry to the room, which clears the map.
    auto it = m_eventHistories.find(usn);
    return it == m_eventHistories.end() ? nullptr : &it->second;
}

void CTournamentRoomPane::EnterCommon()
{
    g_current = this;
    // A room kept from an earlier entry starts again.
    m_model.Reset();
    // If this stayed set from an earlier visit, OnLeaveAnswer would wait for a channel move and
    // not switch to the lobby.
    m_movingBack = false;
    m_eventHistories.clear();
    // A user number of 0 is skipped, so the serial already in the context is not overwritten with
    // it.
    if (const std::uint32_t usn = LobbyHost().MyUserNumber())
        CGameContext::GetInstance()->SetLocalUsn(static_cast<std::int32_t>(usn));
    SetPvpRoomExtrasModel(&m_model);
    if (CPane* bracket = GetChildByIndex(kBracket))
        if (CPane* bg = bracket->GetChildByIndex(0)) {
            bg->SetBkImage(m_kind.background, 0, 0);
            bg->Show(1, 0);
        }
    // Every entry starts on the bracket, whatever view the user left last time.
    m_bracketShown = true;
    ShowBracket(true);
    CDynOptions::GetInstance()->SendControlSettings();
    WorldCupPvpRoomBridge().ResetState();
    m_prep.lastReset = 0;
}

void CTournamentRoomPane::StartCountdown()
{
    // The countdown holds the start time and the timer only drives it: OnTimer passes the current
    // time to Tick, so the seconds left do not depend on how punctually the timer fires.
    m_countdown.Start(WorldCupPvpRoomNow());
    SetTimer(kTournamentCountdownTimer, static_cast<std::uint32_t>(m_kind.countdownPeriodMs), 0);
}

void CTournamentRoomPane::StopCountdown()
{
    // Both halves are needed: the timer stops the ticks, and Stop resets the state that
    // OnRoomSettings tests before it starts a new count.
    KillTimer(kTournamentCountdownTimer);
    m_countdown.Stop();
}

void CTournamentRoomPane::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (InMode() && g_matchingPopupFlag == 0 && !ctx.IsRoomFull()) {
        // The flag goes back to 1 before the popup opens, so an update that runs while it is
        // opening cannot open a second one.
        g_matchingPopupFlag = 1;
        LogInfo("[CSuperTournamentRoomPane] the opponent is gone: matching popup of kind 3");
        OpenMatchingPopup();
    }
    CPvpRoomPane::OnUpdate();
}

void CTournamentRoomPane::ShowBracket(bool show)
{
    if (CPane* bracket = GetChildByIndex(kBracket)) {
        // The bracket and the right side's team panels are shown in turn: one is hidden when the
        // other appears. This does not touch m_bracketShown, which callers keep in step
        // themselves.
        bracket->Show(show ? 1 : 0, 0);
        if (show)
            bracket->UpdateAll();
    }
    if (auto* right = GetChild<PWorldCupPVPRoomRight>(kRight))
        right->ShowPanel(!show);
}

void CTournamentRoomPane::ToggleBracketView()
{
    m_bracketShown = !m_bracketShown;
    ShowBracket(m_bracketShown);
    if (CPane* info = GetChildByIndex(kGameInfo))
        SetPaneText(info->GetChildByIndex(kToggle), LobbyText(m_bracketShown ? u"팀정보 보기" : u"대진표 보기"));
    LogInfo("[CSuperTournamentRoomPane] %s shown", m_bracketShown ? "bracket" : "team panels");
}

void CTournamentRoomPane::SetReady(bool ready)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Having fewer wins than the bracket's maximum means a match was lost. If the maximum is 2 and
    // the user's group has 1, the change is refused with a message; with a maximum of 0 no match
    // has been won yet and the test is passed over.
    if (InMode() && MaxWins(ctx.bracket) >= 1 && CountWins(ctx.bracket, ctx.GetMyGroup()) < MaxWins(ctx.bracket)) {
        ShowMessageBox(Localized(kLostCannotGoOn), 3);
        return;
    }
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    // The local state changes first, so that the state sent and the panels redrawn below both
    // carry the new value.
    me->ready = ready ? 1 : 0;
    CDynOptions::GetInstance()->SendControlSettings();
    SendUserState();
    RefreshPanels();
}

void CTournamentRoomPane::OnLeaveClicked()
{
    // This only asks to leave. The timers, room number and screen change are handled in
    // OnLeaveAnswer.
    CSendPacket leave(kRoomLeaveMessage);
    SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
    LogInfo("[CSuperTournamentRoomPane] leave requested (54)");
}

int CTournamentRoomPane::OnAppEvent2049(std::uint32_t)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (ctx.IsRoomFull()) {
        LogInfo("[CSuperTournamentRoomPane] leaving a full room: the forfeit question");
        // Declining the question ends the handler here: no forfeit and no leave request are sent,
        // and the user stays.
        if (!ShowMessageBox(Localized(m_kind.leaveQuestion), 3))
            return 1;
        // Fullness is tested again because the opponent may have left while the question was open.
        // In that case the user leaves without a forfeit.
        if (ctx.IsRoomFull()) {
            // Leaves a local mark of the forfeit. In the super room AfterLeaving reads it to
            // decide on the loser popup.
            SetLeaveForfeit();
            // The forfeit goes out ahead of the leave request sent by OnLeaveClicked below. Its
            // first byte tells the special room from others, and the second is 1.
            CSendPacket forfeit(kLeaveForfeitMessage);
            forfeit.WriteU8(m_model.IsSpecialRoom() ? kForfeitSpecialRoom : kForfeitOtherRoom);
            forfeit.WriteU8(1);
            SendPacket(forfeit, 0, 0);
            LogInfo("[CSuperTournamentRoomPane] the forfeit sent (80)");
        }
    }
    OnLeaveClicked();
    // An invitation accepted on another channel brought the user here:
    // back to the channel left.
    m_movingBack = MoveBackToPendingChannel(this);
    return 1;
}

void CTournamentRoomPane::RefreshPanels()
{
    // The chat is left out of the redraw. OnUpdate then runs directly, which is also where a
    // departed opponent can bring up the matching popup.
    for (int c : {int(kBanner), int(kBracket), int(kRight), int(kGameInfo)})
        if (CPane* p = GetChildByIndex(c))
            p->UpdateAll();
    OnUpdate();
}

void CTournamentRoomPane::OnRoomUserUpdate(CInPacket& in)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The first byte picks the change: 2 removes a user and 1 adds one. Other values change no
    // user and only refresh the panels.
    const std::uint8_t kind = in.ReadU8();
    if (kind == 2) {
        if (const long usn = m_model.ReadUserRemove(in, ctx)) {
            // The history goes with its user, so a later opponent's bracket is not built from it.
            m_eventHistories.erase(usn);
            LogInfo("[CSuperTournamentRoomPane::OnRoomUserUpdate] RUSR_REMOVE usn-%ld", usn);
            InitParMatchUser(true);
        }
    } else if (kind == 1) {
        // The special room's users carry their event histories after the
        // common record; kept only once the whole record was read.
        Euro2012::OBTournamentHistories history;
        bool hasHistory = false;
        std::function<void(CInPacket&)> tail;
        if (m_kind.special)
            tail = [&](CInPacket& p) {
                hasHistory = p.ReadU8() != 0;
                if (hasHistory)
                    history.Read(p);
            };
        const SRoomUserJoin j = ReadPvpRoomUserJoin(m_model, in, tail);
        // A zero serial stores nothing. A repeated join of the same user replaces the earlier
        // history.
        if (j.usn && hasHistory)
            m_eventHistories[j.usn] = history;
        if (j.usn && j.start)
            InitParMatchUser(false);
    }
    RefreshPanels();
}

void CTournamentRoomPane::OnRoomSettings(CInPacket& in)
{
    ReadPvpRoomInfo(*this, m_model, in);
    // The special room counts from its first room information, and later ones do not restart a
    // running count. The super room started its own on entry.
    if (m_kind.special && m_model.IsSpecialRoom() && !m_countdown.Started()) {
        StartCountdown();
        LogInfo("[CSpecialEventTournamentRoomPane] the countdown started (%d s)", m_kind.countdownSeconds);
    }
    SetTimer(kPingUpdateTimer, kPingUpdateMs, 0);
    RefreshPanels();
}

void CTournamentRoomPane::OnLeaveAnswer()
{
    // The timers are stopped before the screen switch, so no ping or countdown tick arrives for a
    // room already left.
    KillTimer(kPingUpdateTimer);
    StopCountdown();
    WorldCupPvpRoomBridge().ResetState();
    CGameContext::GetInstance()->roomNumber = 0;
    // The switch may close this room: what follows it is taken first.
    const std::function<void()> after = AfterLeaving();
    if (m_movingBack) {
        // The move's arrival on the channel left opens the lobby there.
        LogInfo("[CSuperTournamentRoomPane] left (44): the move back opens the multi-play lobby");
    } else {
        LogInfo("[CSuperTournamentRoomPane] left (44): to the multi-play lobby");
        SwitchToMultiPlayPane();
    }
    // Runs after the switch, so a popup it opens appears over the new screen. The function is a
    // local copy and does not need the room to be alive.
    if (after)
        after();
}

void CTournamentRoomPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (id == kTournamentCountdownTimer) {
        const CTournamentRoomCountdown::STick t = m_countdown.Tick(WorldCupPvpRoomNow());
        // A negative value means there is nothing to say on this tick. A value of 5, for example,
        // adds the chat line "5초 남았습니다."
        if (t.announce >= 0)
            AddSystemLine(LobbyFormat(u"%d초 남았습니다.", t.announce));
        // When time runs out the user is made ready directly, without the lost-match test in
        // SetReady. The timer is killed first so this happens once per count.
        if (t.ready) {
            KillTimer(kTournamentCountdownTimer);
            if (USERINFO* me = ctx.FindMyUser()) {
                me->ready = 1;
                CDynOptions::GetInstance()->SendControlSettings();
                SendUserState();
            }
            LogInfo("[CSuperTournamentRoomPane::OnTimer] the countdown ended: ready");
        }
    } else if (id == kPingUpdateTimer) {
        // Only the bracket is redrawn, and only on the ticks for which PingTick returns true.
        if (PingTick())
            if (CPane* m = GetChildByIndex(kBracket))
                m->UpdateAll();
    }
    CPartedPane::OnTimer(id, value);
}

// ---- the super room

CSuperTournamentRoomPane::CSuperTournamentRoomPane() : CTournamentRoomPane(STournamentRoomKind {}) {}

int CSuperTournamentRoomPane::OnInitialUpdate()
{
    CSendPacket p(kSuperRoomRequest);
    SendPacket(p, kRoomSettingsReply, kRoomReplyTimeoutMs);
    LogInfo("[CSuperTournamentRoomPane] entered (175)");
    // This room counts from entry and does not wait for the room information, since OnRoomSettings
    // starts a count for the special kind alone.
    StartCountdown();
    EnterCommon();
    UpdateAll();
    return CPartedPane::OnInitialUpdate();
}

void CSuperTournamentRoomPane::OpenMatchingPopup() { OpenSuperTournamentMatchingPopup(3); }

// m_values[1] serves as the forfeit mark: set here, then read and cleared by the function from
// AfterLeaving.
void CSuperTournamentRoomPane::SetLeaveForfeit() { OBSuperTournamentHistories::GetInstance()->m_values[1] = 1; }

std::function<void()> CSuperTournamentRoomPane::AfterLeaving()
{
    // The lambda captures nothing and looks the histories up when it runs, so it still works after
    // the switch has destroyed this room.
    return [] {
        OBSuperTournamentHistories& h = *OBSuperTournamentHistories::GetInstance();
        if (!h.m_values[1])
            return;
        // Cleared before the popup opens, so one forfeit brings up one popup and a later normal
        // leave brings none.
        h.m_values[1] = 0;
        OpenSuperTournamentLoserPopup(static_cast<int>(h.GetLatestValue()));
    };
}

void CSuperTournamentRoomPane::MoveToTeamManagement()
{
    KillTimer(kPingUpdateTimer);
    WorldCupPvpRoomBridge().ResetState();
    LogInfo("[CSuperTournamentRoomPane] to team management");
    // The cast gives null if the switch failed or led to another kind of pane, and BeginRoom is
    // then skipped.
    if (auto* tm = dynamic_cast<CRoomTeamMgmtPane*>(SwitchToSuperTournamentTeamMgmt()))
        tm->BeginRoom(false, true);
}

// ---- the special room

CSpecialEventTournamentRoomPane::CSpecialEventTournamentRoomPane()
    : CTournamentRoomPane(STournamentRoomKind {true, kSpecialRoomRequest, kSpecialRoomCountdownSeconds, kSpecialRoomCountdownMs,
                                               kSpecialRoomBackground, kSpecialRoomLeaveQuestion, kSpecialEventOption})
{
}

int CSpecialEventTournamentRoomPane::OnInitialUpdate()
{
    const int result = CPartedPane::OnInitialUpdate();
    CEuro2012ClientMgr& mgr = *CEuro2012ClientMgr::GetInstance();
    m_eventTeamId = mgr.m_Euro.m_nTeamId;
    CGameContext& ctx = *CGameContext::GetInstance();
    // The context is emptied before the local serial and team are written, so users and settings
    // from an earlier room are not carried over and the new values are not wiped.
    ctx.RemoveAllUsers();
    ctx.Reset();
    if (const std::uint32_t usn = LobbyHost().MyUserNumber())
        ctx.SetLocalUsn(static_cast<std::int32_t>(usn));
    if (USERINFO* me = ctx.FindMyUser()) {
        // The event is played with the national team chosen for it, so that team replaces the
        // local user's base team in the context.
        me->teamAttribute = static_cast<std::int32_t>(kNationalTeamKind);
        me->baseTeamId = static_cast<std::int32_t>(m_eventTeamId);
    }
    ctx.tournamentOptions[kMatchKindOption] = 1;
    // Comes after the team and the match kind option are in place, so the match teams are built
    // with them.
    ctx.BuildMatchTeams();
    CSendPacket p(kSpecialRoomRequest);
    SendPacket(p, kRoomSettingsReply, kRoomReplyTimeoutMs);
    LogInfo("[CSpecialEventTournamentRoomPane] entered (299): team %u", m_eventTeamId);
    // Each entry counts again from the room information that follows it.
    StopCountdown();
    EnterCommon();
    mgr.m_bLeaveForfeit = 0;
    // The room is not yet full on entry. With the flag still at 0, the UpdateAll below could open
    // the matching popup before any opponent had come.
    TournamentMatchingPopupFlag() = 1;
    UpdateAll();
    return result;
}

void CSpecialEventTournamentRoomPane::OpenMatchingPopup()
{
    CEuro2012ClientMgr::GetInstance()->ShowMatchingPopup(3, 0);
}

void CSpecialEventTournamentRoomPane::SetLeaveForfeit() { CEuro2012ClientMgr::GetInstance()->m_bLeaveForfeit = 1; }

void CSpecialEventTournamentRoomPane::GoToTeamManagement()
{
    WorldCupPvpRoomBridge().ResetState();
    KillTimer(kPingUpdateTimer);
    LogInfo("[CSpecialEventTournamentRoomPane] to team management");
    if (auto* tm = dynamic_cast<CRoomTeamMgmtPane*>(SwitchToMainScreen(EMainScreen::SpecialEventTeamMgmt)))
        tm->BeginRoom(false, true);
    // Set after the switch, so the manager ends in the room state whatever opening the management
    // screen did to it.
    CEuro2012ClientMgr::GetInstance()->SetState(CEuro2012ClientMgr::STATE_ROOM);
}

// ---- switches

CPane* SwitchToSuperTournamentRoom() { return SwitchToMainScreen(EMainScreen::SuperTournamentRoom); }
CPane* SwitchToSuperTournamentTeamMgmt() { return SwitchToMainScreen(EMainScreen::SuperTournamentTeamMgmt); }
CPane* SwitchToSpecialEventRoom() { return SwitchToMainScreen(EMainScreen::SpecialEventRoom); }

namespace {

// Builds a screen for the switch table. A pane whose Create fails is deleted here, and the null
// returned tells the caller that there is no screen.
template <class T> CPane* NewScreen()
{
    auto* pane = new T();
    if (!pane->Create(0)) {
        delete pane;
        return nullptr;
    }
    return pane;
}

// The two room classes are siblings, so neither passes the other's test even though they share a
// base.
template <class T> bool IsScreen(CPane const* p) { return dynamic_cast<T const*>(p) != nullptr; }

} // namespace

void RegisterTournamentRooms()
{
    // Each entry pairs a screen id with a test that recognises its pane and a function that makes
    // one. The SwitchTo functions above go by these ids, so this has to run before they are used.
    RegisterMainScreenSwitch(EMainScreen::SuperTournamentRoom, &IsScreen<CSuperTournamentRoomPane>,
                             &NewScreen<CSuperTournamentRoomPane>);
    RegisterMainScreenSwitch(EMainScreen::SpecialEventRoom, &IsScreen<CSpecialEventTournamentRoomPane>,
                             &NewScreen<CSpecialEventTournamentRoomPane>);
    RegisterMainScreenSwitch(EMainScreen::SuperTournamentTeamMgmt, &IsScreen<TTeamMgmtPaneTemp<CSuperTournamentRoomPane>>,
                             &NewScreen<TTeamMgmtPaneTemp<CSuperTournamentRoomPane>>);
    RegisterMainScreenSwitch(EMainScreen::SpecialEventTeamMgmt, &IsScreen<TTeamMgmtPaneTemp<CSpecialEventTournamentRoomPane>>,
                             &NewScreen<TTeamMgmtPaneTemp<CSpecialEventTournamentRoomPane>>);
    // Other screens reach the rooms through these callbacks, which drop the pane that the switch
    // returns.
    SetSuperTournamentRoomSwitch([] { SwitchToSuperTournamentRoom(); });
    SetSpecialEventRoomSwitch([] { SwitchToSpecialEventRoom(); });
    // Lets a room be found by name from the root pane; the index 0 asks for the first match.
    RegisterPaneFinder("superroom", [](CPane* root) -> CPane* {
        return root->GetNthDescendant<CSuperTournamentRoomPane>(0, true);
    });
    RegisterPaneFinder("specialroom", [](CPane* root) -> CPane* {
        return root->GetNthDescendant<CSpecialEventTournamentRoomPane>(0, true);
    });
}
