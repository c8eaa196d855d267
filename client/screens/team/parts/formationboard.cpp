// The after-match formation board, its share arrows and positions.
#include "client/screens/team/parts/formationboard.h"
#include "client/screens/team/parts/playerinfodetail.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/static/statblock.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <array>

namespace {

// x toward the opponents' goal, y across; codes 2 and 3, 7 and 8, 14 and
// 15, 19 and 20 share a spot.
constexpr int kBoardSpots[kBoardSpotCodes][2] = {
    {36, 128},  {88, 128},  {106, 238}, {106, 238}, {106, 183}, {106, 128}, {106, 73},  {106, 18},
    {106, 18},  {162, 238}, {162, 183}, {162, 128}, {162, 73},  {162, 18},  {218, 238}, {218, 238},
    {218, 183}, {218, 128}, {218, 73},  {218, 18},  {218, 18},  {274, 238}, {274, 183}, {274, 128},
    {274, 73},  {274, 18},  {340, 238}, {340, 128}, {340, 18},  {400, 183}, {400, 128}, {400, 73},
};

// Ends a child path before its eighth entry. A child with index 254 can therefore not be named in
// a path.
constexpr int kBoardEndPath = 254;

IFormationBoardHost g_defaultBoardHost;
// Not null at any time: SetFormationBoardHost puts the default host in place of a null one.
IFormationBoardHost* g_boardHost = &g_defaultBoardHost;

std::u16string BoardText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// A null pane or one of another class is ignored, because dynamic_cast gives null for both.
// Callers can pass the result of GetChildByIndex without checking it.
void BoardSetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// A missing pane counts as width 0, so position sums can be written without checking each child.
int BoardWidth(CPane* pane)
{
    if (!pane)
        return 0;
    const PANERECT r = pane->GetRect();
    return r.right - r.left;
}

// Slots are grouped in fives and the first of each group is the base slot: slot 7 gives 7 - 7 % 5
// = 5, slot 3 gives 0. kNoSlot is sorted out before that arithmetic. The result can be null, which
// BaseSlotUser reports as false.
USERINFO* BoardBaseSlotUser()
{
    CGameContext* ctx = CGameContext::GetInstance();
    const std::uint8_t slot = ctx->GetMySlot();
    if (slot == kNoSlot)
        return nullptr;
    return ctx->FindUserBySlot(static_cast<std::uint8_t>(slot - slot % 5));
}

} // namespace

// The team-kind word is the room user's team attribute.
bool IFormationBoardHost::BaseSlotUser(std::int32_t* teamKind)
{
    // On failure teamKind is left unwritten, so callers have to look at the return value first.
    USERINFO const* user = BoardBaseSlotUser();
    if (!user)
        return false;
    *teamKind = user->teamAttribute;
    return true;
}
bool IFormationBoardHost::IsMatchEntryMode() { return CGameContext::GetInstance()->IsMatchEntryMode(); }
bool IFormationBoardHost::IsPresetTeamSet() { return CGameContext::GetInstance()->IsPresetTeamSet(); }
bool IFormationBoardHost::HasTeamRecord() { return CGameContext::GetInstance()->ownTeam != nullptr; }
bool IFormationBoardHost::TeamRecordHasPlayer(std::uint32_t playerId)
{
    INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get();
    return team && team->GetPlayer(playerId) != nullptr;
}
// The co-op block of team record 0 names each entry player's owner.
bool IFormationBoardHost::IsLocalUsersPlayer(std::uint32_t playerId)
{
    CGameContext const* ctx = CGameContext::GetInstance();
    INSTANTTEAM const* team = ctx->ownTeam.get();
    const long me = ctx->LocalUsn();
    // A local user number of 0 matches no player, whatever the co-op value is.
    return team && me != 0 && team->FindCoopValue(playerId) == static_cast<std::uint32_t>(me);
}
void IFormationBoardHost::OpenPlayerDetail(std::uint32_t playerId)
{
    LogInfo("[CFormationBoardPosition::OnChildRClicked] player detail %u", playerId);
    CPlayerInfoDetailDialog::Show(playerId);
}

// The pointer is kept, not owned, so a host has to be replaced before it is destroyed. Passing
// null brings back the default host.
void SetFormationBoardHost(IFormationBoardHost* host) { g_boardHost = host ? host : &g_defaultBoardHost; }
IFormationBoardHost& FormationBoardHost() { return *g_boardHost; }

