// The prize icon.
#include "client/ui/common/cardfaceicon.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/names.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <string>

namespace {

void ShowChild(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

void MoveBy(CPane* pane, int dx, int dy)
{
    if (!pane)
        return;
    int x = 0, y = 0;
    pane->GetPosition(x, y);
    pane->SetPosition(x + dx, y + dy, 0);
}

} // namespace

CPlayerCardFaceIconPane::CPlayerCardFaceIconPane()
{
    for (int i : {kFaceIconFrame, kFaceIconCrest, kFaceIconPicture, kFaceIconFace, kFaceIconBadge})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kFaceIconPlus});
}

void CPlayerCardFaceIconPane::ShowPlus(int plus)
{
    if (auto* badge = GetChild<CImgCtrl>(kFaceIconBadge))
        badge->TStateTrigger<int>::SetState(plus >= 5 ? 1 : 0);
    if (auto* label = GetChild<CTxtCtrl>(kFaceIconPlus)) {
        const std::string text = "+" + std::to_string(plus);
        label->SetText(std::u16string(text.begin(), text.end()), 1);
    }
}

void CPlayerCardFaceIconPane::SetContent(std::int32_t team, std::uint32_t player, int plus, std::int32_t item,
                                         bool isLP)
{
    std::u16string tooltip;
    if (player != 0) {
        tooltip = ToU16String(GetPlayerDisplayName(static_cast<int>(player)));
        ShowPlus(plus);
        SetPlayerFaceImage(GetChildByIndex(kFaceIconFace), static_cast<std::int32_t>(player), 13, -6, false);
        CPane* crest = GetChildByIndex(kFaceIconCrest);
        if (crest && team != 0)
            crest->SetBkImage(ToU16String(GetTeamCrestImagePath(team, 0)), 0, 0);
        ShowChild(crest, team != 0);
        for (int i : {kFaceIconBadge, kFaceIconPlus, kFaceIconFace}) ShowChild(GetChildByIndex(i), true);
        ShowChild(GetChildByIndex(kFaceIconPicture), false);
    } else if (item != 0) {
        CShop* shop = CShop::Published();
        OBItemInfo const* info = shop ? shop->FindItemInfo(item) : nullptr;
        if (info) {
            tooltip = ToU16String(info->iconName2) + ToU16String(info->name);
            if (CPane* picture = GetChildByIndex(kFaceIconPicture))
                picture->SetBkImage(u"item\\" + ToU16String(info->iconName) + u".tga", 0, 0);
        }
        ShowChild(GetChildByIndex(kFaceIconPicture), true);
        ShowChild(GetChildByIndex(kFaceIconFace), false);
        if (plus != 0)
            ShowPlus(plus);
        for (int i : {kFaceIconBadge, kFaceIconPlus}) ShowChild(GetChildByIndex(i), plus != 0);
    } else {
        if (isLP)
            if (CPane* picture = GetChildByIndex(kFaceIconPicture))
                picture->SetBkImage(kFaceIconLPPicture, 15, 16);
        for (int i : {kFaceIconBadge, kFaceIconPlus, kFaceIconFace}) ShowChild(GetChildByIndex(i), false);
        ShowChild(GetChildByIndex(kFaceIconPicture), true);
    }
    // The LP mark follows the prize both ways: a cell that showed a prize
    // without LP and is refilled with one (the capsule screens refill their
    // cells for each machine) shows it again.
    ShowChild(GetChildByIndex(kFaceIconLP), isLP);
    if (!tooltip.empty())
        SetTooltipText(tooltip);
}

void CPlayerCardFaceIconPane::SetZoom(float factor, int a, int b)
{
    for (int i : {kFaceIconFrame, kFaceIconFace, kFaceIconPicture, kFaceIconCrest})
        if (CPane* c = GetChildByIndex(i))
            c->Zoom(factor, a, b);
    if (factor == kFaceIconSmallZoom) {
        MoveBy(GetChildByIndex(kFaceIconBadge), -14, 0);
        MoveBy(GetChildByIndex(kFaceIconPlus), -14, 0);
        if (CPane* lp = GetChildByIndex(kFaceIconLP)) {
            const PANERECT r = lp->GetRect();
            MoveBy(lp, -(r.right - r.left) / 10, -(r.bottom - r.top) / 10);
        }
        MoveBy(GetChildByIndex(kFaceIconCrest), 0, -3);
        MoveBy(GetChildByIndex(kFaceIconFace), -3, 0);
    }
    const PANERECT onRoot = GetRectOnRoot();
    LogInfo("Zoom Test %d, %d", onRoot.left, onRoot.top);
    m_zoom = factor;
}

int CPlayerCardFaceIconPane::OnMouseMove(SInputEvent& e)
{
    const PANERECT r = GetRect();
    const bool inside = e.x >= 0 && e.y >= 0 && e.x < (r.right - r.left) * m_zoom && e.y < (r.bottom - r.top) * m_zoom;
    if (inside && e.tooltipText.empty()) {
        e.tooltipText = GetTooltipText();
        e.tooltipDesc = GetTooltipDesc();
    }
    return (GetFlags() & 0x10) ? 1 : 0;
}

int CPlayerCardFaceIconPane::ReleaseResources()
{
    SetZoom(1.0f, 0, 0);
    return CInrCtrl::ReleaseResources();
}
