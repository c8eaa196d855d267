// OB2Client: hands the command line over, registers what exists of the
// client's higher subsystems with the application core and the connection,
// and runs the client's entry.
#include "client/screens/lobby/memobox.h"
#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/bridge/sideservices.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/dxinput.h"
#include "client/core/app/options.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/movieman.h"
#include "client/core/app/notice.h"
#include "client/core/app/startupmarks.h"
#include "client/ui/graphics/moviescreen.h"
#include "client/data/managers/session.h"
#include "client/core/app/versionini.h"
#include "client/data/managers/careerstartup.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/quickequip.h"
#include "client/screens/shop/cashmgr.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/pcroombonus.h"
#include "client/data/managers/shop.h"
#include "client/data/region/regioninfo.h"
#include "client/data/static/levelrange.h"
#include "client/data/strings/stringtransfer.h"
#include "client/data/rules/abilitysystem.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/channelmigration.h"
#include "client/net/clientsocket.h"
#include "client/net/connecttext.h"
#include "client/net/nethost.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/newteambar.h"
#include "client/screens/lobby/mainpane.h"
#include "client/core/app/mainqueue.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/exitdialog.h"
#include "client/screens/login/optionpane.h"
#include "client/screens/login/channelhost.h"
#include "client/screens/login/teamselectpane.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/cursor.h"
#include "client/program/bridgehost.h"
#include "client/program/messagehandlers.h"
#include "client/program/screenservices.h"
#include "client/ui/common/errortexts.h"
#include "client/ui/common/infobox.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/popupmenu.h"
#include "client/handlers/safetylockmessage.h"
#include "client/screens/login/safetylockrecovery_popup.h"
#include "client/handlers/usermessages.h"
#include "client/handlers/eventmessages.h"
#include "client/handlers/questhandlers.h"
#include "client/handlers/teamhandlers.h"
#include "client/handlers/cardmessages.h"
#include "client/handlers/clubmessages.h"
#include "client/handlers/deckmessages.h"
#include "client/screens/lobby/specialevent.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/handlers/noticemessages.h"
#include "client/handlers/purchasemessages.h"
#include "client/handlers/rewardmessages.h"
#include "client/handlers/roommessages.h"
#include "client/handlers/worldcupmessages.h"
#include "client/data/managers/gmdata.h"
#include "client/data/managers/newsitems.h"
#include "client/handlers/timebasedreward.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/graphics/glyphfont.h"
#include "client/ui/text/autofont.h"
#include "client/core/framework/zutil.h"
#include "client/core/framework/zxml.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/notice/webctrl.h"
#include "client/ui/notice/webview.h"
#include "client/ui/common/samplescreen.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/panes/cursorhost.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/timerman.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"
#include "platform/library/library.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// What the options reach of the bridge, the room and the panes.
class CAppOptionsHost : public IOptionsHost {
public:
    explicit CAppOptionsHost(std::unique_ptr<CGWCSystem> const& bridge) : m_bridge(bridge) {}
    bool SelectPadProfile(std::string const& name) override
    {
        GWC::IDakInputAssigner* a = Assigner();
        return a && a->SelectDevice(name.c_str());
    }
    // The binding record's first byte, the pad button; our engine's
    // record carries it in its value.
    std::uint8_t EngineButton(int logical) override
    {
        GWC::IDakInputAssigner* a = Assigner();
        if (!a)
            return 0;
        GWC::DakMappingOut out {};
        a->GetMapping(&out, a->FindLogical(logical));
        return out.notFound ? 0 : static_cast<std::uint8_t>(out.value);
    }
    bool SetMyUserControls(int controller, int keyConfig, int mouse) override
    {
        USERINFO* me = CGameContext::GetInstance()->FindMyUser();
        if (!me)
            return false;
        me->controllerId = static_cast<std::uint8_t>(controller);
        if (keyConfig >= 0) {
            me->controllerConfig = static_cast<std::uint32_t>(keyConfig);
            me->useMouse = mouse;
        }
        return true;
    }
    bool DisplayModes(std::vector<std::pair<int, int>>& modes, int& current) override
    {
        std::vector<GWC::DakDisplayMode> list;
        if (!m_bridge || !m_bridge->GetDisplayModes(list, &current))
            return false;
        modes.clear();
        for (GWC::DakDisplayMode const& m : list)
            modes.emplace_back(m.width, m.height);
        return true;
    }
    void SelectDisplayMode(int index) override
    {
        if (m_bridge)
            m_bridge->SelectDisplayMode(index);
    }
    void PostAppEvent(int type, std::uint32_t value) override
    {
        if (CPaneMan* panes = CPaneMan::Published())
            panes->PostAppEvent(type, value);
    }
    // The port the engine's match session listens on ("PORT"): the room's
    // local network information (77) tells the server, which tells the
    // peers (71).
    int EnginePeerPort() override
    {
        GWC::IDakFactory* f = m_bridge ? m_bridge->Factory() : nullptr;
        GWC::IDakMatchFactory* match = f ? f->GetMatchFactory() : nullptr;
        return match ? match->GetPeerPort() : -1;
    }

private:
    GWC::IDakInputAssigner* Assigner() const { return m_bridge ? m_bridge->InputAssigner() : nullptr; }
    std::unique_ptr<CGWCSystem> const& m_bridge;
};

