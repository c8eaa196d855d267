// The regional log-in road of the log-in screens (nations 1 and 4 to 7):
// the dialog pass or the portal's launch argument 4, message 206 and reply
// 259, message 205 and reply 2 or 260, and the once-per-machine system
// report (message 47).
#include "client/screens/login/accountpane.h"
#include "client/screens/login/matrixcarddlg.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/clientutil.h"
#include "client/data/managers/session.h"
#include "client/ui/common/cnlogindlg.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// Holds the account in scrambled form; an empty value means that no account is remembered.
constexpr char16_t kInitCodeValue[] = u"CNInitCode";
// 0 until a report has been sent; afterwards nation 5 stores 2 and the other reporting nations
// store 1.
constexpr char16_t kReportStateValue[] = u"USCstate";

// Argument 4 is taken on the first dialog pass of the process only: a
// later pass (after a refusal) asks the user.
bool g_firstRegionalPass = true;

// For these nations cancelling the dialog ends the client, the system report is sent, and the
// proof needs no salt.
bool IsCentralNation(int nation) { return nation >= 4 && nation <= 7; }

} // namespace

// The flag belongs to the process and not to a pane, so a new pane alone does not bring the first
// pass back.
void ResetRegionalFirstPassForTesting() { g_firstRegionalPass = true; }

// Leaves the salt alone. Account and password have to survive until the log-in succeeds or a new
// pass starts, because a wrong matrix code makes the proof from them again.
void CLoginablePane::ClearRegionalTexts()
{
    SecureWipe(m_regionalAccount);
    SecureWipe(m_regionalPassword);
}

// Sends one message of the road. A ZException does not leave this method, so callers run on to
// their next line whether or not the send worked.
void CLoginablePane::SendLoginStep(CSendPacket const& message, int replyId)
{
    try {
        SendPacket(message, replyId, kLoginReplyTimeoutMs);
    } catch (ZException const& e) {
        // Only a lost connection ends the client; other failures of the
        // send leave the road where it is.
        if (e.GetCode() == ZEXC_CONNECTION_LOST) {
            ILoginHost& host = GetLoginHost();
            CloseConnectingPopup();
            host.ShowMessage(kCannotConnectText);
            host.RequestQuit();
        }
    }
}

// Starts the road: stores what the later steps need from the launch arguments, connects, then
// opens the first pass. Argument 1 must be split before connecting, since R5 is handed to the
// connection.
void CLoginablePane::StartRegionalLogin()
{
    ILoginHost& host = GetLoginHost();
    // The launch arguments and R5 authenticate: never logged.
    GetLoginSession().argument2 = host.LaunchArgument(2);
    // For example, "77|r2|third-field|r4|auth-ticket" gives r1 = 77, r3 = "third-field" and r5 =
    // "auth-ticket".
    m_regional = SplitRegionalArgument(host.LaunchArgument(1));
    LogInfo("[StartRegionalLogin] %u/%s", m_regional.r1, platform::Utf16ToUtf8(m_regional.r3).c_str());
    // The login number selects the safety lock's key on this road.
    GetLoginSession().loginNumber = m_regional.r1;
    if (!ConnectLoginServer(m_regional.r5))
        return;
    ShowRegionalLoginDialog();
}

