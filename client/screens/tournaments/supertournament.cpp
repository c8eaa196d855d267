// The super tournament's popups and their openers.
#include "client/screens/tournaments/supertournament.h"

#include "client/core/app/log.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/shop.h"
#include "client/data/static/teamcrest.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/popupending.h"
#include "client/screens/tournaments/supertournamentroom.h"
#include "client/core/app/options.h"
#include "client/core/app/localizedtext.h"
#include "client/data/managers/itemcodes.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"

namespace {

// The number of the leave packet and the number of its reply. Decline() and a new search after a
// declined match both send this pair through SendFromMainScreen().
constexpr std::uint16_t kLeaveRoom = 54, kLeaveReply = 44;
// Ten minutes in milliseconds, used only when a reply is awaited.
constexpr std::uint32_t kReplyTimeoutMs = 600000;
// The nation whose fatigue stops an entry, and the nation whose popups
// place two texts of their own.
constexpr int kFatigueNation = 1, kWideTextNation = 7;

// The welcome text is this head, one intro and one reward line joined with nothing between them,
// so the head and both intros must keep their closing newline.
constexpr char16_t kWelcomeHead[] = u"슈퍼 토너먼트에 오신 것을 환영합니다!\n";
constexpr char16_t kTicketIntro[] =
    u"슈퍼 토너먼트는 사용자의 팀을 사용하여 치르는 경기로,\n<font color=blue>슈퍼 토너먼트 티켓</font>을 소지해야만 "
    u"입장할 수 있습니다.\n";
constexpr char16_t kTicketReward[] = u"토너먼트에서 승리할 경우,\n성적에 따라 다양한 아이템을 보상으로 받을 수 있습니다.";
constexpr char16_t kTicketNotice[] =
    u"<font color=blue>주의!</font> 토너먼트에 입장하면 토너먼트 티켓은 자동으로 소모됩니다.";
constexpr char16_t kFeeIntro[] =
    u"슈퍼 토너먼트는 사용자의 팀을 사용하여 치르는 경기로,\n참가비용을 지불해야 토너먼트에 입장할 수 있습니다.\n";
constexpr char16_t kFeeReward[] = u"토너먼트에서 승리할 경우, 참가비용의 몇 배의 보상을 받을 수 있습니다.";
constexpr char16_t kFeeNotice[] = u"<font color=blue>주의!</font> 일단 토너먼트에 입장하면 참가비는 돌려받을 수 없습니다.";
// Takes a stage name, while kFeeQuestion below takes the fee as an int. The placeholders must keep
// matching the arguments in CSuperTournamentPopup::OnInitialUpdate().
constexpr char16_t kInProgress[] = u"현재  <font color=blue>%s</font> 경기를 진행중 입니다.";
constexpr char16_t kTicketQuestion[] = u"슈퍼 토너먼트에 입장하시겠습니까?";
constexpr char16_t kFeeQuestion[] = u"참가비용 <font color=blue>%dLP</font>를 지불하고 경기신청을 하시겠습니까?";
constexpr char16_t kNoTicket[] = u"슈퍼 토너먼트 티켓을 보유해야만 입장하실 수 있습니다.";
constexpr char16_t kNoLp[] = u"보유중인 LP가 부족하여 토너먼트 참가 비용을 지불 할 수 없습니다.";
constexpr char16_t kNoSquad[] = u"선수가 부족하여 슈퍼 토너먼트에 입장할 수 없습니다.";
constexpr char16_t kFatigued[] = u"피로도가 적용되어 슈퍼 토너먼트에 참여하실 수 없습니다.";

constexpr char16_t kAppliedText[] =
    u"슈퍼 토너먼트  <font color=red>%s</font>전에 참여 신청하였습니다.\n경기 구성이 완료되면 초대 메시지가 "
    u"발송됩니다.\n<font color=blue>토너먼트 대기 중에는 경매장, 팀관리 등의 다른 메뉴를\n모두 이용하실 수 "
    u"있습니다.</font>";
constexpr char16_t kAlreadyAppliedText[] =
    u"현재 슈퍼 토너먼트  <font color=red>%s</font>전에 참가 신청 중입니다.\n참가 신청을 취소 하시려면  <font "
    u"color=blue>참가취소</font>버튼을 눌러주세요.";
constexpr char16_t kFoundText[] =
    u"슈퍼 토너먼트  <font color=red>%s</font>전 경기를 시작합니다.\n<font color=blue>확인</font>버튼을 누르면 경기 "
    u"대기실로 바로 이동합니다.\n<font color=blue>경기취소</font>버튼을 누르면 매칭대기가 취소됩니다.";
// This text and kFailedText are put directly in front of kSearchAgain, hence their closing
// newline.
constexpr char16_t kDeclinedText[] =
    u"<font color=red>상대방이 경기참여를 거절하여 매칭이 취소되었습니다.</font>\n";
constexpr char16_t kFailedText[] =
    u"<font color=red>상대방과의 접속이 원활하지 않아 매칭이 취소되었습니다.</font>\n";
constexpr char16_t kSearchAgain[] = u"대기목록의 최우선 순위로 들어가 다른 상대를 다시 검색합니다.";
constexpr char16_t kCancelApplication[] = u"참가취소";
constexpr char16_t kCancelMatch[] = u"경기취소";
constexpr char16_t kRemaining[] = u"남은시간 :  <font color=red>%d</font>초";

constexpr char16_t kChampion[] = u"축하합니다!!";
// Appended to kChampion in the fee edition only, so it carries the line break itself.
constexpr char16_t kChampionPrize[] = u"\n우승 상금  <font color=blue>%dLP</font>를 획득하셨습니다.";
constexpr char16_t kEnded[] = u"슈퍼 토너먼트가 종료되었습니다.";
constexpr char16_t kFinalResult[] = u"최종성적  <font color=red>%s</font>";

constexpr char16_t kTicketListText[] =
    u"슈퍼 토너먼트 모드에서는 최종 성적에 따라 다양한 보상을 받을 수 있습니다.  <font color=red>(세개의 보상 중 "
    u"택일)</font>";
constexpr char16_t kFeeListText[] =
    u"토너먼트 승리 시마다 상금 획득 여부를 선택할 수 있으며, 상금을 받으면 토너먼트는 더 이상 진행되지 않고 "
    u"종료됩니다. 보다 많은 상금을 받기 위해서는 도중에 상금을 받지않고 우승할 때까지 게임을 진행해야 합니다.\n<font "
    u"color=blue>단, 패배할 경우 상금을 받을 수 없으니 주의하십시오.</font>";
constexpr char16_t kChoiceHeadline[] = u"<font color=red>%s</font>하여 아이템을 획득합니다.";
constexpr char16_t kChoiceInstruction[] = u"원하는 보상을 선택한 후 확인 버튼을 눌러 주세요.";
constexpr char16_t kChoiceNotice[] =
    u"아이템에 마우스를 올리면 해당 아이템에 대한 설명을 볼 수 있습니다.\n한번 선택한 보상은 취소할 수 없으므로 "
    u"신중하게 선택해 주세요.";
// The call's type letters must follow these placeholders: "ssi" for name, detail and count here,
// "si" for name and count in the short form.
constexpr char16_t kItemLong[] = u"%s (%s) %d개";
constexpr char16_t kItemShort[] = u"%s %d개";

// Catalogue text slots of a reward item's tooltip.
constexpr int kDescriptionSlot = 1, kTypeSlot = 8, kDetailSlot = 11;

// One row of three item codes for each result, 0 to 3. Row r belongs to stage name 5 + r, so row 0
// is for reaching the quarter-final and row 3 for winning. The reward list and the reward choice
// both read this table, so the player is offered what the list promised.
constexpr std::uint32_t kRewardItems[4][3] = {
    {310202, 320102, 550301}, {330802, 331202, 550201}, {300201, 610801, 550101}, {610701, 280101, 280201}};

// Optional override for Fatigue(). While it is empty, the league context supplies the value.
std::function<float()> g_fatigue;
// Run when the player accepts a found match. While it is empty, accepting only writes a log line.
std::function<void()> g_toRoom;

// A value below 1.0 stops an entry in Enter(). With neither a source nor a league the answer is
// 1.0, so missing data does not block the player.
float Fatigue()
{
    if (g_fatigue)
        return g_fatigue();
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? league->GetAFSPenalty() : 1.0f;
}

std::u16string Stage(int index) { return SuperTournamentStageName(index); }

// A null parent or a missing child is skipped silently, here and in the two placing helpers below,
// so callers need not check the layout first.
void ShowChild(CPane* parent, int child, bool shown)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(shown ? 1 : 0, 0);
}

