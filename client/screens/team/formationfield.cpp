// The formation screen's field pane.
#include "client/screens/team/formationfield.h"

#include "client/screens/team/formationcard.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationmenu.h"
#include "client/ui/common/deckinfo.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"

// Prepares the pitch pane's fixed children when the pane opens, then passes mouse and drag events
// on to the enclosing CTeamFormationMain, which it finds by walking up the parents. It keeps no
// state of its own: the focused player and the panels' contents belong to that screen. In the
// other direction the screen calls ShowDeckInfo while it rebuilds its lists, once it has evaluated
// the chosen deck.
int CTeamFormationField::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    for (int child : {static_cast<int>(kFieldDropArea), kFieldMenuChild})
        if (CPane* p = GetChildByIndex(child))
            p->Show(0, 0);
    if (auto* toggle = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kFieldToggle)))
        toggle->SetCheck(0, 0);
    CPane* anchor = GetChildByIndex(kFieldAnchor);
    if (CPane* list = GetChildByIndex(kFieldListChild); list && anchor) {
        const PANERECT a = anchor->GetRect();
        list->SetPosition(a.left, a.top, 0);
    }
    return r;
}

int CTeamFormationField::OnMouseMove(SInputEvent& e)
{
    // A press on a marker focuses its player; once the button is up again
    // anywhere over the field, nobody is.
    if (!(e.modifiers & IEM_LBUTTON))
        if (CTeamFormationMain* screen = FindTeamFormationMain(this))
            screen->SetFocusPlayer(0);
    return CInrCtrl::OnMouseMove(e);
}

int CTeamFormationField::OnChildDropped(CPaneID* id, std::intptr_t param)
{
    // A non-null id means that the event came through a child, so its payload is not looked at;
    // dynamic_cast then drops drags of another kind.
    auto* data = id ? nullptr : dynamic_cast<CTeamFormationDragData*>(reinterpret_cast<CDragData*>(param));
    if (data && data->overTarget)
        if (CTeamFormationMain* screen = FindTeamFormationMain(this))
            screen->ShowPlayerPanel(0);
    return 0;
}

void CTeamFormationField::ShowDeckInfo(SDeckCtrlData const* deck, int mode)
{
    const auto show = [this](int child, bool on) {
        if (CPane* p = GetChildByIndex(child))
            p->Show(on ? 1 : 0, 0);
    };
    for (int child : {kFieldDeckText, kFieldDeckImage, kFieldDeckModeImage, kFieldDeckCaption})
        show(child, deck != nullptr);
    show(kFieldDeckKindImage, deck && deck->state == kFieldDeckWarnKind);
    // The marker's state is set even while no deck is chosen, so it is already right when the
    // image shows again.
    if (auto* marker = dynamic_cast<CImgCtrl*>(GetChildByIndex(kFieldDeckModeImage)))
        marker->SetState(mode == kFormationModeManage ? 1 : 0);
}
