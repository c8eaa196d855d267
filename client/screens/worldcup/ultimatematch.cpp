// The ultimate match's entry dialog and result popup.
#include "client/screens/worldcup/ultimatematch.h"
#include "client/ui/common/inputscript.h"

#include "client/screens/rooms/findmatch.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/squadcheck.h"
#include "client/ui/common/screens.h"
#include "client/screens/worldcup/worldcuppvp.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/handlers/worldcupmessages.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/txtctrl.h"

namespace {

constexpr char16_t kUltimateGreetingText[] = u"<font color = 'gray'>welcome to</font>";
// LobbyFormat puts the kind's name, itself passed through LobbyText first, in place of %s, so one
// title serves both kinds.
constexpr char16_t kUltimateTitleText[] =
    u"<font color = 'blue'>Ultimate Match</font> <font color = 'gray'> (%s)</font>";
constexpr char16_t kUltimateCareerName[] = u"커리어";
constexpr char16_t kUltimateWorldCupName[] = u"월드컵";
// The colour name "grary" is the data's own: the text shows in the default
// colour there.
constexpr char16_t kUltimateCareerDescription[] =
    u"<font color = 'gray'>Ultimate match(커리어)는</font> <font color = 'blue'> 유저의 팀</font><font color = "
    u"'grary'>을 사용하여 치르는 경기로 참가 비용을 지불하고 승리할 경우 참가 비용의 약 2배의 보상을 받을 수 있는 "
    u"경기입니다.</font>";
constexpr char16_t kUltimateWorldCupDescription[] =
    u"<font color = 'gray'>Ultimate match(월드컵)는</font> <font color = 'blue'> 월드컵 팀</font><font color = "
    u"'grary'>을 사용하여 치르는 경기로 참가 비용을 지불하고 승리할 경우 참가 비용의 약 2배의 보상을 받을 수 있는 "
    u"경기입니다.</font>";
constexpr char16_t kUltimateWarningText[] =
    u"<font color = 'blue'>주의!</font> <font color = 'gray'> 일단 상대방이 결정되면 경기를 시작하기 전에 방에서 "
    u"나가더라도 참가 비용을 돌려받을 수 없습니다.</font>";
// The %d takes the nation's fee as an int, the same figure the OK button shows.
constexpr char16_t kUltimateQuestionText[] =
    u"<font color = 'gray'>참가비용</font> <font color = 'blue'>%dLP</font> <font color = 'gray'>를 지불하고 "
    u"경기신청을 하시겠습니까?</font>";
constexpr char16_t kUltimateOkText[] = u"확인(%dLP지불)";
constexpr char16_t kUltimateNoStarsText[] = u"울티메이트 매치(월드컵)에 참여하기 위한 스타포인트가 부족합니다.";
constexpr char16_t kUltimateResultTitleText[] = u"<font color = 'blue'>Ultimate Match</font>";
constexpr char16_t kUltimateWinWord[] = u"<font color = 'black'>승리!</font>";
constexpr char16_t kUltimateWinSentence[] =
    u"<font color = 'gray'>Ultimate match에서 승리하여 %dLP를 획득하셨습니다.</font>";
constexpr char16_t kUltimateVoidWord[] = u"<font color = 'black'>무효게임</font>";
constexpr char16_t kUltimateVoidSentence[] =
    u"<font color = 'gray'>Ultimate match가 무효화되어 %dLP를 획득하셨습니다.</font>";
constexpr char16_t kUltimateAmountText[] = u"<font color = 'red'>+%dLP</font>";

// The wide nation's places of the greeting and the world-cup warning.
constexpr PANERECT kUltimateWideGreeting {182, 40, 400, 66};
constexpr PANERECT kUltimateWideWarning {182, 187, 493, 248};
constexpr int kUltimateWideTitleFont = 25;

// The search functions live in a function-local static, built on the first call, so installing and
// using them does not depend on the initialisation order of other globals. Until
// SetUltimateFindMatchSeam runs both functions are empty, and calling an empty std::function
// throws; RunOk therefore tests each one before the call.
SFindMatchSeam& UltimateSeam()
{
    static SFindMatchSeam seam;
    return seam;
}

// A layout without this child is tolerated: a null pane is skipped.
void MoveUltimateChild(CPane* pane, PANERECT const& r)
{
    if (pane)
        pane->SetRect(1, r.left, r.top, r.right, r.bottom);
}

} // namespace