// Until the screens exist: a run asked to (OB2_PLAY_OFFLINE_MATCH) plays one
// offline match after the first frame and reports it to the server, and a
// run asked to (OB2_QUIT_AFTER_FIRST_FRAME, set by run.sh when headless)
// quits after its first frame.
void PlayOfflineMatch(CGWCSystem& bridge)
{
    Tarn::CParMatch& m = bridge.NewMatch();
    m.teams[0].dbId = 1;
    m.teams[1].dbId = 2;
    // Two squads of eleven starters: the engine plays the match with them.
    for (int side = 0; side < 2; ++side) {
        Tarn::STeam& t = m.teams[side];
        t.numPlayers = 11;
        for (int i = 0; i < 11; ++i) {
            Tarn::SPlayer& p = t.players[i];
            p.dbId = 100 * (side + 1) + i + 1;
            p.mDbPosition = i;
            p.mDbPreferredPosition = i;
            p.isStarter = 1;
            p.height = 180;
            for (auto& a : p.attributes) a = 60;
        }
    }
    m.simEngineRandomSeed = 20240601u;
    m.mGameSetup.userCount = 1;
    m.mGameSetup.localUserIndex = 0;
    Tarn::SetText(m.users[0].name, "ob2tester");
    if (!bridge.InitializeMatch()) {
        LogError("[PlayOfflineMatch] the engine refused the match");
        bridge.ResetState();
        return;
    }
    int resultKind = 0, status = 0;
    const int result = bridge.RunSimulation(&resultKind, &status);
    LogInfo("[PlayOfflineMatch] result-%d status-%d", result, status);
    bridge.SendAfterGameReport(true, resultKind, 0);
}

// What the connection reaches of the rest of the client.
class CAppNetHost : public INetHost {
public:
    explicit CAppNetHost(std::unique_ptr<CGWCSystem> const& bridge) : m_bridge(bridge) {}

    bool IsMatchRunning() override { return m_bridge && m_bridge->Running(); }
    // Shown inside the match by the engine once it exists; until then by
    // the application's own message box.
    void ShowTextInMatch(const std::u16string& text, std::uint32_t) override
    {
        CClientApp* app = GetClientApp();
        MessageBoxW(app ? app->MainWindow() : nullptr, text.c_str(), ProductTitle().c_str(), MB_OK);
    }
    std::u16string Localize(const std::u16string& text) override { return Localized(text); }
    bool HasPaneManager() override { return GetClientServices().HasPaneManager(); }
    int DispatchPacket(std::uint16_t id, CInPacket& packet) override
    {
        CPaneMan* panes = CPaneMan::Published();
        return panes ? panes->DispatchPacket(id, packet, nullptr) : 0;
    }
    // The game context does not exist yet: no room, nobody to remove.
    int GetGameContextMode() override { return 0; }
    void RemoveGameContextUser(std::uint32_t) override {}
    // The client's random generator (seeded with the globals).
    int RandomInRange(int range, int base) override
    {
        return range > 0 ? ::RandomInRange(static_cast<std::uint32_t>(range), base) : base;
    }
    void Log(int level, const std::string& line) override
    {
        if (level >= 2)
            LogError("%s", line.c_str());
        else
            LogInfo("%s", line.c_str());
    }

private:
    std::unique_ptr<CGWCSystem> const& m_bridge;
};

