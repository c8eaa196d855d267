// The position adaptability page: the bars of the line-up, the swap
// preview and the help dialog.
#include "client/screens/team/manageadapt.h"

#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/manageright.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/static/textrules.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>
#include <cmath>

namespace {

using formation_ui::SetText;
using formation_ui::ShowChild;

constexpr std::uint32_t kNameInsideColour = 0xFF666666, kNameOutsideColour = 0xFFFFFF00;
constexpr int kNameGap = 5;
constexpr int kAlignLeft = 0, kAlignRight = 2;

std::u16string Percent(float v) { return formation_ui::Number(static_cast<int>(v)) + u"%"; }

std::u16string NameOf(INSTANTPLAYER const& p)
{
    if (!p.Name.IsEmpty())
        return ToU16String(p.Name);
    return ToU16String(GetPlayerDisplayName(static_cast<int>(p.PlayerId)));
}

float AdaptabilityAt(CPositionAdaptabilityMgr const& mgr, INSTANTPLAYER const& p, int code)
{
    const float v = mgr.GetAdaptabilityBetweenWithBonus(CPositionAdaptabilityMgr::BonusOf(p),
                                                        static_cast<std::int16_t>(p.BaseStats.preferredPosition),
                                                        static_cast<std::int16_t>(code));
    return std::min(v, 100.0f);
}

void SetAlphaOffset(CPane* pane, int value)
{
    IOBPaneLayer* layer = pane ? pane->GetLayer() : nullptr;
    if (COBGraphVector* a = layer ? layer->GetAlphaVec() : nullptr)
        a->SetLocalXY(value, a->GetLocalY());
}

template <class T>
CPane* NewAdaptPane()
{
    return new T();
}

} // namespace

SAdaptabilityRows BuildAdaptabilityRows(INSTANTTEAM const& team, CPositionAdaptabilityMgr const& mgr, int set,
                                        std::uint32_t previewA, std::uint32_t previewB, std::uint32_t selected)
{
    SAdaptabilityRows out;
    const int s = std::clamp(set, 0, 3);
    struct SRow {
        INSTANTPLAYER const* player;
        int code;
    };
    std::vector<SRow> lineUp;
    for (std::int32_t id : team.Order) {
        INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        if (p && p->PositionCodes[s] >= 1 && p->PositionCodes[s] <= 31)
            lineUp.push_back({p, p->PositionCodes[s]});
    }
    INSTANTPLAYER const* a = previewA ? team.GetPlayer(previewA) : nullptr;
    INSTANTPLAYER const* b = previewB ? team.GetPlayer(previewB) : nullptr;
    const bool preview = previewA != 0 || previewB != 0;
    std::int16_t sum = 0;
    for (SRow const& r : lineUp) {
        if (static_cast<int>(out.rows.size()) == kAdaptabilityRows)
            break;
        SPosAdaptData d;
        d.name = NameOf(*r.player);
        d.code = r.code;
        d.adaptability = AdaptabilityAt(mgr, *r.player, r.code);
        if (d.adaptability < kMisplacedAdaptability)
            out.misplaced = true;
        const std::uint32_t id = r.player->PlayerId;
        if (preview) {
            if (id == previewB && a) {
                d.name = NameOf(*a);
                d.adaptability = AdaptabilityAt(mgr, *a, r.code);
            } else if (id == previewA) {
                // B takes A's place when he stands anywhere in the squad
                // (pitch, bench or reserve); a code past those keeps A.
                if (b && b->PositionCodes[s] <= 37) {
                    d.name = NameOf(*b);
                    d.adaptability = AdaptabilityAt(mgr, *b, r.code);
                }
            } else {
                d.dimmed = 1;
            }
        } else if (selected > 0 && id != selected) {
            d.dimmed = 1;
        }
        sum = static_cast<std::int16_t>(sum + static_cast<int>(d.adaptability));
        out.rows.push_back(std::move(d));
    }
    out.average = sum / kAdaptabilityRows;
    return out;
}