// One log-in pass, run at the start and again after each refusal. It obtains an account and
// password, from launch argument 4 or from the dialog, and ends by sending message 206;
// OnInitCodeReply carries on from there.
void CLoginablePane::ShowRegionalLoginDialog()
{
    ILoginHost& host = GetLoginHost();
    const int nation = host.Nation();
    // A connecting popup left from the step before would stay on the
    // screen with no one to close it: it goes with the new pass.
    CloseConnectingPopup();
    ClearRegionalTexts();
    CStateRegistry* registry = CStateRegistry::GetInstance();
    const std::u16string stored = ReadRegistryText(registry, kInitCodeValue, u"");
    // The box starts ticked exactly when an account is stored, so a toggle made in an earlier pass
    // that stored nothing is dropped here.
    m_rememberAccount = stored.empty() ? 0 : 1;

    // The flag falls before the argument is decoded, so a bad argument uses up the first pass as
    // well. Other nations do not touch it.
    if (nation == 6 && g_firstRegionalPass) {
        g_firstRegionalPass = false;
        std::u16string argument = host.LaunchArgument(4);
        SLaunchCredentials credentials;
        const bool ok = DecodeLaunchArgument(argument, RegionalLoginSettings().launchKey, host.Now(), credentials);
        // Wiped before the result is looked at, so the success and failure paths both leave no
        // copy in this string.
        SecureWipe(argument);
        if (!ok) {
            LogError("[ShowRegionalLoginDialog] launch argument 4 is missing, malformed or out of date");
            FailConnect();
            return;
        }
        m_regionalAccount = std::move(credentials.account);
        m_regionalPassword = std::move(credentials.password);
        // Makes MakeRegionalCredential send the portal's password as it is instead of its MD5.
        m_typedCredentials = 0;
        SendLoginStep(BuildAccountMessage(m_regionalAccount), kInitCodeReply);
        return;
    }

    bool firstShowing = true;
    // Each turn builds a new dialog. The loop is left by confirming, by a cancel in nations 4 to
    // 7, by a dialog that cannot be opened, or by result 0; anything else, such as a cancel in
    // nation 1, shows the dialog again.
    for (;;) {
        ZRef<COBCNLoginDlg> dialog = new COBCNLoginDlg();
        if (!dialog->OnCreate(CPaneMan::PublishedRoot())) {
            LogError("[ShowRegionalLoginDialog] the log-in dialog cannot be opened");
            FailConnect();
            return;
        }
        if (m_rememberAccount) {
            if (auto* box = dialog->GetChild<CBtnCtrl>(kCNLoginRemember))
                box->SetCheck(1, 0);
            // Only the first showing of a pass fills the remembered account.
            if (firstShowing && !stored.empty())
                dialog->SetAccount(ScrambleInitCode(stored, false));
        }
        firstShowing = false;
        CenterAndDim(dialog.get());
        // With the account already filled in, the user only has the password left to type, so the
        // focus goes there.
        const int edit = dialog->Account().empty() ? kCNLoginAccount : kCNLoginPassword;
        if (auto* e = dialog->GetChild<CEditCtrl>(edit))
            e->SetFocus();
        // The texts are taken, and wiped in the dialog, as it ends (before
        // its fields go with it).
        LogInfo("[ShowRegionalLoginDialog] dialog shown, remember box %d, account %s", m_rememberAccount,
                dialog->Account().empty() ? "empty" : "filled");
        // The completion uses a plain pointer; `dialog` holds the object until after DoModal has
        // returned, so the pointer stays valid.
        COBCNLoginDlg* d = dialog.get();
        dialog->SetCompletion([this, d] {
            m_regionalAccount = d->Account();
            m_regionalPassword = d->Password();
            d->ClearTexts();
        });
        // Blocks until the dialog ends. By then the completion has filled the account and password
        // members.
        const int result = dialog->DoModal();
        if (result == kCNLoginConfirm) {
            m_typedCredentials = 1;
            SendLoginStep(BuildAccountMessage(m_regionalAccount), kInitCodeReply);
            return;
        }
        // The completion copies the texts for every result, so they are wiped here whenever the
        // user did not confirm.
        ClearRegionalTexts();
        if (result == kCNLoginRemember) {
            // Ticking the box ends the dialog; the next turn shows it with the new state and an
            // empty account.
            m_rememberAccount = m_rememberAccount ? 0 : 1;
            continue;
        }
        if (result == kCNLoginCancel && IsCentralNation(nation)) {
            host.RequestQuit();
            return;
        }
        // 0: the client is ending.
        if (result == 0)
            return;
    }
}

// Builds the proof from the kept password, so it can be called again for a resend. Nation 1 uses
// SHA-1 with the salt, nation 6 sends a password from launch argument 4 unchanged, and every other
// case, including one typed in nation 6, uses MD5.
std::u16string CLoginablePane::MakeRegionalCredential() const
{
    const int nation = GetLoginHost().Nation();
    if (nation == 1)
        return MakeRegionalPasswordHash(m_regionalPassword, m_regionalSalt);
    if (nation == 6 && !m_typedCredentials)
        return m_regionalPassword;
    return MD5HexText(m_regionalPassword);
}