// The sample screen's runs (OB2_SAMPLE_SCREEN) connect at start-up to the
// server named by "version.ini" ([SERVER] IP1, host:port, port 7215 when
// absent), or, without a usable host, to the login-server list: that screen
// logs nobody in. Otherwise the account screen's log-in connects.
bool ConnectToConfiguredServer(CClientSocket& socket)
{
    const std::u16string host = GetServerAddressFromIni();
    const std::uint16_t port = GetServerPortFromIni();
    std::uint32_t address = 0;
    int error = 0;
    if (!host.empty() && ws::ResolveHostAddress(platform::Utf16ToUtf8(host).c_str(), &address, &error)) {
        ws::SOCKADDR_IN to {};
        to.sin_family = ws::AF_INET;
        to.sin_port = ws::HostToNet16(port);
        to.sin_addr = address;
        return socket.ConnectSvr(&to);
    }
    if (!host.empty())
        LogError("[ConnectToConfiguredServer] cannot resolve [%s] (error %d)", platform::Utf16ToUtf8(host).c_str(),
                 error);
    return socket.ConnectSvr(nullptr);
}

// The announcement bar of the stand-in root, below the screens' 708 rows.
constexpr char16_t kRootAnnouncementBar[] = u"<txt x=212 y=716 width=600 height=20 visible=1 font_size=12 "
                                            u"font_color=white/>";

