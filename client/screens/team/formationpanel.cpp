// The formation screen's player panels and their adaptability lines.
#include "client/screens/team/formationpanel.h"

#include "client/screens/team/parts/formationdisplay.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/squad/playerbuff.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/names.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <string>

namespace formation_panel {

using formation_ui::MoveChildX;
using formation_ui::Number;
using formation_ui::SetText;
using formation_ui::ShowChild;

// Fills a player panel and the adaptability lines inside it. SetPlayer stores the id, then looks
// the player up in the screen's team and either fills the children or falls back to the empty
// look. ShowComparedPosition reads that stored id, so the panel's player has to be set before a
// comparison is asked for. An adaptability line computes itself from two ids, and its result
// decides whether the panel shows it. Team and player pointers are looked up again on each call
// and not kept between calls.
void SetColour(CPane* pane, std::uint32_t colour)
{
    if (auto* f = dynamic_cast<CFontCtrl*>(pane))
        f->SetFontColor(colour);
}

// The icons of the position lines: goalkeeper, defence, midfield, attack.
char16_t const* LineIcon(int line)
{
    // The order has to match the line numbers that GetPositidaZuri returns, since SetPlayers uses
    // that result as the index.
    static char16_t const* const icons[] = {
        u"teammanagement\\new\\playericon1_g.tga", u"teammanagement\\new\\playericon1_d.tga",
        u"teammanagement\\new\\playericon1_m.tga", u"teammanagement\\new\\playericon1_s.tga"};
    // Null for a line outside 0 to 3 tells SetPlayers to leave the icon's image as it is.
    return line >= 0 && line <= 3 ? icons[line] : nullptr;
}

} // namespace formation_panel

using namespace formation_panel;

int PTeamFormationAdaptability::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    SetText(GetChildByIndex(kAdaptPercent), std::u16string());
    formation_ui::DrawScaled(GetChildByIndex(kAdaptName), kAdaptNameZoom);
    return r;
}

// Everything that can fail is checked before the first write, so a false result leaves the code,
// icon and texts of the previous call in place. The panel hides the line in that case, so the old
// content is not seen.
bool PTeamFormationAdaptability::SetPlayers(std::uint32_t a, std::uint32_t b, bool own)
{
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    INSTANTTEAM* team = screen ? screen->GetTeam() : nullptr;
    INSTANTPLAYER const* pa = team ? team->GetPlayer(a) : nullptr;
    INSTANTPLAYER const* pb = team ? team->GetPlayer(b) : nullptr;
    // This also covers a missing screen: without one the team is null and so are both players.
    // Below this point screen can be used without another check.
    if (!pa || !pb)
        return false;
    CPositionAdaptabilityMgr const* mgr = CPositionAdaptabilityMgr::GetInstance();
    if (!mgr)
        return false;
    const SAdaptabilityLine line = AdaptabilityLineOf(*mgr, *pa, *pb, own, screen->GetTacticSet());
    m_code = line.code;
    CPane* icon = GetChildByIndex(kAdaptIcon);
    if (char16_t const* path = LineIcon(GetPositidaZuri(line.code)); path && icon)
        icon->SetBkImage(path, 0, 0);
    SetText(GetChildByIndex(kAdaptName), ToU16String(GetPositionName(line.code, true)));
    // A text may give the control a new canvas at full size.
    formation_ui::DrawScaled(GetChildByIndex(kAdaptName), kAdaptNameZoom);
    SetText(GetChildByIndex(kAdaptPercent), line.percent);
    MoveChildX(icon, line.iconX);
    MoveChildX(GetChildByIndex(kAdaptName), line.nameX);
    return true;
}

int PTeamFormationLeftPlayer::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    m_player = 0;
    ShowEmpty();
    return r;
}

// Leaves m_player alone: after SetPlayer with an id the team lacks, the panel looks empty while
// PlayerId still returns that id. OnInitialUpdate therefore clears the id itself.
void PTeamFormationLeftPlayer::ShowEmpty()
{
    // SetPlayer does not bring back the marker and the compared line; ShowComparedPosition does.
    for (int c : {kPanelName, kPanelOwnLine, kPanelMarker, kPanelComparedLine, kPanelCaptain, kPanelBuff})
        ShowChild(GetChildByIndex(c), false);
    SetColour(GetChildByIndex(kPanelCaption), kPanelGrey);
    // A number control takes its text together with a style, while another kind of control gets
    // the plain text. SetPlayer makes the same choice for the real value.
    if (auto* overall = dynamic_cast<CNumFontCtrl*>(GetChildByIndex(kPanelOverall)))
        overall->SetText(u"-", kPanelOverallStyle, 1);
    else
        SetText(GetChildByIndex(kPanelOverall), u"-");
    CPane* foot = GetChildByIndex(kPanelFootHeight);
    SetText(foot, Localized(u"주로 쓰는 발 / 신장"));
    SetColour(foot, kPanelGrey);
    if (CPane* face = GetChildByIndex(kPanelFace)) {
        face->SetBkImage(std::u16string(), 0, 0);
        face->Show(0, 0);
    }
    ShowChild(GetChildByIndex(kPanelEmptyImage), true);
    ShowChild(GetChildByIndex(kPanelEmptyPane), true);
    SetText(GetChildByIndex(kPanelStatBonus), std::u16string());
}

