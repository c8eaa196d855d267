// The account screen and the portal log-in.
#include "client/screens/login/accountpane.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/core/app/versionini.h"
#include "client/core/framework/zcrcfile.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/region/regioninfo.h"
#include "client/data/static/features.h"
#include "client/net/clientsocket.h"
#include "client/screens/login/regionselect.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/vector.h"
#include "platform/base/utf.h"
#include "platform/net/eventselect.h"
#include "platform/paths/paths.h"

#include <chrono>

// ---------------------------------------------------------------- the host

int ILoginHost::Nation() { return GetNationCode(); }
bool ILoginHost::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }
std::u16string ILoginHost::LaunchArgument(int index) { return GetCommandLineArg(index); }
std::u16string ILoginHost::DebugMarker() { return ReadVersionIni(u"SERVER", u"DebugMarker"); }
std::u16string ILoginHost::ServerHost() { return GetServerAddressFromIni(); }
std::uint16_t ILoginHost::ServerPort() { return GetServerPortFromIni(); }

bool ILoginHost::Connect(std::uint32_t address, std::uint16_t port)
{
    CClientSocket* socket = CClientSocket::GetInstance();
    if (!address)
        return socket->ConnectSvr(nullptr);
    ws::SOCKADDR_IN to {};
    to.sin_family = ws::AF_INET;
    to.sin_port = ws::HostToNet16(port);
    to.sin_addr = address;
    return socket->ConnectSvr(&to);
}

void ILoginHost::CloseSocket()
{
    if (CClientSocket* socket = CClientSocket::Peek())
        socket->Close();
}

void ILoginHost::SetUserNumber(std::uint32_t number)
{
    if (CClientSocket* socket = CClientSocket::Peek())
        socket->SetUserSerial(number);
    GetLoginSession().userNumber = number;
}

std::int64_t ILoginHost::Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The program file that runs: what the server knows the client's build by.
std::uint32_t ILoginHost::ProgramCrc() { return HashFileCrc32(GetModuleFileNameW().c_str()); }

std::u16string ILoginHost::LocalAddress()
{
    const std::int32_t a = GetLocalIPv4();
    char dotted[16] = {};
    ws::inet_ntoa_r(static_cast<std::uint32_t>(a), dotted);
    return platform::Utf8ToUtf16(dotted);
}

std::uint32_t ILoginHost::CatalogueCrc() { return CShop::GetInstance()->GetCatalogueCrc(); }
std::u16string ILoginHost::StatsLogPath() { return GetSystemDirectoryW() + u"/ob2statslog.ini"; }
void ILoginHost::RequestQuit() { RequestAppQuit(); }

ILoginReplyReaders& ILoginHost::ReplyReaders()
{
    // The readers this client has; the region CRC of the held region
    // information once it exists.
    struct SReaders : ILoginReplyReaders {
        bool IsFeatureOn(int feature) override { return GetLoginHost().IsFeatureOn(feature); }
        int Nation() override { return GetLoginHost().Nation(); }
        std::uint32_t RegionInfoCrc() override { return CRegionInfo::GetInstance()->GetCrc(); }
    };
    static SReaders readers;
    return readers;
}

void ILoginHost::ShowMessage(std::u16string const& text)
{
    ShowMessageBox(Localized(text), 1);
}

CPane* ILoginHost::SwitchToTeamSelect() { return SwitchToTeamSelectPane(); }

void ILoginHost::ReadRegionInfo(CInPacket& packet) { CRegionInfo::GetInstance()->ReadFromPacket(packet); }

void ILoginHost::ShowRegionSelect() { ::ShowRegionSelect(); }

namespace {

ILoginHost g_programHost;
ILoginHost* g_host = &g_programHost;

} // namespace

ILoginHost& GetLoginHost() { return *g_host; }
void SetLoginHost(ILoginHost* host) { g_host = host ? host : &g_programHost; }

SLoginSession& GetLoginSession()
{
    static SLoginSession session;
    return session;
}

CPane* SwitchToTeamSelectPane()
{
    return SwitchToMainScreen(EMainScreen::TeamSelect, SlideOutAccountPane);
}

// ---------------------------------------------------------- the log-in base

CLoginablePane::CLoginablePane(std::u16string path) : CPartedPane(std::move(path)) {}

CLoginablePane::~CLoginablePane()
{
    if (m_connecting)
        m_connecting->Close();
    ClearRegionalTexts();
}

