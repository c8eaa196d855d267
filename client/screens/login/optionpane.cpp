// The options screen and its game page.
#include "client/screens/login/optionpane.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/dxinput.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/screens/login/controllerpage.h"
#include "client/screens/login/keysetting.h"
#include "client/screens/login/optionhost.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/notice/webview.h"
#include "client/ui/panes/screenservices.h"
#include "platform/base/utf.h"
#include "platform/imm/imm.h"
#include "platform/inet/urlrequest.h"
#include "platform/window/shellwin.h"

#include <algorithm>
#include <cstdio>

namespace {

// At most one options screen; OK runs once even when clicked again while
// it commits.
bool g_open = false;
bool g_committing = false;
CPane* (*g_musicPage)() = nullptr;

IOptionScreenHost g_defaultHost;
IOptionScreenHost* g_host = &g_defaultHost;

CClientOptions& Live() { return *CDynOptions::GetInstance(); }
CClientOptions& Saved() { return *CSttOptions::GetInstance(); }

CComboCtrl* Combo(CPane* page, int child) { return page->GetChild<CComboCtrl>(child); }

void Fill(CComboCtrl* list, std::initializer_list<char16_t const*> texts)
{
    if (!list)
        return;
    list->ResetContent();
    int i = 0;
    for (char16_t const* t : texts)
        list->AddItem(Localized(t), i++, 0, 0, {});
}

// Selects the entry showing the text; false (selection unchanged) when
// none does.
bool SelectText(CComboCtrl* list, std::u16string const& text, int notify)
{
    if (!list)
        return false;
    for (DropRow const& row : list->Items())
        if (row.text == text) {
            list->SelectByText(text, notify);
            return true;
        }
    return false;
}

void ShowChild(CPane* page, int child, bool shown)
{
    if (CPane* p = page->GetChildByIndex(child))
        p->Show(shown ? 1 : 0, 0);
}

constexpr char16_t kSmallMonitorAsk[] =
    u"모니터 해상도에 따라 게임 화면의 일부가 출력되지 않을 수 있습니다. 변경 하시겠습니까?";
constexpr char16_t kSmallMonitorWindowAsk[] =
    u"모니터 해상도에 따라 게임 화면의 일부가 출력되지 않을 수 있습니다. 변경하시겠습니까?";
constexpr char16_t kNoWindowAt1024[] = u"모니터 해상도 1024 * 768 에서는 창모드를 지원하지 않습니다.";
constexpr char16_t kNoWindowBelow1024[] = u"모니터 해상도 1024 * 768 보다 작은 해상도는 창모드를 지원하지 않습니다.";
constexpr char16_t kLoggedOut[] = u"정상적으로 로그아웃 되었습니다.";
constexpr char16_t kMouseEntry[] = u"Mouse";
constexpr char16_t kGoneDevice[] = u"-";

} // namespace

SCameraEntry const kCameraEntries[8] = {{u"오버헤드", 12}, {u"원거리", 8},     {u"액션", 5},   {u"브로드캐스트", 1},
                                        {u"엔드투엔드", 2}, {u"사이드라인", 7}, {u"역동적", 10}, {u"와이드스크린", 11}};

// ------------------------------------------------------------------ host

bool IOptionScreenHost::ShowBox(std::u16string const& text, int kind) { return ShowMessageBox(text, kind); }
bool IOptionScreenHost::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }
int IOptionScreenHost::Nation() { return GetNationCode(); }
void IOptionScreenHost::MonitorSize(int& width, int& height)
{
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}
std::u16string IOptionScreenHost::PortalAccount() { return ToU16String(CMyInfo::GetInstance()->GetPortalAccount()); }

namespace {
HIMC MainInputContext()
{
    CClientApp* app = GetClientApp();
    return app ? ImmGetContext(app->MainWindow()) : HIMC {};
}
} // namespace

