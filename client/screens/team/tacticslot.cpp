// The tactic slot list's selection and swap.
#include "client/screens/team/tacticslot.h"

#include "client/screens/team/teammgmtpane.h"
#include "client/screens/team/tmcommands.h"
#include "client/screens/team/tmtext.h"

#include <utility>

std::u16string TacticSlotName(int slot)
{
    if (slot == 0)
        return Localized(u"주전술");
    return TmText(u"예비전술 %d", "i", slot);
}

bool CTacticSlotSelection::Select(int b)
{
    if (b < 0 || b >= kNone)
        return false;
    if (m_flag && b == m_selected)
        return false;
    m_selected = b;
    m_flag = true;
    return true;
}

void CTacticSlotSelection::CheckOff(int rowSlot)
{
    if (rowSlot == m_selected)
        Reset();
}

void CTacticSlotSelection::Reset()
{
    m_selected = kNone;
    m_flag = false;
}

std::array<bool, 4> CTacticSlotSelection::SwapButtons(std::array<SRow, 4> const& rows) const
{
    std::array<bool, 4> shown {};
    if (!m_flag)
        return shown;
    for (std::size_t i = 0; i < rows.size(); ++i)
        shown[i] = rows[i].inputActive && rows[i].hasData && rows[i].slot != m_selected;
    return shown;
}

std::vector<std::uint8_t> BuildSwapTacticsBody(std::uint8_t gameKind, std::uint8_t a, std::uint8_t b,
                                               std::uint8_t apply)
{
    return {gameKind, apply, kSwapTacticsSubCode, a, b};
}

std::vector<std::uint8_t> SwapTacticSlots(SFormationData& a, SFormationData& b, INSTANTTEAM* team,
                                          std::uint8_t gameKind)
{
    std::swap(a.block, b.block);
    if (!team)
        return {};
    const int sa = a.slot, sb = b.slot;
    if (sa < 0 || sa >= INSTANTTEAM::kSets || sb < 0 || sb >= INSTANTTEAM::kSets)
        return {};
    std::swap(team->TacticSets[sa], team->TacticSets[sb]);
    for (auto& e : team->Players)
        if (e.value)
            std::swap(e.value->value.PositionCodes[sa], e.value->value.PositionCodes[sb]);
    return BuildSwapTacticsBody(gameKind, static_cast<std::uint8_t>(sa), static_cast<std::uint8_t>(sb));
}

CTeamMgmtPane* FindParentTeamMgmtPane(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* t = dynamic_cast<CTeamMgmtPane*>(p))
            return t;
    return nullptr;
}
