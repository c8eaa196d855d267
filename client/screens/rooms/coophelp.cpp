// The co-op help popups.
#include "client/screens/rooms/coophelp.h"

#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/core/framework/zutil.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"

// Runs timed help popups for a main screen that acts as their manager. ShowHelp creates and places
// a popup and keeps it as the current one; from there the popup's own two timers carry it through
// showing, fading and closing, after which the manager is told. The run count helps decide whether
// help is wanted, and missing records count as 0 runs.
int OwnCoopRunCount()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league && league->m_record22 ? league->m_record22->results.GetCount() : 0;
}

// A help that is still open does not outlast its manager.
CCoopHelpManager::~CCoopHelpManager() { CloseCurrentHelp(); }

void CCoopHelpManager::CloseCurrentHelp()
{
    if (m_help)
        m_help->Close();
    m_help = nullptr;
}

bool CCoopHelpManager::ShowHelp(CCoopHelp* help, int x, int y, char const* screen)
{
    // Takes hold of the new popup at once, so one that fails to open is released on return and
    // m_help stays as it was.
    ZRef<CCoopHelp> popup = help;
    if (!popup->Create()) {
        LogError("[%s] help popup did not open", screen);
        return false;
    }
    popup->SetPosition(x, y, 0);
    m_help = popup.get();
    LogInfo("[%s] help: %s", screen, platform::Utf16ToUtf8(popup->Text()).c_str());
    return true;
}

CCoopHelp::CCoopHelp(std::u16string layout, std::u16string text, int showMs)
    : TPartedInitPane<CPane>(std::move(layout), 6), m_text(std::move(text)), m_showMs(showMs)
{
}

void CCoopHelp::Fade(int to)
{
    if (IOBPaneLayer* l = GetLayer())
        if (COBGraphVector* a = l->GetAlphaVec()) {
            // Drops a movement still in progress before a new one starts. Fading in begins from
            // -255, while fading out starts from the present value.
            a->SetMover(nullptr);
            if (to == 0)
                SetVecLocal(a, -255, a->GetLocalY());
            a->MoveTo(to, a->GetLocalY(), kCoopHelpFadeMs, false);
        }
}

int CCoopHelp::OnInitialUpdate()
{
    const int r = TPartedInitPane<CPane>::OnInitialUpdate();
    Fade(0);
    // The text runs over several lines of the caption.
    if (auto* button = dynamic_cast<CBtnCtrl*>(GetChildByIndex(0)))
        button->SetCaptionLineHeight();
    SetPaneText(GetChildByIndex(0), m_text);
    // The time starts together with the fade-in and so includes it: with 10000 ms the popup fades
    // in for 500, stays until 10000 and closes at about 10500.
    SetTimer(kCoopHelpShowTimer, m_showMs, 0);
    return r;
}

void CCoopHelp::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCoopHelpShowTimer) {
        // Each timer is killed on its first tick, so each stage runs once.
        KillTimer(kCoopHelpShowTimer);
        Fade(-255);
        SetTimer(kCoopHelpFadeTimer, kCoopHelpFadeMs, 0);
    } else if (id == kCoopHelpFadeTimer) {
        KillTimer(kCoopHelpFadeTimer);
        ZRef<CPane> keep(this);
        Close();
        // A main screen that is not a help manager is simply not told.
        if (auto* manager = dynamic_cast<CCoopHelpManager*>(GetMainScreen()))
            manager->OnHelpClosed();
    }
    TPartedInitPane<CPane>::OnTimer(id, value);
}

CCoopHelpTeamManage::CCoopHelpTeamManage()
    : CCoopHelp(u"xml\\_coophelpteammanage.xml",
                Localized(u"동료의 팀에서 필요한 선수를 차출하여 선발 선수 리스트를 구성하고, 선발선수의 컨디션과 체력을 "
                          u"관리 하여 주세요."),
                10000)
{
}
CCoopHelpTeamManageStart::CCoopHelpTeamManageStart()
    : CCoopHelp(u"xml\\_coophelpteammanagestart.xml", Localized(u"팀관리가 모두 완료 되면 게임을 시작하세요."), 40000)
{
}
