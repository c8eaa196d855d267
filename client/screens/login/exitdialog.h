#pragma once
// The exit dialog: quit the game (message 10), go back to team selection
// (a channel move), log out to a new account screen, or leave a battle, as
// the current main screen allows; in Korea its question may count down to
// a PC-room reward. Also the copy of the screen into a pane's canvas that
// the lobby's still pictures use.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>

constexpr char16_t kExitDialogLayout[] = u"xml\\_exitdialog.xml";
constexpr WORD kQuitNoticeMessage = 10;
constexpr int kLeaveBattleMessage = 54;
constexpr int kLeaveBattleReply = 44;
constexpr int kLeaveBattleTimeoutMs = 600000;

enum : int {
    kExitImage = 0,
    kExitQuestion = 1,
    kExitQuit = 2,
    kExitCancel = 3,
    kExitTeamSelect = 4,
    kExitLeaveBattle = 5,
    kExitLogOut = 6,
};

// The Korean PC-room events the question announces: the first counts down
// to the next reward, the second advertises the summer event. Local dates,
// both ends inside.
struct SExitEventWindows {
    SYSTEMTIME firstStart {2010, 7, 0, 1, 0, 0, 0, 0};
    SYSTEMTIME firstEnd {2010, 8, 0, 31, 23, 59, 59, 0};
    SYSTEMTIME secondStart {2010, 7, 0, 20, 0, 0, 0, 0};
    SYSTEMTIME secondEnd {2010, 8, 0, 20, 23, 59, 59, 0};
};
SExitEventWindows& ExitEventWindows();
bool InExitEventWindow(SYSTEMTIME const& now, SYSTEMTIME const& start, SYSTEMTIME const& end);

// What the exit dialog reaches outside its panes; tests put their own in
// place.
class IExitDialogHost {
public:
    virtual ~IExitDialogHost() = default;
    virtual int Nation();
    virtual bool IsTeamSelectScreen(CPane* screen);
    virtual bool IsWaitingRoom(CPane* screen);
    // The game context's room is special (a mode flag, or a kind below 8).
    virtual bool IsSpecialRoom();
    virtual bool IsBattleScreen(CPane* screen);
    virtual bool InSuperTournament();
    // The world-cup PvP invitation waiting for an answer.
    virtual bool IsPvpInvitePending();
    virtual void ClearPvpInvite();
    // The invitation's dialog; 6 when the entry is withdrawn.
    virtual int RunPvpInviteDialog();
    // Withdraws the pending entry (to the server).
    virtual void SendPvpInviteAnswer();
    // 0 when a pending invitation or event keeps the user here.
    virtual int CheckPendingInvites(int kind);
    virtual bool IsPCRoom();
    virtual int PlayedMinutes();
    virtual SYSTEMTIME LocalTime();
    virtual bool ShowBox(std::u16string const& text, int kind);
    // Message 10, then the application ends.
    virtual void Quit();
    // The channel move back to team selection.
    virtual void ReturnToTeamSelect(CPane* mainScreen);
    // Every screen closed, the session's singletons made again, the
    // connection closed and a new account screen up.
    virtual void LogOut();
    virtual void LeaveBattle(CPane* screen);
};
IExitDialogHost& GetExitDialogHost();
void SetExitDialogHost(IExitDialogHost* host);

class CExitDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
public:
    CExitDialog(bool fromLobby, bool fromTeamSelect, bool inBattle, bool pvpInvitePending);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    bool FromLobby() const { return m_fromLobby; }
    bool FromTeamSelect() const { return m_fromTeamSelect; }
    bool InBattle() const { return m_inBattle; }
    bool PvpInvitePending() const { return m_pvpInvitePending; }
    // The question as the set-up chose it (empty: the layout's).
    std::u16string QuestionText();

private:
    void ToTeamSelect();

    bool m_fromLobby;
    bool m_fromTeamSelect;
    bool m_inBattle;
    bool m_pvpInvitePending;
};

// Decides by the main screen what to offer and shows it.
void ShowExitDialog(CPane* mainScreen);

// Copies what the device shows into the pane's canvas (1024 x 768 at most,
// alpha 255 over opaque white); without a device, or when the device
// refuses, nothing is copied.
void CaptureScreenToPane(CPane* pane);