// The fee comes first and the reward second in each pair. The entry check, the dialog's texts and
// the result popup all read this table, so a changed figure reaches them together. Fee and reward
// must differ within a nation, because the popup tells a win from a voided match by the amount
// alone. Nation 4, for example, pays 50000 to enter and 95000 is a win.
SUltimateFees UltimateFees(int nation)
{
    switch (nation) {
    case 1: return {30000, 54000};
    case 4: return {50000, 95000};
    default: return {10000, 18000};
    }
}

// Replaces both functions at once. A seam with an empty open function makes RunOk end the dialog
// without starting a search.
void SetUltimateFindMatchSeam(SFindMatchSeam seam) { UltimateSeam() = std::move(seam); }

CUltimateMatchMultiDialog::CUltimateMatchMultiDialog(int kind) : Base(kUltimateEntryLayout, 2), m_kind(kind) {}

// Fills the texts for the dialog's kind and the host's nation before handing on to the base. The
// greeting moves for both kinds on the wide nation, while the title's font and the warning's place
// change only for the world-cup kind; on other nations the layout's own places stand.
int CUltimateMatchMultiDialog::OnInitialUpdate()
{
    ILobbyHost& host = LobbyHost();
    const bool worldCup = m_kind == kUltimateWorldCup;
    if (host.Nation() == kUltimateWideNation) {
        MoveUltimateChild(GetChildByIndex(kUltimateGreeting), kUltimateWideGreeting);
        if (worldCup) {
            // The size is set only when the child really is a text control; otherwise the title
            // keeps the layout's font.
            if (auto* title = GetChild<CTxtCtrl>(kUltimateTitle))
                title->SetFontSize(kUltimateWideTitleFont, 1);
            MoveUltimateChild(GetChildByIndex(kUltimateWarning), kUltimateWideWarning);
        }
    }
    // Read once, so the question and the OK button cannot show different amounts.
    const std::uint32_t fee = UltimateFees(host.Nation()).fee;
    SetPaneText(GetChildByIndex(kUltimateGreeting), LobbyText(kUltimateGreetingText));
    SetPaneText(GetChildByIndex(kUltimateTitle),
                LobbyFormat(kUltimateTitleText, LobbyText(worldCup ? kUltimateWorldCupName : kUltimateCareerName)));
    SetPaneText(GetChildByIndex(kUltimateDescription),
                LobbyText(worldCup ? kUltimateWorldCupDescription : kUltimateCareerDescription));
    SetPaneText(GetChildByIndex(kUltimateWarning), LobbyText(kUltimateWarningText));
    SetPaneText(GetChildByIndex(kUltimateQuestion), LobbyFormat(kUltimateQuestionText, static_cast<int>(fee)));
    SetPaneText(GetChildByIndex(kUltimateOk), LobbyFormat(kUltimateOkText, static_cast<int>(fee)));
    return Base::OnInitialUpdate();
}

void CUltimateMatchMultiDialog::RunOk()
{
    // Only the world-cup kind needs star points: 9 are refused and 10 are enough. The return comes
    // before EndDialog, so after the message the entry dialog is still open and the user can
    // cancel.
    if (m_kind == kUltimateWorldCup && AvailableStarPoints() < kUltimateWorldCupStarPoints) {
        LobbyHost().ShowMessage(LobbyText(kUltimateNoStarsText), 3);
        return;
    }
    // The search is the quick-match dialog's (RegisterUltimateMatchPopup
    // installs it at start-up).
    SFindMatchSeam const& seam = UltimateSeam();
    // A missing isOpen counts as no search open. When a search is already open a second one is not
    // started, yet the dialog still ends with OK below.
    if (!(seam.isOpen && seam.isOpen()) && seam.open)
        seam.open(m_kind == kUltimateWorldCup ? kUltimateSearchWorldCup : kUltimateSearchCareer);
    EndDialog(kUltimateOk);
}

// OK is reported as handled even when RunOk refuses, so the click does not go on to the base.
int CUltimateMatchMultiDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kUltimateOk:
        RunOk();
        return 1;
    case kUltimateCancel:
        EndDialog(kUltimateCancel);
        return 1;
    default:
        return Base::OnChildBtnClicked(id, param);
    }
}

