// The World Cup tournament notice dialog, the star-point rules and the
// entry guard.
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/lobby/modehooks.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcupuser.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/login/exitdialog.h"
#include "client/screens/lobby/specialevent.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/panes/screenservices.h"

namespace {

constexpr char16_t kT0[] = u"\n현재 월드컵 모드 토너먼트에 참가 신청 중이므로\n다른 경기에 참여 하실수 없습니다. 참가 신청을\n취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.";
constexpr char16_t kT4[] = u"\n현재 월드컵 모드 토너먼트에 참가 신청 중입니다.\n참가 신청을 취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.";
constexpr char16_t kT5[] = u"\n<font color='blue'>새 팀으로 시작하면</font> 진행하고 있던 예선 토너먼트의\n기록은<font color='red'> 삭제</font>되며,\n그에 대한 보상을 받을 수 없습니다.\n새 팀으로 다시 시작 하시려면<font color='red'> 새로 하기</font> 버튼을 눌러 주세요.";
// Indexed by m_kind - 6 in OnInitialUpdate, so the order must follow kinds 6 to 11: kind 8, for
// example, shows entry 2. A new text needs its own case label there as well.
constexpr char16_t const* kBlocked[] = {
    u"\n현재 월드컵 모드 토너먼트에 참가 신청 중이므로\n다른 감독을 선택 하실수 없습니다. 참가 신청을\n취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.",
    u"\n현재 월드컵 모드 토너먼트에 참가 신청 중이므로\n채널을 변경 하실수 없습니다. 참가 신청을\n취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.",
    u"\n현재 월드컵 모드 토너먼트에 참가 신청 중이므로\n아이템을 구매 하실수 없습니다. 참가 신청을\n취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.",
    u"\n현재 월드컵 모드 토너먼트에 참가 신청 중이므로\n아이템 사용 하실수 없습니다. 참가 신청을\n취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.",
    u"\n현재 월드컵 모드 토너먼트에 참가 신청 중이므로\n선물을 하실수 없습니다. 참가 신청을\n취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.",
    u"\n현재 월드컵 모드 토너먼트에 참가 신청 중이므로\n<font color='red'>원정대 화면</font>으로 이동 하실수 없습니다. 참가 신청을\n취소 하시려면<font color='red'> 참가 취소</font> 버튼을 눌러 주세요.",
};
constexpr char16_t kT12[] = u"\n<font color='blue'>원정대채널</font>에서는<font color='red'> 월드컵 모드</font>를 이용 하실수 없습니다.\n월드컵 모드를 이용 하시려면<font color='blue'> 일반 채널</font>로 이동 해 주시기 바랍니다.";
constexpr char16_t kT14[] = u"\n현재 월드컵 모드 토너먼트에 입장을 수락 하셨습니다.\n상대편의 입장 수락 여부를 기다리고 있습니다.";
constexpr char16_t kFinalFound[] = u"<font color='blue'>결선 토너먼트</font> 경기를 시작 합니다.";
constexpr char16_t kPrelimFound[] = u"<font color='blue'>예선 토너먼트</font><font color='green'> %s</font>전 경기를 시작 합니다.";
constexpr char16_t kFoundAccept[] = u"\n\n<font color='red'>확인</font> 버튼을 누르면 경기 대기실로 바로 이동 합니다.";
constexpr char16_t kFoundRefuse[] = u"\n<font color='red'>경기 취소</font> 버튼을 누르면 매칭 대기가 취소 됩니다.";
constexpr char16_t kRefused[] = u"<font color='red'>상대방이 경기 참여를 거절하여 매칭이 취소 되었습니다.</font>";
constexpr char16_t kRefusedNext[] = u"\n\n대기 목록의 최우선 순위로 들어가 다른 상대를 다시 검색 합니다.";
constexpr char16_t kFinalEntered[] = u"<font color='blue'>결선 토너먼트</font> 경기에 참여 신청 했습니다.";
constexpr char16_t kPrelimEntered[] = u"<font color='blue'>예선 토너먼트</font><font color='green'> %s</font>전에 참여 신청 했습니다.";
constexpr char16_t kEnteredNext[] = u"\n경기 구성이 완료 되면 초대 메시지가 발송 됩니다.\n";
constexpr char16_t kEnteredMenus[] = u"<font color='blue'>토너먼트 대기 중에는 경매장, 팀 관리 등의 다른\n메뉴를 모두 이용 하실수 있습니다.</font>";
constexpr char16_t kStarExplain1[] = u"<font color='blue'>스타포인트</font>는 월드컵 모드가 아닌, 내 팀으로 즐기는\n";
constexpr char16_t kStarExplain2[] = u"<font color='green'>리그 플레이</font> 모드에서 경기를 치를때 마다 획득할 수 있으며,\n";
constexpr char16_t kStarExplain3[] = u"<font color='blue'>스타포인트</font>는 매일<font color='red'> 20</font> 포인트로<font color='red'> 리셋</font>됩니다.";
constexpr char16_t kStarShort[] = u"<font color='red'>보유 스타포인트가 부족 합니다.</font>";
// Filled by WorldCupEntryCostText with a double; %g drops trailing zeros, so 1.5 prints as "1.5"
// and 2.0 as "2".
constexpr char16_t kStarCost[] = u"경기 대기실 에 입장 시<font color='blue'> 스타포인트</font><font color='red'> %g개</font> 가 소모됩니다.";
constexpr char16_t kPveCost[] = u"<font color='green'>싱글플레이</font>에서는 경기 당<font color='blue'> 스타포인트</font><font color='red'> 4개</font>가 소모됩니다.";
constexpr char16_t kRemaining[] = u"남은 시간 :<font color = 'red'> %d</font> 초";
constexpr int kPcRoomBonusKind = 7;
// The tournament kind compared throughout with pvpTournamentKind. SendPvpInviteAnswer uses 1 for
// the preliminary tournament, while PendingEntryTeam and the dialog's texts treat whatever isn't 2
// as preliminary.
constexpr int kFinalTournament = 2;
// Where the star-point rules move text 1 and a refused entry's button 11.
constexpr int kStarTextX = 0, kStarTextY = 128, kShortButtonX = 170, kShortButtonY = 209;

// Holds the replaceable bonus source in a function-local static, built on first use. It returns a
// reference because SetWorldCupPcRoomBonusSource assigns through it.
std::function<int()>& WiPcRoomBonusSource()
{
    static std::function<int()> source;
    return source;
}

std::u16string WiStarExplanation() { return LobbyText(kStarExplain1) + LobbyText(kStarExplain2) + LobbyText(kStarExplain3); }

// "16강", "8강", "준결승", "결승" for rounds 0 to 3.
std::u16string WiInviteRoundName(int round)
{
    // A negative round gives an empty name. CupRoundName gets the round plus one, so round 0 asks
    // for 1 and round 3 for 4.
    if (round < 0)
        return {};
    const ZXStringW name = CupRoundName(round + 1);
    return std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength()));
}

