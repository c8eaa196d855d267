#pragma once
// The instant messenger: private conversations in small floating windows
// over the lobby screens. A conversation is a room on the server with an
// id; its members are users (serial numbers and nicknames). CIMManager (one
// per process) keeps the open windows, the users whose invitations are
// refused, where each window stood before and after it was minimised, and
// the one window in which a game master talks to the user (CIMPaneGM).
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zlist.h"
#include "client/data/managers/friendrecords.h"
#include "client/screens/chat/chatpane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/listctrl.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

class CChatEditCtrl;
class CTxtCtrl;

constexpr char16_t kInstantMsgLayout[] = u"xml\\_instantmsg.xml";

// What the messenger asks of the rest of the client; tests put in their own.
class IMessengerHost {
public:
    virtual ~IMessengerHost() = default;
    // The own user (serial numbers and nickname) and the operator right.
    virtual SChatSender Me();
    // Whether the pane tree exists (message boxes and some notices need it).
    virtual bool HasScreenTree();
    virtual void MessageBox(std::u16string const& text);
    virtual std::u16string BannedWord(std::u16string const& line);
    virtual int Region();
    virtual void Send(CSendPacket const& packet, CPane* pane, int replyId, int timeoutMs);
    // The friend list's nickname of the user, empty when he is no friend.
    virtual std::u16string FriendName(std::uint32_t usn, std::uint32_t csn);
    // With the club feature on, the nickname of a member of the own club;
    // empty otherwise.
    virtual std::u16string ClubMemberName(std::uint32_t usn);
    // The saved InviteChat option: 0 everyone, 1 friends only, 2 nobody.
    virtual int InviteOption();
    virtual void SetInviteOption(int option);
    // A popup menu under the anchor at (x, y) from its root position: the
    // chosen row, -1 when dismissed.
    virtual int Menu(CPane* anchor, int x, int y, std::vector<std::u16string> const& items, int selected);
    virtual void OpenOwnUserInfo();
    virtual void AskAddFriend(std::u16string const& name);
    virtual void AskDeleteFriend(CPane* pane, std::uint32_t usn, std::uint32_t csn, std::u16string const& name);
};
IMessengerHost& MessengerHost();
// Null restores the default.
void SetMessengerHost(IMessengerHost* host);

// The member list inside a window: the parent window's members' nicknames
// in set order, rebuilt at every update.
class CIMPaneUserList : public CListCtrl {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    std::u16string GetTooltipText() override;
    int OnRButtonUp(SInputEvent& e) override;
    void Rebuild(SIMMemberSet const& members);
    // The tooltip of a row and the entries of its menu.
    std::u16string RowTooltip(int row) const;
    std::vector<std::u16string> RowMenu(int row) const;
    // Runs the menu entry on the row's member.
    void RunEntry(int row, std::u16string const& entry);

private:
    SIMMember const* Member(int row) const;
    bool IsOwn(SIMMember const& m) const;
    std::vector<SIMMember> m_members;
};

class CIMPane
    : public TMainInitPane<TClosePane<TMovingPane<TCenterWeightPane<TScrollPane<CInrCtrl>>, 3>>> {
    using Base = TMainInitPane<TClosePane<TMovingPane<TCenterWeightPane<TScrollPane<CInrCtrl>>, 3>>>;

public:
    enum : int {
        kBackground = 0,
        kText = 1,
        kInput = 3,
        kUp = 4,
        kDown = 5,
        kThumb = 6,
        kPermission = 7,
        kMembers = 8,
    };
    static constexpr int kReplyTimeoutMs = 600000;
    static constexpr int kMoveMs = 500;
    static constexpr int kPulseStepMs = 300;

    CIMPane();

    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override;
    bool IsHorizontal() override { return false; }

    void Show(int show, int notify) override;
    int OnKeyDown(SInputEvent& e) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildSetFocus(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildShown(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildDropped(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnClose() override;

    // Invites the user into the conversation (25), with the notice that a
    // conversation was requested when announce.
    void Invite(std::uint32_t usn, std::uint32_t csn, bool announce);
    // Leaves the conversation: 29 when it has an id, else it leaves as soon
    // as it has joined; every window of the conversation leaves the manager.
    void Leave();
    // Sends the input line (Enter with the input focused).
    virtual void SendInput();
    // Appends a line to the conversation text, following it when the view
    // is at the bottom.
    void AddLine(std::u16string const& line);
    // The looping pulse that calls for attention on a minimised window, and
    // its removal.
    void StartPulse();
    void StopPulse();
    // Moves the window to (x, y) in ms.
    void MoveWindow(int x, int y, int ms);

    CTxtCtrl* Text();
    CChatEditCtrl* Input();
    CIMPaneUserList* Members() { return GetChild<CIMPaneUserList>(kMembers); }
    bool InputFocused();
    bool IsMember(std::uint32_t usn) const;
    bool IsMember(std::uint32_t usn, std::uint32_t csn) const;

    std::uint32_t conversationId = 0;
    std::uint32_t inviteUsn = 0, inviteCsn = 0;
    SIMMemberSet members;
    bool closedEarly = false;
    bool mayShow = true;
    bool left = false;
    bool minimised = false;
    bool pulsing = false;
    std::uint32_t lastSpeakerUsn = 0;
    int linesShown = 0;

protected:
    void OnJoinResult(std::uint8_t result);
    void OnLine(std::uint32_t sender, std::u16string const& text);
    void OnUnreachable(CInPacket& packet);
    // The refusals the input line shares with the game master's window; true
    // when the line was refused (and reported).
    bool RefusedInput(std::u16string const& text);
};

// The game master's window: its lines go to the GM (214) and show at once;
// closing it leaves no conversation.
class CIMPaneGM : public CIMPane {
public:
    int OnKeyDown(SInputEvent& e) override;
    int OnClose() override;
    void SendInput() override;

    std::uint32_t gmA = 0, gmB = 0, gmC = 0;
};

struct SIMPosition {
    int x = 0, y = 0;
};

class CIMManager {
public:
    static CIMManager* GetInstance();
    // Tests: closes every window and forgets everything.
    static void ResetForTesting();

    // Opens or reuses a window for a conversation with the user.
    void StartChat(std::uint32_t usn, std::uint32_t csn);
    // A hidden window that joins the conversation (an invitation being
    // asked); shown once the user accepts.
    CIMPane* AcceptInvitation(std::uint32_t conversationId);
    // The invitation was accepted: its windows may show, then every window
    // is shown.
    void MarkShowable(std::uint32_t conversationId);
    // The invitation was refused: its hidden windows leave.
    void Refuse(std::uint32_t conversationId);
    int CountVisiblePanes() const;
    void ShowAll(std::uint32_t show);
    void ShowGMMessage(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::u16string const& text);
    CIMPane* FindPane(std::uint32_t conversationId) const;
    void ToggleMinimise(std::uint32_t conversationId);
    void CloseGMPane(CIMPane* pane);
    void Remove(std::uint32_t conversationId);
    void Remove(CIMPane* pane);

    bool IsBlocked(std::uint32_t usn) const { return blockedUsns.Find(static_cast<long>(usn)) != nullptr; }
    void Block(std::uint32_t usn);
    void Unblock(std::uint32_t usn);

    ZSet<ZRef<CIMPane>> panes;
    ZSet<long> blockedUsns;
    ZMap<std::uint32_t, SIMPosition, std::uint32_t> restorePositions;
    ZMap<std::uint32_t, SIMPosition, std::uint32_t> minimisedPositions;
    ZRef<CIMPane> gmPane;
    std::uint32_t showAll = 0;
};
