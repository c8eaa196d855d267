// The exit dialog and the copy of the screen into a pane.
#include "client/screens/login/exitdialog.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/teamselectpane.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/graph.h"
#include "platform/base/clocks.h"
#include "platform/d3d9/d3d9.h"

#include <vector>

namespace {

// Decides what the player is offered when leaving the current screen and carries out the choice;
// apart from that, it can copy the back buffer into a pane. ShowExitDialog classifies the main
// screen through the host, then either asks with a plain box or opens a CExitDialog with one set
// of flags. On opening, the dialog turns those flags and the nation into a question and a button
// row, and a click goes back to the host for the actual work. The installed host is shared state,
// looked up afresh by each dialog call.
IExitDialogHost g_defaultHost;
// Never null: SetExitDialogHost puts the default back when given null, so callers use it
// unchecked.
IExitDialogHost* g_exitHost = &g_defaultHost;

constexpr char16_t kQuestion[] = u"게임을 종료하시겠습니까?";
// The %d takes the minutes left, 1 to 60, so this text must go through FormatLocalized.
constexpr char16_t kCountdownQuestion[] =
    u"누리아가 드리는 전용구장 응모권지급까지<font color='red'> %d분</font> 남았습니다.\n(단, 하루에 100개 이상 받을 수 "
    u"없습니다.)\n\n게임을 종료하시겠습니까?";
// Contains a literal percent sign, so it is passed to Localized alone and not used as a format.
constexpr char16_t kSummerQuestion[] =
    u"게임을 종료하시겠습니까?\n\n<font color=blue>전용구장 여름방학 이벤트\n100분 접속 시 캡슐코인 100% 지급!!</font>";
constexpr char16_t kNoTeamSelectInTournament[] = u"슈퍼 토너먼트 중에는 팀선택이 불가능 합니다.";
constexpr char16_t kNoChannelChangeInGame[] = u"경기 참가 중에서는 채널을 변경할 수 없습니다.";

// The pictures the capture writes: the screens' size.
constexpr int kCaptureWidth = 1024;
constexpr int kCaptureHeight = 768;

bool KoreaOrJapan(int nation) { return nation == 0 || nation == 3; }

// Year, month, day, hour, minute, second as one comparable number.
long long Stamp(SYSTEMTIME const& t)
{
    // Each field gets two decimal digits, so numeric order is time order: 10 July 2010, 22:30:00
    // gives 20100710223000. The LL makes the whole sum 64-bit, which it needs. Weekday and
    // milliseconds are left out.
    return ((((t.wYear * 100LL + t.wMonth) * 100 + t.wDay) * 100 + t.wHour) * 100 + t.wMinute) * 100 + t.wSecond;
}

struct SButtonPlace {
    int child;
    int x;      // -1: the layout's
    int shown;  // -1: unchanged
};

void Place(CPane* dialog, SButtonPlace const& b)
{
    CPane* p = dialog->GetChildByIndex(b.child);
    if (!p)
        return;
    if (b.x >= 0) {
        // Only the left edge is replaced; the top comes from the layout, so a moved button stays
        // on its row.
        const PANERECT r = p->GetRect();
        p->SetPosition(b.x, r.top, 0);
    }
    if (b.shown >= 0)
        p->Show(b.shown, 0);
}

} // namespace

SExitEventWindows& ExitEventWindows()
{
    // One changeable instance for the whole program: new dates written here apply to each dialog
    // opened afterwards.
    static SExitEventWindows windows;
    return windows;
}

bool InExitEventWindow(SYSTEMTIME const& now, SYSTEMTIME const& start, SYSTEMTIME const& end)
{
    // Both ends count. As milliseconds are ignored, an end of 23:59:59 covers that whole last
    // second.
    return Stamp(start) <= Stamp(now) && Stamp(now) <= Stamp(end);
}

// ------------------------------------------------------------------ host

