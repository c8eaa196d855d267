// The league play screen's entry sequence, its season and league replies,
// and the use checks of the league items (difficulty down, the two
// simulations, the time machine).
#include "client/screens/lobby/home/lobbyservices.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/timeutil.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/league/cupdialogs.h"
#include "client/screens/league/leagueseason.h"
#include "client/screens/league/afcpopups.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/matchsimulation.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/rooms/waitingroomteam.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

namespace {

// The source sits in a function-local static and is handed out by reference, so
// SetLeagueItemStateSource can replace it. While it is empty, CurrentLeagueItemState reads the
// live data.
std::function<SLeagueItemState()>& ItemStateSource()
{
    static std::function<SLeagueItemState()> source;
    return source;
}

// The league news the entry asks for: the items marked for the league
// play screen.
constexpr int kLeaguePlayNews = 70;

// Callers still return 1 after a refusal, because the item was theirs even though nothing is left
// in the request.
bool Refuse(CSendPacket& request, std::u16string const& text, int kind)
{
    // This drops the id and kind already written too. A refused request has length 0, while an
    // accepted one with no fields to add keeps its first 3 bytes.
    request.Clear();
    LobbyHost().ShowMessage(Localized(text), kind);
    return true;
}

// Set once the fellowship cheer buff's notice was shown: once per process.
bool g_cheerBuffNoticeShown = false;

// The two placeholders are filled under the type string "is": first the number of matches left,
// then the duration text.
constexpr char16_t kCheerBuffText[] = u"지금 원정대에 원정대의 함성버프(%d 경기) 적용 중이며\n 모든 원정대원에게 버프가 추가되었습니다.\n "
                                      u"%s이 지난 후에는 남은 경기수와 관계 없이\n 버프가 삭제됩니다.";

constexpr char16_t kNoMatchDayText[] = u"<font color='blue'>우리 팀 경기가 없는 날</font>은<font color='red'> 시뮬레이션</font> 할 수 없습니다.\n경기 시작으로 진행하세요.";

} // namespace

std::u16string CheerBuffDurationText(std::int64_t secondsLeft)
{
    // Adding 60 before the division counts the started minute as a whole one and gives an exact
    // minute one more: 9000 s is 9060 / 60 = 151 minutes, 2 hours 31. 0 s still gives one minute,
    // and -1 s gives 0 and so an empty text.
    const std::int64_t minutes = (secondsLeft + 60) / 60;
    const std::int64_t h = minutes / 60, m = minutes % 60;
    std::u16string text, part;
    if (h > 0 && FormatTranslated(part, u"%d시간", "i", static_cast<int>(h)))
        text += part;
    // A zero part is left out, so 60 minutes reads as one hour with no minutes.
    if (m > 0 && FormatTranslated(part, u"%d%s", "is", static_cast<int>(m), Localized(u"분").c_str()))
        text += part;
    return text;
}

// Returns true only when this call showed the notice. A missing buff or one that is not news
// leaves the mark unset, so a later message can still show it.
bool ShowCheerBuffNotice(SYSTEMTIME const& serverNow)
{
    if (g_cheerBuffNoticeShown)
        return false;
    CUserItemPool* items = CUserItemPool::GetInstance();
    OBFellowshipInventory const* entry = items ? items->own.FindFellowshipInventory(Fellowship::kShoutBuffCode) : nullptr;
    if (!entry)
        return false;
    // Only a buff put to use after the fellowship's own time (its member
    // record's) is news to this user.
    const SYSTEMTIME model = CFellowshipClient::GetInstance()->GetMember().time;
    // The difference is start minus the member's time. Equal times count as old.
    if (SystemTimeDiffSeconds(entry->Start(), model) <= 0)
        return false;
    const auto left = static_cast<std::int64_t>(SystemTimeDiffSeconds(entry->Expiry(), serverNow));
    std::u16string text;
    FormatTranslated(text, kCheerBuffText, "is", entry->Total() - entry->Used(), CheerBuffDurationText(left).c_str());
    LobbyHost().ShowMessage(text, 1);
    g_cheerBuffNoticeShown = true;
    return true;
}

void ResetCheerBuffNoticeForTest() { g_cheerBuffNoticeShown = false; }

void SetLeagueItemStateSource(std::function<SLeagueItemState()> source) { ItemStateSource() = std::move(source); }