unsigned IOptionScreenHost::ConversionMode()
{
    DWORD conversion = 0, sentence = 0;
    if (HIMC context = MainInputContext(); context && ImmGetConversionStatus(context, &conversion, &sentence))
        return conversion;
    return 0;
}

void IOptionScreenHost::SetConversionMode(unsigned mode)
{
    DWORD conversion = 0, sentence = 0;
    if (HIMC context = MainInputContext(); context && ImmGetConversionStatus(context, &conversion, &sentence))
        ImmSetConversionStatus(context, mode, sentence);
    // The system input method follows SDL's text input: off while the
    // key pages hold the alphanumeric mode.
    platform::ImeEnableTextInput(mode != 0);
}

IOptionScreenHost& GetOptionScreenHost() { return *g_host; }
void SetOptionScreenHost(IOptionScreenHost* host) { g_host = host ? host : &g_defaultHost; }

// ------------------------------------------------------------------ texts

std::u16string ResolutionText(int width, int height)
{
    char text[40];
    std::snprintf(text, sizeof text, "%dx%dx32", width, height);
    return platform::Utf8ToUtf16(text);
}

bool ParseResolutionText(std::u16string const& text, int& width, int& height)
{
    const std::string s = platform::Utf16ToUtf8(text);
    int w = 0, h = 0;
    if (std::sscanf(s.c_str(), "%dx%dx32", &w, &h) != 2)
        return false;
    width = w;
    height = h;
    return true;
}

// ------------------------------------------------------------------ game page

int PGame::OnCreateChild(CPaneID* id, std::intptr_t param)
{
    auto* out = reinterpret_cast<ZRef<CPane>*>(param);
    if (out && !*out)
        for (int gauge : {kGameMenuGauge, kGameEffectGauge, kGameExpounderGauge})
            if (CPaneID::IsDirect(id, gauge)) {
                *out = new PGuage();
                return 1;
            }
    return CInrCtrl::OnCreateChild(id, param);
}

std::vector<std::u16string> PGame::DeviceEntries()
{
    std::vector<std::u16string> names;
    if (COBDxInput* input = COBDxInput::Instance())
        input->EnumerateDevices(names, true);
    names.insert(names.begin() + std::min<std::size_t>(1, names.size()), kMouseEntry);
    return names;
}

int PGame::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CInrCtrl::LoadFromXml(element, parent))
        return 0;
    IOptionScreenHost& host = GetOptionScreenHost();
    if (CComboCtrl* camera = Combo(this, kGameCamera)) {
        camera->ResetContent();
        for (SCameraEntry const& c : kCameraEntries)
            camera->AddItem(Localized(c.text), c.value, 0, 0, {});
    }
    if (CComboCtrl* resolution = Combo(this, kGameResolution)) {
        resolution->ResetContent();
        std::vector<std::pair<int, int>> modes;
        int current = -1;
        if (GetOptionsHost().DisplayModes(modes, current)) {
            for (std::size_t i = 0; i < modes.size(); ++i)
                resolution->AddItem(ResolutionText(modes[i].first, modes[i].second), static_cast<int>(i), 0, 0, {});
            if (current >= 0 && static_cast<std::size_t>(current) < modes.size()) {
                m_currentWidth = modes[static_cast<std::size_t>(current)].first;
                m_currentHeight = modes[static_cast<std::size_t>(current)].second;
            }
        }
    }
    const int nation = host.Nation();
    if (nation >= 4 && nation <= 7)
        Fill(Combo(this, kGameGraphics), {u"높음", u"보통", u"낮음"});
    else
        Fill(Combo(this, kGameGraphics), {u"높음", u"보통"});
    if (CComboCtrl* devices = Combo(this, kGameDevice)) {
        devices->ResetContent();
        int i = 0;
        for (std::u16string const& name : DeviceEntries())
            devices->AddItem(name, i++, 0, 0, {});
        devices->SetCurSel(static_cast<int>(Live().controlDevice), 1);
        if (nation == 3 && devices->Items().size() > 1)
            devices->SetCurSel(1, 1);
    }
    Fill(Combo(this, kGameSkin), {u"그린", u"옐로우", u"민트", u"바이올렛", u"그레이", u"라커룸", u"경기장 필드",
                                  u"바닷가 골대", u"실내 트릭", u"경기장 야간", u"모래경기장", u"2010' 월드컵"});
    Fill(Combo(this, kGameScreen), {u"전체화면", u"윈도우화면"});
    Fill(Combo(this, kGameInviteGame), {u"모두에게 허용", u"친구에게만 허용", u"모두에게 거부"});
    Fill(Combo(this, kGameInviteChat), {u"모두에게 허용", u"친구에게만 허용", u"모두에게 거부"});
    Fill(Combo(this, kGameChatMode), {u"모두에게 허용", u"모두에게 거부"});
    Fill(Combo(this, kGameViewMessage), {u"모든 메시지 보기", u"친구 메시지만 보기", u"모든 메시지 차단"});
    UpdateAll();
    return 1;
}

