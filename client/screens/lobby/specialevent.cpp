// The special-event manager: message 351, the mode's requests, the
// matching state and the matching and result popups' outcomes.
#include "client/screens/lobby/specialevent.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/login/channelhost.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

#include <algorithm>
#include <iterator>

namespace {

// g_ui starts at this default and SetSpecialEventUi turns null back into it, so the manager calls
// through it without a null check.
ISpecialEventUi g_defaultUi;
ISpecialEventUi* g_ui = &g_defaultUi;

} // namespace

// ------------------------------------------------------------------ records

namespace Euro2012 {

// The reads follow the order of the fields in the message; moving one shifts every value after it.
void OBOldTournamentHistory::Read(CInPacket& in)
{
    in.ReadU32();
    RowType = in.ReadU8();
    ReadShortName(in, Title);
    ReadShortName(in, OpponentName);
    TeamId = in.ReadU32();
    OpponentTeamId = in.ReadU32();
    Score = in.ReadU32();
    OpponentScore = in.ReadU32();
}

void OBOldTournamentHistory::CopyFrom(OBOldTournamentHistory const& o)
{
    Value1 = o.Value1;
    RowType = o.RowType;
    // Both fields hold at most 14 characters and their terminator.
    std::copy(std::begin(o.Title), std::end(o.Title), Title);
    std::copy(std::begin(o.OpponentName), std::end(o.OpponentName), OpponentName);
    TeamId = o.TeamId;
    OpponentTeamId = o.OpponentTeamId;
    Score = o.Score;
    OpponentScore = o.OpponentScore;
}

void OBOldTournamentHistories::Read(CInPacket& in)
{
    // Clearing first makes a second read replace the rows instead of adding to them.
    RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(4, 25);
    for (std::uint32_t i = 0; i < n; ++i)
        AddTailNew()->Read(in);
}

void CEuro2012::Read(CInPacket& in)
{
    // Read whole into a copy: a short block keeps the last good state.
    CEuro2012 next;
    next.m_nTournamentNo = in.ReadU32();
    next.m_nTeamId = in.ReadU32();
    next.m_nStage = in.ReadU8();
    next.m_bEntered = in.ReadU8() != 0;
    next.m_Histories.Read(in);
    m_nTournamentNo = next.m_nTournamentNo;
    m_nTeamId = next.m_nTeamId;
    m_nStage = next.m_nStage;
    m_bEntered = next.m_bEntered;
    m_Histories = std::move(next.m_Histories);
}

std::u16string StageName(int stage)
{
    static char16_t const* const names[] = {u"16강", u"8강", u"준결승", u"결승"};
    // The stage comes from a byte of the message and is not checked when read, so this test guards
    // the table. Stage 3 takes names[2]; 0 and 5 give the empty text.
    if (stage < STAGE_16 || stage > STAGE_FINAL)
        return {};
    return Localized(names[stage - 1]);
}

std::u16string GetAchievementName(int id)
{
    static char16_t const* const names[] = {
        u"전 경기 5점 이상 차이로 우승",         u"스페셜 이벤트 토너먼트 누적 우승 10회",
        u"스페셜 이벤트 토너먼트 우승",          u"스페셜 이벤트 토너먼트 결승 진출",
        u"스페셜 이벤트 토너먼트 준결승 진출", u"스페셜 이벤트 토너먼트 8강 진출"};
    // Ids start at 1, so id 6 takes names[5]. The same limit of 6 stands in GetMissionText and
    // ShowResultPopup and has to change along with the table.
    if (id < 1 || id > 6)
        return {};
    return Localized(names[id - 1]);
}

std::u16string GetMissionText(int id)
{
    if (id < 1 || id > 6)
        return {};
    // Only the ten-wins mission pays once.
    return Localized(id == 2 ? u"목표 달성 시 1회만 보상이 지급되는 미션 입니다."
                             : u"목표 달성 시 반복하여 진행 되는 미션 입니다.");
}

} // namespace Euro2012

// Both maps are built from one list in which each team and each country appears once, so they are
// exact inverses: team 1318 gives country 14 and country 14 gives team 1318. A duplicate country
// would overwrite the earlier team in the second map only.
void CNationalTeamTable::Fill()
{
    static constexpr long pairs[][2] = {{1318, 14}, {1328, 10}, {1331, 13}, {1335, 18}, {1337, 21},
                                        {1338, 22}, {1343, 27}, {1353, 37}, {1354, 38}, {1355, 25},
                                        {1357, 40}, {1362, 45}, {1363, 46}, {105035, 34}};
    m_teamToCountry.clear();
    m_countryToTeam.clear();
    for (auto const& p : pairs) {
        m_teamToCountry[p[0]] = p[1];
        m_countryToTeam[p[1]] = p[0];
    }
}