void WiShowChild(CPane* owner, int index, bool show)
{
    // A layout without this child is accepted: the call then does nothing.
    if (CPane* p = owner->GetChildByIndex(index))
        p->Show(show ? 1 : 0, 0);
}

// Both messages start with a byte 1. The final's then carries the 32-bit team, the preliminary's a
// second byte 1, so team is ignored when final is false.
void WiSendWithdrawal(std::uint16_t id, bool final, std::uint32_t team)
{
    CSendPacket p(id);
    p.WriteU8(1);
    if (final)
        p.WriteU32(team);
    else
        p.WriteU8(1);
    LobbyHost().Send(p);
}

// The team of the entry that waits, in the tournament the user entered.
std::uint32_t PendingEntryTeam(int tournamentKind)
{
    CWorldCupUserManager user;
    return tournamentKind == kFinalTournament ? user.FinalTeam() : user.PreliminaryTeam();
}

// The exit dialog's host with this mode's and the super tournament's
// answers: the team button's guard, the pending entry's notice (as the
// guard's, kind 6) and its withdrawal, and the super tournament taken part
// in.
class CGuardedExitHost : public IExitDialogHost {
public:
    bool InSuperTournament() override { return OBSuperTournamentHistories::GetInstance()->m_values[0] != 0; }
    // WorldCupEntryPending returns a reference to the shared flag, which ClearPvpInvite and
    // AnswerPendingWorldCupEntry reset by assignment.
    bool IsPvpInvitePending() override { return WorldCupEntryPending(); }
    void ClearPvpInvite() override { WorldCupEntryPending() = false; }
    int RunPvpInviteDialog() override
    {
        // The dialog's round argument is the count of preliminary histories, the same value that
        // AnswerPendingWorldCupEntry passes.
        CWorldCupUserManager user;
        return RunWorldCupInviteDialog(kExitNoticeKind, user.PreliminaryHistoryCount(),
                                       PendingEntryTeam(CGameContext::GetInstance()->pvpTournamentKind));
    }
    void SendPvpInviteAnswer() override
    {
        // The kind is read once, so the message chosen and the team looked up belong to the same
        // tournament.
        const int kind = CGameContext::GetInstance()->pvpTournamentKind;
        ::SendPvpInviteAnswer(kind, PendingEntryTeam(kind));
    }
    // The leading :: is essential: without it the name would find this member again and recurse
    // without end.
    int CheckPendingInvites(int kind) override { return ::CheckPendingInvites(kind); }

private:
    static constexpr int kExitNoticeKind = 6;
};

} // namespace