// Gathers in one value what the item checks need, so UseLeaguePlayItem can judge without touching
// the managers for its state.
SLeagueItemState CurrentLeagueItemState()
{
    // An installed source replaces the whole state; nothing of the live data is mixed in.
    if (ItemStateSource())
        return ItemStateSource()();
    SLeagueItemState s;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // Without a league the schedule is not read either, and the defaults go back with hasLeague
    // unset.
    if (!league)
        return s;
    s.hasLeague = true;
    s.difficulty = league->m_teamBlock.GetCurrentDifficulty();
    s.grade = MyLeagueGrade().current;
    s.matchThisRound = league->IsUserInCurrentRound();
    if (CMyInfo* me = CMyInfo::GetInstance()) {
        s.dayIndex = me->GetCurrentRoundIndex();
        // Entries are copied, so the state does not point into CMyInfo. The flag is set only when
        // an entry was found, so today and previous mean something only under hasToday and
        // hasPrevious.
        if (SScheduleDayEntry const* e = me->GetItemEntry(s.dayIndex)) {
            s.hasToday = true;
            s.today = *e;
        }
        // On day 0 this asks for entry -1. The time machine check looks at dayIndex first and does
        // not depend on the answer.
        if (SScheduleDayEntry const* e = me->GetItemEntry(s.dayIndex - 1)) {
            s.hasPrevious = true;
            s.previous = *e;
        }
    }
    return s;
}

// The result says whether the code is a league item, not whether its use was allowed: 1 for the
// four items, refused or not, and 0 for other codes, whose request is left alone.
int UseLeaguePlayItem(std::uint32_t code, CSendPacket& request, SLeagueItemState const& s)
{
    switch (code) {
    case static_cast<std::uint32_t>(kDifficultyDownItem): {
        const int d = s.hasLeague ? s.difficulty : 0;
        const int g = s.hasLeague ? s.grade : 0;
        // The floor itself is already too low to leave: at grade 2 the floor is 16, so 16 is
        // refused and 17 goes on. Without a league both values are 0 and the floor is -1, so the
        // case falls through to the last branch.
        if (d <= DifficultyFloorOfGrade(g)) {
            request.Clear();
            if (LobbyHost().ShowMessage(Localized(u"이 리그 등급에서는 더 이상 AI 난이도를 낮출 수 없습니다.\n경기가 너무 어렵다면 '등급조절' 버튼을 눌러\n리그 등급을 낮추실 수 있습니다."), 3))
                LobbyHost().OpenScreen("CLeagueGradeDownPopup");
        } else if (d > 0) {
            // The request carries the present level, not the one wanted: 17 is sent for a drop to
            // 16.
            request.WriteU32(static_cast<std::uint32_t>(d));
        } else {
            Refuse(request, u"이미 가장 쉬운 난이도입니다.", 1);
        }
        return 1;
    }
    case kLeagueSimulationItem:
        // The league simulation needs the own team in this round and also an entry for today. Kind
        // 1 is a cup day and is sent to the other item.
        if (s.matchThisRound && s.hasToday) {
            if (s.today.kind != 1)
                CGameContext::GetInstance()->simulationPending = 0;
            else
                Refuse(request, u"<font color='blue'>컵 경기</font>는<font color='red'> 컵 시뮬레이션</font> 아이템을 사용해야 합니다.", 1);
        } else {
            Refuse(request, kNoMatchDayText, 1);
        }
        return 1;
    case kCupSimulationItem:
        // A cup day passes even when the team is not in the current round; another day needs
        // matchThisRound. Kind 0, a league day, is then refused.
        if (s.hasToday && (s.today.kind == 1 || s.matchThisRound)) {
            if (s.today.kind != 0)
                CGameContext::GetInstance()->simulationPending = 0;
            else
                Refuse(request, u"<font color='blue'>리그 경기</font>는<font color='red'> 시뮬레이션</font> 할 수 없습니다.", 1);
        } else {
            Refuse(request, kNoMatchDayText, 1);
        }
        return 1;
    case kTimeMachineItem:
        // The first day is tested before the missing entry, so day 0 gets the first-match text and
        // not the one about bad records.
        if (s.dayIndex <= 0) {
            Refuse(request, u"리그<font color='red'> 첫 경기</font> 에서는<font color='blue'> 타임머신</font> 아이템을 사용 할 수 없습니다.", 1);
        } else if (!s.hasPrevious) {
            Refuse(request, u"잘못된 경기 기록 정보로<font color='blue'> 타임머신</font> 아이템을 사용 할 수 없습니다.", 3);
        } else if (s.previous.kind == 1) {
            // A cup day is named by three words in the order index, group, round; a league day by
            // its index alone. The signed cast comes first so that negative values keep their sign
            // bits: group -2 goes out as 0xFFFFFFFE.
            request.WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(s.previous.index)));
            request.WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(s.previous.group)));
            request.WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(s.previous.round)));
        } else {
            request.WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(s.previous.index)));
        }
        return 1;
    default: return 0;
    }
}