long CNationalTeamTable::TeamCountry(long teamId) const
{
    auto it = m_teamToCountry.find(teamId);
    // 0 can stand for "not found" because no pair uses it as a country.
    return it == m_teamToCountry.end() ? 0 : it->second;
}

// ------------------------------------------------------------------ ui

void ISpecialEventUi::Send(CSendPacket const& packet)
{
    if (CClientSocket* socket = CClientSocket::Peek())
        socket->SendPacket(packet);
}
void ISpecialEventUi::LeaveRoom()
{
    CSendPacket p(kSpecialEventLeaveRoom);
    // The request goes through the main screen if there is one; otherwise Send, which a
    // replacement may override, still gets it out.
    if (CPane* screen = GetMainScreen())
        screen->SendPacket(p, 0, 0);
    else
        Send(p);
}
void ISpecialEventUi::ShowMessage(std::u16string const& text) { ShowMessageBox(text, 1); }
void ISpecialEventUi::RedrawMainBar()
{
    if (CPane* root = CPaneMan::GetInstance()->GetRoot())
        if (CPane* bar = root->FindPaneOfClass(EPaneClass::MainBar, false))
            bar->UpdateAll();
}
bool ISpecialEventUi::MainScreenOpen() { return false; }
void ISpecialEventUi::OpenMainScreen() { LogInfo("[CEuro2012ClientMgr] the special-event main screen"); }
void ISpecialEventUi::CloseMainScreen() {}
void ISpecialEventUi::RedrawMainScreen() {}
// 0 tells ShowMatchingPopup that nothing is open, so it goes straight on to RunMatchingPopup.
int ISpecialEventUi::OpenMatchingPopup() { return 0; }
void ISpecialEventUi::EndMatchingPopup(bool) {}
int ISpecialEventUi::RunMatchingPopup(int kind, std::uint32_t teamId)
{
    LogInfo("[CEuro2012ClientMgr] matching popup of kind %d, team %u", kind, unsigned(teamId));
    // 0 is neither button, so the manager neither accepts nor declines anything on the default's
    // behalf.
    return 0;
}
void ISpecialEventUi::ShowResultPopup(int resultKind, Euro2012::SREWARD const&)
{
    LogInfo("[CEuro2012ClientMgr] result popup of kind %d", resultKind);
}
void ISpecialEventUi::EnterRoom() { LogInfo("[CEuro2012ClientMgr] the special-event tournament room"); }
bool ISpecialEventUi::TeamScreenUp() { return false; }
void ISpecialEventUi::SwitchToMultiPlay() { LogInfo("[CEuro2012ClientMgr] back to the multi-play lobby"); }
std::uint32_t ISpecialEventUi::LocalIPv4() { return static_cast<std::uint32_t>(GetLocalIPv4()); }
bool ISpecialEventUi::StateBlockEnabled() { return GetClientServices().GetFeature(kSpecialEventFeature) != 0; }
bool ISpecialEventUi::FindReward(int achievement, Euro2012::SREWARD& out)
{
    COBPermanentData const* data = COBPermanentData::Published();
    SSpecialEventReward const* row = data ? data->FindSpecialEventReward(achievement) : nullptr;
    // An unpublished table and an unknown achievement both end here, with out left untouched.
    if (!row)
        return false;
    for (int i = 0; i < 3; ++i)
        out.products[i] = row->values[i];
    // The row supplies only the products; ShowResultPopup fills in the text afterwards.
    out.text.clear();
    return true;
}

// Only the pointer is kept, so the object must outlive its use here or be replaced with null
// before it is destroyed.
void SetSpecialEventUi(ISpecialEventUi* ui) { g_ui = ui ? ui : &g_defaultUi; }

// ------------------------------------------------------------------ manager

void CEuro2012ClientMgr::ReadStateBlock(CInPacket& in)
{
    // The flag byte is consumed even when the switch is off, but the block behind it then stays
    // unread. This must therefore be the last read of a message, as it is in the handler below.
    if (in.ReadU8() != 0 && g_ui->StateBlockEnabled())
        m_Euro.Read(in);
}