// Changes only the left edge; the top is read back from the child's present rectangle.
void MoveX(CPane* parent, int child, int x)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr) {
        const PANERECT r = p->GetRect();
        p->SetPosition(x, r.top, 0);
    }
}

void PlaceChild(CPane* parent, int child, int left, int top, int right, int bottom)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->SetRect(0, left, top, right, bottom);
}

// Through the main screen (its awaited reply), or straight to the
// connection when none is up.
void SendFromMainScreen(CSendPacket const& p, std::uint16_t reply)
{
    // A reply number of 0 means no wait, so the timeout is 0 too. On the direct path neither the
    // reply number nor the timeout is passed on.
    if (CPane* screen = GetMainScreen())
        screen->SendPacket(p, reply, reply ? kReplyTimeoutMs : 0);
    else
        LobbyHost().Send(p);
}

void RedrawMainBar()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->UpdateAll();
}

// Returns as soon as the popup is created, without waiting for the player. True therefore says
// only that it opened, not what was chosen. The arguments go to the popup's constructor by value.
template <class P, class... A>
bool OpenPopup(char const* what, A... args)
{
    ZRef<P> popup = new P(args...);
    if (!popup->Create()) {
        LogError("[%s] the popup did not open", what);
        return false;
    }
    LogInfo("[%s] shown", what);
    return true;
}

