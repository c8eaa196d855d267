#pragma once
// The lobby chat box: the history text, the input line, the target
// drop-down and the filter boxes over the rules of lobbychat.h. The
// family builds in steps: PChattingImpl sends, receives and keeps the
// filters and target; PChattingImplCommon adds captions, the drop-down's
// items, the saved options and the history replay; PChattingImplAll adds
// the scrolling and the fellowship lines the fellowship model queues.
// PChattingTransparent is the container the lobby screens place.
#include "client/screens/chat/lobbychat.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollpane.h"

#include <cstdint>
#include <string>

class CBtnCtrl;
class CChatEditCtrl;
class CComboCtrl;
class CTxtCtrl;

// What the chat box asks of the rest of the client; tests put in their own.
class IChatPaneHost {
public:
    virtual ~IChatPaneHost() = default;
    virtual SChatSender Me();
    virtual SChatViewer Viewer();
    // Feature 26 on and the user in a club.
    virtual bool ClubChat();
    // Feature 2 (the fellowship).
    virtual bool FellowshipFeature();
    virtual int Region();
    // The channel box's caption: the channel's name.
    virtual std::u16string ChannelCaption();
    virtual std::uint32_t Milliseconds();
    virtual std::u16string BannedWord(std::u16string const& line);
    virtual int LocationState();
    virtual void Send(CSendPacket const& packet, CPane* pane, int replyId, int timeoutMs);
    // The client runs with PC-room benefits.
    virtual bool PCRoom();
    virtual SYSTEMTIME LocalTime();
    // The PC-room play minutes of the day, brought up to date at `now`.
    virtual int PCRoomMinutesToday(SYSTEMTIME const& now);
};
IChatPaneHost& ChatPaneHost();
// Null restores the default.
void SetChatPaneHost(IChatPaneHost* host);

// Whether the user-information record (message 41) at the read position is
// the own user's (its usn); the read position stays, and a short record is
// no one's.
bool IsOwnUserInfo(CInPacket& packet);

class PChattingImpl : public CInrCtrl {
public:
    enum : int {
        kHistory = 0,
        kInput = 1,
        kUp = 2,
        kDown = 3,
        kThumb = 4,
        kFilterToggle = 5,
        kBoxAll = 6,
        kBoxChannel = 7,
        kBoxAuction = 8,
        kBoxFriend = 9,
        kBoxClub = 10,
        kBoxFellowship = 11,
        kTargetCombo = 12,
    };
    static constexpr int kBlessingTimeoutMs = 600000;
    // The raffle notice's check (region 0 only), once a minute.
    static constexpr std::int32_t kRaffleTimer = 0x6570736E;
    static constexpr int kRaffleTickMs = 60000;

    PChattingImpl();
    int OnKeyDown(SInputEvent& e) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildPaste(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildSetFocus(CPaneID* id, std::intptr_t param) override;
    // Shown itself: the input line takes the focus.
    int OnChildShown(CPaneID* id, std::intptr_t param) override;
    // A move reaches the input line too (its IME window follows it).
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // Adds a line to the history text (and, for the first chat box of the
    // pane tree only, to the shared history).
    void AddLine(std::u16string const& line) { AddLineEx(line, true); }
    void AddLineEx(std::u16string const& line, bool store);
    // Reads a chat record and shows it in the colour.
    void ShowChatLine(CInPacket& packet, std::uint32_t colour);
    // Message 37: false when the club feature or the club is missing.
    bool ShowClubChatLine(CInPacket& packet);
    // The drop-down item whose text is the target's command; the current
    // item when none is.
    int GetTargetComboIndex();
    // What Enter does with the input line.
    void SendInput();

    CTxtCtrl* History();
    CChatEditCtrl* Input();
    CComboCtrl* Combo();
    CBtnCtrl* Box(int child);

    bool showAll = false, showChannel = true, showAuction = false, showFriend = false, showClub = false;
    bool showFellowship = false;
    std::uint8_t target = CHAT_TARGET_CHANNEL;
    bool filtersShown = true;

protected:
    // The saved options' filters and target into the members.
    void LoadOptions();
    // Stores one change in the live options between a revert and a commit.
    static void StoreFilter(int box, bool on);
    static void StoreTarget(int target);
    void SetTargetByCommand(int newTarget);
};

class PChattingImplCommon : public PChattingImpl {
public:
    PChattingImplCommon();
    void OnUpdate() override;
    int OnInitialUpdate() override;
};

class PChattingImplAll : public TScrollPane<PChattingImplCommon> {
public:
    PChattingImplAll();
    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override { return History(); }
    bool IsHorizontal() override { return false; }

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    // The fellowship model's queued lines, oldest first, until none is left.
    void ShowPendingFellowshipChat();

    bool lastShowFellowship = true;
};

// Two backgrounds and the chat box (child 2).
class PChattingTransparent : public CInrCtrl {
public:
    enum : int { kChat = 2 };
    PChattingTransparent();
    PChattingImplAll* Chat();
};

// A line into a chat history text: a view at the bottom follows it; the
// pane's parents are told (kind 17, child scrolled).
void AppendChatHistoryLine(CTxtCtrl* text, CPane* pane, std::u16string const& line);

// The number of chat boxes under a pane (visible ones only when asked).
int CountChatPanes(CPane* root, bool visibleOnly);