int IExitDialogHost::Nation() { return GetNationCode(); }
// A null screen makes the cast yield null, so the answer is then false.
bool IExitDialogHost::IsTeamSelectScreen(CPane* screen) { return dynamic_cast<CTeamSelectPane*>(screen) != nullptr; }
bool IExitDialogHost::IsWaitingRoom(CPane* screen) { return IsMainScreenOf(EMainScreen::WaitingRoom, screen); }
bool IExitDialogHost::IsSpecialRoom()
{
    CGameContext* ctx = CGameContext::GetInstance();
    return ctx->roomMode != 0 || ctx->roomKind < 8;
}
bool IExitDialogHost::IsBattleScreen(CPane* screen) { return IsMainScreenOf(EMainScreen::MatchSimulation, screen); }
// The World Cup's and the super tournament's screens stand above this
// folder: their registration (RegisterWorldCupInvite) puts a host of theirs
// in place that answers these. Until then, as a client without those
// modes: no tournament runs and no invitation waits.
bool IExitDialogHost::InSuperTournament() { return false; }
bool IExitDialogHost::IsPvpInvitePending() { return false; }
void IExitDialogHost::ClearPvpInvite() {}
int IExitDialogHost::RunPvpInviteDialog() { return -1; }
void IExitDialogHost::SendPvpInviteAnswer() {}
int IExitDialogHost::CheckPendingInvites(int) { return 1; }
bool IExitDialogHost::IsPCRoom()
{
    CClientApp* app = GetClientApp();
    return app && app->IsPCRoom();
}
int IExitDialogHost::PlayedMinutes() { return CMyInfo::GetInstance()->PlayTime().minutesSinceReset; }
SYSTEMTIME IExitDialogHost::LocalTime()
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    return t;
}
bool IExitDialogHost::ShowBox(std::u16string const& text, int kind) { return ShowMessageBox(text, kind); }

void IExitDialogHost::Quit()
{
    // The notice goes out before the quit request and only if there is a connection; without one
    // the application still ends.
    const std::uint8_t body[1] = {1};
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kQuitNoticeMessage, body, sizeof body);
    RequestAppQuit();
}

void IExitDialogHost::ReturnToTeamSelect(CPane* mainScreen)
{
    CChannelMigration::GetInstance()->SetReturnTarget(mainScreen, -1, 0, 1, 0);
}

void IExitDialogHost::LogOut()
{
    // The order below matters: panes close first, then the services and pools are dropped, then
    // the new ones are made, and the account screen comes last so that it is not among the panes
    // closed here.
    CPaneMan* pm = CPaneMan::Published();
    CPane* root = pm ? pm->GetRoot() : nullptr;
    // Closing a pane takes it out of the root's children, so the loop runs over a copy of the
    // list. The copy's references also keep each pane alive until the loop ends.
    if (root)
        for (ZRef<CPane> const& c : std::vector<ZRef<CPane>>(root->Children()))
            c->Close();
    CClientServices& services = GetClientServices();
    services.DeleteMainBar();
    // The managers' records of the account that leaves: the next log-in
    // fills them anew.
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_playerGrowth.clear();
    me->m_playerGrowthChanged = false;
    // The league context is optional; when there is one it is told to forget its data, but the
    // object itself stays in place.
    if (me->m_league)
        me->m_league->Forget();
    services.DeleteCashManager();
    services.DeleteCursor();
    // Deleting a null pointer does nothing, so a pool that was not created needs no check.
    delete CUserItemPool::Published();
    delete CGiftItemPool::Published();
    services.DeleteFriendMap();
    services.DeleteDxInput();
    services.CreateFriendMap();
    services.CreateDxInput();
    services.RebuildMainScreen();
    services.CreateCursor();
    // The session ends here: the next log-in connects afresh, so the old
    // one cannot keep the account busy.
    if (IClientConnection* c = GetClientConnection())
        c->Close();
    // Without a root there is nowhere to show the account screen; the log-out is otherwise
    // complete by now.
    if (!CPaneMan::PublishedRoot())
        return;
    ZRef<CAccountPane> account = new CAccountPane();
    // On failure the function ends with only a log entry: the old panes and the connection are
    // already gone and are not restored.
    if (!account->Create(1)) {
        LogError("[CExitDialog] the account screen did not load");
        return;
    }
    account->BeginIntro();
    LogInfo("[CExitDialog] logged out: a new account screen");
}