// Searches the whole pane tree, so it finds the popup whoever opened it. The result is null when
// there is no root or no such popup, and callers must check it.
CSuperTournamentMatchingPopup* OpenMatching()
{
    CPane* root = CPaneMan::GetInstance()->GetRoot();
    return root ? root->GetNthDescendant<CSuperTournamentMatchingPopup>(0, true) : nullptr;
}

} // namespace

// Indexes 0 to 3 name the stage being played, 4 the win, and 5 to 8 the result reached. Index 1 is
// the quarter-final and 5 is "reached the quarter-final". Indexes 4 and 8 share one text. Anything
// outside 0 to 8 gives an empty string.
std::u16string SuperTournamentStageName(int index)
{
    static char16_t const* const names[] = {u"16강",   u"8강",    u"준결승", u"결승",  u"우승",
                                            u"8강진출", u"4강진출", u"결승진출", u"우승"};
    return index >= 0 && index < 9 ? Localized(names[index]) : u"";
}

// With no history the run starts at stage 0. Otherwise the latest flag moves the stage on by one:
// a latest value of 1 gives 1 without the flag and 2, the semi-final, with it.
int SuperTournamentCurrentStage()
{
    OBSuperTournamentHistories* h = OBSuperTournamentHistories::GetInstance();
    if (h->m_list.IsEmpty())
        return 0;
    return static_cast<int>(h->GetLatestValue()) + (h->IsLatestFlagSet() ? 1 : 0);
}

// Sends the search request and marks the search as running at once, without awaiting a reply. A
// null sender is allowed and sends through the lobby host instead.
void StartSuperTournamentSearch(CPane* sender)
{
    CSendPacket p(kSuperTournamentRequest);
    // The order and width of these writes are the packet's layout. Moving a field or changing its
    // size shifts everything the receiver reads after it.
    p.WriteU8(kSuperTournamentKind);
    p.WriteU8(kStSearch);
    p.WriteU32(static_cast<std::uint32_t>(SuperTournamentCurrentStage()));
    p.WriteU8(0);
    p.WriteU8(0);
    p.WriteU8(1);
    for (int i = 0; i < 3; ++i)
        p.WriteU32(0);
    p.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    if (sender)
        sender->SendPacket(p, 0, 0);
    else
        LobbyHost().Send(p);
    // The same mark that SuperTournamentSearching() reads. It is set before the main bar is
    // updated, so the bar redraws with the new state.
    OBSuperTournamentHistories::GetInstance()->m_values[0] = 1;
    if (CMainBar* bar = CMainBar::Published())
        bar->UpdateAll();
}

// An empty vector means the result earns no item, and OpenSuperTournamentRewardSelect() relies on
// that to refuse. Valid results are the table's rows, 0 to 3.
std::vector<std::uint32_t> SuperTournamentRewardItems(int result)
{
    if (result < 0 || result > 3)
        return {};
    return {kRewardItems[result][0], kRewardItems[result][1], kRewardItems[result][2]};
}

// Uses the same 0 to 3 numbering as the reward items, with 3 for the winner. Other indexes give 0.
std::int32_t SuperTournamentPrize(int index) { return index >= 0 && index < 4 ? kStPrizes[index] : 0; }

// Chooses between the two editions throughout these popups: nation 0 pays with a ticket and wins
// items, every other nation pays LP and wins LP.
bool SuperTournamentTicketEdition() { return LobbyHost().Nation() == 0; }

bool SuperTournamentSearching() { return OBSuperTournamentHistories::GetInstance()->m_values[0] != 0; }

// Changes the mark first and redraws second, since the main bar is updated from here and not by
// the mark itself.
void SetSuperTournamentSearching(bool on)
{
    OBSuperTournamentHistories::GetInstance()->m_values[0] = on ? 1 : 0;
    RedrawMainBar();
}

// Replaces any earlier source. Passing an empty function brings back the league's value.
void SetSuperTournamentFatigueSource(std::function<float()> source) { g_fatigue = std::move(source); }

void SetSuperTournamentRoomSwitch(std::function<void()> toRoom) { g_toRoom = std::move(toRoom); }

// ------------------------------------------------------------ welcome popup

CSuperTournamentPopup::CSuperTournamentPopup() : Base(kStWelcomeLayout, 2) {}

int CSuperTournamentPopup::OnInitialUpdate()
{
    // No tournament room may open its own matching popup over this one.
    TournamentMatchingPopupFlag() = 1;
    const bool ticket = SuperTournamentTicketEdition();
    SetPaneText(GetChildByIndex(kIntro), LobbyText(kWelcomeHead) + LobbyText(ticket ? kTicketIntro : kFeeIntro) +
                                             LobbyText(ticket ? kTicketReward : kFeeReward));
    SetPaneText(GetChildByIndex(kNotice), LobbyText(ticket ? kTicketNotice : kFeeNotice));
    std::u16string question;
    // A run already under way shows its stage instead of asking for entry. Enter() makes the same
    // test and then skips the ticket and LP checks, so the two conditions must stay alike.
    if (!OBSuperTournamentHistories::GetInstance()->m_list.IsEmpty())
        question = LobbyFormat(kInProgress, Stage(SuperTournamentCurrentStage()).c_str());
    else if (ticket)
        question = LobbyText(kTicketQuestion);
    else
        question = LobbyFormat(kFeeQuestion, static_cast<int>(kStEntryFee));
    SetPaneText(GetChildByIndex(kQuestion), question);
    return Base::OnInitialUpdate();
}

