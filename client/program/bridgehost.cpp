// The match bridge's host as the program connects it.
#include "client/program/bridgehost.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/sideservices.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/dxinput.h"
#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/shop/tsinfo.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "platform/window/window.h"

#include <algorithm>

IClientConnection* CAppBridgeHost::Connection()
{
    return GetClientConnection();
}

int CAppBridgeHost::ServiceNation()
{
    return GetNationCode();
}

int CAppBridgeHost::InputReplayRequests()
{
    return CMyInfo::GetInstance()->m_inputReplayRequests;
}

IMatchServices& CAppBridgeHost::MatchServices()
{
    static CSideMatchServices services(*CGameContext::GetInstance());
    return services;
}

SRoomMatchInfo CAppBridgeHost::RoomMatchInfo()
{
    SRoomMatchInfo info = IBridgeHost::RoomMatchInfo();
    if (const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
        info.leagueDay = std::max<int>(league->GetCurrentRound(), 0);
    return info;
}

int CAppBridgeHost::ScreenOption()
{
    return ReadScreenOption(platform::Utf16ToUtf8(GetUserConfigFolder()), GetRegionFolderCode());
}

SControlOptions CAppBridgeHost::ControlOptions()
{
    SControlOptions c;
    CSttOptions* o = CSttOptions::Instance();
    if (!o)
        return c;
    COBDxInput* input = COBDxInput::Instance();
    c.controllerKind = input ? input->GetDeviceNumber(o->controllerHash, true) : 2;
    if (input)
        c.padDeviceName = ToSystemCodePage(input->GetDeviceName(o->controllerHash, false));
    c.padKeyConfig = static_cast<int>(o->pad.keyConfig);
    c.keyboardLayoutOption = static_cast<int>(o->controlScheme);
    c.keyboardLayouts[0] = static_cast<int>(o->keyboard.keyConfig);
    c.keyboardLayouts[1] = static_cast<int>(o->mouse.keyConfig);
    const int keySet = o->keyboard.keyConfig == 1 ? 1 : 0;
    const int mouseSet = o->mouse.keyConfig == 1 ? 1 : 0;
    const int padSet = o->pad.keyConfig == 1 ? 1 : 0;
    for (int k = 0; k < kKeySlots; ++k)
        c.keys[k] = static_cast<std::uint8_t>(VirtualKeyToScanCode(o->keyboard.sets[keySet][k]));
    // The mouse scheme's keyboard actions 5 to 12 sit one slot further.
    for (int k = 0; k < 8; ++k)
        c.secondKeys[k] = static_cast<std::uint8_t>(VirtualKeyToScanCode(o->mouse.sets[mouseSet][6 + k]));
    for (int k = 0; k < kPadSlots; ++k)
        c.padButtons[k] = o->pad.sets[padSet][k];
    return c;
}

void CAppBridgeHost::StoreMatchOptions(int camera, int, int, int expounder, int effect)
{
    if (!CSttOptions::Instance())
        return;
    CClientOptions::RevertDynamic();
    CDynOptions* live = CDynOptions::Instance();
    live->camera = static_cast<std::uint32_t>(camera);
    live->expounder = static_cast<std::uint8_t>(expounder);
    live->effect = static_cast<std::uint8_t>(effect);
    CClientOptions::CommitDynamic();
}

std::string CAppBridgeHost::FindCurseWord(std::u16string const& text)
{
    COBPermanentData* data = GetPermanentData();
    ZXStringW const* word = data ? data->FindCurseWord(text.c_str()) : nullptr;
    return word ? platform::Utf16ToUtf8(std::u16string_view(word->c_str(), std::size_t(word->GetLength()))) : std::string();
}

int CAppBridgeHost::LocalUsn()
{
    return static_cast<int>(LobbyHost().MyUserNumber());
}

int CAppBridgeHost::LocalCsn()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? static_cast<int>(league->GetCsn()) : 0;
}

std::u16string CAppBridgeHost::Localize(std::u16string const& text)
{
    return Localized(text);
}

bool CAppBridgeHost::Feature(int feature)
{
    return IsFeatureOn(feature);
}

std::string CAppBridgeHost::ProgramFolder()
{
    return platform::Utf16ToUtf8(GetModuleFolder());
}

bool CAppBridgeHost::ScrollLockOn()
{
    constexpr int kScrollLockKey = 0x91;
    return (GetKeyState(kScrollLockKey) & 1) != 0;
}

void CAppBridgeHost::RefreshTimeBenefitPane()
{
    if (PTSInfo* info = FindPTSInfoPane(CPaneMan::PublishedRoot(), SStaticID {kMainPCRoom}))
        info->OnUpdate();
}

void CAppBridgeHost::OnMatchOver()
{
    if (COBGraph* graph = COBGraph::Instance()) {
        graph->SetDefaultStates();
        graph->Invalidate();
    }
}