int CLeaguePlayPane::OnInitialUpdate()
{
    ILeagueSeasonHost& h = LeagueSeasonHost();
    SMultiPlayState& st = MultiPlayState();
    if (CMainBar* bar = CMainBar::Published()) {
        bar->SetMultiPlay(false);
        if (CPane* action = bar->GetChildByIndex(12))
            action->Enable(1);
    }
    SLeagueEntrySteps steps;
    // Passed by address so that the entry can write back: a report of 0 is sent once and the field
    // then becomes -1, which means none is pending.
    steps.pendingReport = &st.pendingReport;
    steps.sent178 = &st.sent178;
    // The screen's own room record (slot 0) from the own team, after the
    // reset: the main bar's own-team rule reads it. The screen then redraws
    // itself: a screen brought back from the cache had its canvases let go
    // when it was left, and the schedule block stood empty until some other
    // update reached it.
    steps.afterReset = [this] {
        RebuildLocalUserFromOwnTeam();
        UpdateAll();
    };
    steps.afterSeason = [&] {
        SyncMusicListOnce();
        // The cup record takes the place of the special match popup on this entry. The mark is
        // cleared even when the cup kind is neither 1 nor 2, so it never carries over to the next
        // entry.
        if (st.cupRecordPopup) {
            const int kind = h.CupKind();
            if (kind == 1)
                h.Open("CCupRecordTournamentPopup");
            else if (kind == 2)
                h.Open("CCupRecordAsianTournamentPopup");
            st.cupRecordPopup = false;
            return;
        }
        ShowSpecialMatchPopupIfPending(h);
    };
    steps.beforeOptions = [&] {
        st.furtherNotice = false;
        CGameContext::GetInstance()->bracket.RemoveAll();
        SLeagueNewsBoard& news = *SLeagueNewsBoard::GetInstance();
        news.ShowNewsPopup(kLeaguePlayNews);
        // New news on a cup day: the cup's notice over the screen.
        if (news.returnedFromMatch) {
            const SLeagueItemState today = CurrentLeagueItemState();
            if (today.hasToday && today.today.kind == 1)
                OpenCupDayNotice(h.CupKind());
            // Cleared on a cup day or not, so one return from a match is acted on by a single
            // entry.
            news.returnedFromMatch = 0;
        }
    };
    steps.commitOptions = [] {
        // playMode is written after the revert, which could otherwise undo it, and before the
        // commit.
        CClientOptions::RevertDynamic();
        if (CDynOptions* live = CDynOptions::GetInstance())
            live->playMode = 0;
        CClientOptions::CommitDynamic();
    };
    RunLeagueEntrySteps(*this, h, steps);
    LogInfo("[CLeaguePlayPane] entry sent");
    // The base class runs last, so the entry's own messages are already out when the base's update
    // starts.
    return CPartedPane::OnInitialUpdate();
}

int CLeaguePlayPane::ReleaseResources()
{
    CPane* top = nullptr;
    if (CPane* root = CPaneMan::GetInstance()->GetRoot())
        root->WalkDepthFirst(true, [&](CPane* p) {
            // The callback gives false for a match too, so a later match replaces an earlier one.
            // Closing waits until the walk is over, which keeps the pane tree unchanged while it
            // is being walked.
            if (IsPaneOfClass(p, EPaneClass::UserListPopup))
                top = p;
            return false;
        });
    if (top) {
        // Holds a reference across Close, which may drop the last other one.
        ZRef<CPane> keep(top);
        top->Close();
    }
    return CPartedPane::ReleaseResources();
}

