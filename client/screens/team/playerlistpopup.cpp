// The starters' marking popup.
#include "client/screens/team/playerlistpopup.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/userrecords.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/droplist.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <vector>

namespace {

SLocalizedText g_keptRoleTip {u"다른 선수에서 체크하셔서 바꾸실 수 있습니다."};

OBMMPlayer const* SidePlayer(SUserTeamRecord const* side, std::uint32_t id)
{
    if (!side || id == 0)
        return nullptr;
    for (OBMMPlayer const& p : side->players)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

// The opposing squad arranged for tactic set 0: its players in the order
// of the formation's places, then the bench.
ZRef<INSTANTTEAM> ArrangedSide(SUserTeamRecord const& side)
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    team->TacticSets[0] = side.tacticSets[0];
    for (OBMMPlayer const& p : side.players) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> holder = new ZRefCountedDummy<INSTANTPLAYER>();
        holder->value.Fill(p, false, nullptr, 0, true, 0);
        team->Players.SetAt(static_cast<std::int32_t>(p.playerId), holder);
    }
    team->ArrangeSquad(true, 0);
    return team;
}

CComboCtrl* Combo(CPane* popup) { return popup->GetChild<CComboCtrl>(CPlayerListPopupMenu::kCombo); }

} // namespace

int CPlayerListPopupMenu::RoleOf(int child)
{
    // The tactic block's roles: 0 captain, 1 penalty, 2 free kick, 3 left
    // corner, 4 right corner.
    switch (child) {
    case kLeftCorner: return 3;
    case kRightCorner: return 4;
    case kFreeKick: return 2;
    case kPenalty: return 1;
    case kCaptain: return 0;
    default: return -1;
    }
}

CPlayerListPopupMenu::CPlayerListPopupMenu(std::uint32_t player, SMarkingSides sides)
    : TPartedInitPane<CInrCtrl>(kPlayerListPopupLayout, kPlayerListPopupDepth), m_player(player), m_sides(sides)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    for (int c = kLeftCorner; c <= kCaptain; ++c)
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
    for (int c = 6; c <= 8; ++c)
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kClose});
    RegisterChildCreator([]() -> CPane* { return new CComboCtrl(); }, SStaticID {kCombo});
}

bool CPlayerListPopupMenu::IsGoalkeeper() const
{
    OBMMPlayer const* p = SidePlayer(m_sides.own, m_player);
    return p && (p->positions[0] == 0 || p->baseStats.preferredPosition == 0);
}

std::uint32_t CPlayerListPopupMenu::Target() const
{
    if (!m_sides.own)
        return 0;
    auto it = m_sides.own->markTargets.find(m_player);
    return it != m_sides.own->markTargets.end() ? it->second : 0;
}

int CPlayerListPopupMenu::Markers() const
{
    int n = 0;
    if (m_sides.own)
        for (auto const& [player, target] : m_sides.own->markTargets)
            n += target != 0 ? 1 : 0;
    return n;
}

bool CPlayerListPopupMenu::Marked(std::uint32_t opponent) const
{
    // An opposing player is marked while some player of the side has him
    // as his target.
    if (m_sides.own && opponent != 0)
        for (auto const& [player, target] : m_sides.own->markTargets)
            if (target == opponent)
                return true;
    return false;
}

void CPlayerListPopupMenu::Notify(std::intptr_t value)
{
    // The popup stands outside the screen's tree: the word goes to the
    // current main screen itself.
    CPane* screen = GetMainScreen();
    if (CPaneID* id = screen ? screen->GetPaneID() : nullptr)
        CPaneMan::GetInstance()->RouteNotify(id, NK_MENU_COMMAND, nullptr, value);
}