// Maps a team's strength to grade 1 to 10. Below 9000 it is 1; from 9000 each full 1000 adds one,
// so 11500 gives 2 + 2500 / 1000 = 4 and 14999 gives 7. Then the steps narrow to 500: 15000 gives
// 8, 15500 gives 9, and 16000 or more gives 10. The grade is also the entry's price in half star
// points.
int WorldCupPreliminaryGrade(int strength)
{
    if (strength < 9000)
        return 1;
    if (strength < 15000)
        return 2 + (strength - 9000) / 1000;
    if (strength < 15500)
        return 8;
    return strength < 16000 ? 9 : 10;
}

// Setting an empty function removes the override, and WorldCupPcRoomBonus asks the application
// again.
void SetWorldCupPcRoomBonusSource(std::function<int()> source) { WiPcRoomBonusSource() = std::move(source); }

// An installed source takes precedence over the application. With neither a source nor an
// application the bonus is 0, which WorldCupPcRoomBenefit reads as no benefit.
int WorldCupPcRoomBonus()
{
    if (WiPcRoomBonusSource())
        return WiPcRoomBonusSource()();
    CClientApp const* app = GetClientApp();
    return app ? app->GetPCRoomBonus(kPcRoomBonusKind) : 0;
}

// Either sign is enough: the lobby host's answer or a positive counter in the user's own info.
bool WorldCupInPcRoom() { return LobbyHost().IsPCRoom() || CMyInfo::GetInstance()->m_pcRoomCounter > 0; }

// Writes the tournament kind and both room flags back into the game context while an entry is
// pending. Without one the context is left untouched. The kind matters later, because withdrawals
// and notices pick their team by it.
void KeepPendingWorldCupEntry(std::int32_t tournamentKind)
{
    if (!WorldCupEntryPending())
        return;
    CGameContext* gc = CGameContext::GetInstance();
    gc->pvpTournamentKind = tournamentKind;
    gc->roomFlagA = 1;
    gc->roomFlagB = 1;
}

// Needs both a non-zero bonus and a PC room. When true, StarStepEntry and StarStepPve skip the
// star-point check altogether.
bool WorldCupPcRoomBenefit() { return WorldCupPcRoomBonus() != 0 && WorldCupInPcRoom(); }

// A grade counts half points, so grade 3 is shown as 1.5 and grade 10 as 5.
std::u16string WorldCupEntryCostText(int grade) { return LobbyFormat(kStarCost, grade * 0.5); }

CWorldCupPVPInviteDlg::CWorldCupPVPInviteDlg(int kind, int round, std::uint32_t team)
    : Base(kWorldCupInviteLayout, 2), m_kind(kind), m_round(static_cast<std::int16_t>(round)), m_team(team)
{
}

// Moves a child without resizing it: the right and bottom edges are rebuilt from the old width and
// height. A child at (10, 20, 110, 50) moved to (170, 209) ends as (170, 209, 270, 239). A missing
// child is skipped.
void CWorldCupPVPInviteDlg::MoveChild(int index, int x, int y)
{
    if (CPane* p = GetChildByIndex(index)) {
        const PANERECT r = p->GetRect();
        p->SetRect(0, x, y, x + (r.right - r.left), y + (r.bottom - r.top));
    }
}