class CProgramServices : public CClientServices {
public:
    IClientConnection* CreateConnection() override
    {
        CClientSocket* socket = CClientSocket::GetInstance();
        socket->SetHost(&m_netHost);
        RegisterMessageHandlers(*socket);
        if (!std::getenv("OB2_SAMPLE_SCREEN"))
            return socket;
        if (!ConnectToConfiguredServer(*socket)) {
            // As the login screen does when it cannot connect: the notice,
            // then the client ends.
            MessageBoxW(nullptr, Localized(kCannotConnectText).c_str(), ProductTitle().c_str(), MB_OK);
            EndProcessNormally(0);
        }
        LogInfo("Server connected");
        return socket;
    }
    void DeleteConnection() override { delete CClientSocket::Peek(); }
    void PlayIntroMovies() override
    {
        CClientApp* app = GetClientApp();
        CGraphMovieScreen screen(app ? app->MainWindow() : nullptr);
        CMovieMan* movies = CMovieMan::GetInstance();
        movies->SetScreen(&screen);
        movies->PlayIntroMovies();
        movies->SetScreen(nullptr);
    }
    void LoadNotice(int nation) override
    {
        auto store = [](std::u16string const& text) { CMyInfo::GetInstance()->SetNotice(text); };
        // The portal's notice address (the local test server's notice page
        // in the main job); only http and https are fetched.
        if (char const* address = std::getenv("OB2_NOTICE_ADDRESS"); address && *address)
            NoticeSettings().address = address;
        if (nation == 0)
            ::DownloadNotice(store);
        else
            ::LoadNotice(nation, store);
    }
    // The string table is read by the core's default; the region
    // information here.
    void LoadRegionInfo() override { CRegionInfo::GetInstance()->LoadFile(CRegionInfo::kFileName); }
    void CreatePermanentData() override
    {
        CreatePermanentDataStore();
        StartCareerData();
    }
    // The friend list lives from the start-up to the shutdown.
    void CreateFriendMap() override { CFriendList::GetInstance(); }
    void DeleteFriendMap() override { delete CFriendList::Published(); }
    void DestroyPermanentData() override
    {
        StopCareerData();
        DestroyPermanentDataStore();
    }
    int GetFeature(int feature) override { return IsFeatureOn(feature) ? 1 : 0; }
    // The managers the start-up makes ahead of their first use, so that
    // the first screen that reaches them finds them ready.
    void CreateMemoList() override { CMemoList::Get(); }
    void DestroyMemoList() override { CMemoList::Get().Clear(); }
    void CreateCashManager() override { COBCashMgr::GetInstance(); }
    void DeleteCashManager() override { delete COBCashMgr::Published(); }
    void CreateQuickEquipManager() override { CQuickEquip::GetInstance(); }
    void CreateClubManager() override { CClubManager_Client::GetInstance(); }
    void DeleteMainBar() override
    {
        CMainBar::Destroy();
        PMainbarNewteam::Destroy();
    }
    void RebuildMainScreen() override
    {
        CPaneMan* pm = CPaneMan::Published();
        if (!pm)
            return;
        ZRef<CPane> old = pm->GetRoot();
        if (!pm->CreateRoot(new CMainPane())) {
            LogError("[RebuildMainScreen] no new root pane: the old one stays");
            return;
        }
        // The old tree is closed (its timers killed) after the click that
        // logged out has left it.
        if (old)
            GetMainThreadCallQueue().Post([old]() { old->Close(); });
        auto* main = dynamic_cast<CMainPane*>(pm->GetRoot());
        if (main && main->Init())
            LogInfo("[RebuildMainScreen] a new lobby main pane");
        else
            LogError("[RebuildMainScreen] the lobby main pane did not load");
        m_account = nullptr;
    }
    bool InitMatchBridge(HINSTANCE) override
    {
        m_bridge = std::make_unique<CGWCSystem>(m_bridgeHost);
        // During a match the client's frames stand still: the input
        // script's keys and typed text reach the match from its ticks.
        m_bridge->SetMatchTickHook([this] {
            if (m_inputScript)
                m_inputScript->Step(timeGetTime(), true);
        });
        if (!m_bridge->Init(0))
            return false;
        LogInfo("GWC system initialized");
        return true;
    }
    HWND GetMainWindow() override { return m_bridge ? m_bridge->Window() : nullptr; }
    void DeleteMatchBridge() override { m_bridge.reset(); }
    // Controllers for the key bindings, and the two option records.
    void CreateDxInput() override { new COBDxInput(); }
    void DeleteDxInput() override { delete COBDxInput::Instance(); }
    void ShowControllerName(std::string const& name) override
    {
        if (GWC::IDakInputAssigner* a = m_bridge ? m_bridge->InputAssigner() : nullptr)
            a->SelectDevice(name.c_str());
    }
    void CreateOptions() override
    {
        SetOptionsHost(&m_optionsHost);
        CSttOptions::GetInstance();
        CDynOptions::GetInstance();
    }
    // Live options first, so that the file ends with the saved values.
    void DeleteOptions() override
    {
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        SetOptionsHost(nullptr);
    }
    void RunGameControllerInput() override
    {
        COBDxInput* input = COBDxInput::Instance();
        CPaneMan* panes = CPaneMan::Published();
        if (!input || !panes)
            return;
        input->PumpInput([panes](int button) { panes->DispatchPadButton(button); });
    }
    // The graphics layer draws on the engine's device, inside the engine's
    // frame.
    void InitGraph() override
    {
        if (!m_bridge)
            return;
        COBGraph* graph = COBGraph::GetInstance();
        const HRESULT hr = graph->Init(m_bridge->Window(), nullptr, 1024, m_bridge->Direct3D(), m_bridge->Device());
        if (hr < 0) {
            LogError("[InitGraph] the graphics layer refused the engine's device (0x%08x)", unsigned(hr));
            return;
        }
        graph->SetFrameHost(m_bridge.get());
        graph->SetPlayerViewHost(m_bridge.get());
        LogInfo("[InitGraph] on the engine's device, tiles up to %ux%u", graph->TileWidthCap(), graph->TileHeightCap());
    }
    // The image cache frees an image when its last pane lets go; what is
    // left unreferenced at the end are the glyph fonts, which hold canvases
    // of the graph and so go before it.
    void PurgeResourceCache() override
    {
        if (CFontWrapMan* fonts = CFontWrapMan::Published())
            fonts->Sweep(1);
    }
    void DeleteGraph() override
    {
        if (COBGraph* graph = COBGraph::Instance()) {
            LogInfo("[DeleteGraph] %u frames drawn, %u found unchanged", graph->DrawnFrames(), graph->UnchangedFrames());
            graph->SetFrameHost(nullptr);
            graph->SetPlayerViewHost(nullptr);
            graph->Uninit();
            delete graph;
        }
    }
    void RenderFrame() override
    {
        if (COBGraph* graph = COBGraph::Instance(); graph && graph->IsInitialised()) {
            graph->Tick();
            graph->Render();
        }
        if (m_inputScript)
            m_inputScript->Step(timeGetTime());
        if (m_frames++ != 0)
            return;
        MarkStartupPhase("present");
        LogInfo("[RenderFrame] first frame");
        if (m_bridge && std::getenv("OB2_PLAY_OFFLINE_MATCH"))
            PlayOfflineMatch(*m_bridge);
        if (std::getenv("OB2_QUIT_AFTER_FIRST_FRAME"))
            RequestAppQuit();
    }
    std::u16string DescribeFatal(std::uint32_t code) override { return CClientSocket::DescribeFatal(code, m_netHost); }
    void ReportZException(std::uint32_t code) override { ShowErrorBox(code); }
    // A headless run whose input script did not run to its end has not done
    // what it was started for: it says where the script stopped and ends
    // with a code of its own.
    // The window drops input while the bridge draws outside the engine
    // (the charge window's mode 1, the web popups' 2).
    int EngineWindowMode() override { return m_bridge && m_bridge->ClientDrawing() ? m_bridge->ClientDrawingMode() : 0; }
    int ProcessExitCode(int code) override
    {
        if (code != 0)
            return code;
        std::string const unfinished = InputScriptUnfinished();
        if (unfinished.empty())
            return code;
        std::fprintf(stderr, "OB2Client: %s; the client ended before the script's end\n", unfinished.c_str());
        std::fflush(stderr);
        return kInputScriptUnfinishedExitCode;
    }