PPositionAdaptabilityBarListItem::PPositionAdaptabilityBarListItem()
{
    for (int i : {int(kBar), int(kCover), 4})
        RegisterChildCreator(&NewAdaptPane<CImgCtrl>, SStaticID {i});
    for (int t : {int(kPosition), int(kPercent), int(kName)})
        RegisterChildCreator(&NewAdaptPane<CTxtCtrl>, SStaticID {t});
}

int PPositionAdaptabilityBarListItem::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    if (!m_placed) {
        if (CPane* cover = GetChildByIndex(kCover))
            m_cover = cover->GetRect();
        if (CPane* name = GetChildByIndex(kName))
            m_name = name->GetRect();
        if (CPane* percent = GetChildByIndex(kPercent))
            m_percent = percent->GetRect();
        m_placed = true;
    }
    return r;
}

int PPositionAdaptabilityBarListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : dynamic_cast<SPosAdaptData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    Draw(*row);
    return 1;
}

void PPositionAdaptabilityBarListItem::Draw(SPosAdaptData const& row)
{
    if (!m_placed)
        OnInitialUpdate();
    for (int c = 0; c <= 5; ++c)
        ShowChild(GetChildByIndex(c), false);
    if (row.name.empty())
        return;
    for (int c = 0; c <= 5; ++c)
        ShowChild(GetChildByIndex(c), true);
    SetText(GetChildByIndex(kPosition), ToU16String(GetPositionName(row.code, true)));
    const std::u16string percent = Percent(row.adaptability);
    SetText(GetChildByIndex(kPercent), percent);
    SetText(GetChildByIndex(kName), row.name);
    const int x = m_cover.left, w = m_cover.right - m_cover.left, h = m_cover.bottom - m_cover.top;
    const int fill = static_cast<int>(static_cast<float>(w) * row.adaptability / 100.0f);
    SetAlphaOffset(GetChildByIndex(kBar), row.dimmed ? kAdaptabilityDimAlpha : 0);
    if (CPane* cover = GetChildByIndex(kCover))
        cover->SetRect(0, x + fill, m_cover.top, x + fill + (w - fill), m_cover.top + h + 1);
    auto* name = GetChild<CTxtCtrl>(kName);
    const int nameW = m_name.right - m_name.left;
    if (row.adaptability >= kAdaptabilityNameInside) {
        if (name) {
            name->SetAlign(kAlignRight);
            name->SetFontColor(kNameInsideColour);
            const int right = x + fill - kNameGap;
            name->SetRect(0, right - nameW, m_name.top, right, m_name.bottom);
        }
        if (CPane* p = GetChildByIndex(kPercent)) {
            p->SetPosition(m_percent.left + fill, m_percent.top, 0);
            p->Show(1, 0);
        }
    } else {
        if (name) {
            name->SetAlign(kAlignLeft);
            name->SetFontColor(kNameOutsideColour);
            name->SetRect(0, m_name.left + fill, m_name.top, m_name.left + fill + nameW, m_name.bottom);
            name->SetText(row.name + u" <font color=white>" + percent + u"</font>", 1);
        }
        ShowChild(GetChildByIndex(kPercent), false);
    }
}

PPositionAdaptabilityBarList::PPositionAdaptabilityBarList()
{
    for (int i = 0; i < kAdaptabilityRows; ++i)
        RegisterChildCreator(&NewAdaptPane<PPositionAdaptabilityBarListItem>, SStaticID {i});
}

PPositionAdaptabilityGraph::PPositionAdaptabilityGraph()
{
    for (int i : {0, 1})
        RegisterChildCreator(&NewAdaptPane<CImgCtrl>, SStaticID {i});
    RegisterChildCreator(&NewAdaptPane<PPositionAdaptabilityBarList>, SStaticID {kBars});
    for (int t = 3; t <= kAverage; ++t)
        RegisterChildCreator(&NewAdaptPane<CTxtCtrl>, SStaticID {t});
    RegisterChildCreator(&NewAdaptPane<CBtnCtrl>, SStaticID {kHelp});
}