void CEuro2012ClientMgr::OnSpecialEventPacket(CInPacket& in)
{
    // Bytes 0, 1 and 3 match the first bytes sent by RequestState, SelectTeam and
    // RequestHistories. Byte 4 differs by direction: DeclineMatch sends it, while here it brings
    // the team for the POPUP_GONE popup.
    switch (in.ReadU8()) {
    case 0:
        ReadStateBlock(in);
        break;
    case 1: {
        const std::u16string text = ToU16String(in.ReadString());
        if (!text.empty()) {
            // The server refused the entry; its text as it came.
            g_ui->ShowMessage(text);
        } else {
            // StartSearch returns at once while the state is searching, so going idle first makes
            // sure that a new search request is sent.
            SetState(STATE_IDLE);
            StartSearch();
        }
        ReadStateBlock(in);
        break;
    }
    case 2:
        // The result is stored even when m_bLeaveForfeit keeps the popup from showing.
        m_nLastResult = in.ReadU8();
        if (m_bLeaveForfeit == 0)
            ShowResultPopup();
        break;
    case 3: {
        const std::uint32_t n = in.ReadBoundedCount(4, 8);
        for (std::uint32_t i = 0; i < n; ++i) {
            const long number = static_cast<long>(in.ReadU32());
            Euro2012::OBOldTournamentHistories rows;
            rows.Read(in);
            // Rows already held under this number are replaced. They were read into a local list
            // first, so a short message cannot leave a half-read tournament in the map.
            m_OldHistories[number] = std::move(rows);
            // Tracks the smallest number received, from which RequestHistories goes on: 12 and
            // then 9 leave 9, and a later 10 changes nothing.
            if (number < m_nOldestKey)
                m_nOldestKey = static_cast<int>(number);
        }
        ReadStateBlock(in);
        break;
    }
    case 4: {
        const std::uint32_t team = in.ReadU32();
        if (m_nState != STATE_SEARCHING)
            return; // dropped: no redraw either
        // CancelSearch runs after the popup has ended, so whichever button was pressed, the cancel
        // request goes out and the state ends idle.
        ShowMatchingPopup(POPUP_GONE, team);
        CancelSearch();
        break;
    }
    default:
        break;
    }
    if (g_ui->MainScreenOpen())
        g_ui->RedrawMainScreen();
}

void CEuro2012ClientMgr::OpenMainScreen() { g_ui->OpenMainScreen(); }

void CEuro2012ClientMgr::RequestState()
{
    CSendPacket p(kSpecialEventRequest);
    p.WriteU8(0);
    g_ui->Send(p);
}

void CEuro2012ClientMgr::RequestHistories()
{
    // A key of 1 or less means there is nothing older to ask for.
    if (m_nOldestKey <= 1)
        return;
    // Before any rows arrive the key is a large placeholder, so with current tournament 12 the
    // first request starts at 12. The 64-bit comparison keeps a very large unsigned number from
    // turning negative.
    if (static_cast<std::int64_t>(m_Euro.m_nTournamentNo) < m_nOldestKey)
        m_nOldestKey = static_cast<int>(m_Euro.m_nTournamentNo);
    CSendPacket p(kSpecialEventRequest);
    p.WriteU8(3);
    p.WriteU32(static_cast<std::uint32_t>(m_nOldestKey));
    p.WriteU32(kSpecialEventHistoryRows);
    g_ui->Send(p);
}

void CEuro2012ClientMgr::SelectTeam(std::uint32_t teamId)
{
    CSendPacket p(kSpecialEventRequest);
    p.WriteU8(1);
    p.WriteU32(teamId);
    g_ui->Send(p);
}

void CEuro2012ClientMgr::StartSearch()
{
    if (m_nState == STATE_SEARCHING)
        return;
    CSendPacket p(kSpecialEventSearch);
    p.WriteU8(kSpecialEventSearchKind);
    // This byte tells the two uses of the message apart: 0 starts a search, and CancelSearch sends
    // 1 in the same place.
    p.WriteU8(0);
    p.WriteU32(static_cast<std::uint32_t>(m_Euro.m_nStage));
    p.WriteU8(0);
    p.WriteU8(0);
    p.WriteU8(1);
    p.WriteU32(0);
    p.WriteU32(0);
    p.WriteU32(0);
    p.WriteU32(g_ui->LocalIPv4());
    g_ui->Send(p);
    SetState(STATE_SEARCHING);
}

// Unlike StartSearch this does not look at the state, so each call sends a request.
void CEuro2012ClientMgr::CancelSearch()
{
    CSendPacket p(kSpecialEventSearch);
    p.WriteU8(kSpecialEventSearchKind);
    p.WriteU8(1);
    p.WriteU32(static_cast<std::uint32_t>(m_Euro.m_nStage));
    g_ui->Send(p);
    SetState(STATE_IDLE);
}

