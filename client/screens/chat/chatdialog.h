#pragma once
// The club chat page (PChattingClub: the club model's chat history, a line
// to the club, the notice box) and the floating chat window the main bar's
// chat button opens (CChattingDialog: a lobby tab and a club tab).
#include "client/screens/chat/chatpane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

class PChattingClub : public TScrollPane<CInrCtrl> {
public:
    enum : int { kHistory = 0, kInput = 1, kUp = 2, kDown = 3, kThumb = 4, kNotice = 5 };
    PChattingClub();
    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override { return History(); }
    bool IsHorizontal() override { return false; }

    int OnPacket(int type, CInPacket& packet) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildPaste(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    // The input line takes the focus: from any other child, and when the
    // page itself is shown.
    int OnChildSetFocus(CPaneID* id, std::intptr_t param) override;
    int OnChildShown(CPaneID* id, std::intptr_t param) override;
    // The input line's own move handling, then the thumb's dragging.
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;

    void AddLine(std::u16string const& line);
    void SendInput();
    CTxtCtrl* History();
    CChatEditCtrl* Input();

    bool clubNotify = false;
};

class CChattingDialog
    : public TMainInitPane<TMovingPane<TSwallowPane<TCenterPane<TClosePane<CInrCtrl>>>, 3>> {
    using Base = TMainInitPane<TMovingPane<TSwallowPane<TCenterPane<TClosePane<CInrCtrl>>>, 3>>;

public:
    enum : int { kBackground = 0, kHeader = 1, kTabs = 2, kLobbyPage = 3, kClubPage = 4 };
    CChattingDialog();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // Passed on to the lobby page.
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;
    int OnClose() override;

    CSelCtrl* Tabs() { return GetChild<CSelCtrl>(kTabs); }
    PChattingImplAll* LobbyPage() { return GetChild<PChattingImplAll>(kLobbyPage); }
    PChattingClub* ClubPage() { return GetChild<PChattingClub>(kClubPage); }
    void ShowPage(int tab);
};

// The main bar's chat button: the window is made on first use, then shown
// or hidden; true while it is shown.
void ToggleChatDialog();
bool IsChatDialogShown();
// Tests: forget the window.
void ResetChatDialog();