    // The pane tree and the pane timers, ticked by the main loop after
    // rendering against the graphics layer's animation clock.
    void CreatePaneManager() override
    {
        // The font files of the font configuration, registered once; they
        // stay until exit.
        static int fonts = LoadFontFiles();
        LogInfo("[CreatePaneManager] %d font files registered", fonts);
        // The lobby's main pane is the root from the start.
        // The main pane's children already ask the modes above the lobby.
        InstallModeHooks();
        if (!CPaneMan::GetInstance()->CreateRoot(new CMainPane())) {
            LogError("[CreatePaneManager] no root pane: the graphics layer has no device");
            return;
        }
        CPane* root = CPaneMan::GetInstance()->GetRoot();
        // Panes open with the screen switcher's opening; popups centre on
        // the screen and put the modal dimmer behind them.
        SetPaneOpener(&OpenScreenPane);
        // The screenshot key tells where the picture went (or that it failed)
        // in a message box.
        CPaneMan::GetInstance()->SetMessageBoxHook([](std::u16string const& text) { ShowMessageBox(text, 1); });
        RegisterWebCtrl();
        // Web pages open in the desktop's browser: no browser engine runs
        // inside the game window.
        SetWebViewFactory([] { return std::make_unique<CDesktopWebView>(); });
        // The regional portal's share page (its host without a trailing
        // '/', and what the page is given to show) is a setting of
        // version.ini's [PORTAL]; none unless set.
        {
            SPortalShareSettings& portal = WebPageSettings().portal;
            portal.host = ReadVersionIni(u"PORTAL", u"Host");
            while (!portal.host.empty() && portal.host.back() == u'/')
                portal.host.pop_back();
            portal.title = ReadVersionIni(u"PORTAL", u"Title");
            portal.description = ReadVersionIni(u"PORTAL", u"Description");
            portal.thumbnail = ReadVersionIni(u"PORTAL", u"Thumbnail");
            portal.link = ReadVersionIni(u"PORTAL", u"Link");
        }
        PopupServices().centerOnScreen = [](CPane* pane) { CenterPaneOnScreen(pane); };
        PopupServices().showModalDimmer = [](CPane* pane, int ms) { ShowModalDimmer(pane, ms); };
        if (auto* main = dynamic_cast<CMainPane*>(root); main && main->Init()) {
            LogInfo("[CreatePaneManager] lobby main pane loaded");
        } else {
            ZRef<CAnnouncementBar> bar = new CAnnouncementBar();
            CMarkup element(kRootAnnouncementBar);
            if (element.FindElem() && bar->LoadFromXml(element, root)) {
                bar->InitialUpdateAll();
                m_screenServices.SetAnnouncementBar(bar.get());
            }
        }
        SetScreenServices(&m_screenServices);
        InstallUserPopupMenu();
        RegisterLocationCode('A', &IsPaneOfClass<CAccountPane>);
        RegisterScreenKind("CAccountPane", &IsPaneOfClass<CAccountPane>, 0);
        RegisterTeamSelectPane();
        RegisterLobbyScreens();
        RegisterResultScreens();
        m_inputScript = LoadInputScriptFromEnvironment();
        // Until the login screen exists, a run asked to (OB2_SAMPLE_SCREEN,
        // set by run.sh) shows the sample screen.
        if (std::getenv("OB2_SAMPLE_SCREEN")) {
            CSampleScreen::SetMenuOpener([](CPane* anchor, int x, int y, std::vector<std::u16string> const& items) {
                return CPopupMenu::Popup(anchor, x, y, 0, u"", items, -1);
            });
            ZRef<CSampleScreen> sample = new CSampleScreen();
            if (!sample->Create(1)) {
                LogError("[CreatePaneManager] the sample screen did not load");
            } else {
                m_sample = sample.get();
                LogInfo("[CreatePaneManager] sample screen shown");
            }
        }
    }
    // The first screen: the account screen, unless the sample screen was
    // asked for.
    void OpenAccountPane() override
    {
        if (m_sample || !CPaneMan::Published() || !CPaneMan::Published()->GetRoot())
            return;
        ZRef<CAccountPane> account = new CAccountPane();
        if (!account->Create(1)) {
            LogError("[OpenAccountPane] the account screen did not load");
            return;
        }
        m_account = account.get();
        LogInfo("[OpenAccountPane] account screen shown");
    }
    void StartAccountPaneFadeIn() override
    {
        if (m_account)
            m_account->BeginIntro();
    }
    void DeletePaneManager() override
    {
        m_inputScript.reset();
        CMainBar::Destroy();
        PMainbarNewteam::Destroy();
        m_account = nullptr;
        m_sample = nullptr;
        SetScreenServices(nullptr);
        m_screenServices.SetAnnouncementBar(nullptr);
        PopupServices() = {};
        SetPaneOpener(nullptr);
        delete CPaneMan::Published();
    }
    void ClearMigrationToken() override { CChannelMigration::GetInstance()->ClearMigrationToken(); }
    // A fatal text is shown in the client's own box once a main screen
    // exists.
    bool ShowOnMainScreen(std::u16string const& text) override
    {
        CPaneMan* panes = CPaneMan::Published();
        CPane* screen = panes ? GetMainScreen(panes->GetRoot()) : nullptr;
        if (!screen)
            return false;
        // The screen may have been waiting for the reply that never came.
        screen->Enable(1);
        ShowMessageBox(text, 1);
        return true;
    }
    bool HasPaneManager() override { return CPaneMan::Published() != nullptr; }
    void CreateTimerManager() override { CTimerMan::GetInstance(); }
    void DeleteTimerManager() override { delete CTimerMan::Published(); }
    void TickTimers() override
    {
        if (CTimerMan* timers = CTimerMan::Published())
            timers->Tick();
    }
    // The client draws its own cursor above the panes.
    void CreateCursor() override
    {
        if (COBGraph* graph = COBGraph::Instance(); graph && graph->IsInitialised() && !CCursor::Instance()) {
            // Tooltips show their text as the box's title over the
            // description; hovered inner controls show the hover box.
            m_cursorHost.SetBoxBuilder([](std::u16string const& text, std::u16string const& description,
                                          IOBPaneLayer* cursorLayer) {
                ZRef<IOBPaneLayer> box;
                DrawInfoBox(box, description, text, cursorLayer, kTooltipBoxDepth);
                return box;
            });
            CInrCtrl::SetTooltipBuilder([](std::u16string const& text, CPane* owner) {
                ZRef<IOBPaneLayer> box;
                DrawHoverBox(box, owner, text);
                return box;
            });
            new CCursor(&m_cursorHost);
        }
    }
    void DeleteCursor() override { delete CCursor::Instance(); }
    bool OnWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        CPaneMan* panes = CPaneMan::Published();
        return panes && panes->OnWindowMessage(message, wParam, lParam) != 0;
    }