// Tells the user of a confirmed use, but only while this screen is visible. It returns 0 in every
// case.
int CLeaguePlayPane::OnItemUsed(int itemCode, CInPacket* reply)
{
    if (!IsVisible())
        return 0;
    if (itemCode == kDifficultyDownItem) {
        if (!reply || reply->GetRemaining() < 4)
            return 0;
        // The reply holds the level before the drop, so 17 is told as 17 to 16.
        const auto d = static_cast<std::int32_t>(reply->ReadU32());
        std::u16string text;
        FormatTranslated(text, u"난이도가 %d에서 %d로 하락하였습니다.", "ii", d, d - 1);
        LobbyHost().ShowMessage(text, 1);
    } else if (static_cast<std::uint32_t>(itemCode) == kTimeMachineItem) {
        CShop* shop = CShop::GetInstance();
        OBItemInfo const* info = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(kTimeMachineItem)) : nullptr;
        // Without the shop or the item the name stays empty and the message is still shown.
        const std::u16string name = info ? ToU16String(info->GetName()) : std::u16string();
        std::u16string text;
        FormatTranslated(text, u"<font color='blue'>%s</font> 아이템으로<font color='green'> 이전 경기</font>를 시작 합니다.", "s",
                         name.c_str());
        LobbyHost().ShowMessage(text, 1);
    }
    return 0;
}

// Returns 1 when the message is finished here, 0 when the screen has looked at it but lets it go
// on, and -1 when neither this switch nor the season replies take the type.
int CLeaguePlayPane::OnLeaguePacket(int type, CInPacket& packet)
{
    switch (type) {
    case 46:
    case 78: return 1;
    case 81: {
        if (packet.GetRemaining() < 4)
            return 1;
        const auto id = static_cast<std::int32_t>(packet.ReadU32());
        COBPermanentData* data = COBPermanentData::GetInstance();
        if (data && data->GetSpecialMatch(id)) {
            LogInfo("[CLeaguePlayPane] special match %d offered", id);
            // The offer is stored before the popup is opened, so the popup can find it.
            SetOfferedSpecialMatch(id);
            LeagueSeasonHost().Open("CSpecialMatchPopup");
        }
        return 1;
    }
    case 89: {
        // 17 bytes are the 16 of the server time and the kind byte.
        if (packet.GetRemaining() < 17)
            return 0;
        std::uint8_t serverTime[16];
        // Read only to move past it; the cheer buff notice below takes its time from LobbyHost().
        packet.ReadBytes(serverTime, sizeof serverTime);
        const std::uint8_t kind = packet.ReadU8();
        if (kind == 1) {
            ShowCheerBuffNotice(LobbyHost().ServerTime());
            return 0;
        }
        if (kind != 7 || packet.GetRemaining() < 4)
            return 0;
        const std::uint32_t code = packet.ReadU32();
        if (code == kLeagueSimulationItem || code == kCupSimulationItem) {
            if (packet.GetRemaining() < 4)
                return 0;
            const auto value = static_cast<std::int32_t>(packet.ReadU32());
            // A negative value means no simulation to show, so the screen stays.
            if (value >= 0)
                OpenLeagueSimulationScreen(35);
        } else if (code == kTimeMachineItem) {
            UpdateAll();
        }
        return 0;
    }
    // The league context (116), the squad (117) or the cards (223) changed:
    // the local user's room record is rebuilt from them before the redraw.
    case 116:
    case 117:
    case 223:
        RebuildLocalUserFromOwnTeam();
        UpdateAll();
        return 0;
    case 167:
        // Only kind 18 concerns the own team here; other kinds and an empty body change nothing.
        if (packet.GetRemaining() >= 1 && packet.ReadU8() == 18) {
            RebuildLocalUserFromOwnTeam();
            UpdateAll();
        }
        return 0;
    default: break;
    }
    ILeagueSeasonHost& h = LeagueSeasonHost();
    SLeagueSeasonReplies replies;
    // Taken when the message arrives, so the bits must already be in MultiPlayState by then.
    replies.rosterBits = MultiPlayState().rosterBits;
    replies.carrySquadText = true;
    replies.sendLeagueJump = true;
    // Runs the whole entry again, its messages included, once the next season's data was accepted.
    replies.reenter = [this] { InitialUpdateAll(); };
    replies.cupBegin = [](int kind, int prize) { OpenCupBeginDialog(kind, prize); };
    replies.cupVictory = [](int kind, int prize) { OpenCupVictoryDialog(kind, prize); };
    replies.toMakeTeamMap = [&h] { h.Open("PMakeTeamMapPane"); };
    return OnLeagueSeasonReply(*this, type, packet, h, replies) ? 1 : -1;
}