void PTeamFormationLeftPlayer::SetPlayer(std::uint32_t id)
{
    m_player = id;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    INSTANTTEAM* team = screen ? screen->GetTeam() : nullptr;
    // A non-null p proves that both the screen and its team exist, which is why the code after the
    // early return uses them unchecked.
    INSTANTPLAYER const* p = id > 0 && team ? team->GetPlayer(id) : nullptr;
    if (!p) {
        ShowEmpty();
        return;
    }
    COBPermanentData const* data = screen->StaticData();
    const auto pid = static_cast<std::int32_t>(id);
    std::u16string name = ToU16String(GetPlayerNameWithIcon(pid, data));
    // The fallback is the name in the team's own record, escaped because the text control would
    // otherwise read some of its characters as markup.
    if (name.empty())
        name = EscapeMarkupText(p->Name.c_str());
    CPane* nameText = GetChildByIndex(kPanelName);
    SetText(nameText, name);
    ShowChild(nameText, true);
    // The same id goes in twice with own set, so the line rates the player at his own place. A
    // failed lookup hides the line.
    auto* own = dynamic_cast<PTeamFormationAdaptability*>(GetChildByIndex(kPanelOwnLine));
    ShowChild(own, own && own->SetPlayers(id, id, true));
    SetColour(GetChildByIndex(kPanelCaption), kPanelDark);
    // The overall: the attribute sum; a player with a training bonus shows
    // it in the bonus style.
    CPane* overall = GetChildByIndex(kPanelOverall);
    const int sum = SumPlayerStats(p->EffectiveStats, false);
    const bool buffed = p->TrainingBonus >= 1;
    if (auto* digits = dynamic_cast<CNumFontCtrl*>(overall))
        digits->SetNumber(sum, buffed ? kPanelOverallBuffStyle : kPanelOverallStyle, 1);
    else
        SetText(overall, Number(sum));
    // The control is reused from player to player, so without a bonus the tooltip has to be
    // emptied, or the previous player's bonus text would stay on it.
    if (buffed)
        GetPlayerBuffName(overall, pid, data);
    else if (overall)
        overall->SetTooltipText(std::u16string());
    ShowChild(overall, true);
    CPane* foot = GetChildByIndex(kPanelFootHeight);
    // Each ReplaceFirst call fills the first %s still left, so the foot goes into the first and
    // the height into the second. A translated text has to keep both, in that order.
    std::u16string footHeight = Localized(u"%s잡이 / %s");
    footHeight = formation_ui::ReplaceFirst(footHeight, u"%s", ToU16String(GetPlayerFootText(pid, data)));
    footHeight = formation_ui::ReplaceFirst(footHeight, u"%s", ToU16String(GetPlayerHeightText(pid, data)));
    SetText(foot, footHeight);
    SetColour(foot, kPanelDark);
    ShowChild(foot, true);
    if (CPane* face = GetChildByIndex(kPanelFace)) {
        SetPlayerFaceImage(face, pid, 0, 0, false, data);
        face->Show(1, 0);
    }
    ShowChild(GetChildByIndex(kPanelEmptyImage), false);
    ShowChild(GetChildByIndex(kPanelEmptyPane), false);
    // The bonus the overall adds to the attribute sum, as a signed number.
    SetText(GetChildByIndex(kPanelStatBonus), Number(p->EffectiveStats.bonusPoints));
    // The captain is read from the block of the tactic set on screen, so the same player can carry
    // the mark in one set and not in another.
    const SFormationSlots& block = team->TacticSets[screen->GetTacticSet()];
    ShowChild(GetChildByIndex(kPanelCaptain), block.roles[0] == id);
    if (CPane* buff = GetChildByIndex(kPanelBuff)) {
        SetPlayerBuffMark(buff, pid, data);
        GetPlayerBuffName(buff, pid, data);
        ShowBuffMarkRollover(buff, pid, data);
    }
}

void PTeamFormationLeftPlayer::ShowComparedPosition(std::uint32_t c)
{
    if (c == m_player)
        return;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    COBLeagueContext* league = screen ? screen->LeagueContext() : nullptr;
    auto* line = dynamic_cast<PTeamFormationAdaptability*>(GetChildByIndex(kPanelComparedLine));
    bool shown = false;
    // The league context has to know c, and SetPlayers then needs both players in the screen's
    // team. If c is 0 or a lookup fails, shown stays false: line and marker are hidden and the own
    // line moves to 120. On success it moves to 61 to make room.
    if (c > 0 && league && league->FindPlayer(c) && line)
        shown = line->SetPlayers(m_player, c, false);
    ShowChild(line, shown);
    ShowChild(GetChildByIndex(kPanelMarker), shown);
    MoveChildX(GetChildByIndex(kPanelOwnLine), shown ? kPanelOwnLineBesideX : kPanelOwnLineAloneX);
}