SFormationBoardShares FormationBoardShares(SFormationBoardSummary const& s)
{
    SFormationBoardShares r;
    const std::uint32_t n = s.first + s.second + s.third;
    // Leaves all three shares at 0 and keeps the divisions below from dividing by zero.
    if (n == 0)
        return r;
    r.share1 = s.first * 100 / n;
    r.share2 = s.third * 100 / n;
    // The remainder takes up what the two integer divisions cut off, so the three shares add up to
    // 100. Counts 1, 1, 1 give 33, 33, 34, and counts 2, 1, 0 give 66, 0, 34. The second count
    // enters only through the total.
    r.share3 = 100 - r.share1 - r.share2;
    return r;
}

bool FormationBoardSpot(int code, int* x, int* y)
{
    // Rejected codes leave x and y as the caller set them. CFormationBoard::Show relies on this
    // and starts both at 0.
    if (code < 0 || code >= kBoardSpotCodes)
        return false;
    *x = kBoardSpots[code][0];
    *y = kBoardSpots[code][1];
    return true;
}

std::u16string const& FormationBoardIcon(int code)
{
    // The icons and the empty string are static because the function returns a reference to one of
    // them. The array order has to match the line numbers 0 to 3 from GetPositidaZuri; any other
    // number yields the empty string.
    static const std::array<std::u16string, 4> icons = {u"result\\icon_g.tga", u"result\\icon_d.tga",
                                                        u"result\\icon_m.tga", u"result\\icon_s.tga"};
    static const std::u16string none;
    const int line = GetPositidaZuri(code);
    return line >= 0 && line < 4 ? icons[static_cast<std::size_t>(line)] : none;
}

// ------------------------------------------------------------ arrow

CFormationBoardArrow::~CFormationBoardArrow() = default;

// The arrow holds two sets of four children, 0 to 3 for the own side and 4 to 7 for the other.
// Within a set, offset 1 is the text, 2 the bar and 3 the marker. Only the set of the requested
// side is shown, and only that set is updated.
void CFormationBoardArrow::SetShare(std::uint32_t percent, bool ownSide)
{
    m_share = percent;
    const int first = ownSide ? 0 : 4;
    for (int i = 0; i < 8; ++i)
        if (CPane* c = GetChildByIndex(i))
            c->Show((i >= first && i < first + 4) ? 1 : 0, 0);
    BoardSetText(GetChildByIndex(first + 1), BoardText(FormatLocalized(u"%d%%", static_cast<int>(percent))));
    auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(first + 2));
    if (bar) {
        // The bar goes back to 0 first, so that a repeated call fills it from empty again and not
        // from the previous share.
        bar->SetPos(0, 0, 0);
        bar->SetPos(static_cast<std::int32_t>(percent), kBoardArrowMs, 0);
    }
    CPane* marker = GetChildByIndex(first + 3);
    // The text and the bar are already up to date here; only the marker's movement is dropped. The
    // maximum is checked because it is the divisor below.
    if (!marker || !bar || bar->GetMax() <= 0)
        return;
    // Multiplies before dividing to keep the fraction: 66 percent of a 390 wide bar with maximum
    // 100 is 25740 / 100 = 257. Dividing first would give 0.
    const std::uint32_t d =
        percent * static_cast<std::uint32_t>(BoardWidth(bar)) / static_cast<std::uint32_t>(bar->GetMax());
    const int y = marker->GetRect().top;
    // The bar grows from the left on the own side and from the right on
    // the other; the marker travels with it from the bar's start.
    const int start = ownSide ? BoardWidth(GetChildByIndex(0))
                              : BoardWidth(this) - BoardWidth(GetChildByIndex(4)) - BoardWidth(marker);
    // The marker is put at the start before it glides, so a second call doesn't continue from the
    // old end. With a 440 wide arrow, 40 wide images and an 8 wide marker, a distance of 257 runs
    // from 40 to 297 on the own side and from 392 to 135 on the other. The distance is unsigned,
    // hence the casts before it is subtracted.
    marker->SetPosition(start, y, 0);
    marker->GlideTo(ownSide ? start + static_cast<int>(d) : start - static_cast<int>(d), y, kBoardArrowMs);
}

// ------------------------------------------------------------ position