void CLoginablePane::CloseConnectingPopup()
{
    if (m_connecting) {
        ZRef<COBMessageBox> box = m_connecting;
        m_connecting = nullptr;
        box->Close();
    }
    m_connectingShown = false;
}

void CLoginablePane::FailConnect()
{
    ILoginHost& host = GetLoginHost();
    CloseConnectingPopup();
    host.ShowMessage(kCannotConnectText);
    host.CloseSocket();
    host.RequestQuit();
}

bool CLoginablePane::ConnectLoginServer(std::u16string const& authField)
{
    ILoginHost& host = GetLoginHost();
    // The debug road when its marker is set and matches the authentication
    // field (two further tokens give host and port), else version.ini.
    std::u16string hostName = host.ServerHost();
    std::uint16_t port = host.ServerPort();
    const std::u16string marker = host.DebugMarker();
    if (!marker.empty() && authField == marker) {
        const std::vector<std::u16string> tokens = SplitAtBars(host.LaunchArgument(1));
        // The marker's token, then host and port.
        std::size_t markerAt = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i] == marker)
                markerAt = i;
        hostName = markerAt + 1 < tokens.size() ? tokens[markerAt + 1] : std::u16string();
        const std::u16string portText = markerAt + 2 < tokens.size() ? tokens[markerAt + 2] : std::u16string();
        const std::uint32_t p = LoginFieldNumber(portText);
        port = portText.empty() || p == 0 || p > 0xFFFF ? kDefaultServerPort : static_cast<std::uint16_t>(p);
        LogInfo("[ConnectLoginServer] the debug road to %s:%u", platform::Utf16ToUtf8(hostName).c_str(), unsigned(port));
    }
    std::uint32_t address = 0;
    if (!hostName.empty()) {
        int error = 0;
        if (!ws::ResolveHostAddress(platform::Utf16ToUtf8(hostName).c_str(), &address, &error)) {
            LogError("[ConnectLoginServer] cannot resolve the server's host (error %d)", error);
            FailConnect();
            return false;
        }
    }
    if (!host.Connect(address, port)) {
        FailConnect();
        return false;
    }
    return true;
}

void CLoginablePane::StartPortalLogin()
{
    if (m_connectingShown)
        return;
    ILoginHost& host = GetLoginHost();
    const int nation = host.Nation();
    // 1. The popup without buttons while the log-in runs.
    m_connectingShown = true;
    if (!host.IsFeatureOn(42))
        m_connecting = ShowMessageBoxWaiting(Localized(kConnectingText));
    // 2.-3. The arguments are never logged: field 18 authenticates.
    const std::u16string argument2 = host.LaunchArgument(2);
    GetLoginSession().argument2 = argument2;
    m_fields = SplitLoginArgument(host.LaunchArgument(1), nation, host.IsFeatureOn(15));
    // 4.-5.
    if (!ConnectLoginServer(m_fields[18]))
        return;
    // 6. Fields 2, 7 and 9 may be tokens: lengths only.
    LogInfo("[StartPortalLogin] %s/(%zu)/%s/(%zu)/(%zu)", platform::Utf16ToUtf8(m_fields[1]).c_str(),
            m_fields[2].size(), platform::Utf16ToUtf8(m_fields[3]).c_str(), m_fields[7].size(), m_fields[9].size());
    SubstituteLoginTime(m_fields, host.Now());
    if (m_fields.loginTime)
        m_loginTime = m_fields.loginTime;
    host.SetUserNumber(LoginFieldNumber(m_fields[1]));
    SLoginSession& session = GetLoginSession();
    session.loginNumber = LoginFieldNumber(m_fields[3]);
    session.sessionNumber = LoginFieldNumber(m_fields[9]);
    if (nation == 0) {
        session.loginText = m_fields[3];
        session.date = m_fields[5];
        session.koreanTexts[0] = m_fields[15];
        session.koreanTexts[1] = m_fields[16];
        session.koreanTexts[2] = m_fields[17];
    }
    // 7.
    SLoginMessageInputs in;
    in.nation = nation;
    in.feature15 = host.IsFeatureOn(15);
    in.sessionLoginText = session.loginText;
    in.argument2 = argument2;
    in.catalogueCrc = host.CatalogueCrc();
    in.programCrc = host.ProgramCrc();
    in.localAddress = host.LocalAddress();
    const CSendPacket message = BuildLoginMessage(m_fields, in);
    // 8.
    SetTimer(kLoginConnectTimer, kLoginConnectTimerMs, 0);
    SendLoginStep(message, kLoginMessage);
}