// The checks run in a fixed order: ticket or LP for a new run only, then league, squad and
// fatigue. The first one that fails ends the attempt, and no search request goes out before all
// have passed. Nothing is deducted here; the function only compares what the player owns.
void CSuperTournamentPopup::Enter()
{
    ILobbyHost& h = LobbyHost();
    const bool ticket = SuperTournamentTicketEdition();
    if (OBSuperTournamentHistories::GetInstance()->m_list.IsEmpty()) {
        if (ticket && h.OwnedItemCount(kStTicketItem) < 1) {
            h.ShowMessage(LobbyText(kNoTicket), 1);
            Close();
            return;
        }
        // Having exactly the entry fee is enough; one LP less is refused.
        if (!ticket && h.LP() < kStEntryFee) {
            h.ShowMessage(LobbyText(kNoLp), 1);
            Close();
            return;
        }
    }
    // The popup closes before the remaining checks, so their messages and the matching popup do
    // not appear over it. A failure from here on leaves the player without the welcome popup.
    Close();
    // Without a league the attempt ends with neither a message nor a log line.
    if (!h.HasLeague())
        return;
    if (!h.SquadPassesForMatch()) {
        LogInfo("[CSuperTournamentPopup] the squad does not pass");
        // A nonzero feature value offers the quick start popup in place of the plain message.
        // Either way this attempt is over and the player has to enter again.
        if (h.FeatureValue(kStQuickStartFeature))
            h.RunQuickStartPopup(0);
        else
            h.ShowMessage(LobbyText(kNoSquad), 1);
        return;
    }
    // Only this one nation is held back by fatigue: 0.9 is refused there, 1.0 passes.
    if (h.Nation() == kFatigueNation && Fatigue() < 1.0f) {
        h.ShowMessage(LobbyText(kFatigued), 1);
        return;
    }
    // The request has to go out before the popup opens, because the opener below returns only
    // after the player has ended the popup. In the other order the search would wait for that
    // click.
    StartSuperTournamentSearch(GetMainScreen());
    LogInfo("[CSuperTournamentPopup] search started for stage %d", SuperTournamentCurrentStage());
    OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kApplied);
}

int CSuperTournamentPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kEnter: Enter(); return 1;
    case kClose: Close(); return 1;
    case kRewards: OpenSuperTournamentRewardList(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// ------------------------------------------------------------ matching popup

CSuperTournamentMatchingPopup::CSuperTournamentMatchingPopup(int kind) : Base(kStMatchingLayout, 2), m_kind(kind) {}

// The kind given to the constructor decides the text, the buttons and whether a countdown runs. An
// unknown kind leaves the message empty and keeps the layout's button places.
int CSuperTournamentMatchingPopup::OnInitialUpdate()
{
    ILobbyHost& h = LobbyHost();
    const std::int32_t team = h.TeamId();
    if (CPane* crest = GetChildByIndex(kCrest))
        crest->SetBkImage(ToU16String(GetTeamCrestImagePath(team, 0)), 0, 0);
    SetPaneText(GetChildByIndex(kTeamName), ToU16String(GetTeamNameOrCustom(team, u"")));
    ShowChild(this, kOk, true);
    const std::u16string stage = Stage(SuperTournamentCurrentStage());
    const bool wide = h.Nation() == kWideTextNation;
    std::u16string text;
    switch (m_kind) {
    case kApplied:
        text = LobbyFormat(kAppliedText, stage.c_str());
        // With Cancel hidden, OK stands alone at x 134. The kinds that show Cancel move OK to 174
        // to make room for it.
        MoveX(this, kOk, 134);
        ShowChild(this, kCancel, false);
        if (wide)
            PlaceChild(this, kMessage, 0, 107, 322, 200);
        break;
    case kAlreadyApplied:
        text = LobbyFormat(kAlreadyAppliedText, stage.c_str());
        MoveX(this, kOk, 174);
        ShowChild(this, kCancel, true);
        SetPaneText(GetChildByIndex(kCancel), LobbyText(kCancelApplication));
        break;
    case kFound:
        text = LobbyFormat(kFoundText, stage.c_str());
        MoveX(this, kOk, 174);
        ShowChild(this, kCancel, true);
        SetPaneText(GetChildByIndex(kCancel), LobbyText(kCancelMatch));
        if (wide)
            PlaceChild(this, kCountdown, 98, 177, 223, 198);
        // The start time must be taken before the first OnTimer() call, which measures the time
        // left from it.
        m_start = h.Milliseconds();
        SetTimer(kStOfferTimer, kStOfferTimerMs, 0);
        // Called by hand so that the seconds are on screen at once instead of after the first
        // timer interval.
        OnTimer(kStOfferTimer, 0);
        break;
    case kDeclined:
    case kFailed:
        text = LobbyText(m_kind == kDeclined ? kDeclinedText : kFailedText) + LobbyText(kSearchAgain);
        MoveX(this, kOk, 134);
        ShowChild(this, kCancel, false);
        break;
    default: break;
    }
    // Only a found match has a time limit, so the frame and the seconds are hidden for every other
    // kind.
    ShowChild(this, kCountdownFrame, m_kind == kFound);
    ShowChild(this, kCountdown, m_kind == kFound);
    SetPaneText(GetChildByIndex(kMessage), text);
    LogInfo("[CSuperTournamentMatchingPopup] kind %d shown", m_kind);
    return Base::OnInitialUpdate();
}

// Counts down a found match and declines it when the time is up. The time left is worked out from
// the clock on every tick, so late or lost ticks do not stretch the offer.
void CSuperTournamentMatchingPopup::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kStOfferTimer && m_kind == kFound && !m_declined) {
        // Unsigned difference: the tick count's wrap changes nothing.
        const std::uint32_t elapsed = static_cast<std::uint32_t>(LobbyHost().Milliseconds()) - m_start;
        // Whole seconds are dropped downwards: after 999 ms the full time still shows, after 1000
        // ms one second less. The signed 64-bit result can go below zero on a late tick, and the
        // next line turns that into 0.
        const std::int64_t left = kStOfferSeconds - static_cast<std::int64_t>(elapsed / 1000);
        const int remaining = left > 0 ? static_cast<int>(left) : 0;
        // The timer may tick several times within one second; the text and the log change only
        // when the number does.
        if (remaining != m_shown) {
            m_shown = remaining;
            SetPaneText(GetChildByIndex(kCountdown), LobbyFormat(kRemaining, remaining));
            LogInfo("[CSuperTournamentMatchingPopup] %d s left", remaining);
        }
        if (remaining == 0) {
            LogInfo("[CSuperTournamentMatchingPopup] the offer ran out");
            // Declining comes first, as it stops the timer and tells the server; then the dialog
            // ends with -1, which its opener does not take for OK. The return keeps the base from
            // handling this last tick.
            Decline();
            EndDialog(-1);
            return;
        }
    }
    Base::OnTimer(id, value);
}

// Both the Cancel button and the end of the countdown lead here. The flag lets only the first call
// through, so the leave packet goes out once and later ticks are ignored.
void CSuperTournamentMatchingPopup::Decline()
{
    if (m_declined)
        return;
    m_declined = true;
    KillTimer(kStOfferTimer);
    // Sent through the main screen and not through this popup, because the popup ends right after
    // this call while the reply is still awaited.
    SendFromMainScreen(CSendPacket(kLeaveRoom), kLeaveReply);
    SetSuperTournamentSearching(false);
    LogInfo("[CSuperTournamentMatchingPopup] the match declined (54)");
}

// The value given to EndDialog() is what OpenSuperTournamentMatchingPopup() acts on. Unlike in the
// welcome popup, clicks on other children are not passed to the base.
int CSuperTournamentMatchingPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kOk:
        // Stops the countdown before the dialog ends, so that an accepted match cannot still run
        // out and be declined.
        KillTimer(kStOfferTimer);
        EndDialog(kOk);
        return 1;
    case kCancel:
        // Two different things are cancelled here. A waiting application withdraws the search with
        // a tournament request and awaits no reply, while a found match is left with the leave
        // packet inside Decline().
        if (m_kind == kAlreadyApplied) {
            CSendPacket p(kSuperTournamentRequest);
            p.WriteU8(kSuperTournamentKind);
            p.WriteU8(kStCancel);
            p.WriteU32(OBSuperTournamentHistories::GetInstance()->GetLatestValue());
            SendPacket(p, 0, 0);
            SetSuperTournamentSearching(false);
            LogInfo("[CSuperTournamentMatchingPopup] the search cancelled (78)");
        } else if (m_kind == kFound) {
            Decline();
        }
        EndDialog(kCancel);
        return 1;
    default: return 0;
    }
}

