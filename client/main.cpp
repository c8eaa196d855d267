// OB2Client: hands the command line over, registers what exists of the
// client's higher subsystems with the application core and the connection,
// and runs the client's entry.
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/versionini.h"
#include "client/net/clientsocket.h"
#include "client/net/nethost.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"
#include "platform/library/library.h"
#include "platform/msgbox/msgbox.h"
#include "platform/process/process.h"

#include <cstdlib>

namespace {

// The match bridge as far as it exists: it loads the engine by file name
// and binds its one export; a library that is missing or has no factory
// fails the start-up, as the engine's own refusal does. No match runs yet.
class CMatchBridgeStandIn {
public:
    bool Init()
    {
        m_engine = LoadLibraryW(u"Orba_z");
        if (!m_engine)
            return false;
        using GetDakFactoryFn = void* (*)(unsigned version);
        auto getFactory = reinterpret_cast<GetDakFactoryFn>(GetProcAddress(m_engine, "GetDakFactory"));
        if (!getFactory || !getFactory(7)) {
            Release();
            return false;
        }
        return true;
    }
    void Release()
    {
        if (m_engine)
            FreeLibrary(m_engine);
        m_engine = nullptr;
    }
    bool IsMatchRunning() const { return m_matchRunning; }

private:
    HMODULE m_engine = nullptr;
    bool m_matchRunning = false;
};

// What the connection reaches of the rest of the client.
class CAppNetHost : public INetHost {
public:
    explicit CAppNetHost(CMatchBridgeStandIn& bridge) : m_bridge(bridge) {}

    bool IsMatchRunning() override { return m_bridge.IsMatchRunning(); }
    // Shown inside the match by the engine once it exists; until then by
    // the application's own message box.
    void ShowTextInMatch(const std::u16string& text, std::uint32_t) override
    {
        CClientApp* app = GetClientApp();
        MessageBoxW(app ? app->MainWindow() : nullptr, text.c_str(), ProductTitle().c_str(), MB_OK);
    }
    std::u16string Localize(const std::u16string& text) override { return Localized(text); }
    bool HasPaneManager() override { return GetClientServices().HasPaneManager(); }
    // The pane manager's DispatchPacket: no panes exist yet, so no pane
    // takes a message.
    int DispatchPacket(std::uint16_t, CInPacket&) override { return 0; }
    // The game context does not exist yet: no room, nobody to remove.
    int GetGameContextMode() override { return 0; }
    void RemoveGameContextUser(std::uint32_t) override {}
    // The client's random generator, seeded by the start-up.
    int RandomInRange(int range, int base) override { return range > 0 ? base + std::rand() % range : base; }
    void Log(int level, const std::string& line) override
    {
        if (level >= 2)
            LogError("%s", line.c_str());
        else
            LogInfo("%s", line.c_str());
    }

private:
    CMatchBridgeStandIn& m_bridge;
};

// Connects to the server named by "version.ini" ([SERVER] IP1, host:port,
// port 7215 when absent), or, without a usable host, to the login-server
// list. Stands in for the login screen's connect until that screen exists.
bool ConnectToConfiguredServer(CClientSocket& socket)
{
    const std::u16string host = GetServerAddressFromIni();
    const std::uint16_t port = GetServerPortFromIni();
    std::uint32_t address = 0;
    if (!host.empty() && ws::inet_pton4(platform::Utf16ToUtf8(host).c_str(), &address)) {
        ws::SOCKADDR_IN to {};
        to.sin_family = ws::AF_INET;
        to.sin_port = ws::HostToNet16(port);
        to.sin_addr = address;
        return socket.ConnectSvr(&to);
    }
    if (!host.empty())
        LogError("[ConnectToConfiguredServer] not an IPv4 address [%s]", platform::Utf16ToUtf8(host).c_str());
    return socket.ConnectSvr(nullptr);
}

class CProgramServices : public CClientServices {
public:
    IClientConnection* CreateConnection() override
    {
        CClientSocket* socket = CClientSocket::GetInstance();
        socket->SetHost(&m_netHost);
        if (!ConnectToConfiguredServer(*socket)) {
            // As the login screen does when it cannot connect: the notice,
            // then the client ends.
            MessageBoxW(nullptr, Localized(u"서버에 접속할 수 없습니다.").c_str(), ProductTitle().c_str(), MB_OK);
            EndProcessNormally(0);
        }
        LogInfo("Server connected");
        return socket;
    }
    void DeleteConnection() override { delete CClientSocket::Peek(); }
    bool InitMatchBridge(HINSTANCE) override { return m_bridge.Init(); }
    void DeleteMatchBridge() override { m_bridge.Release(); }
    std::u16string DescribeFatal(std::uint32_t code) override { return CClientSocket::DescribeFatal(code, m_netHost); }

private:
    CMatchBridgeStandIn m_bridge;
    CAppNetHost m_netHost {m_bridge};
};

} // namespace

int main(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    static CProgramServices services;
    SetClientServices(&services);
    return WinMain(nullptr, nullptr, GetCommandLineW().c_str(), 1);
}