void CLoginablePane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kLoginConnectTimer) {
        KillTimer(kLoginConnectTimer);
        if (m_connecting || m_connectingShown) {
            LogError("[CLoginablePane] no answer to the log-in in %d s", kLoginConnectTimerMs / 1000);
            FailConnect();
        }
    }
    CPartedPane::OnTimer(id, value);
}

int CLoginablePane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    switch (type) {
    case kLoginMessage:
        OnLoginReply(packet);
        return 1;
    case kInitCodeReply:
        OnInitCodeReply(packet);
        return 1;
    case kMatrixCardReply:
        OnMatrixCardReply(packet);
        return 1;
    case kRegionalLoginReply:
        OnRegionalLoginReply(packet);
        return 1;
    default:
        return 0;
    }
}

void CLoginablePane::OnLoginReply(CInPacket& packet)
{
    KillTimer(kLoginConnectTimer);
    CloseConnectingPopup();
    const int result = packet.ReadU8();
    LogInfo("[OnLoginReply] result %d", result);
    if (result == 0) {
        ILoginHost& host = GetLoginHost();
        SLoginSession& session = GetLoginSession();
        try {
            ReadLoginReplyBody(packet, host.ReplyReaders(), session);
        } catch (ZException const& e) {
            // A reply that does not hold its sections: the connection's
            // short-read handling ends the client with its text.
            LogError("[OnLoginReply] the reply is short or malformed (0x%08x)", unsigned(e.GetCode()));
            throw;
        }
        m_regionStale = session.regionStale ? 1 : 0;
        // The home city, stored as it came: nothing is sent back.
        if (host.IsFeatureOn(3) || host.IsFeatureOn(4))
            CMyInfo::GetInstance()->SetSelectedValue(static_cast<std::int32_t>(session.cityId), false);
        LogInfo("[OnLoginReply] %zu teams, server time %04u-%02u-%02u %02u:%02u:%02u", session.teams.size(),
                unsigned(session.serverTime.wYear), unsigned(session.serverTime.wMonth),
                unsigned(session.serverTime.wDay), unsigned(session.serverTime.wHour),
                unsigned(session.serverTime.wMinute), unsigned(session.serverTime.wSecond));
        if (CPane* root = CPaneMan::PublishedRoot())
            root->SetTimer(kPlayTimeWarningTimer, kPlayTimeWarningMs, 0);
    }
    OnLoginResult(result);
}

// ------------------------------------------------------- the account screen

CAccountPane::CAccountPane() : CLoginablePane(kAccountLayout) {}

int CAccountPane::OnInitialUpdate()
{
    // 1. A white cover over the screen, faded out by the intro. The colour
    // vectors here are offsets from the screen's: at 0 the cover and the
    // prompt show at the screen's alpha, and the fade and the blink take
    // from it. (An absolute 0 would leave both unseen.)
    if (IOBPaneLayer* own = GetLayer()) {
        m_cover = new COBGraphLayer(0, 0, 1024, 768, 0);
        m_cover->SetColor(0xFFFFFFFFu);
        AttachChildLayer(m_cover.get(), own);
        if (COBGraphVector* a = m_cover->GetAlphaVec())
            a->SetLocalXY(0, 0);
    }
    // 2. The blinking prompt.
    if (CPane* prompt = GetChildByIndex(kPromptText))
        if (IOBPaneLayer* l = prompt->GetLayer())
            if (COBGraphVector* a = l->GetAlphaVec()) {
                static constexpr SVecKeyFrame kBlink[] = {{500, -127, 0}, {500, 0, 0}};
                a->SetLocalXY(0, 0);
                a->SetMover(new CVCSmoothDiscreteMove(kBlink, 2, 0, true, GraphClock()));
            }
    // 3.
    GetDeferredMessageQueue().enabled = true;
    // 4.
    if (GetLoginHost().Nation() != 0)
        if (CPane* image = GetChildByIndex(kKoreaImage))
            image->Show(0, 0);
    return CLoginablePane::OnInitialUpdate();
}

void CAccountPane::BeginIntro()
{
    if (m_cover)
        if (COBGraphVector* a = m_cover->GetAlphaVec())
            a->MoveTo(-255, 0, 2000, false);
    m_ready = 1;
    LogInfo("[CAccountPane] intro started");
}