// Blocks until the player or the code ends the popup, then carries out what the answer calls for.
// It returns 0 when this kind is already open, and -1 when the popup could not be created or the
// offer ran out; otherwise it returns the button pressed.
int OpenSuperTournamentMatchingPopup(int kind)
{
    // Only the same kind is turned away. A found match arriving while the "applied" popup is still
    // open gets its own popup.
    if (CSuperTournamentMatchingPopup* open = OpenMatching())
        if (open->Kind() == kind)
            return 0;
    ZRef<CSuperTournamentMatchingPopup> popup = new CSuperTournamentMatchingPopup(kind);
    if (!popup->Create()) {
        LogError("[CSuperTournamentMatchingPopup] the popup did not open");
        return -1;
    }
    const int r = RunPopupThenEndReplaced(popup.get());
    LogInfo("[CSuperTournamentMatchingPopup] kind %d ended with %d", kind, r);
    if (r == CSuperTournamentMatchingPopup::kOk && kind == CSuperTournamentMatchingPopup::kFound) {
        // The search is over once the match is accepted, so the mark is cleared before the room
        // takes over.
        SetSuperTournamentSearching(false);
        if (g_toRoom)
            g_toRoom();
        else
            LogInfo("[CSuperTournamentMatchingPopup] the super room is not reachable");
    } else if (r == CSuperTournamentMatchingPopup::kOk && kind == CSuperTournamentMatchingPopup::kDeclined) {
        // After the opponent's refusal, OK first leaves the old room and then asks for a new
        // search, in that order. The new search sets the searching mark again.
        SendFromMainScreen(CSendPacket(kLeaveRoom), kLeaveReply);
        StartSuperTournamentSearch(GetMainScreen());
    }
    return r;
}

// Does nothing when no matching popup is open. The value -1 matches neither follow-up in the
// opener, so closing from here neither enters the room nor starts a new search.
void CloseSuperTournamentMatchingPopup()
{
    if (CSuperTournamentMatchingPopup* open = OpenMatching())
        EndPopupAfterNext(open, -1);
}

// ------------------------------------------------------------ main bar menu

CSuperTournamentMenuPopup::CSuperTournamentMenuPopup() : CSuicidePane(kStMenuLayout, 6) {}

int CSuperTournamentMenuPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kApplying)
        return CSuicidePane::OnChildBtnClicked(id, param);
    // The popup opens once the menu's loop has returned (OpenSuperTournamentMenuPopup).
    EndDialog(kApplying);
    return 1;
}

// Runs the menu until it ends. False means only that the menu could not be created; closing it
// without a choice still returns true.
bool OpenSuperTournamentMenuPopup(CPane* opener)
{
    ZRef<CSuperTournamentMenuPopup> menu = new CSuperTournamentMenuPopup();
    if (!menu->Create(1)) {
        LogError("[CSuperTournamentMenuPopup] the menu did not open");
        return false;
    }
    if (opener)
        PlaceCentredAbove(*menu, *opener);
    // The searching mark is read after the menu's loop, as the search may have ended while the
    // menu was open. In that case there is nothing left to cancel and no popup follows.
    if (menu->DoModal() == CSuperTournamentMenuPopup::kApplying && SuperTournamentSearching())
        OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kAlreadyApplied);
    return true;
}

// ------------------------------------------------------------ final winner, loser

CSuperTournamentFinalWinnerPopup::CSuperTournamentFinalWinnerPopup() : Base(kStFinalWinnerLayout, 2) {}

int CSuperTournamentFinalWinnerPopup::OnInitialUpdate()
{
    std::u16string text = LobbyText(kChampion);
    // Index 3 is the winner's prize. The ticket edition shows the congratulation alone, because
    // its reward is an item chosen after OK.
    if (!SuperTournamentTicketEdition())
        text += LobbyFormat(kChampionPrize, static_cast<int>(SuperTournamentPrize(3)));
    SetPaneText(GetChildByIndex(3), text);
    return Base::OnInitialUpdate();
}

int CSuperTournamentFinalWinnerPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kOk)
        return Base::OnChildBtnClicked(id, param);
    Close();
    // Result 3 is the winner's row of items. The fee edition is finished once the popup has
    // closed.
    if (SuperTournamentTicketEdition())
        OpenSuperTournamentRewardSelect(3);
    return 1;
}

CSuperTournamentLoserPopup::CSuperTournamentLoserPopup(int stage) : Base(kStLoserLayout, 2), m_stage(stage) {}

// A stage outside 0 to 3 still opens the popup, with the place for the stage name left blank.
int CSuperTournamentLoserPopup::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(1), LobbyText(kEnded));
    // The server's stage: only 0 to 3 name a stage lost.
    const std::u16string stage = m_stage >= 0 && m_stage <= 3 ? Stage(m_stage) : std::u16string();
    SetPaneText(GetChildByIndex(2), LobbyFormat(kFinalResult, stage.c_str()));
    return Base::OnInitialUpdate();
}

int CSuperTournamentLoserPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kOk)
        return Base::OnChildBtnClicked(id, param);
    LogInfo("[CSuperTournamentLoserPopup] OK, stage %d", m_stage);
    Close();
    // Losing at one stage means having reached it, so the reward row is one lower: a loss in the
    // quarter-final (stage 1) gives row 0, a loss in the final (stage 3) gives row 2. Stage 0
    // earns nothing, and the upper bound keeps the winner's row out of reach.
    if (SuperTournamentTicketEdition() && m_stage > 0 && m_stage < 4)
        OpenSuperTournamentRewardSelect(m_stage - 1);
    return 1;
}