void IExitDialogHost::LeaveBattle(CPane* screen)
{
    // The request is sent through the screen itself, which then waits for the reply for up to
    // 600000 ms, ten minutes. A null screen sends nothing.
    if (screen)
        screen->SendPacket(CSendPacket(static_cast<std::uint16_t>(kLeaveBattleMessage)), kLeaveBattleReply,
                           kLeaveBattleTimeoutMs);
}

IExitDialogHost& GetExitDialogHost() { return *g_exitHost; }
// The host is neither copied nor deleted here, so it must outlive its use; passing null returns to
// the default.
void SetExitDialogHost(IExitDialogHost* host) { g_exitHost = host ? host : &g_defaultHost; }

// ------------------------------------------------------------------ dialog

CExitDialog::CExitDialog(bool fromLobby, bool fromTeamSelect, bool inBattle, bool pvpInvitePending)
    : TPartedInitPane(kExitDialogLayout, 1), m_fromLobby(fromLobby), m_fromTeamSelect(fromTeamSelect),
      m_inBattle(inBattle), m_pvpInvitePending(pvpInvitePending)
{
}

std::u16string CExitDialog::QuestionText()
{
    auto* text = GetChild<CTxtCtrl>(kExitQuestion);
    return text ? text->GetText() : std::u16string();
}

int CExitDialog::OnInitialUpdate()
{
    IExitDialogHost& host = GetExitDialogHost();
    const int nation = host.Nation();
    // Start from the plain question; only nation 0 can replace it below.
    std::u16string question = Localized(kQuestion);
    if (nation == 0) {
        const SYSTEMTIME now = host.LocalTime();
        SExitEventWindows const& w = ExitEventWindows();
        const bool pcRoom = host.IsPCRoom();
        // The countdown runs to the next full hour played: 85 minutes give 60 - 85 % 60 = 35, and
        // exactly 120 give 60, never 0. During hour 23 it is not shown.
        if (pcRoom && now.wHour != 23 && InExitEventWindow(now, w.firstStart, w.firstEnd))
            question = ToU16String(FormatLocalized(kCountdownQuestion, 60 - host.PlayedMinutes() % 60));
        // Tested second, so this text wins where the two windows overlap; with the default dates
        // that is 20 July to 20 August. It has no hour limit.
        if (pcRoom && InExitEventWindow(now, w.secondStart, w.secondEnd))
            question = Localized(kSummerQuestion);
    }
    const bool kj = KoreaOrJapan(nation);
    // Applies a row and sets the question in one go. If none of the conditions below holds, as for
    // another nation away from team selection, the layout's own places and question text stay.
    auto rows = [&](std::initializer_list<SButtonPlace> places) {
        for (SButtonPlace const& b : places)
            Place(this, b);
        if (auto* text = GetChild<CTxtCtrl>(kExitQuestion))
            text->SetText(question, 1);
    };
    if (kj && !m_fromTeamSelect && m_inBattle)
        rows({{kExitQuit, 23, 0}, {kExitCancel, 97, -1}, {kExitTeamSelect, -1, 0}, {kExitLeaveBattle, 174, 1},
              {kExitLogOut, -1, 0}});
    // Quit and leave-battle share x 65 here, which works because only one of the two is visible.
    if (kj && !m_fromTeamSelect && !m_inBattle)
        rows({{kExitQuit, 65, 1}, {kExitCancel, 133, -1}, {kExitTeamSelect, 201, -1}, {kExitLeaveBattle, 65, 0},
              {kExitLogOut, -1, 0}});
    if (!kj && m_fromTeamSelect && !m_inBattle)
        rows({{kExitQuit, 65, -1}, {kExitCancel, 133, -1}, {kExitTeamSelect, -1, 0}, {kExitLogOut, 201, -1}});
    // At team selection outside a battle this row follows the previous one and refines it: log-out
    // keeps x 201 and is shown, while the team button moves to 201 as well but is hidden.
    if (!kj && m_fromTeamSelect)
        rows({{kExitQuit, 65, 1}, {kExitCancel, 133, -1}, {kExitTeamSelect, 201, 0}, {kExitLeaveBattle, 65, -1},
              {kExitLogOut, -1, 1}});
    // Runs after the rows and has the last word: in a battle leave-battle is visible and quit
    // hidden, otherwise the reverse, whatever the row or the layout said.
    if (CPane* leave = GetChildByIndex(kExitLeaveBattle))
        leave->Show(m_inBattle ? 1 : 0, 0);
    if (CPane* quit = GetChildByIndex(kExitQuit))
        quit->Show(m_inBattle ? 0 : 1, 0);
    LogInfo("[CExitDialog] shown: from lobby %d, team select %d, battle %d, invitation %d", m_fromLobby ? 1 : 0,
            m_fromTeamSelect ? 1 : 0, m_inBattle ? 1 : 0, m_pvpInvitePending ? 1 : 0);
    return TPartedInitPane::OnInitialUpdate();
}