void CFormationBoardPosition::SetPlayer(float rating, std::u16string const& name, std::u16string const& icon,
                                        std::uint32_t playerId, bool ownPlayer, int x, int y)
{
    m_playerId = playerId;
    if (CPane* line = GetChildByIndex(0))
        line->SetBkImage(icon, 0, 0);
    SetPosition(x, y, 0);
    BoardSetText(GetChildByIndex(2), BoardText(FormatLocalized(kBoardRatingFormat, static_cast<double>(rating))));
    if (CPane* n = GetChildByIndex(3)) {
        BoardSetText(n, name);
        n->SetTooltipText(name);
    }
    if (CPane* mark = GetChildByIndex(4))
        mark->Show(ownPlayer ? 1 : 0, 0);
    IFormationBoardHost& host = FormationBoardHost();
    std::int32_t teamKind = -1;
    // The flag needs team kind 0, no preset team and a team record that holds the player. When the
    // base-slot user is absent, nothing is assigned and the flag keeps its value from the previous
    // call.
    if (host.BaseSlotUser(&teamKind))
        m_rightClick = teamKind == 0 && !host.IsPresetTeamSet() && host.TeamRecordHasPlayer(playerId) ? 1 : 0;
    if (m_rightClick)
        if (CPane* hit = GetChildByIndex(1))
            hit->SetTooltipText(BoardText(FormatLocalized(kBoardRightClickTip)));
    // Shown last, once the spot, texts and mark are set. CFormationBoard::Show hides the controls
    // it has no entry for.
    Show(1, 0);
}

// Only child 1, the hit area, is handled here; right clicks on other children go to the base
// class. A right click on the hit area returns 1 even when no details are opened.
int CFormationBoardPosition::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != 1)
        return CInrCtrl::OnChildRClicked(id, param);
    if (!m_rightClick)
        return 1;
    // Climbs to the nearest ancestor that implements IFormationBoardOwner. The interface is not a
    // CPane, so dynamic_cast has to cross over to it. The break makes that one owner decide, even
    // if it refuses.
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* owner = dynamic_cast<IFormationBoardOwner*>(p)) {
            // The signed cast also shuts out ids with the top bit set: 0x80000000 is above 0 as
            // unsigned but negative as signed. The own-side state is asked at click time, unlike
            // m_rightClick, which SetPlayer stored.
            if (m_playerId > 0 && static_cast<std::int32_t>(m_playerId) > 0 && owner->IsOwnSideState())
                FormationBoardHost().OpenPlayerDetail(m_playerId);
            break;
        }
    return 1;
}

// ------------------------------------------------------------ board

CFormationBoard::CFormationBoard()
{
    // Registers arrows for child ids 1 to 3 and positions for 4 to 14. Show and the Find methods
    // cast to these classes and skip a child of another class.
    for (int i = 0; i < kBoardArrowCount; ++i)
        RegisterChildCreator([]() -> CPane* { return new CFormationBoardArrow(); }, SStaticID {kBoardArrowFirst + i});
    for (int i = 0; i < kBoardPositionCount; ++i)
        RegisterChildCreator([]() -> CPane* { return new CFormationBoardPosition(); },
                             SStaticID {kBoardPositionFirst + i});
}

CFormationBoard::~CFormationBoard() = default;

// Follows one child index per step until the end mark or all eight entries are used. A missing
// child turns p into null, which the remaining steps carry through.
CPane* CFormationBoard::FindPath(std::uint8_t const (&path)[8])
{
    CPane* p = this;
    for (std::uint8_t index : path) {
        if (index == kBoardEndPath)
            break;
        p = p ? p->GetChildByIndex(index) : nullptr;
    }
    // A path that begins with the end mark never leaves the board and gives null, not the board
    // itself.
    return p == this ? nullptr : p;
}

CFormationBoardArrow* CFormationBoard::FindArrow(std::uint8_t const (&path)[8])
{
    const int i = path[0] - kBoardArrowFirst;
    // Only a path of a single step that names one of the arrows has a cache place. The range check
    // also protects the index into m_arrows.
    const bool cacheable = path[1] == kBoardEndPath && i >= 0 && i < kBoardArrowCount;
    if (cacheable && m_arrows[i])
        return m_arrows[i];
    // A child of another class gives null. Storing that null does no harm, since the next call
    // sees an empty cache place and searches again.
    auto* arrow = dynamic_cast<CFormationBoardArrow*>(FindPath(path));
    if (cacheable)
        m_arrows[i] = arrow;
    return arrow;
}

