#include "client/screens/lobby/newteambar.h"

#include "client/core/app/log.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/paneman.h"
#include "client/screens/lobby/lobbyhost.h"

namespace {

ZRef<PMainbarNewteam> g_newTeamBar;

int Clicked(CPaneID* id) { return CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1; }

void SetImgState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

void OpenTeamRecommend()
{
    SDialogRequest request;
    request.name = kTeamRecommendDialog;
    if (!OpenRegisteredDialog(request))
        LogInfo("[PMainbarNewteam] recommended teams: no dialog yet");
}

}  // namespace

PMainbarNewteam::PMainbarNewteam()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kNewTeamFrame});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kNewTeamStepOne});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kNewTeamStepTwo});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kNewTeamDecor});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kNewTeamRecommend});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kNewTeamMove});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kNewTeamAction});
}

PMainbarNewteam::~PMainbarNewteam() = default;

PMainbarNewteam* PMainbarNewteam::Published() { return g_newTeamBar.get(); }

void PMainbarNewteam::Destroy()
{
    if (g_newTeamBar)
        g_newTeamBar->Close();
    g_newTeamBar = nullptr;
}

PMainbarNewteam* PMainbarNewteam::GetInstance()
{
    if (g_newTeamBar)
        return g_newTeamBar.get();
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    ZRef<PMainbarNewteam> bar = new PMainbarNewteam();
    g_newTeamBar = bar;
    if (LoadLayout(bar.get(), kNewTeamBarLayout, root, 4, kNewTeamBarPaneId, 0)) {
        bar->SetPosition(0, kNewTeamBarY, 0);
        bar->m_loaded = true;
        bar->InitialUpdateAll();
    } else {
        LogError("[PMainbarNewteam] the bar's layout did not load");
    }
    return bar.get();
}

void PMainbarNewteam::Blink()
{
    ++m_blinks;
    if (auto* img = dynamic_cast<CImgCtrl*>(GetChildByIndex(kNewTeamAction)))
        img->PlayFrames();
}

void PMainbarNewteam::SetMode(int mode)
{
    SetImgState(GetChildByIndex(kNewTeamStepOne), mode == 0 ? 1 : 0);
    SetImgState(GetChildByIndex(kNewTeamStepTwo), mode == 1 ? 1 : 0);
    CPane* action = GetChildByIndex(kNewTeamAction);
    if (mode == 0) {
        if (action)
            action->Show(0, 1);
        KillTimer(kTimerNewTeamBlink);
    } else if (mode == 1) {
        if (action)
            action->Show(1, 1);
        Blink();
        SetTimer(kTimerNewTeamBlink, kNewTeamBlinkMs, 0);
    }
    m_mode = mode;
    LogInfo("[PMainbarNewteam] mode %d", mode);
    UpdateAll();
}

int PMainbarNewteam::OnInitialUpdate()
{
    // A user whose league context has a side needs no recommendation.
    if (!LobbyHost().HasLeague() || LobbyHost().TeamId() == 0)
        OpenTeamRecommend();
    return CInrCtrl::OnInitialUpdate();
}

int PMainbarNewteam::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPaneMan* pm = CPaneMan::Published();
    switch (Clicked(id)) {
    case kNewTeamRecommend:
        OpenTeamRecommend();
        return 1;
    case kNewTeamMove:
        if (pm)
            pm->PostAppEvent(IE_APP2049, kNewTeamMove);
        return 1;
    case kNewTeamAction:
        if (pm)
            pm->PostAppEvent(IE_APP2050, kNewTeamAction);
        return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

int PMainbarNewteam::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (Clicked(id) == kNewTeamAction)
        KillTimer(kTimerNewTeamBlink);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PMainbarNewteam::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (Clicked(id) == kNewTeamAction) {
        Blink();
        SetTimer(kTimerNewTeamBlink, kNewTeamBlinkMs, 0);
    }
    return CInrCtrl::OnChildMouseLeave(id, param);
}

void PMainbarNewteam::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerNewTeamBlink) {
        Blink();
        return;
    }
    CInrCtrl::OnTimer(id, value);
}