void CPlayerListPopupMenu::FillCombo()
{
    CComboCtrl* combo = Combo(this);
    if (!combo)
        return;
    combo->ResetContent();
    combo->AddItem(Localized(u"없음"), 0, 0, 0, {});
    // The saving screens (a variant that answers non-zero) have no opponent
    // to mark.
    auto* screen = dynamic_cast<CTeamMgmtPane*>(GetMainScreen());
    m_offersMarking = m_sides.opponent && !(screen && screen->GetScreenMode() != 0);
    m_index.clear();
    int selected = 0;
    if (m_offersMarking) {
        ZRef<INSTANTTEAM> side = ArrangedSide(*m_sides.opponent);
        const std::uint32_t target = Target();
        for (int i = 1; i < side->Order.GetCount(); ++i) {
            const auto id = static_cast<std::uint32_t>(side->Order[i]);
            OBMMPlayer const* p = SidePlayer(m_sides.opponent, id);
            INSTANTPLAYER const* shown = side->GetPlayer(id);
            if (!p || !shown || p->positions[0] == 0 || p->baseStats.preferredPosition == 0 || p->positions[0] >= 32)
                continue;
            if (Marked(id) && id != target)
                continue;
            m_index[i] = id;
            // The rows are rich text; a player's name may be a user's.
            const int item = combo->AddItem(EscapeMarkupText(ToU16String(shown->Name)), i, 0, 0, {});
            if (id == target)
                selected = item;
        }
    }
    combo->SetCurSel(selected, 0);
    for (int c : {static_cast<int>(kCombo), static_cast<int>(kMarkingLabel), static_cast<int>(kMarkingHint)})
        if (CPane* p = GetChildByIndex(c))
            p->Show(m_offersMarking ? 1 : 0, 0);
}

int CPlayerListPopupMenu::OnInitialUpdate()
{
    FillCombo();
    if (m_sides.own) {
        SFormationSlots const& set0 = m_sides.own->tacticSets[0];
        for (int c = kLeftCorner; c <= kCaptain; ++c)
            if (auto* b = GetChild<CRawBtnCtrl>(c); b && set0.roles[RoleOf(c)] == m_player && m_player != 0)
                b->SetCheck(1, 1);
    }
    // The popup takes the mouse first: a release outside it closes it.
    SetCapture();
    return TPartedInitPane<CInrCtrl>::OnInitialUpdate();
}

void CPlayerListPopupMenu::CloseMenu()
{
    ZRef<CPane> keep(this);
    Notify(kMarkingPopupClosed);
    ReleaseCapture(1);
    Close();
}

int CPlayerListPopupMenu::OnLButtonUp(SInputEvent& e)
{
    const PANERECT r = GetRect();
    if (!PANERECT {0, 0, r.right - r.left, r.bottom - r.top}.Contains(e.x, e.y))
        CloseMenu();
    return 1;
}

int CPlayerListPopupMenu::OnRButtonDown(SInputEvent& e) { return OnLButtonUp(e); }

void CPlayerListPopupMenu::OnRoleClicked(int child)
{
    auto* b = GetChild<CRawBtnCtrl>(child);
    if (!b || !m_sides.own)
        return;
    const bool goalkeeper = IsGoalkeeper();
    if (goalkeeper && (child == kLeftCorner || child == kRightCorner || child == kFreeKick)) {
        for (int c : {kLeftCorner, kRightCorner, kFreeKick})
            if (auto* r = GetChild<CRawBtnCtrl>(c))
                r->SetCheck(0, 0);
        ShowMessageBox(Localized(u"골키퍼로는 설정할 수 없습니다."), 1);
        return;
    }
    if (!b->GetCheck()) {
        // A role moves to another player; it is never cleared here.
        b->SetCheck(1, 0);
        b->SetTooltipText(ToU16String(g_keptRoleTip.GetString()));
    } else {
        m_sides.own->tacticSets[0].roles[RoleOf(child)] = m_player;
        LogInfo("[CPlayerListPopupMenu] player %u takes role %d", m_player, RoleOf(child));
    }
    Notify(kMarkingPopupChanged);
}