// Decides whether a tournament entry can be paid for and leaves the answer in m_starPointsOk,
// which later picks the buttons and the result of button 11. The line stays empty when nothing is
// charged, and OnInitialUpdate then keeps the main text in its layout place.
void CWorldCupPVPInviteDlg::StarStepEntry(std::u16string& line)
{
    if (WorldCupPcRoomBenefit() || m_tournamentKind == kFinalTournament) {
        m_starPointsOk = 1;
        return;
    }
    // The grade serves as both threshold and price, so AvailableStarPoints is compared in half
    // points. A team of strength 11500 has grade 4: it needs 4 units and the line shows 2.
    const int grade = WorldCupPreliminaryGrade(GetTeamStatTotal(static_cast<std::int32_t>(m_team), false));
    if (AvailableStarPoints() >= grade) {
        line = WorldCupEntryCostText(grade);
        m_starPointsOk = 1;
    } else {
        line = LobbyText(kStarShort);
        // Replaces the entry text that OnInitialUpdate has already put in m_main, so this step has
        // to run after that assignment and before the text is drawn.
        m_main = WiStarExplanation();
        MoveChild(11, kShortButtonX, kShortButtonY);
        m_starPointsOk = 0;
    }
}

// The single-play counterpart of StarStepEntry: a fixed price instead of one by grade, and no
// exemption for the final tournament. The star-point explanation is shown whether or not the
// points suffice; a shortage changes the line, moves button 11 and clears m_starPointsOk.
void CWorldCupPVPInviteDlg::StarStepPve(std::u16string& line)
{
    if (WorldCupPcRoomBenefit()) {
        m_starPointsOk = 1;
        return;
    }
    m_main = WiStarExplanation();
    line = LobbyText(kPveCost);
    if (AvailableStarPoints() >= kWorldCupPveStarPoints) {
        m_starPointsOk = 1;
    } else {
        line = LobbyText(kStarShort);
        MoveChild(11, kShortButtonX, kShortButtonY);
        m_starPointsOk = 0;
    }
}