bool OpenSuperTournamentFinalWinnerPopup() { return OpenPopup<CSuperTournamentFinalWinnerPopup>("CSuperTournamentFinalWinnerPopup"); }

bool OpenSuperTournamentLoserPopup(int stage)
{
    LogInfo("[CSuperTournamentLoserPopup] stage %d", stage);
    return OpenPopup<CSuperTournamentLoserPopup>("CSuperTournamentLoserPopup", stage);
}

// ------------------------------------------------------------ reward lists

bool DrawSuperTournamentRewardItem(CPane* image, std::uint32_t code)
{
    // An unknown code or a missing image changes nothing and returns false, so whatever the image
    // showed before stays.
    const OBItemInfo* item = CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(code));
    if (!image || !item)
        return false;
    // The icon name is a catalogue text: it only ever names a packed image.
    image->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u"_s.tga", 0, 0);
    // Both conditions must hold for the long title. With name A and detail B it reads "A (B) 1개",
    // otherwise "A 1개"; the count is always 1.
    const bool detailed = ToU16String(item->texts[kTypeSlot]) != u"3" && IsExcludedRewardItem(code);
    std::u16string title;
    if (detailed)
        FormatTranslated(title, kItemLong, "ssi", item->name.c_str(), item->texts[kDetailSlot].c_str(), 1);
    else
        FormatTranslated(title, kItemShort, "si", item->name.c_str(), 1);
    image->SetTooltipText(title);
    image->SetTooltipDesc(ToU16String(item->texts[kDescriptionSlot]));
    return true;
}

// Child 0 is the result's text and children 1 to 3 are the item images. OnChildItemData() fills
// them by these same numbers, so the two must change together.
CSuperTournamentRewardPopup00listitem::CSuperTournamentRewardPopup00listitem()
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {0});
    for (int i = 1; i <= 3; ++i)
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
}

int CSuperTournamentRewardPopup00listitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The cast gives null for a record of another type, and such data passes by without touching
    // the row. The base gets the call in every case.
    auto* record = dynamic_cast<SSuperTournamentRewardInfo00*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id && record && !record->result.empty()) {
        SetPaneText(GetChildByIndex(0), record->result);
        // Items count from 0 but their images from 1, since child 0 holds the text.
        for (int i = 0; i < 3; ++i)
            DrawSuperTournamentRewardItem(GetChildByIndex(i + 1), record->items[i]);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

// Four row panes for the four results that CSuperTournamentRewardPopup00 adds. A fifth record
// would need a fifth pane here.
CSuperTournamentRewardPopup00list::CSuperTournamentRewardPopup00list()
{
    for (int i = 0; i < 4; ++i)
        RegisterChildCreator(&NewPane<CSuperTournamentRewardPopup00listitem>, SStaticID {i});
}

CSuperTournamentRewardPopup00::CSuperTournamentRewardPopup00() : Base(kStRewardList00Layout, 2)
{
    RegisterChildCreator(&NewPane<CSuperTournamentRewardPopup00list>, SStaticID {kList});
}

int CSuperTournamentRewardPopup00::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kText), LobbyText(kTicketListText));
    if (auto* list = GetChild<CSuperTournamentRewardPopup00list>(kList)) {
        // Emptied first, so a second initial update would not add the rows twice.
        list->Items().RemoveAll();
        for (int r = 0; r < 4; ++r) {
            ZRef<SSuperTournamentRewardInfo00> row = new SSuperTournamentRewardInfo00();
            // The offset 5 picks the "reached" names: row 0 is the quarter-final reached, row 3
            // the win.
            row->result = Stage(5 + r);
            for (int i = 0; i < 3; ++i)
                row->items[i] = kRewardItems[r][i];
            list->Items().Add(row);
        }
        // Refreshed once, after all four rows are in place.
        list->RefreshItems(1);
    }
    return Base::OnInitialUpdate();
}

int CSuperTournamentRewardPopup00::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kOk)
        return Base::OnChildBtnClicked(id, param);
    Close();
    return 1;
}

CSuperTournamentRewardPopup01listitem::CSuperTournamentRewardPopup01listitem()
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {1});
}

// Works like the item row above, but with a prize in place of images. The second child must be a
// CTxtCtrl, as registered in the constructor, for the number to be written.
int CSuperTournamentRewardPopup01listitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SSuperTournamentRewardInfo01*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id && record && !record->result.empty()) {
        SetPaneText(GetChildByIndex(0), record->result);
        if (auto* prize = GetChild<CTxtCtrl>(1))
            prize->SetNumberGrouped(record->prize);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

CSuperTournamentRewardPopup01list::CSuperTournamentRewardPopup01list()
{
    for (int i = 0; i < 4; ++i)
        RegisterChildCreator(&NewPane<CSuperTournamentRewardPopup01listitem>, SStaticID {i});
}

CSuperTournamentRewardPopup01::CSuperTournamentRewardPopup01() : Base(kStRewardList01Layout, 2)
{
    RegisterChildCreator(&NewPane<CSuperTournamentRewardPopup01list>, SStaticID {kList});
}

int CSuperTournamentRewardPopup01::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kText), LobbyText(kFeeListText));
    if (auto* list = GetChild<CSuperTournamentRewardPopup01list>(kList)) {
        list->Items().RemoveAll();
        for (int r = 0; r < 4; ++r) {
            ZRef<SSuperTournamentRewardInfo01> row = new SSuperTournamentRewardInfo01();
            row->result = Stage(5 + r);
            // Name and prize share the row number, so row 3 shows the same sum that the final
            // winner popup announces.
            row->prize = SuperTournamentPrize(r);
            list->Items().Add(row);
        }
        list->RefreshItems(1);
    }
    return Base::OnInitialUpdate();
}