// Handles the answer to message 206: a refusal opens a new pass, a success leads on to message
// 205. The new pass runs its dialog inside this call, so the handler returns only when that pass
// has sent or ended.
void CLoginablePane::OnInitCodeReply(CInPacket& packet)
{
    ILoginHost& host = GetLoginHost();
    const SInitCodeReply reply = ReadInitCodeReply(packet);
    LogInfo("[OnInitCodeReply] result %d", int(reply.result));
    if (reply.result == 14) {
        host.ShowMessage(u"계정이 잠겼습니다.");
        ShowRegionalLoginDialog();
        return;
    }
    if (reply.result != 0) {
        host.ShowMessage(u"User doesn't exist.");
        ShowRegionalLoginDialog();
        return;
    }
    // Kept in a member because result 10 of the matrix card builds the proof a second time.
    m_regionalSalt = reply.salt;
    // Written only after the server has accepted the account. With the box cleared an empty text
    // is stored, which erases an account remembered earlier.
    WriteRegistryText(CStateRegistry::GetInstance(), kInitCodeValue,
                      m_rememberAccount ? ScrambleInitCode(m_regionalAccount, true) : std::u16string());
    const int nation = host.Nation();
    // Nation 1 needs both a user number and a salt: with number 4242 and an empty salt the dialog
    // opens again and no 205 is sent. Nations 4 to 7 go on without either.
    const bool proofPossible = (nation == 1 && reply.userNumber != 0 && !reply.salt.empty()) || IsCentralNation(nation);
    if (!proofPossible) {
        ShowRegionalLoginDialog();
        return;
    }
    std::u16string credential = MakeRegionalCredential();
    SendRegionalLogin(reply.userNumber, credential);
    SecureWipe(credential);
}

void CLoginablePane::SendRegionalLogin(std::uint32_t userNumber, std::u16string const& credential)
{
    // Stops a second log-in while one is waiting. Whoever wants to send again has to close the
    // connecting popup first.
    if (m_connecting || m_connectingShown)
        return;
    ILoginHost& host = GetLoginHost();
    // Set before the popup is made, so the guard above holds even if no popup comes back.
    m_connectingShown = true;
    m_connecting = ShowMessageBoxWaiting(Localized(kConnectingText));
    // The report goes out ahead of the log-in, so the server sees 206, 47, 205.
    if (IsCentralNation(host.Nation()))
        SendSystemReport();
    host.SetUserNumber(userNumber);
    SRegionalLoginInputs in;
    in.userNumber = userNumber;
    in.credential = credential;
    in.r1 = m_regional.r1;
    in.r2 = m_regional.r2;
    in.r3 = m_regional.r3;
    in.r4 = m_regional.r4;
    in.r5 = m_regional.r5;
    in.argument2 = GetLoginSession().argument2;
    CSendPacket message = BuildRegionalLoginMessage(in);
    // The message is built, so the copies in `in` are done with. The fields of m_regional and the
    // session are left intact, as a resend reads them again.
    SecureWipe(in.credential);
    SecureWipe(in.r5);
    SecureWipe(in.argument2);
    SendLoginStep(message, kRegionalLoginReply);
}

void CLoginablePane::SendSystemReport()
{
    ILoginHost& host = GetLoginHost();
    CStateRegistry* registry = CStateRegistry::GetInstance();
    const DWORD state = ReadRegistryDword(registry, kReportStateValue, 0);
    const int nation = host.Nation();
    // State 0 sends for every nation that gets here, and nation 5 sends at 1 too. So nation 4 at
    // state 1 returns, while nation 5 at state 1 reports once more and moves to 2.
    if (!(state == 0 || (nation == 5 && state == 1)))
        return;
    // Collected only after the state check, so the machine is not queried when no report is due.
    const SSystemReport r = host.CollectSystemReport();
    LogInfo("LoadedRam:%d, FreeRam:%d, TotalRam:%d", int(r.memoryLoad), int(r.freeMemory), int(r.totalMemory));
    LogInfo("Cpu : %s", platform::Utf16ToUtf8(r.processor).c_str());
    LogInfo("OS : %s", platform::Utf16ToUtf8(r.system).c_str());
    LogInfo("%s", platform::Utf16ToUtf8(r.driver).c_str());
    LogInfo("Resoultion Width:%d, Height:%d, Depth:%d", int(r.width), int(r.height), int(r.depth));
    LogInfo("IME:%s", platform::Utf16ToUtf8(r.inputMethod).c_str());
    SendLoginStep(BuildSystemReportMessage(r), 0);
    WriteRegistryDword(registry, kReportStateValue, nation == 5 ? 2 : 1);
}