void PGame::OnUpdate()
{
    IOptionScreenHost& host = GetOptionScreenHost();
    CClientOptions& o = Live();
    if (CComboCtrl* camera = Combo(this, kGameCamera))
        camera->SelectByData(static_cast<std::int32_t>(o.camera), 1);
    const std::pair<int, std::uint8_t> gauges[] = {
        {kGameExpounderGauge, o.expounder}, {kGameEffectGauge, o.effect}, {kGameMenuGauge, o.menu}};
    for (auto const& [child, value] : gauges)
        if (auto* gauge = GetChild<PGuage>(child))
            gauge->SetValue(value, 0);
    if (o.resolutionWidth == 0 || o.resolutionHeight == 0) {
        o.resolutionWidth = static_cast<std::uint32_t>(m_currentWidth);
        o.resolutionHeight = static_cast<std::uint32_t>(m_currentHeight);
    }
    if (CComboCtrl* resolution = Combo(this, kGameResolution))
        if (!SelectText(resolution, ResolutionText(static_cast<int>(o.resolutionWidth), static_cast<int>(o.resolutionHeight)), 0))
            resolution->SetCurSel(-1, 0); // a mode the engine does not list
    if (CComboCtrl* graphics = Combo(this, kGameGraphics))
        graphics->SetCurSel(static_cast<int>(o.graphicDetail), 0);
    if (CComboCtrl* devices = Combo(this, kGameDevice)) {
        bool found;
        if ((o.controlDevice == 0 && (o.controlScheme == 0 || o.controlScheme == 1)) ||
            (o.controlDevice == 1 && o.controlScheme == 2)) {
            // The entry's text is kept once it was chosen; before that the
            // entry of the device number stands.
            found = o.controlDeviceName.empty() && o.controlDevice < devices->Items().size()
                        ? (devices->SetCurSel(static_cast<int>(o.controlDevice), 0), true)
                        : SelectText(devices, o.controlDeviceName, 0);
        } else {
            COBDxInput* input = COBDxInput::Instance();
            found = input && SelectText(devices, input->GetDeviceName(o.controllerHash, false), 0);
        }
        if (!found) {
            // A device that is gone: one "-" entry stands for it.
            bool marked = false;
            for (DropRow const& row : devices->Items())
                marked = marked || row.text == kGoneDevice;
            if (!marked)
                devices->AddItem(kGoneDevice, static_cast<int>(devices->Items().size()), 0, 0, {});
            devices->SetCurSel(2, 1);
        }
    }
    const std::pair<int, std::uint32_t> lists[] = {{kGameSkin, o.skin},          {kGameScreen, o.screen},
                                                   {kGameInviteGame, o.inviteGame}, {kGameInviteChat, o.inviteChat},
                                                   {kGameChatMode, o.gameChatMode}, {kGameViewMessage, o.viewMessage}};
    for (auto const& [child, value] : lists)
        if (CComboCtrl* list = Combo(this, child))
            list->SetCurSel(static_cast<int>(value), 1);
    if (!host.IsFeatureOn(kFeatureMessageFilter)) {
        ShowChild(this, kGameViewMessage, false);
        ShowChild(this, kGameViewMessageLabel, false);
    }
    if (!host.IsFeatureOn(kFeatureSocialLogout) || host.PortalAccount().empty())
        for (int child : {kGameLogoutImage, kGameLogoutText, kGameLogoutButton})
            ShowChild(this, child, false);
}