int CSuperTournamentRewardPopup01::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kOk)
        return Base::OnChildBtnClicked(id, param);
    Close();
    return 1;
}

// The edition decides the popup: items to choose from for ticket players, LP sums for the others.
bool OpenSuperTournamentRewardList()
{
    if (SuperTournamentTicketEdition())
        return OpenPopup<CSuperTournamentRewardPopup00>("CSuperTournamentRewardPopup00");
    return OpenPopup<CSuperTournamentRewardPopup01>("CSuperTournamentRewardPopup01");
}

// The draw's result is ignored, so a candidate missing from the catalogue simply keeps the image
// as it was.
void CSuperTournamentRewardSelectPopup::DrawCandidate(CPane* image, SSuperTournamentRewardInfo const& candidate)
{
    DrawSuperTournamentRewardItem(image, candidate.code);
}

// Opens the choice between the three items of one result row and returns without waiting for it.
// False means either a result outside 0 to 3 or a popup that could not be created.
bool OpenSuperTournamentRewardSelect(int result)
{
    const std::vector<std::uint32_t> items = SuperTournamentRewardItems(result);
    if (items.empty()) {
        LogInfo("[CSuperTournamentRewardSelectPopup] no reward for result %d", result);
        return false;
    }
    std::vector<SSuperTournamentRewardInfo> candidates;
    for (std::uint32_t code : items) {
        SSuperTournamentRewardInfo c;
        c.code = code;
        candidates.push_back(c);
    }
    // The headline takes its stage from the stored history and not from the result passed in. A
    // latest value of 1 gives index 5, the quarter-final reached.
    const int reached = 4 + static_cast<int>(OBSuperTournamentHistories::GetInstance()->GetLatestValue());
    ZRef<CSuperTournamentRewardSelectPopup> popup = new CSuperTournamentRewardSelectPopup(
        kSelectCandidateLayout, kStRewardChoiceKind, LobbyFormat(kChoiceHeadline, Stage(reached).c_str()),
        LobbyText(kChoiceInstruction), LobbyText(kChoiceNotice), std::move(candidates));
    if (!popup->Create()) {
        LogError("[CSuperTournamentRewardSelectPopup] the popup did not open");
        return false;
    }
    LogInfo("[CSuperTournamentRewardSelectPopup] result %d shown", result);
    return true;
}

// ------------------------------------------------------------ registration

void RegisterSuperTournament()
{
    // The room messages' handler leaves a user who leaves under an open
    // matching popup to the room.
    SetPaneClassTest(EPaneClass::SuperTournamentMatchingPopup, &IsPaneOfClass<CSuperTournamentMatchingPopup>);
    // Requests find these openers by the exact names given here, so renaming one also means
    // changing its callers. The openers' return values are dropped; a failure shows only in the
    // log.
    RegisterDialogOpener("super tournament popup", [](SDialogRequest const&) { OpenSuperTournamentPopup(); });
    RegisterDialogOpener("super tournament menu", [](SDialogRequest const&) { OpenSuperTournamentMenuPopup(); });
    RegisterWorldCupOpener("CSuperTournamentFinalWinnerPopup",
                           [](SDialogRequest const&) { OpenSuperTournamentFinalWinnerPopup(); });
    RegisterWorldCupOpener("CSuperTournamentLoserPopup", [](SDialogRequest const& r) {
        // A request without values counts as stage 0, which names the round of 16 and leads to no
        // reward choice.
        OpenSuperTournamentLoserPopup(r.values.empty() ? 0 : static_cast<int>(r.values[0]));
    });
    // Input scripts reach the welcome and loser popups' controls by their
    // child paths (neither runs a loop of its own).
    RegisterPaneFinder("stwelcome", [](CPane* root) -> CPane* { return root->GetNthDescendant<CSuperTournamentPopup>(0, true); });
    RegisterPaneFinder("stloser", [](CPane* root) -> CPane* { return root->GetNthDescendant<CSuperTournamentLoserPopup>(0, true); });
}

// True means only that the popup is on screen. The ticket, LP and squad checks run later, when the
// player presses the enter button.
bool OpenSuperTournamentPopup() { return OpenPopup<CSuperTournamentPopup>("CSuperTournamentPopup"); }
