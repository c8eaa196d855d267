#pragma once
// The account screen: the client's first screen. A click or key starts the
// portal log-in (nations 0, 3 and unknown): the connection, message 3 and
// its reply; success leads to the region choice (switches 3 and 4) and the
// slide to the team-selection screen.
#include "client/core/app/versionini.h"
#include "client/net/connecttext.h"
#include "client/screens/login/loginmessages.h"
#include "client/screens/login/matrixcard.h"
#include "client/screens/login/regionallogin.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"

#include <cstdint>
#include <string>
#include <vector>

class CLoginablePane;

// What the log-in reaches outside the panes; tests put their own in place.
class ILoginHost {
public:
    virtual ~ILoginHost() = default;
    virtual int Nation();
    virtual bool IsFeatureOn(int feature);
    // Launch argument 1 or 2 (empty when absent).
    virtual std::u16string LaunchArgument(int index);
    // The debug marker: [SERVER] "DebugMarker" of version.ini; empty: off.
    virtual std::u16string DebugMarker();
    // [SERVER] "IP1" of version.ini: host and port (7215 when absent).
    virtual std::u16string ServerHost();
    virtual std::uint16_t ServerPort();
    // Connects the client's connection; address 0 asks the login-server
    // list. Address in network order.
    virtual bool Connect(std::uint32_t address, std::uint16_t port);
    virtual void CloseSocket();
    // The user number of the connection and the session.
    virtual void SetUserNumber(std::uint32_t number);
    virtual std::int64_t Now(); // seconds since 1970
    virtual std::uint32_t ProgramCrc();
    virtual std::u16string LocalAddress();
    virtual std::uint32_t CatalogueCrc();
    virtual std::u16string StatsLogPath();
    virtual void RequestQuit();
    virtual ILoginReplyReaders& ReplyReaders();
    // Message boxes: the client's own modal box.
    virtual void ShowMessage(std::u16string const& text);
    // The screen after the log-in; null when none could be opened.
    virtual CPane* SwitchToTeamSelect();
    // Message 176 into the region information.
    virtual void ReadRegionInfo(CInPacket& packet);
    // The region selection popup (posted; it opens on a later frame),
    // unless one is shown.
    virtual void ShowRegionSelect();
    // The matrix card challenge over `pane` (regional road); false when it
    // cannot be shown.
    virtual bool ShowMatrixCard(std::vector<MatrixCell> const& cells, CLoginablePane* pane);
    // The machine's values for the system report (message 47).
    virtual SSystemReport CollectSystemReport();
};
ILoginHost& GetLoginHost();
// Null restores the program's.
void SetLoginHost(ILoginHost* host);

// The session records of the last log-in.
SLoginSession& GetLoginSession();

constexpr std::int32_t kLoginConnectTimer = PaneTimerId("prlg");
constexpr int kLoginConnectTimerMs = 300000;
constexpr std::int32_t kPlayTimeWarningTimer = PaneTimerId("ptwn");
constexpr int kPlayTimeWarningMs = 3600000;
constexpr int kLoginReplyTimeoutMs = 600000;
constexpr char16_t kAccountLayout[] = u"xml\\_account.xml";

constexpr char16_t kConnectingText[] = u"서버에 접속중입니다.\n접속 폭주시 시간이 지연될 수 있습니다.";

class CLoginablePane : public CPartedPane {
public:
    explicit CLoginablePane(std::u16string path = kAccountLayout);
    ~CLoginablePane() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    virtual void OnLoginResult(int result) = 0;

    void StartPortalLogin();
    void OnLoginReply(CInPacket& packet);

    // The regional road (nations 1 and 4 to 7): the dialog or launch
    // argument 4, message 206 and reply 259, message 205 and reply 2 or 260,
    // the once-per-machine system report (47).
    void StartRegionalLogin();
    void ShowRegionalLoginDialog();
    void SendRegionalLogin(std::uint32_t userNumber, std::u16string const& credential);
    void OnInitCodeReply(CInPacket& packet);
    void OnMatrixCardReply(CInPacket& packet);
    void OnRegionalLoginReply(CInPacket& packet);
    void SendSystemReport();

    bool IsRegionDataStale() const { return m_regionStale != 0; }
    SLoginFields const& Fields() const { return m_fields; }
    bool IsConnecting() const { return m_connecting != nullptr; }

protected:
    void CloseConnectingPopup();
    // The text, the socket closed, the client asked to end.
    void FailConnect();
    // Connects to the server of version.ini, or to the debug road's host
    // and port when the debug marker is set and equals `authField` (the two
    // tokens after it in argument 1). False after FailConnect.
    bool ConnectLoginServer(std::u16string const& authField);
    // Forgets the typed or handed-over account and password.
    void ClearRegionalTexts();
    // Sends a step of the log-in awaiting `replyId` (0: none); a lost
    // connection ends the client with the text.
    void SendLoginStep(CSendPacket const& message, int replyId);
    // The password proof of the regional road for the nation.
    std::u16string MakeRegionalCredential() const;

    int m_regionStale = 0;
    ZRef<COBMessageBox> m_connecting;
    bool m_connectingShown = false;
    std::u16string m_regionalPassword, m_regionalAccount, m_regionalSalt;
    SLoginFields m_fields;
    std::int64_t m_loginTime = 0;
    int m_rememberAccount = 0;
    int m_typedCredentials = 0;
    SRegionalFields m_regional;
};

class CAccountPane : public CLoginablePane {
public:
    enum : int { kCover = 0, kStatusText = 1, kPromptText = 2, kText3 = 3, kKoreaImage = 4 };

    CAccountPane();
    int OnInitialUpdate() override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnKeyDown(SInputEvent& e) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnLoginResult(int result) override;

    // After the intro movies: the cover fades out; input is taken from now.
    void BeginIntro();
    void ContinueAfterLogin();
    void OnRegionInfoReply(CInPacket& packet);

    bool IsLoginStarted() const { return m_loginStarted != 0; }
    bool IsReady() const { return m_ready != 0; }
    IOBPaneLayer* Cover() const { return m_cover.get(); }

private:
    int OnInput();

    int m_loginStarted = 0;
    int m_ready = 0;
    ZRef<IOBPaneLayer> m_cover;
};

// The account screen's slide to the next: the old screen's children fade
// out while the new screen's slide in.
void SlideOutAccountPane(CPane* newScreen, CPane* oldScreen);

// The team-selection screen's switch (registered by its subsystem).
CPane* SwitchToTeamSelectPane();