int CAccountPane::OnInput()
{
    if (m_loginStarted)
        return 1;
    const int nation = GetLoginHost().Nation();
    const bool regional = nation == 1 || (nation >= 4 && nation <= 7);
    // The regional dialog waits for the intro: an input before it is
    // ignored, and the next one after it logs in.
    if (regional && !m_ready)
        return 1;
    m_loginStarted = 1;
    if (regional)
        StartRegionalLogin();
    else
        StartPortalLogin();
    return 1;
}

int CAccountPane::OnLButtonDown(SInputEvent&) { return OnInput(); }
int CAccountPane::OnKeyDown(SInputEvent&) { return OnInput(); }

int CAccountPane::OnPacket(int type, CInPacket& packet)
{
    if (CLoginablePane::OnPacket(type, packet))
        return 1;
    if (type == kRegionInfoReply) {
        OnRegionInfoReply(packet);
        return 1;
    }
    return 0;
}

void CAccountPane::OnLoginResult(int result)
{
    ILoginHost& host = GetLoginHost();
    switch (result) {
    case 0: {
        SendStatsLogFile(host.StatsLogPath(), [this](CSendPacket const& m) { SendPacket(m, 0, 0); });
        if (auto* t = GetChild<CTxtCtrl>(kStatusText))
            t->SetText(Localized(u"접속중입니다..."), 1);
        if (auto* t = GetChild<CTxtCtrl>(kPromptText))
            t->SetText(Localized(u"connecting..."), 1);
        if (host.IsFeatureOn(3) || host.IsFeatureOn(4)) {
            ContinueAfterLogin();
        } else {
            LogInfo("[CAccountPane] log-in done: to team selection");
            host.SwitchToTeamSelect();
        }
        break;
    }
    case 1:
        host.ShowMessage(u"접속폭주로 인해 접속에 실패하였습니다.\n잠시후 다시 접속해주세요.");
        break;
    case 2:
        if (GetLastSentMessage() == kLoginMessage) {
            host.ShowMessage(u"로그인할 수 없습니다.");
            host.RequestQuit();
        }
        break;
    case 4:
        host.ShowMessage(u"사용할 수 없는 아이디입니다.");
        break;
    case 5:
        host.ShowMessage(u"이미 접속되어있습니다.\n 기존접속을 종료하시려면 다시 접속을 시도하세요");
        host.RequestQuit();
        break;
    case 16:
        host.ShowMessage(u"클라이언트의 버전 정보가 잘못 되었습니다.");
        host.RequestQuit();
        break;
    default:
        host.CloseSocket();
        break;
    }
}

void CAccountPane::ContinueAfterLogin()
{
    if (m_regionStale) {
        CSendPacket request(kRegionInfoRequest);
        SendPacket(request, kRegionInfoReply, kLoginReplyTimeoutMs);
        return;
    }
    GetLoginHost().ShowRegionSelect();
    LogInfo("[CAccountPane] log-in done: to team selection");
    GetLoginHost().SwitchToTeamSelect();
}

void CAccountPane::OnRegionInfoReply(CInPacket& packet)
{
    ILoginHost& host = GetLoginHost();
    if (host.IsFeatureOn(3) || host.IsFeatureOn(4)) {
        host.ReadRegionInfo(packet);
        host.ShowRegionSelect();
    }
    LogInfo("[CAccountPane] log-in done: to team selection");
    host.SwitchToTeamSelect();
}

// ------------------------------------------------------------ the slide out

void SlideOutAccountPane(CPane* newScreen, CPane* oldScreen)
{
    if (oldScreen)
        oldScreen->Show(1, 0);
    // Both screens fully shown, their alpha still chained to the root's: a
    // detached alpha of 0 would leave the new screen deaf to input.
    for (CPane* s : {newScreen, oldScreen})
        if (IOBPaneLayer* l = s ? s->GetLayer() : nullptr)
            if (COBGraphVector* a = l->GetAlphaVec())
                a->SetLocalXY(0, 0);
    if (oldScreen)
        for (ZRef<CPane> const& child : oldScreen->Children())
            if (IOBPaneLayer* l = child->GetLayer())
                if (COBGraphVector* a = l->GetAlphaVec())
                    a->MoveTo(-255, a->GetLocalY(), kSlideMs, false);
    SlideChildrenIn(newScreen);
    FinishSlide(newScreen, oldScreen);
}