private:
    CAppBridgeHost m_bridgeHost;
    std::unique_ptr<CGWCSystem> m_bridge;
    CAppNetHost m_netHost {m_bridge};
    CAppOptionsHost m_optionsHost {m_bridge};
    unsigned m_frames = 0;
    CPaneCursorHost m_cursorHost;
    ZRef<CPane> m_sample;
    ZRef<CAccountPane> m_account;
    std::unique_ptr<CInputScript> m_inputScript;
    CProgramScreenServices m_screenServices;
};

} // namespace

int main(int argc, char** argv)
{
    MarkStartupPhase("main");
    SetProcessArguments(argc, argv);
    // The launcher's arguments may come in a file of the user's own instead
    // of the command line, where every user of the machine could read them.
    if (char const* loginFile = std::getenv("OB2_LOGIN_FILE"); loginFile && *loginFile) {
        std::vector<std::u16string> args, fromFile;
        std::string error;
        if (!TakeArgumentsFromFile(loginFile, fromFile, error)) {
            std::fprintf(stderr, "OB2Client: the login file is not used: %s\n", error.c_str());
        } else {
            args.push_back(platform::Utf8ToUtf16(argc > 0 ? argv[0] : "OB2Client"));
            args.insert(args.end(), fromFile.begin(), fromFile.end());
            SetProcessArguments(args);
        }
    }
    static CProgramServices services;
    SetClientServices(&services);
    return WinMain(nullptr, nullptr, GetCommandLineW().c_str(), 1);
}