void PGame::OnDeviceChosen(int entry)
{
    CComboCtrl* devices = Combo(this, kGameDevice);
    if (!devices || entry < 0 || entry >= static_cast<int>(devices->Items().size()))
        return;
    CClientOptions& o = Live();
    COBDxInput* input = COBDxInput::Instance();
    o.controlDeviceName = devices->Items()[static_cast<std::size_t>(entry)].text;
    o.controlDevice = static_cast<std::uint32_t>(entry);
    if (entry <= 1) {
        o.controllerHash = input ? input->GetDeviceHash(2, true) : 0;
        o.controlScheme = entry == 0 ? 0 : 2;
    } else {
        // Entry c is the device list's position c - 1 ("Mouse" sits at 1).
        const std::uint32_t previous = o.controllerHash;
        o.controllerHash = input ? input->GetDeviceHash(entry + 1, true) : 0;
        o.controlScheme = 3;
        // A newly chosen pad starts from its default buttons; choosing the
        // same pad again keeps the user's.
        if (input && input->GetDeviceNumber(o.controllerHash, false) >= 3 && o.controllerHash != previous)
            o.ResetPad(2);
    }
    UpdateAll();
}

void PGame::OnResolutionChosen(int previous, int entry)
{
    if (previous == 255 || previous == entry)
        return;
    CComboCtrl* resolution = Combo(this, kGameResolution);
    if (!resolution || entry < 0 || entry >= static_cast<int>(resolution->Items().size()))
        return;
    int width = 0, height = 0;
    if (!ParseResolutionText(resolution->Items()[static_cast<std::size_t>(entry)].text, width, height))
        return;
    IOptionScreenHost& host = GetOptionScreenHost();
    CClientOptions& o = Live();
    int monitorW = 0, monitorH = 0;
    host.MonitorSize(monitorW, monitorH);
    if (host.IsFeatureOn(kFeatureSmallMonitorAsk) &&
        (monitorH <= kSmallMonitorHeight || monitorW <= kSmallMonitorWidth) && o.screen == 0 && entry == 1 &&
        !host.ShowBox(Localized(kSmallMonitorAsk), 3)) {
        resolution->SetCurSel(previous, 1);
        return;
    }
    o.resolutionWidth = static_cast<std::uint32_t>(width);
    o.resolutionHeight = static_cast<std::uint32_t>(height);
    UpdateAll();
}

void PGame::OnScreenChosen(int entry)
{
    const int v = std::clamp(entry, 0, 1);
    IOptionScreenHost& host = GetOptionScreenHost();
    CClientOptions& o = Live();
    int monitorW = 0, monitorH = 0;
    host.MonitorSize(monitorW, monitorH);
    if (monitorW <= kSmallMonitorWidth && monitorH <= kSmallMonitorHeight && o.screen == 0 && v == 1) {
        CComboCtrl* screen = Combo(this, kGameScreen);
        if (!host.IsFeatureOn(kFeatureSmallMonitorAsk)) {
            host.ShowBox(Localized(kNoWindowAt1024), 1);
            if (screen)
                screen->SetCurSel(0, 1);
            return;
        }
        if (monitorW < kSmallMonitorWidth || monitorH < kSmallMonitorHeight) {
            host.ShowBox(Localized(kNoWindowBelow1024), 1);
            // Nothing was stored: the list says so at once.
            if (screen)
                screen->SetCurSel(0, 0);
            return;
        }
        if (!host.ShowBox(Localized(kSmallMonitorWindowAsk), 3)) {
            if (screen)
                screen->SetCurSel(0, 0);
            return;
        }
    }
    o.screen = static_cast<std::uint32_t>(v);
}