// Keeps only the amount; whether the match was won or voided is worked out in OnInitialUpdate.
CUltimateMatchResultPane::CUltimateMatchResultPane(std::uint32_t amount)
    : Base(kUltimateResultLayout, 2), m_amount(amount)
{
}

// The outcome is derived by comparing the amount with the nation's two figures. For nation 1,
// 54000 shows the win texts and 30000 the voided ones, while 40000 changes neither word nor
// sentence. The nation is the one the host gives when the popup is shown.
int CUltimateMatchResultPane::OnInitialUpdate()
{
    const SUltimateFees fees = UltimateFees(LobbyHost().Nation());
    const int amount = static_cast<int>(m_amount);
    SetPaneText(GetChildByIndex(kUltimateResultTitle), LobbyText(kUltimateResultTitleText));
    // An amount that is neither leaves the layout's word and sentence.
    if (m_amount == fees.reward) {
        SetPaneText(GetChildByIndex(kUltimateResultWord), LobbyText(kUltimateWinWord));
        SetPaneText(GetChildByIndex(kUltimateResultSentence), LobbyFormat(kUltimateWinSentence, amount));
    } else if (m_amount == fees.fee) {
        SetPaneText(GetChildByIndex(kUltimateResultWord), LobbyText(kUltimateVoidWord));
        SetPaneText(GetChildByIndex(kUltimateResultSentence), LobbyFormat(kUltimateVoidSentence, amount));
    }
    // Set for every amount, also one that matches neither figure.
    SetPaneText(GetChildByIndex(kUltimateResultAmount), LobbyFormat(kUltimateAmountText, amount));
    LogInfo("[CUltimateMatchResultPane] shown: %d LP (%s)", amount,
            m_amount == fees.reward ? "won" : m_amount == fees.fee ? "voided" : "neither");
    return Base::OnInitialUpdate();
}

int CUltimateMatchResultPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Child numbers are per pane: 1 is the close button here and the OK button in the entry
    // dialog.
    if (DirectChildIndex(id) == kUltimateResultClose) {
        LogInfo("[CUltimateMatchResultPane] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Works on the gathered facts alone and touches no pane or host, so it can be tested without a
// screen. The order of the checks is the rule: the first one that applies returns, so a user short
// of both LP and players is told about the LP only.
SUltimateEntryStep DecideUltimateEntry(SUltimateEntryCheck const& c)
{
    SUltimateEntryStep step;
    // The default step goes back: the click is consumed and nothing is shown or opened.
    if (c.dialogOpen || !c.hasLeague)
        return step;
    // The entry LP is the fee; the fee itself is enough.
    if (c.lp < UltimateFees(c.nation).fee) {
        step.refusal = kUltimateNoLpText;
        return step;
    }
    // A panel on neither entry screen leaves the click to its screen.
    if (!c.inMultiPlay && !c.inWorldCupPvp) {
        // The LP check stands before this one, so the click is passed on only when the user has
        // the fee; with less he gets the refusal and the click is consumed.
        step.consumed = false;
        return step;
    }
    // Any squad result other than 1 ends here, with either the quick-start popup or a refusal,
    // never both. On the World Cup PvP lobby the result is ignored.
    if (c.inMultiPlay && c.squadCheck != 1) {
        if (c.quickStartFeature)
            step.quickStart = true;
        else
            step.refusal = kUltimateNoPlayersText;
        return step;
    }
    // A factor that does not compare (not a number) lets the user pass.
    if ((c.nation == 1 || c.nation == 6) && c.fatigue < 1.0f) {
        // Applies on both entry screens, but only for nations 1 and 6: a factor of 0.9 is refused
        // there and 1.0 passes, while other nations enter with either.
        step.refusal = kUltimateFatigueText;
        return step;
    }
    step.openDialog = true;
    // One of the two screen flags is set by now, so not being on multi-play means the World Cup
    // PvP lobby.
    step.dialogKind = c.inMultiPlay ? kUltimateCareer : kUltimateWorldCup;
    return step;
}

int CUltimateMatchMultiPane::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kUltimatePanelTitle), LobbyText(u"Ultimate Match"));
    SetPaneText(GetChildByIndex(kUltimatePanelSubtitle), LobbyText(u"짜릿한 경기! 더 큰 보상을 경험하세요!"));
    return CInrCtrl::OnInitialUpdate();
}