CFormationBoardPosition* CFormationBoard::FindPosition(std::uint8_t const (&path)[8])
{
    // Only the path to the first position is cached; other positions are searched for on each
    // call.
    const bool first = path[0] == kBoardPositionFirst && path[1] == kBoardEndPath;
    if (first && m_firstPosition)
        return m_firstPosition;
    auto* position = dynamic_cast<CFormationBoardPosition*>(FindPath(path));
    if (first)
        m_firstPosition = position;
    return position;
}

void CFormationBoard::Show(SFormationBoardSummary const& summary, std::vector<SFormationBoardEntry> const* players,
                           bool ownSide)
{
    // An absent list leaves the board as it is. An empty list is different: it still sets the
    // arrows, clears the highlight and hides the position controls.
    if (!players)
        return;
    const SFormationBoardShares shares = FormationBoardShares(summary);
    const std::uint32_t values[kBoardArrowCount] = {shares.share1, shares.share2, shares.share3};
    for (int i = 0; i < kBoardArrowCount; ++i) {
        const std::uint8_t path[8] = {static_cast<std::uint8_t>(kBoardArrowFirst + i), 254, 254, 254, 254, 254, 254, 254};
        if (CFormationBoardArrow* arrow = FindArrow(path))
            arrow->SetShare(values[i], ownSide);
    }
    IFormationBoardHost& host = FormationBoardHost();
    const bool entryMode = host.IsMatchEntryMode();
    if (CPane* button = GetChildByIndex(kBoardEntryButton))
        button->Show(ownSide && entryMode ? 1 : 0, 0);
    CPane* highlight = GetChildByIndex(kBoardHighlight);
    if (highlight) {
        // The loop below only ever turns the highlight on, so the flash and image of an earlier
        // call have to be switched off first.
        highlight->SetFlash(0, 0, 0);
        highlight->Show(0, 0);
    }
    m_highlighted = -1;
    const std::uint8_t firstPath[8] = {kBoardPositionFirst, 254, 254, 254, 254, 254, 254, 254};
    FindPosition(firstPath);
    // The first position and the first arrow supply the widths for mirroring, so the other
    // positions are expected to be as wide as the first.
    const int positionWidth = BoardWidth(GetChildByIndex(kBoardPositionFirst));
    const int arrowWidth = BoardWidth(GetChildByIndex(kBoardArrowFirst));
    const bool markOwn = ownSide && entryMode && host.HasTeamRecord();
    int child = kBoardPositionFirst;
    for (SFormationBoardEntry const& e : *players) {
        // The index advances for each entry, placed or not, so control and list order stay in
        // step. A twelfth entry gets index 15, the highlight image; the cast below gives null and
        // SetPlayer is skipped.
        const int index = child++;
        int x = 0, y = 0;
        // Codes past the spot table are not placed; their highlight rule
        // still applies at the table's origin.
        const bool placed = FormationBoardSpot(e.position, &x, &y);
        // Mirrors x only, allowing for the control's width since x is its left edge: 440 - 36 - 60
        // + 1 = 345. An unplaced entry keeps x at 0 and is not mirrored.
        if (placed && !ownSide)
            x = arrowWidth - x - positionWidth + 1;
        auto* position = dynamic_cast<CFormationBoardPosition*>(GetChildByIndex(index));
        if (position && placed) {
            const bool own = markOwn && host.IsLocalUsersPlayer(e.playerId);
            position->SetPlayer(e.rating, BoardText(GetPlayerDisplayName(static_cast<int>(e.playerId))),
                                FormationBoardIcon(e.position), e.playerId, own, x, y);
        }
        // Stands outside the placement check, so an entry without a control or a spot is still
        // highlighted. If several entries are marked, the last one wins.
        if (e.marked && highlight) {
            m_highlighted = index;
            highlight->Show(1, 0);
            highlight->SetFlash(1, kBoardFlashPeriodMs, kBoardFlashPeriodMs);
            // Uses the x already mirrored for the other side. An own-side player at 106, 238 gets
            // the highlight at 110, 221.
            highlight->SetPosition(x + 4, y - 17, 0);
        }
    }
    // Position controls left over from a longer list are hidden.
    for (int i = child; i < kBoardPositionFirst + kBoardPositionCount; ++i)
        if (auto* p = dynamic_cast<CFormationBoardPosition*>(GetChildByIndex(i)))
            p->CPane::Show(0, 0);
}