void CExitDialog::ToTeamSelect()
{
    IExitDialogHost& host = GetExitDialogHost();
    // Close may drop the last other reference to this dialog, so hold one until the method
    // returns.
    ZRef<CPane> keep(this);
    // With an invitation waiting, the button deals with that instead of changing channel. Only
    // answer 6 clears it and notifies the server; any other answer just closes the dialog.
    if (m_pvpInvitePending && !m_fromLobby) {
        if (host.RunPvpInviteDialog() == 6) {
            host.ClearPvpInvite();
            host.SendPvpInviteAnswer();
        }
        Close();
        return;
    }
    // The one path that leaves the dialog open: the user can still pick another button.
    if (!host.CheckPendingInvites(6))
        return;
    if (host.InSuperTournament()) {
        host.ShowBox(Localized(kNoTeamSelectInTournament), 1);
    } else if (m_fromLobby) {
        CPaneMan* pm = CPaneMan::Published();
        // The main screen is looked up before Close and the move is started after it, so the
        // dialog is already shut when the channel change begins.
        CPane* main = GetMainScreen(pm ? pm->GetRoot() : nullptr);
        Close();
        host.ReturnToTeamSelect(main);
        return;
    } else {
        host.ShowBox(Localized(kNoChannelChangeInGame), 1);
    }
    Close();
}

int CExitDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    IExitDialogHost& host = GetExitDialogHost();
    if (CPaneID::IsDirect(id, kExitQuit)) {
        LogInfo("[CExitDialog] quit");
        // The dialog is not closed here; ending the application is left to the host.
        host.Quit();
        return 1;
    }
    if (CPaneID::IsDirect(id, kExitCancel)) {
        Close();
        return 1;
    }
    if (CPaneID::IsDirect(id, kExitTeamSelect)) {
        ToTeamSelect();
        return 1;
    }
    if (CPaneID::IsDirect(id, kExitLogOut)) {
        // The reference keeps the dialog alive through a log-out that closes every pane under the
        // root while this handler is still running.
        ZRef<CPane> keep(this);
        Close();
        host.LogOut();
        return 1;
    }
    if (CPaneID::IsDirect(id, kExitLeaveBattle)) {
        ZRef<CPane> keep(this);
        Close();
        CPaneMan* pm = CPaneMan::Published();
        CPane* main = GetMainScreen(pm ? pm->GetRoot() : nullptr);
        // The main screen is looked up again at the click, since it may have changed while the
        // dialog was open; if it is no longer the battle, nothing is sent.
        if (host.IsBattleScreen(main))
            host.LeaveBattle(main);
        return 1;
    }
    return TPartedInitPane::OnChildBtnClicked(id, param);
}

