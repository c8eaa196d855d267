// The formation screen's player-management menus.
#include "client/screens/team/formationmenu.h"

#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/team/captainkicker.h"
#include "client/screens/team/parts/formationdisplay.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationrules.h"
#include "client/ui/common/ringpopup.h"

#include <string>
#include <utility>

namespace {

constexpr int kMenuButtons = 3;
// The card's size as CardPlaceInRow centres it.
constexpr int kCardPlaceW = 112, kCardPlaceH = 94;
constexpr int kRingCentred = 1, kRingLeftOf = 2;

int DefaultRing(std::vector<SPopupMenuData> const& entries, int x, int y, int side, CPane* anchor)
{
    ZRef<PRingPopupList> ring = new PRingPopupList();
    if (!ShowRingPopupList(x, y, entries, ring.get(), anchor, side))
        return -1;
    ring->DoModal();
    // Quitting meanwhile also ends the loop with 0: only a row clicked
    // counts.
    return ring->Chosen();
}

FCommandRing& Ring()
{
    static FCommandRing ring = DefaultRing;
    return ring;
}

} // namespace

void SetCommandRing(FCommandRing ring) { Ring() = ring ? std::move(ring) : FCommandRing(DefaultRing); }

SFieldPoint FieldMenuPoint(SFormationSlots const& block, STeamFormationInfo const& row, int set,
                           COBPermanentData const* data)
{
    const SFieldPoint at = RowPlaceOnField(static_cast<int>(block.formationId), row.PositionCodes[set], 0, 0, data);
    if (at == SFieldPoint {-1, -1})
        return at;
    // The card's place in a row of the card's own size is the slot's
    // marker offset alone.
    const SFieldPoint offset = CardPlaceInRow(block, row.slotIndex, kCardPlaceW, kCardPlaceH);
    return {at.x + offset.x + kFieldMenuDx, at.y + offset.y + kFieldMenuDy};
}

SRingPlace RingPlaceOf(bool fieldMenu, int button, bool goalkeeper, int buttonWidth)
{
    if (!fieldMenu)
        return {buttonWidth / 2, 0, kRingCentred};
    const int side = FieldMenuRingSide(button, goalkeeper);
    return {side == kRingLeftOf ? buttonWidth : 0, 0, side};
}

STeamFormationInfo const* CPlayerManagementMenu::SelectedRow(CTeamFormationMain* screen) const
{
    const std::uint32_t id = screen ? screen->SelectedPlayer() : 0;
    if (!id)
        return nullptr;
    // The field's menu acts on the field's selection; a row's on the
    // substitutes' or, outside them, the reserves'.
    std::vector<std::vector<STeamFormationInfo> const*> lists;
    if (m_fieldMenu)
        lists = {&screen->FieldRows()};
    else
        lists = {&screen->SubRows(), &screen->ReserveRows()};
    for (auto const* rows : lists)
        for (STeamFormationInfo const& r : *rows)
            if (r.PlayerId == id)
                return &r;
    return nullptr;
}

int CPlayerManagementMenu::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) == 1) {
        const int child = CPaneID::GetIndex(id, 0);
        if (child >= 1 && child <= kMenuButtons) {
            // The ring runs modally from here: the hover walk that brings
            // this works on copies of its lists.
            OpenCommandRing(child - 1, GetChildByIndex(child));
            return 1;
        }
    }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

std::vector<int> CPlayerManagementMenu::OpenCommandRing(int group, CPane* button)
{
    m_offered.clear();
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    STeamFormationInfo const* row = SelectedRow(screen);
    if (!row || row->PlayerId == 0)
        return {};
    m_offered = OfferedPlayerCommands(group, *row, this);
    std::vector<int> ids;
    std::vector<SPopupMenuData> entries;
    for (auto const& c : m_offered) {
        ids.push_back(c->command);
        entries.push_back(*c);
    }
    const PANERECT r = button ? button->GetRect() : PANERECT {};
    const SRingPlace at = RingPlaceOf(m_fieldMenu, group, row->PositionCodes[0] == 0, r.right - r.left);
    std::string list;
    for (int c : ids)
        list += " " + std::to_string(c);
    LogInfo("[CPlayerManagementMenu] ring of group %d for %u:%s", group, row->PlayerId, list.c_str());
    const int picked = Ring()(entries, at.x, at.y, at.side, button ? button : this);
    // The commands are kept while one runs: it may reach the screen.
    std::vector<ZRef<SPopupMenuData>> offered = std::move(m_offered);
    m_offered.clear();
    if (picked >= 0 && picked < static_cast<int>(offered.size())) {
        SPopupMenuData& chosen = *offered[static_cast<std::size_t>(picked)];
        LogInfo("[CPlayerManagementMenu] command %d for %u", chosen.command, chosen.playerId);
        // A command picked is the menu's end: it would otherwise stay open
        // beside the player over whatever the command opens and the
        // screens after it. A ring left without a pick keeps it for another
        // group.
        Show(0, 0);
        if (screen)
            screen->CloseFieldMenu();
        chosen.Run();
    }
    return ids;
}

void CPlayerManagementMenu::ShowPlayerInfo(std::uint32_t player)
{
    if (CTeamFormationMain* screen = FindTeamFormationMain(this))
        screen->SelectPlayer(player);
}

void CPlayerManagementMenu::BreakTraining(std::uint32_t player)
{
    if (CTeamFormationMain* screen = FindTeamFormationMain(this))
        screen->AskTrainingReturn(player);
}

void CPlayerManagementMenu::SetCaptainAndKicker(std::uint32_t player)
{
    if (CTeamFormationMain* screen = FindTeamFormationMain(this))
        OpenCaptainKickerPopup(player, screen);
}

bool CTeamFormationFieldListItemMenu::PlaceAtSelection()
{
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    INSTANTTEAM const* team = screen ? screen->GetTeam() : nullptr;
    if (!team || !screen->SelectedPlayer())
        return false;
    const int set = screen->GetTacticSet();
    for (STeamFormationInfo const& r : screen->FieldRows()) {
        if (r.PlayerId != screen->SelectedPlayer())
            continue;
        SFieldPoint at = FieldMenuPoint(team->TacticSets[set], r, set, screen->StaticData());
        if (at == SFieldPoint {-1, -1})
            return false;
        // The menu and the field list are siblings: where the list does not
        // start at the field's corner, its points are moved by its corner.
        if (CPane* field = GetParent())
            if (CPane* list = field->GetChildByIndex(kFieldListChild); list && list != this) {
                at.x += list->GetRect().left;
                at.y += list->GetRect().top;
            }
        const PANERECT now = GetRect();
        SetRect(1, at.x, at.y, at.x + (now.right - now.left), at.y + (now.bottom - now.top));
        return true;
    }
    return false;
}