void CPlayerListPopupMenu::OnComboClicked()
{
    CComboCtrl* combo = Combo(this);
    if (!combo)
        return;
    // A marker already (his selection is a player) may change his target.
    if (combo->GetCurSel() <= 0) {
        if (IsGoalkeeper()) {
            CloseDropLists(combo);
            ShowMessageBox(Localized(u"골키퍼는 전담마크를 설정할 수 없습니다."), 1);
            return;
        }
        if (Markers() >= kMaxMarkers) {
            CloseDropLists(combo);
            ShowMessageBox(ToU16String(FormatLocalized(u"전담마크는 최대 %d명까지만 설정할 수 있습니다.", kMaxMarkers)), 1);
            return;
        }
    }
    LogInfo("[CPlayerListPopupMenu] marking list of %u opened: %zu rows", m_player, combo->Items().size());
    Notify(kMarkingPopupChanged);
}

void CPlayerListPopupMenu::OnTargetChosen(int item)
{
    CComboCtrl* combo = Combo(this);
    if (!combo || !m_sides.own || item < 0 || item >= static_cast<int>(combo->Items().size()))
        return;
    // The old target is no longer marked once he is no target.
    m_sides.own->markTargets.erase(m_player);
    std::uint32_t target = 0;
    if (item > 0) {
        const int index = combo->Items()[static_cast<std::size_t>(item)].data;
        auto it = m_index.find(index);
        target = it != m_index.end() ? it->second : 0;
        OBMMPlayer const* p = SidePlayer(m_sides.opponent, target);
        // He left the field meanwhile: the player now at his place in the
        // arranged squad, when the squad still has that place.
        if (m_sides.opponent && (!p || p->positions[0] >= 32)) {
            ZRef<INSTANTTEAM> side = ArrangedSide(*m_sides.opponent);
            target = index < side->Order.GetCount() ? static_cast<std::uint32_t>(side->Order[index]) : 0;
        }
    }
    if (target != 0)
        m_sides.own->markTargets[m_player] = target;
    LogInfo("[CPlayerListPopupMenu] player %u marks %u", m_player, target);
    Notify(kMarkingPopupChanged);
}

int CPlayerListPopupMenu::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ZRef<CPane> keep(this);
    if (CPaneID::IsDirect(id, kClose)) {
        CloseMenu();
        return 1;
    }
    if (CPaneID::IsDirect(id, kCombo)) {
        OnComboClicked();
        return 1;
    }
    for (int c = kLeftCorner; c <= kCaptain; ++c)
        if (CPaneID::IsDirect(id, c)) {
            OnRoleClicked(c);
            return 1;
        }
    return TPartedInitPane<CInrCtrl>::OnChildBtnClicked(id, param);
}

int CPlayerListPopupMenu::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kCombo))
        return TPartedInitPane<CInrCtrl>::OnChildSelChanged(id, param);
    OnTargetChosen(static_cast<int>(param & 0xFF));
    return 1;
}

int CPlayerListPopupMenu::OnChildItemData(CPaneID*, std::intptr_t) { return 1; }

ZRef<CPlayerListPopupMenu> OpenPlayerListPopup(CPane* anchor, std::uint32_t player, SMarkingSides sides)
{
    ZRef<CPlayerListPopupMenu> popup = new CPlayerListPopupMenu(player, sides);
    if (!popup->Create())
        return nullptr;
    if (anchor) {
        int x = 0, y = 0;
        anchor->GetPosOnRoot(x, y);
        const PANERECT a = anchor->GetRect(), r = popup->GetRect();
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Beside the item, kept on the screen.
        x = std::min(std::max(0, x + (a.right - a.left) / 2), kScreenWidth - w);
        y = std::min(std::max(0, y + (a.bottom - a.top)), kScreenHeight - h);
        popup->SetPosition(x, y, 0);
    }
    LogInfo("[CPlayerListPopupMenu] opened for %u%s", player, popup->OffersMarking() ? " with the opponents" : "");
    return popup;
}