// Sets the dialog up in three passes: hide the optional children, let the kind choose the texts
// and buttons, then apply them. A new kind therefore needs just a case that fills m_main, buttons
// and, if wanted, line.
int CWorldCupPVPInviteDlg::OnInitialUpdate()
{
    // Buttons are disabled as well as hidden, and the loop after the switch turns both back on for
    // those listed. A button that a kind doesn't list thus stays off.
    for (int b = 6; b <= 13; ++b)
        if (CPane* p = GetChildByIndex(b)) {
            p->Show(0, 0);
            p->Enable(0);
        }
    if (CPane* p = GetChildByIndex(kCheck)) {
        p->Show(0, 0);
        p->Enable(0);
    }
    for (int c : {int(kCountdownImage), int(kCountdownText), int(kStarLine), int(kCheckCaption)})
        WiShowChild(this, c, false);
    // Kept in a member because the wait timer needs the kind later, when it withdraws the entry.
    m_tournamentKind = CGameContext::GetInstance()->pvpTournamentKind;
    const std::u16string round = WiInviteRoundName(m_round);
    const bool final = m_tournamentKind == kFinalTournament;
    std::u16string line;
    std::vector<int> buttons;
    switch (m_kind) {
    case 0: m_main = LobbyText(kT0); buttons = {6, 7}; break;
    case 1:
        // The round name goes into the preliminary text alone; the final text has no placeholder.
        m_main = (final ? LobbyText(kFinalFound) : LobbyFormat(kPrelimFound, round.c_str())) + LobbyText(kFoundAccept) +
                 LobbyText(kFoundRefuse);
        WiShowChild(this, kCountdownImage, true);
        WiShowChild(this, kCountdownText, true);
        // The start tick is stored before the timer is set, since OnTimer measures the remaining
        // time from it and not by counting ticks.
        m_start = LobbyHost().Milliseconds();
        SetTimer(kWorldCupInviteCountdownTimer, kWorldCupInviteTimerMs, 0);
        buttons = {8, 9};
        break;
    case 2: m_main = LobbyText(kRefused) + LobbyText(kRefusedNext); buttons = {10}; break;
    case 3:
        m_main = (final ? LobbyText(kFinalEntered) : LobbyFormat(kPrelimEntered, round.c_str())) + LobbyText(kEnteredNext) +
                 LobbyText(kEnteredMenus);
        // May replace m_main, so it must follow the assignment above. It also sets m_starPointsOk,
        // which the button choice below reads.
        StarStepEntry(line);
        buttons = {11};
        // On a shortage button 13, which leads to league play where star points are earned, joins
        // button 11.
        if (!m_starPointsOk)
            buttons.push_back(13);
        break;
    case 4: m_main = LobbyText(kT4); buttons = {6, 7}; break;
    case 5: m_main = LobbyText(kT5); buttons = {12, 7}; break;
    case 6: case 7: case 8: case 9: case 10: case 11:
        // The case labels bound the index: kinds 6 to 11 give 0 to 5, exactly the entries of
        // kBlocked.
        m_main = LobbyText(kBlocked[m_kind - 6]);
        buttons = {6, 7};
        break;
    case 12: m_main = LobbyText(kT12); buttons = {10}; break;
    case 13:
        StarStepPve(line);
        buttons = {11};
        // The check box, which makes StoreNoticeDate run on leaving, is offered when the points
        // suffice. Otherwise its place in the list goes to button 13.
        if (m_starPointsOk) {
            buttons.push_back(kCheck);
            WiShowChild(this, kCheckCaption, true);
        } else {
            buttons.push_back(13);
        }
        break;
    case 14:
        m_main = LobbyText(kT14);
        // This kind lists no buttons; it waits until OnTimer finds the time used up, withdraws the
        // entry and closes.
        m_start = LobbyHost().Milliseconds();
        SetTimer(kWorldCupInviteWaitTimer, kWorldCupInviteTimerMs, 0);
        break;
    default: break;
    }
    // A non-empty line means a cost or shortage has to be shown, so the main text moves to make
    // room for it.
    if (!line.empty()) {
        MoveChild(kText, kStarTextX, kStarTextY);
        SetPaneText(GetChildByIndex(kStarLine), line);
        WiShowChild(this, kStarLine, true);
    }
    for (int b : buttons)
        if (CPane* p = GetChildByIndex(b)) {
            p->Show(1, 0);
            p->Enable(1);
        }
    // Set after the switch because the star steps may have replaced m_main.
    SetPaneText(GetChildByIndex(kText), m_main);
    COBPermanentData const* data = COBPermanentData::Published();
    // Unpublished data and an unknown team end alike with a null team: the name is cleared and the
    // flag hidden, while the rest of the dialog still works.
    OBTeam const* team = data ? data->FindTeam(static_cast<std::int32_t>(m_team)) : nullptr;
    if (team) {
        ZXStringW flag;
        // The flag's file is named by the team's country number, narrowed to 16 bits: country 12
        // loads worldcup\flags\big\12.tga.
        flag.Format(u"worldcup\\flags\\big\\%d.tga",
                    static_cast<int>(static_cast<std::int16_t>(
                        CWorldCupTeamData::GetInstance()->GetWorldCupTeamCountry(static_cast<std::int32_t>(m_team)))));
        if (CPane* img = GetChildByIndex(kFlag)) {
            img->SetBkImage(std::u16string(flag.c_str(), static_cast<std::size_t>(flag.GetLength())), 0, 0);
            img->Show(1, 0);
        }
        const std::u16string name(team->name.c_str(), static_cast<std::size_t>(team->name.GetLength()));
        if (CPane* t = GetChildByIndex(kTeamName)) {
            SetPaneText(t, name);
            t->SetTooltipText(name);
        }
    } else {
        SetPaneText(GetChildByIndex(kTeamName), u"");
        WiShowChild(this, kFlag, false);
    }
    UpdateAll();
    LogInfo("[CWorldCupPVPInviteDlg] kind %d shown", m_kind);
    return Base::OnInitialUpdate();
}

// Records the server's time as the notice date locally and also sends the notice-date message. The
// message carries just a byte 1, not the date itself.
void CWorldCupPVPInviteDlg::StoreNoticeDate()
{
    CWorldCupUserManager().SetNoticeDate(LobbyHost().ServerTime());
    CSendPacket p(kWorldCupNoticeDateMessage);
    p.WriteU8(1);
    SendPacket(p, kWorldCupNoticeDateMessage, 600000);
}

