// The lobby's frame as the rest of the client reaches it.
#include "client/screens/lobby/lobbyservices.h"

#include "client/core/app/log.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/lobby/guide.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/lobby/memobox.h"
#include "client/ui/common/eventmessages.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"

namespace {

template <class T>
bool IsA(CPane const* p)
{
    return dynamic_cast<T const*>(p) != nullptr;
}

CPane* NewLeaguePlay()
{
    ZRef<CLeaguePlayPane> pane = new CLeaguePlayPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CLeaguePlayPane] shown");
    return pane.get();
}

class CLobbyEventUi : public IEventMessageUi {
public:
    bool CloseGuideWindow() override
    {
        PGuideMain* guide = FindGuideMain();
        if (!guide)
            return false;
        guide->Close();
        return true;
    }
    void OpenGuideWindow(const std::vector<SGuideListEntry>& list) override { OpenGuideEventList(list); }
};

} // namespace

bool CLobbyScreenServices::HasMainBar() { return CMainBar::Published() != nullptr; }

bool CLobbyScreenServices::IsMainBarVisible()
{
    CMainBar* bar = CMainBar::Published();
    return bar && bar->IsVisible();
}

void CLobbyScreenServices::ShowMainBar(bool show)
{
    if (CMainBar* bar = show ? CMainBar::GetInstance() : CMainBar::Published())
        bar->Show(show ? 1 : 0, 1);
}

void CLobbyScreenServices::SetMainBarAction(int mode, int style)
{
    if (CMainBar* bar = CMainBar::Published())
        bar->SetActionButton(mode, style);
}

void CLobbyScreenServices::SlideOutMainBar()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->HideSlideMessage();
}

void CLobbyScreenServices::RefillMainBarItems()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->RefillItemList();
}

CPane* CLobbyScreenServices::NewGuideTalk() { return new PGuideTalkRight(); }

bool CLobbyScreenServices::AnnounceOnMainPane(std::u16string const& text, int passes, int pauseMs)
{
    CMainPane* main = GetMainPane();
    if (!main)
        return false;
    main->AddAnnouncement(text, passes, pauseMs);
    return true;
}

CLeaguePlayPane::CLeaguePlayPane() : CPartedPane(kLeaguePlayLayout, SCREEN_SHOWS_MAIN_BAR | SCREEN_MESSENGER_VISIBLE, 1, 1)
{
}

void RegisterLobbyMain()
{
    SetPaneClassTest(EPaneClass::MainBar, &IsA<CMainBar>);
    SetPaneClassTest(EPaneClass::GuideMain, &IsA<PGuideMain>);
    SetPaneClassTest(EPaneClass::GuideTalk, &IsA<PGuideTalkRight>);
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsA<CLeaguePlayPane>, &NewLeaguePlay);
    static CLobbyEventUi ui;
    SetEventMessageUi(&ui);
}

int OnMemoState(CInPacket& in)
{
    if (in.GetRemaining() < 1)
        return 0;
    const std::uint32_t at = in.GetReadPos();
    const std::uint8_t sub = in.ReadU8();
    if (sub == 5 && in.GetRemaining() >= 4) {
        CMemoList::Get().SetNewMemoFlag(static_cast<int>(in.ReadU32()));
    } else if (sub == 10) {
        CMemoList::Get().AddPushedMemo(in);
    } else {
        in.SetReadPos(at);
        return 0;
    }
    if (CMainBar* bar = CMainBar::Published())
        bar->UpdateAll();
    in.SetReadPos(at);
    return 0;
}

void RegisterMemoHandler(CClientSocket& socket) { socket.SetHandler(15, &OnMemoState); }
