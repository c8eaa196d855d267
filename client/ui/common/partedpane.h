#pragma once
// CPartedPane: the base of every full screen. A full screen lies under the
// root pane, sets up the lobby main bar whenever it is first shown, owns the
// fixed buttons every screen handles alike (exit, options, a service
// request), closes the dialogs and hides the tooltips when it closes, and
// answers the server messages that may arrive whatever screen is shown
// (notices, room errors, invitations, 1:1 chat requests, automatic rooms).
#include "client/ui/controls/templates.h"
#include "client/ui/panes/screenservices.h"

#include <cstdint>
#include <list>
#include <string>

class CInPacket;

// Screen flags.
enum : std::uint32_t {
    SCREEN_MESSENGER_VISIBLE = 0x1,
    SCREEN_ACCEPTS_INVITATIONS = 0x4,
    SCREEN_SHOWS_MAIN_BAR = 0x8,
    SCREEN_ACCEPTS_KIND1_INVITATIONS = 0x10,
};

// Fixed children of a full screen's layout root.
constexpr int kScreenBtnNothing200 = 200;
constexpr int kScreenBtnNothing202 = 202;
constexpr int kScreenBtnOptions = 203;
constexpr int kScreenBtnService = 205;
constexpr int kScreenBtnNothing206 = 206;
constexpr int kScreenBtnExit = 208;
constexpr int kServiceRequestMessage = 128;
constexpr int kServiceReplyMessage = 165;
constexpr int kServiceReplyTimeoutMs = 600000;

// Zoom levels of a full screen (level: scale).
constexpr float kScreenZoomScales[] = {1.0f, 2.0f, 0.3f};

class CPartedPane : public TMainInitPane<TCenterWeightPane<CCaptureParentPane>> {
public:
    // One 1:1 chat request not answered yet.
    struct SIMInviter {
        std::uint32_t number = 0;
        std::uint32_t key = 0;
        std::uint32_t keyPart = 0;
        std::u16string name;
    };

    explicit CPartedPane(std::u16string path = {}, std::uint32_t flags = 0, int actionMode = 0, int actionStyle = 0);
    // The main bar's action mode and style the screen sets when shown.
    int ActionMode() const { return m_actionMode; }
    int ActionStyle() const { return m_actionStyle; }
    // Opening from the layout, or creating in place like any pane.
    using TMainInitPane::Create;
    using CPane::Create;

    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    int OnClose() override;
    bool IsFullScreen() const override { return true; }

    virtual void SetScreenState(int state)
    {
        if (state != m_screenState)
            m_screenState = state;
    }
    // Why items cannot be bought on this screen now; empty: buying is allowed.
    virtual std::u16string GetPurchaseBlockText() { return {}; }
    virtual std::u16string GetSecondBlockText() { return {}; }

    int GetScreenState() const { return m_screenState; }
    std::uint32_t GetScreenFlags() const { return m_screenFlags; }
    void SetNewTeamBarMode(int mode) { m_newTeamBarMode = mode; }
    std::list<SIMInviter> const& InviterQueue() const { return m_inviters; }
    CPane* InstantAskDialog() const { return m_instantAsk; }
    // Whether invitations may reach this screen now.
    bool IsOpenToInvitations();

protected:
    // Handlers of the messages every screen answers.
    void OnGuideTalk(CInPacket& p);
    void OnServerNotice(CInPacket& p);
    void OnRoomError(CInPacket& p);
    void OnShutdownNotice(CInPacket& p);
    void OnFriendResult(CInPacket& p);
    void OnInstantAsk(CInPacket& p);
    void OnUserInfo(CInPacket& p);
    void OnInvite(CInPacket& p);
    void OnInviteResult(CInPacket& p);
    void OnMatchCancelled(CInPacket& p);
    void OnAutoMatch(CInPacket& p);
    void OnMatchInvite(CInPacket& p);
    void OnHelperInvite(CInPacket& p);
    void OnInviteAccepted(CInPacket& p);
    void OnEventRoomAccepted(CInPacket& p);
    void OnAnnouncement(CInPacket& p);
    void OnExpiredItems(CInPacket& p);
    void OnPortalNotice(CInPacket& p);
    void OnGMMessage(CInPacket& p);
    void OnClubLeagueInvite(CInPacket& p);
    void OnNoticeResult(CInPacket& p);

public:
    // Sends straight to the connection, noting the id as the last sent.
    void SendDirect(CSendPacket const& packet, int id);

private:
    void AskQueuedChats();
    void AcceptedRoom(CInPacket& p, bool eventRoom);

    std::int32_t m_screenState = 0;
    std::int32_t m_actionMode;
    std::int32_t m_actionStyle;
    CPane* m_instantAsk = nullptr;
    std::list<SIMInviter> m_inviters;
    std::uint32_t m_screenFlags;
    std::int32_t m_newTeamBarMode = 0;
};

// The process-wide one-question-per-kind flags.
struct SQuestionFlags {
    int clubLeague = 0;
    int fellowship = 0;
    int club = 0;
    int helper = 0;
};
SQuestionFlags& QuestionFlags();

// Opens the options pane unless one is open under the root.
void OpenOptionPane();

// The text of a room error code 1 to 16; empty for others.
std::u16string RoomErrorText(int code);