int PPositionAdaptabilityGraph::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    Refresh();
    return r;
}

void PPositionAdaptabilityGraph::OnUpdate()
{
    CInrCtrl::OnUpdate();
    Refresh();
}

int PPositionAdaptabilityGraph::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kHelp))
        return 0;
    (void)param;
    // Shown and run modally: its close button ends it.
    ZRef<CPositionAdaptabilityDescDialog> dialog = new CPositionAdaptabilityDescDialog();
    if (dialog->Create())
        dialog->DoModal();
    return 1;
}

void PPositionAdaptabilityGraph::Refresh()
{
    // The rows' refresh notifies the graph's subtree, which may update it.
    if (m_refreshing)
        return;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    INSTANTTEAM* team = screen ? screen->GetTeam() : nullptr;
    CPositionAdaptabilityMgr const* mgr = CPositionAdaptabilityMgr::GetInstance();
    if (!screen || !team || !mgr)
        return;
    m_refreshing = true;
    SAdaptabilityRows built =
        BuildAdaptabilityRows(*team, *mgr, screen->GetTacticSet(), m_previewA, m_previewB, screen->SelectedPlayer());
    m_misplaced = built.misplaced;
    m_players = static_cast<int>(built.rows.size());
    m_average = built.average;
    if (auto* list = GetChild<PPositionAdaptabilityBarList>(kBars)) {
        list->Items().RemoveAll();
        for (int i = 0; i < list->Rows(); ++i) {
            ZRef<SPosAdaptData> d = new SPosAdaptData();
            if (i < static_cast<int>(built.rows.size()))
                *d = built.rows[static_cast<std::size_t>(i)];
            list->Items().Add(d);
        }
        list->RefreshItems(1);
    }
    SetText(GetChildByIndex(kAverage), formation_ui::Number(built.average) + u"%");
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* right = dynamic_cast<PTeamManageRight*>(p)) {
            right->SetAdaptabilityWarning(m_misplaced);
            break;
        }
    m_refreshing = false;
}

std::vector<std::u16string> AdaptabilityDescTexts()
{
    return {
        Localized(u"선수들은 각각 <font color=blue> 선호 포지션</font>이 있으며, 그 포지션에 가까이 배치 될 수록 더 잘 뛸 수 있습니다."),
        Localized(u"선호하는 포지션에서 뛰는 경우 포지션 적응도는 100%가 됩니다.\n<font color=blue>적응도가 높을수록 해당 포지션에서 더 좋은 활약을 펼치게 됩니다.</font>"),
        Localized(u"예를 들어, 스트라이커는 적응도가 높으면 공격에서 더 좋은 활약을 펼치게 되고,"),
        Localized(u"반대로 수비수는 적응도가 높으면 수비에서 더 좋은 활약을 펼치게 됩니다."),
        Localized(u"따라서 선수의 선호 포지션에 맞게 배치해 주는 것이 유리합니다."),
        Localized(u"하지만 적응도가 낮더라도 한 포지션에서 경기를 오래 하면 적응도가 올라갈 수 있으니 걱정하지 마세요!"),
        Localized(u"다만, 포지션을 옮겨서 경기를 할 경우 이전 포지션에 대한 적응도는 서서히 떨어지게 됩니다."),
    };
}

CPositionAdaptabilityDescDialog::CPositionAdaptabilityDescDialog() : Base(kAdaptabilityDescLayout, 2)
{
    RegisterChildCreator(&NewAdaptPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewAdaptPane<CBtnCtrl>, SStaticID {kClose});
    for (int t = 2; t <= 9; ++t)
        RegisterChildCreator(&NewAdaptPane<CTxtCtrl>, SStaticID {t});
}

int CPositionAdaptabilityDescDialog::OnInitialUpdate()
{
    const std::vector<std::u16string> texts = AdaptabilityDescTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        SetText(GetChildByIndex(kFirstText + static_cast<int>(i)), texts[i]);
    return Base::OnInitialUpdate();
}

int CPositionAdaptabilityDescDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kClose)) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}