// Handles reply 260. Result 0 shows the card, 4 and 9 start a new pass, 10 sends the log-in again
// without asking, and the rest end the client.
void CLoginablePane::OnMatrixCardReply(CInPacket& packet)
{
    ILoginHost& host = GetLoginHost();
    const SMatrixCardReply reply = ReadMatrixCardReply(packet);
    LogInfo("[OnMatrixCardReply] result %d", int(reply.result));
    switch (reply.result) {
    case 0:
        // A challenge without cells cannot be answered: as an unknown kind.
        if (reply.kind == 1 && !reply.cells.empty()) {
            // The card is what the user acts on now: the connecting popup
            // would lie over it and take its clicks.
            CloseConnectingPopup();
            // The pane is passed along with the cells; if the card cannot be shown there is no way
            // to answer, so the log-in fails.
            if (!host.ShowMatrixCard(reply.cells, this))
                FailConnect();
        } else {
            host.ShowMessage(u"UnKnown Error of Matrix Card.");
            host.RequestQuit();
        }
        break;
    case 1:
        host.ShowMessage(u"Time out.");
        host.RequestQuit();
        break;
    case 4:
        // Closed before the new pass, whose own log-in would otherwise stop at the guard in
        // SendRegionalLogin.
        CloseConnectingPopup();
        host.ShowMessage(u"Invalid User.");
        ShowRegionalLoginDialog();
        break;
    case 9:
        CloseConnectingPopup();
        host.ShowMessage(u"Invalid Password.");
        ShowRegionalLoginDialog();
        break;
    // The braces give the credential its own scope; without them the jump to the default label
    // would cross its initialization, which C++ forbids.
    case 10: {
        CloseConnectingPopup();
        host.ShowMessage(u"Wrong Matrix Code.");
        // The password and salt are still held from the first try, so the same proof can be made
        // again and the server can set a new challenge.
        std::u16string credential = MakeRegionalCredential();
        SendRegionalLogin(GetLoginSession().userNumber, credential);
        SecureWipe(credential);
        break;
    }
    default:
        host.RequestQuit();
        break;
    }
}

// Handles the reply that ends the road. The first byte is the result, and the body is read only
// when it is 0.
void CLoginablePane::OnRegionalLoginReply(CInPacket& packet)
{
    CloseConnectingPopup();
    const int result = packet.ReadU8();
    LogInfo("[OnRegionalLoginReply] result %d", result);
    if (result == 0) {
        ILoginHost& host = GetLoginHost();
        SLoginSession& session = GetLoginSession();
        // Fills the session, and must come before the stale flag, the home city and OnLoginResult,
        // which rely on it.
        ReadRegionalLoginReplyBody(packet, host.ReplyReaders(), session);
        m_regionStale = session.regionStale ? 1 : 0;
        // The home city: a change goes back to the server.
        if (host.IsFeatureOn(3) || host.IsFeatureOn(4))
            CMyInfo::GetInstance()->SetSelectedValue(static_cast<std::int32_t>(session.cityId), true);
        // The log-in is accepted, so no resend can need the account, password or salt any more.
        ClearRegionalTexts();
        SecureWipe(m_regionalSalt);
        LogInfo("[OnRegionalLoginReply] %zu teams", session.teams.size());
    }
    // Runs for every result, refusals included, and after the session is filled on success.
    OnLoginResult(result);
}

// ----------------------------------------------------------------- the host

bool ILoginHost::ShowMatrixCard(std::vector<MatrixCell> const& cells, CLoginablePane* pane)
{
    return ShowMatrixCardDialog(cells, pane);
}

// The first four texts are set here and the measured values are added by FillSystemReportValues,
// which does not touch those four. Being virtual, it lets a test host supply a fixed report.
SSystemReport ILoginHost::CollectSystemReport()
{
    SSystemReport r;
    r.os = ToU16String(GetOsInfoText());
    r.cpu = ToU16String(GetCpuInfoText());
    r.ram = ToU16String(GetRamInfoText());
    r.video = ToU16String(GetVideoInfoText());
    FillSystemReportValues(r);
    return r;
}