void CEuro2012ClientMgr::DeclineMatch()
{
    // The room is left before the decline is sent, and the state goes idle without waiting for an
    // answer.
    g_ui->LeaveRoom();
    CSendPacket p(kSpecialEventRequest);
    p.WriteU8(4);
    g_ui->Send(p);
    SetState(STATE_IDLE);
}

void CEuro2012ClientMgr::SetState(int state)
{
    // An unchanged state causes no redraw. Otherwise the new state is stored first, so that the
    // redraws below already see it.
    if (state == m_nState)
        return;
    m_nState = state;
    g_ui->RedrawMainBar();
    if (g_ui->MainScreenOpen())
        g_ui->RedrawMainScreen();
}

void CEuro2012ClientMgr::ShowMatchingPopup(int kind, std::uint32_t teamId)
{
    if (const int open = g_ui->OpenMatchingPopup()) {
        // A popup of the same kind stays as it is and the new call is dropped, even if it names
        // another team.
        if (open == kind)
            return;
        if (open == POPUP_FOUND) {
            // Ended, not answered: the next accepted offer declines instead.
            m_bOfferReplaced = true;
            g_ui->EndMatchingPopup(true);
        } else {
            g_ui->EndMatchingPopup(false);
        }
    }
    // The popup is modal and further messages can be handled before it returns, so m_nState and
    // m_bOfferReplaced may have changed by the time the result is examined.
    const int result = g_ui->RunMatchingPopup(kind, teamId);
    // A result that is neither button, such as the -1 of an offer ended from outside, passes both
    // branches and leads only to the redraw at the end.
    if (result == kPopupRight) {
        if (kind == POPUP_FOUND) {
            // Example: an offer is open and POPUP_GONE arrives, which ends the offer and sets the
            // flag. The next offer accepted with the right button is then declined and clears the
            // flag, and the one after that enters the room.
            if (m_bOfferReplaced) {
                m_bOfferReplaced = false;
                DeclineMatch();
            } else {
                g_ui->RedrawMainBar();
                if (g_ui->MainScreenOpen())
                    g_ui->CloseMainScreen();
                g_ui->EnterRoom();
                // Set only after EnterRoom has returned, so during that call the state is still
                // the earlier one.
                SetState(STATE_ROOM);
            }
        } else if (kind == POPUP_GONE) {
            CSendPacket leave(kSpecialEventLeaveRoom);
            g_ui->Send(leave);
            if (g_ui->TeamScreenUp())
                g_ui->SwitchToMultiPlay();
        } else if (kind == POPUP_APPLYING) {
            CancelSearch();
        }
    } else if (result == kPopupLeft) {
        if (kind == POPUP_FOUND)
            DeclineMatch();
        else if (kind == POPUP_GONE)
            SetState(STATE_IDLE);
    }
    if (g_ui->MainScreenOpen())
        g_ui->RedrawMainScreen();
}

void CEuro2012ClientMgr::ShowResultPopup()
{
    const int kind = m_nLastResult;
    // Kind 7 lies outside the 1 to 6 range tested below and has no reward, so it has to be handled
    // first.
    if (kind == kResultLostFirst) {
        g_ui->ShowMessage(Localized(u"16강전에서 패배하여 스페셜 이벤트가 종료 되었습니다.\n"
                                    u"다시 도전하여 우승을 노려보세요."));
        return;
    }
    if (kind < 1 || kind > 6)
        return;
    Euro2012::SREWARD reward;
    // Without a reward row no popup appears at all.
    if (!g_ui->FindReward(kind, reward))
        return;
    reward.text = Euro2012::GetAchievementName(kind);
    // Only kinds 3 and 4 have a popup of their own. Kind 5, for example, opens popup 1 with the
    // text and products of achievement 5.
    g_ui->ShowResultPopup(kind == 3 || kind == 4 ? kind : 1, reward);
}

void CEuro2012ClientMgr::AfterMatch()
{
    SetState(STATE_IDLE);
    // Decides from the state block read last: m_bAutoOpen becomes 1 only if the user has entered
    // and the stage is 1 to 4.
    TakeTournamentCheck();
}

void RegisterSpecialEventHandler(CClientSocket& socket)
{
    // Every lobby entry (message 11) asks for the state again.
    SetSpecialEventRefresh([] { CEuro2012ClientMgr::GetInstance()->RequestState(); });
    // The manager is looked up on each call instead of being captured, and the handler returns 0
    // whatever the message held.
    socket.SetHandler(kSpecialEventMessage, [](CInPacket& in) {
        CEuro2012ClientMgr::GetInstance()->OnSpecialEventPacket(in);
        return 0;
    });
}