// Gathers the facts, lets DecideUltimateEntry choose, then carries out the step. A new entry
// condition belongs in that function, with its input collected here.
int CUltimateMatchMultiPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kUltimatePanelButton)
        return CInrCtrl::OnChildBtnClicked(id, param);
    ILobbyHost& host = LobbyHost();
    SUltimateEntryCheck check;
    // A dialog below the panel, among its visible descendants.
    check.dialogOpen = FindPaneOfClass(EPaneClass::UltimateMatchDialog, true) != nullptr;
    auto league = GetMyLeagueContext();
    check.hasLeague = league != nullptr;
    check.nation = host.Nation();
    // Without a league the fields keep their defaults, including 0 LP. That does not turn into an
    // LP refusal, because the missing league is tested first.
    if (league) {
        check.lp = league->m_teamBlock.lp;
        check.squadCheck = CheckSquadForMatch(league->m_squad, league->m_tactics, false);
        check.fatigue = league->GetAFSPenalty(check.nation);
    }
    check.quickStartFeature = host.IsFeatureOn(kUltimateQuickStartFeature);
    // Climbs from the direct parent and stops at the first match or at the root, so the panel may
    // sit at any depth below the screen.
    for (CPane* p = GetParent(); p && !check.inMultiPlay; p = p->GetParent())
        check.inMultiPlay = IsPaneOfClass(p, EPaneClass::MultiPlay);
    // Searched only when the first climb found nothing, so the two flags are never both set.
    if (!check.inMultiPlay)
        for (CPane* p = GetParent(); p && !check.inWorldCupPvp; p = p->GetParent())
            check.inWorldCupPvp = dynamic_cast<CWorldCupPVPLobbyPane*>(p) != nullptr;
    const SUltimateEntryStep step = DecideUltimateEntry(check);
    if (step.refusal) {
        LogInfo("[CUltimateMatchMultiPane] entry refused (LP %u, squad %d)", static_cast<unsigned>(check.lp),
                check.squadCheck);
        host.ShowMessage(LobbyText(step.refusal), 1);
    }
    // Shown, not run: the click ends here.
    if (step.quickStart)
        host.ShowQuickStartPopup(0);
    if (step.openDialog) {
        LogInfo("[CUltimateMatchMultiPane] entry dialog opened (LP %u, kind %d)", static_cast<unsigned>(check.lp),
                step.dialogKind);
        ZRef<CUltimateMatchMultiDialog> dialog = new CUltimateMatchMultiDialog(step.dialogKind);
        // The modal run starts only if the dialog could be created; the local reference holds the
        // dialog until that run is over.
        if (dialog->Create())
            dialog->DoModal();
    }
    // Gives 0 only for a panel on neither entry screen, as every other step leaves consumed at its
    // default.
    return step.consumed ? 1 : 0;
}

bool OpenUltimateMatchResult(std::uint32_t amount)
{
    ZRef<CUltimateMatchResultPane> pane = new CUltimateMatchResultPane(amount);
    return pane->Create() != 0;
}

// Has to run before the first OK click: without the installed seam RunOk would close the dialog
// and open no search.
void RegisterUltimateMatchPopup()
{
    // The entry hands over to the quick-match search of its kind; the entry
    // carries no set-up, room kind or helper.
    SetUltimateFindMatchSeam({[] { return FindOpenFindMatchDialog(nullptr) != nullptr; },
                              [](int kind) { OpenFindMatchDialog(0, 0, 0, kind); }});
    // Ties the class id to the dialog's type; the entry panel asks for this id when it looks for a
    // dialog that is already open.
    SetPaneClassTest(EPaneClass::UltimateMatchDialog, &IsPaneOfClass<CUltimateMatchMultiDialog>);
    // The result popup runs no loop of its own: "top" would find the main
    // bar's buttons first.
    RegisterPaneFinder("ultimateresult",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<CUltimateMatchResultPane>(0, true); });
    // A request without values opens nothing. Otherwise the first value is the LP amount and
    // further ones are ignored.
    RegisterWorldCupOpener("CUltimateMatchResultPane", [](SDialogRequest const& r) {
        if (!r.values.empty())
            OpenUltimateMatchResult(static_cast<std::uint32_t>(r.values[0]));
    });
}