int PGame::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1)
        return CInrCtrl::OnChildSelChanged(id, param);
    const int entry = static_cast<int>(param & 0xFF);
    const int previous = static_cast<int>((param >> 8) & 0xFF);
    CClientOptions& o = Live();
    switch (CPaneID::GetIndex(id, 0)) {
    case kGameCamera: {
        CComboCtrl* camera = Combo(this, kGameCamera);
        const int sel = camera ? camera->GetCurSel() : -1;
        o.camera = sel >= 0 ? static_cast<std::uint32_t>(camera->Items()[static_cast<std::size_t>(sel)].data) : 0;
        UpdateAll();
        return 1;
    }
    case kGameResolution: OnResolutionChosen(previous, entry); return 1;
    case kGameGraphics:
        if (entry >= 0 && entry <= 2) {
            o.graphicDetail = static_cast<std::uint32_t>(entry);
            UpdateAll();
        }
        return 1;
    case kGameDevice: OnDeviceChosen(entry); return 1;
    case kGameSkin:
        o.skin = static_cast<std::uint32_t>(std::clamp(entry, 0, kSkinCount - 1));
        o.Apply();
        return 1;
    case kGameScreen: OnScreenChosen(entry); return 1;
    case kGameInviteGame: o.inviteGame = static_cast<std::uint32_t>(entry); return 1;
    case kGameInviteChat: o.inviteChat = static_cast<std::uint32_t>(entry); return 1;
    case kGameChatMode: o.gameChatMode = static_cast<std::uint32_t>(entry); return 1;
    case kGameViewMessage: o.viewMessage = static_cast<std::uint32_t>(entry); return 1;
    default: return CInrCtrl::OnChildSelChanged(id, param);
    }
}

int PGame::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    auto* gauge = CPaneID::IsDirect(id, kGameMenuGauge) || CPaneID::IsDirect(id, kGameEffectGauge) || CPaneID::IsDirect(id, kGameExpounderGauge)
                      ? FindByID<PGuage>(id)
                      : nullptr;
    if (!gauge)
        return CInrCtrl::OnChildMenuCommand(id, param);
    CClientOptions& o = Live();
    const auto value = static_cast<std::uint8_t>(gauge->Value());
    switch (CPaneID::GetIndex(id, 0)) {
    case kGameExpounderGauge: o.expounder = value; break;
    case kGameEffectGauge: o.effect = value; break;
    default: o.menu = value; break;
    }
    o.Apply();
    UpdateAll();
    return 1;
}

bool PGame::SocialLogout()
{
    LogInfo("[PGame::OnChildBtnClicked] facebook logout");
    // The page is the network's own: nothing of the user goes with it.
    const std::u16string address = WebPageSettings().share.mobileHost + kLogoutPath;
    if (!IsWebAddress(address))
        return false;
    return platform::RequestUrlIgnoringAnswer(platform::Utf16ToUtf8(address), platform::Utf16ToUtf8(kLogoutAgent));
}