// Turns a button into the modal result that RunWorldCupInviteDialog returns. The same button can
// serve several kinds, so those with a side effect test m_kind first.
int CWorldCupPVPInviteDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int b = DirectChildIndex(id);
    LogInfo("[CWorldCupPVPInviteDlg] kind %d button %d", m_kind, b);
    switch (b) {
    case 11:
        if (m_kind == 13 && m_check)
            StoreNoticeDate();
        // The button closes the dialog either way, but a shortage returns -1 instead of the
        // confirm result, so the caller can tell that the entry was not affordable.
        EndDialog(m_starPointsOk == 1 ? kInviteResultConfirm : -1);
        return 1;
    case kCheck: m_check = m_check ? 0 : 1; return 1;
    case 13:
        if (m_kind == 13 && m_check)
            StoreNoticeDate();
        // The modal dialog is ended before the screen is switched, with -1 so that the caller
        // doesn't take it for a confirmation.
        EndDialog(-1);
        SwitchToMainScreen(EMainScreen::LeaguePlay);
        return 1;
    case 10: EndDialog(kInviteResultOk); return 1;
    case 6: EndDialog(kInviteResultCancelEntry); return 1;
    // Goes through Close instead of returning one of the named results, so callers such as
    // AnswerPendingWorldCupEntry leave the pending entry alone.
    case 7: Close(); return 1;
    case 12: EndDialog(kInviteResultRestart); return 1;
    case 8:
    case 9:
        // Lifts the block that OnClose keeps on kind 1. The two answers then return their own
        // button index, 8 or 9, as the result.
        WorldCupModeFlags().inviteCloseAllowed = true;
        EndDialog(b);
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// Returning 1 without calling the base swallows the close: a found match must be answered by a
// button or by the countdown. Other kinds close normally.
int CWorldCupPVPInviteDlg::OnClose()
{
    if (m_kind == 1 && !WorldCupModeFlags().inviteCloseAllowed)
        return 1;
    return Base::OnClose();
}

// Handles the countdown of a found match (kind 1) and the wait for the opponent (kind 14); other
// timers go to the base. Both compute the remaining time from the clock, so late or missed ticks
// don't stretch it.
void CWorldCupPVPInviteDlg::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kWorldCupInviteCountdownTimer && id != kWorldCupInviteWaitTimer) {
        Base::OnTimer(id, value);
        return;
    }
    // Unsigned difference: the tick count may wrap.
    const std::uint32_t elapsed = (static_cast<std::uint32_t>(LobbyHost().Milliseconds()) - m_start) / 1000;
    const int span = id == kWorldCupInviteCountdownTimer ? kWorldCupInviteCountdownSeconds : kWorldCupInviteWaitSeconds;
    // Clamped before subtracting, so a late tick gives 0 and not a negative number. With a span of
    // 30, for example, 12400 ms elapsed count as 12 s and leave 18.
    const int remaining = elapsed >= static_cast<std::uint32_t>(span) ? 0 : span - static_cast<int>(elapsed);
    if (id == kWorldCupInviteCountdownTimer) {
        // The text is rewritten when the whole second changes, not on every tick.
        if (remaining != m_lastShown)
            SetPaneText(GetChildByIndex(kCountdownText), LobbyFormat(kRemaining, remaining));
        m_lastShown = remaining;
        if (remaining == 0) {
            // The timer is stopped before the dialog ends, so a further tick can't accept a second
            // time. Letting the countdown run out counts as accepting.
            KillTimer(id);
            WorldCupModeFlags().inviteCloseAllowed = true;
            LogInfo("[CWorldCupPVPInviteDlg] countdown ended: accepted");
            EndDialog(kInviteResultAccept);
        }
        return;
    }
    m_lastShown = remaining;
    if (remaining == 0) {
        KillTimer(id);
        const int kind = m_tournamentKind;
        // The preliminary withdrawal doesn't carry a team, so 0 is enough there; the final one
        // needs the real team.
        SendPvpInviteAnswer(kind, kind == kFinalTournament ? CWorldCupUserManager().FinalTeam() : 0);
        LogInfo("[CWorldCupPVPInviteDlg] wait ended: entry withdrawn");
        Close();
    }
}

// Creates the dialog, runs it modally and returns its result. A layout that fails to load returns
// -1, the same value as a refused confirmation, so callers can't tell the two apart by the result.
int RunWorldCupInviteDialog(int kind, int round, std::uint32_t team)
{
    ZRef<CWorldCupPVPInviteDlg> d = new CWorldCupPVPInviteDlg(kind, round, team);
    // The flag is shared and stays true after an earlier invitation was answered. It has to be
    // reset before the dialog appears, or OnClose would let the new one be closed unanswered.
    if (kind == 1)
        WorldCupModeFlags().inviteCloseAllowed = false;
    if (!d->Create()) {
        LogError("[CWorldCupPVPInviteDlg] the layout did not load");
        return -1;
    }
    const int r = d->DoModal();
    LogInfo("[CWorldCupPVPInviteDlg] kind %d ended with %d", kind, r);
    return r;
}