void ShowExitDialog(CPane* mainScreen)
{
    IExitDialogHost& host = GetExitDialogHost();
    const int nation = host.Nation();
    ZRef<CExitDialog> dialog;
    // The order of the tests sets the priority: team selection, special waiting room, battle,
    // pending invitation, then the lobby. A waiting room that is not special falls through to the
    // later tests and normally ends up treated as the lobby.
    if (host.IsTeamSelectScreen(mainScreen)) {
        if (KoreaOrJapan(nation)) {
            // Nations 0 and 3 get a yes/no box here instead of the dialog, and a true answer quits
            // directly.
            if (host.ShowBox(Localized(kQuestion), 3))
                host.Quit();
            return;
        }
        dialog = new CExitDialog(false, true, false, false);
    } else if (host.IsWaitingRoom(mainScreen) && host.IsSpecialRoom()) {
        // All flags false: the dialog opens, but its team-select button ends in the message that
        // the channel cannot be changed.
        dialog = new CExitDialog(false, false, false, false);
    } else if (host.IsBattleScreen(mainScreen)) {
        dialog = new CExitDialog(false, false, true, false);
    } else if (host.IsPvpInvitePending()) {
        dialog = new CExitDialog(false, false, false, true);
    } else {
        dialog = new CExitDialog(true, false, false, false);
    }
    if (!dialog->Create())
        LogError("[ShowExitDialog] the exit dialog did not open");
}

// ------------------------------------------------------------------ capture

void CaptureScreenToPane(CPane* pane)
{
    COBGraph* graph = COBGraph::Instance();
    IDirect3DDevice9* device = graph ? graph->GetDevice() : nullptr;
    // Without a device there is nothing to copy; a still picture is not
    // worth stopping a match start for.
    if (!pane || !device)
        return;
    IDirect3DSurface9* back = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) < 0 || !back)
        return;
    D3DSURFACE_DESC desc {};
    back->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the same size and format as its source.
    // If the formats differ the call fails and the pane is left as it was.
    if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                            nullptr) < 0 ||
        !copy) {
        back->Release();
        return;
    }
    const HRESULT got = device->GetRenderTargetData(back, copy);
    // The back buffer reference is released on every path once the copy call has been made;
    // holding it would block a device reset.
    back->Release();
    D3DLOCKED_RECT locked {};
    if (got < 0 || copy->LockRect(&locked, nullptr, 0) < 0) {
        copy->Release();
        return;
    }
    const int width = std::min<int>(static_cast<int>(desc.Width), kCaptureWidth);
    const int height = std::min<int>(static_cast<int>(desc.Height), kCaptureHeight);
    // Starts as opaque white, so a back buffer smaller than 1024 x 768 leaves white at the right
    // and bottom; a larger one is cut off.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kCaptureWidth) * kCaptureHeight, 0xFFFFFFFFu);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the surface's pitch in bytes, which may be wider than width * 4.
        auto const* row = reinterpret_cast<std::uint32_t const*>(static_cast<std::uint8_t const*>(locked.pBits) +
                                                                  static_cast<std::size_t>(y) * locked.Pitch);
        // The alpha byte is forced to 255, since the back buffer's alpha need not be opaque:
        // 0x00336699 becomes 0xFF336699.
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * kCaptureWidth + x] = row[x] | 0xFF000000u;
    }
    copy->UnlockRect();
    copy->Release();
    pane->SetColorFill(1, 0xFFFFFFFFu);
    IOBPaneLayer* layer = pane->GetLayer();
    // A pane without a layer or canvas still gets its fill colour but no picture.
    if (COBGraphCanvas* canvas = layer ? layer->GetCanvas() : nullptr)
        UploadARGB(canvas, pixels.data(), kCaptureWidth * 4, kCaptureHeight, OBBLT_COPY);
}