int PGame::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kGameDefaults)) {
        Live().ResetGeneral();
        UpdateAll();
        return 1;
    }
    if (CPaneID::IsDirect(id, kGameLogoutButton)) {
        // Only an answer of the page says the user is logged out; without
        // one nothing is shown, as when no session opens.
        if (SocialLogout())
            GetOptionScreenHost().ShowBox(Localized(kLoggedOut), 1);
        else
            LogError("[PGame::OnChildBtnClicked] the logout page did not answer");
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------------ screen

COptionPane::COptionPane() : TPartedInitPane(kOptionLayout, kPopupDepth)
{
    RegisterChildCreator(&NewPane<PGame>, SStaticID {kOptionGame});
    RegisterChildCreator(&NewPane<PController>, SStaticID {kOptionController});
    if (g_musicPage)
        RegisterChildCreator(g_musicPage, SStaticID {kOptionMusic});
}

bool COptionPane::IsOpen() { return g_open; }

int COptionPane::OnInitialUpdate()
{
    m_committed = false;
    CClientOptions::RevertDynamic();
    UpdateAll();
    if (auto* tabs = GetChild<CSelCtrl>(kOptionTabs)) {
        FillTabs(*tabs, kOptionTabCount);
        tabs->SelectItem(0, 1, 0);
    }
    return TPartedInitPane::OnInitialUpdate();
}

void COptionPane::ShowTab(int tab)
{
    for (int i = 0; i < kOptionTabCount; ++i)
        if (CPane* page = GetChildByIndex(i + 1)) {
            page->Show(i == tab ? 1 : 0, 1);
            if (i == tab)
                page->UpdateAll();
        }
    if (CPane* ok = GetChildByIndex(kOptionOk)) {
        const PANERECT popup = GetRect(), button = ok->GetRect();
        const int half = (popup.right - popup.left) / 2;
        const int x = tab == 2 ? half - (button.right - button.left) / 2 : half;
        ok->SetPosition(x, button.top, 0);
    }
}

int COptionPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kOptionTabs))
        return TPartedInitPane::OnChildSelChanged(id, param);
    ShowTab(static_cast<int>(param & 0xFF));
    return 1;
}

void COptionPane::Commit()
{
    if (g_committing)
        return;
    g_committing = true;
    ZRef<CPane> keep(this);
    if (GetOptionScreenHost().IsFeatureOn(kFeatureMessageFilter) && Live().viewMessage != Saved().viewMessage) {
        const std::uint32_t v = Live().viewMessage;
        const std::uint8_t body[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(kMessageFilterMessage, body, sizeof body);
        m_lastSent = kMessageFilterMessage;
    }
    m_committed = true;
    CClientOptions::CommitDynamic();
    Saved().Apply();
    Close();
    g_committing = false;
}

int COptionPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kOptionOk)) {
        Commit();
        return 1;
    }
    return TPartedInitPane::OnChildBtnClicked(id, param);
}

int COptionPane::OnClose()
{
    if (!m_committed) {
        CClientOptions::RevertDynamic();
        Saved().Apply();
    }
    g_open = false;
    return TPartedInitPane::OnClose();
}

void OpenOptionScreen()
{
    if (g_open)
        return;
    ZRef<COptionPane> pane = new COptionPane();
    if (!pane->Create()) {
        LogError("[OpenOptionPane] %s did not open", platform::Utf16ToUtf8(kOptionLayout).c_str());
        return;
    }
    if (auto* tabs = pane->GetChild<CSelCtrlBase>(kOptionTabs)) {
        tabs->SelectItem(-1, 0, 0);
        tabs->SelectItem(0, 1, 0);
    }
    g_open = true;
}

void FillTabs(CSelCtrl& tabs, int count)
{
    // A list shows as many rows as it has records.
    if (tabs.ItemCount() != count) {
        tabs.Items().RemoveAll();
        for (int i = 0; i < count; ++i)
            tabs.Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    }
    tabs.RefreshItems(0);
}

void SetOptionMusicPageCreator(CPane* (*create)()) { g_musicPage = create; }

void RegisterOptionScreen()
{
    SetPaneClassTest(EPaneClass::OptionPane, [](CPane const* p) { return dynamic_cast<COptionPane const*>(p) != nullptr; });
    // Headless walks reach the screen as a hand would through a screen's
    // options button, which not every screen has: "click options <path>"
    // opens it when it is not open and clicks the pane at that path of
    // child indexes under it.
    RegisterInputScriptFinder("options", [](std::string const& argument) -> CPane* {
        if (!COptionPane::IsOpen())
            OpenOptionPane();
        CPaneMan* pm = CPaneMan::Published();
        CPane* pane = pm ? FindPane<COptionPane>(pm->GetRoot(), false) : nullptr;
        return AtChildPath(pane, argument);
    });
}