// Withdraws an entry: kind 1 sends the preliminary message, kind 2 the final one with the team.
// Other kinds send nothing, yet the main bar, if published, is still refreshed.
void SendPvpInviteAnswer(int kind, std::uint32_t team)
{
    if (kind == 1)
        WiSendWithdrawal(kWorldCupPrelimEntryMessage, false, team);
    else if (kind == kFinalTournament)
        WiSendWithdrawal(kWorldCupFinalEntryMessage, true, team);
    if (CMainBar* bar = CMainBar::Published())
        bar->UpdateAll();
}

// Returns whether an entry was pending, not whether it was withdrawn. Even after a withdrawal the
// result is true, so CheckPendingInvites still stops the user's action and it has to be started
// again.
bool AnswerPendingWorldCupEntry(int noticeKind)
{
    if (!WorldCupEntryPending())
        return false;
    // Kind and team are read before the modal dialog runs, so the withdrawal names the entry that
    // the notice showed.
    const int kind = CGameContext::GetInstance()->pvpTournamentKind;
    CWorldCupUserManager user;
    const std::uint32_t team = PendingEntryTeam(kind);
    if (RunWorldCupInviteDialog(noticeKind, user.PreliminaryHistoryCount(), team) == kInviteResultCancelEntry) {
        WorldCupEntryPending() = false;
        SendPvpInviteAnswer(kind, team);
    }
    return true;
}

// Returns 1 when the caller may go on and 0 when something pending blocks it. The checks run in
// order and the first hit ends them, so at most one notice appears: World Cup entry, super
// tournament, then the event's search.
int CheckPendingInvites(int noticeKind)
{
    if (AnswerPendingWorldCupEntry(noticeKind))
        return 0;
    if (OBSuperTournamentHistories::GetInstance()->m_values[0] != 0) {
        LogInfo("[CheckPendingInvites] super tournament pending: its matching popup (1)");
        // The popup hook is optional. Without it the action is still blocked, just with no notice
        // from here.
        if (ModeHooks().superTournamentBlocks)
            ModeHooks().superTournamentBlocks();
        return 0;
    }
    CEuro2012ClientMgr* event = CEuro2012ClientMgr::GetInstance();
    if (event->m_nState == CEuro2012ClientMgr::STATE_SEARCHING) {
        event->ShowMatchingPopup(CEuro2012ClientMgr::POPUP_APPLYING, event->m_Euro.m_nTeamId);
        return 0;
    }
    return 1;
}

void RegisterWorldCupInvite()
{
    // Static because the exit dialog keeps using the registered pointer after this function has
    // returned.
    static CGuardedExitHost exitHost;
    SetExitDialogHost(&exitHost);
    // The room messages' handler leaves a user who leaves under an open
    // invitation to the room.
    SetPaneClassTest(EPaneClass::WorldCupPVPInviteDlg, &IsPaneOfClass<CWorldCupPVPInviteDlg>);
    // The user menu's 1:1 match invitation waits for a pending entry too.
    UserMenuServices().checkPendingInvites = [] { return CheckPendingInvites(0); };
    RegisterWorldCupModal("CWorldCupPVPInviteDlg", [](SDialogRequest const& r) {
        // Values missing from the request read as 0, so a short request opens kind 0 with round 0
        // and team 0 instead of reading past the end.
        auto v = [&](std::size_t i) { return i < r.values.size() ? r.values[i] : 0; };
        return RunWorldCupInviteDialog(static_cast<int>(v(0)), static_cast<int>(v(1)), static_cast<std::uint32_t>(v(2)));
    });
    RegisterWorldCupOpener("SendPvpInviteAnswer", [](SDialogRequest const& r) {
        // The same defaults apply here: without values the kind is 0, which sends no withdrawal
        // and merely refreshes the main bar.
        SendPvpInviteAnswer(r.values.size() > 0 ? static_cast<int>(r.values[0]) : 0,
                            r.values.size() > 1 ? static_cast<std::uint32_t>(r.values[1]) : 0);
    });
}
