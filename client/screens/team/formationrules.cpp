// The formation screen's rows, placements, swap and move rules and its
// team-edit request bodies.
#include "client/screens/team/formationrules.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/formationboard.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/obdialog.h"

#include <algorithm>

namespace {

// Holds the formation screen's decisions and request bodies apart from its panes. The row builders
// copy players out of the team in team order, and the placement functions turn slots and position
// codes into pixels. The swap and move checks answer yes or no, and a refused swap also shows its
// text. The write functions append to a packet that FormationSend then delivers. Two sinks shared
// by the whole file take over refusals and requests while they are set.
FFormationRefusal g_formationRefusal;
FRequestSink g_formationSink;

// The result can still be null when no store is published, so callers test it.
COBPermanentData const* FormationStore(COBPermanentData const* data)
{
    return data ? data : COBPermanentData::Published();
}

// The mask keeps the index inside the four codes: set 4 reads set 0 instead of running past the
// array.
std::int16_t CodeIn(INSTANTPLAYER const& p, int set) { return p.PositionCodes[set & 3]; }

// The player's position code in the league record's set, 38 when absent.
std::int16_t LeagueCode(OBMMPlayer const& p, int set) { return p.GetPosition(set); }

} // namespace

void RecomputeFormationStats(INSTANTTEAM& team) { team.RecomputeDisplayStats(); }

// Two sets are at work: the code in listSet decides whether a player gets a row, the code in set
// decides his slot. A player whose code in set equals the formation's positions[4] gets slot 4.
std::vector<STeamFormationInfo> BuildFieldRows(INSTANTTEAM const& team, int set, int listSet, int mode, int toggle,
                                               std::uint8_t deck, COBPermanentData const* data)
{
    std::vector<STeamFormationInfo> rows;
    COBPermanentData const* store = FormationStore(data);
    OBFormation const* f = store ? store->FindFormation(static_cast<std::int32_t>(team.TacticSets[set & 3].formationId))
                                 : nullptr;
    // Counts entries of the team order, including missing players and those who get no row, so the
    // fallback slot is the place in the order and not in the result.
    int i = 0;
    for (std::int32_t id : team.Order) {
        INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        if (!p) {
            ++i;
            continue;
        }
        if (CodeIn(*p, listSet) < ePOS_SUB) {
            STeamFormationInfo row(*p);
            int slot = i;
            if (f)
                for (int k = 0; k < 11; ++k)
                    if (f->positions[k] == CodeIn(*p, set)) {
                        slot = k;
                        break;
                    }
            // The limit is applied before narrowing to a byte. A fallback index of 14 becomes 11,
            // for which CardPlaceInRow adds no marker offset.
            row.slotIndex = static_cast<std::uint8_t>(std::min(slot, int(kAllSlots)));
            row.displayMode = mode;
            row.detailToggle = toggle;
            row.deckSlot = deck;
            rows.push_back(row);
        }
        ++i;
    }
    return rows;
}

std::vector<STeamFormationInfo> BuildSideRows(INSTANTTEAM const& team, int set, bool reserve, int mode, int toggle,
                                              std::uint8_t deck)
{
    std::vector<STeamFormationInfo> rows;
    for (std::int32_t id : team.Order) {
        INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        if (!p)
            continue;
        const std::int16_t c = CodeIn(*p, set);
        // Code 36 belongs to neither list, so a player with it gets no row here.
        const bool in = reserve ? ((c >= ePOS_RES && c <= 35) || c == ePOS_TRA) : c == ePOS_SUB;
        if (!in)
            continue;
        // slotIndex keeps its default of kAllSlots, as these rows have no slot on the pitch.
        STeamFormationInfo row(*p);
        row.displayMode = mode;
        row.detailToggle = toggle;
        row.deckSlot = deck;
        rows.push_back(row);
    }
    return rows;
}

SFieldPoint CardPlaceInRow(SFormationSlots const& block, int slotIndex, int w, int h)
{
    int dx = 0, dy = 0;
    // A row whose code the formation lacks has no slot entry: no offset.
    if (slotIndex >= 0 && slotIndex < 11) {
        // The cast comes before the clamp so that a negative offset keeps its sign: the word
        // 0xFFFFFFF6 reads as -10.
        dx = std::clamp(static_cast<std::int32_t>(block.slots[slotIndex].a), -kCardSlotOffsetMax, kCardSlotOffsetMax);
        dy = std::clamp(static_cast<std::int32_t>(block.slots[slotIndex].b), -kCardSlotOffsetMax, kCardSlotOffsetMax);
    }
    // 56 and 47 are half the card's width and height. A row of 120 by 100 without an offset gives
    // (4, 3); an offset of -10 in x gives (-6, 3).
    return {w / 2 - 56 + dx, h / 2 - 47 + dy};
}

SFieldPoint RowPlaceOnField(int formationId, int code, int w, int h, COBPermanentData const* data)
{
    // The board's axes are crossed against the field's: GetBoardY supplies x and GetBoardX
    // supplies y.
    const int x = GetBoardY(code);
    const int y = GetBoardX(formationId, code, data);
    // Tests the centre point, before half the row is taken off. A centre x of 30 with a width of
    // 100 is valid and gives -20.
    if (x < 0 || y < 0)
        return {-1, -1};
    return {x - w / 2, y - h / 2};
}

int WheelDisplayMode(int mode, int delta)
{
    // Only the sign of delta counts, so -240 moves one mode just as -120 does.
    if (delta < 0)
        return std::min(mode + 1, int(kFormationModeManage));
    if (delta > 0)
        return std::max(mode - 1, int(kFormationModeBasic));
    return mode;
}

bool PointInRect(int x, int y, int left, int top, int right, int bottom)
{
    // Right and bottom are excluded, so a point on the edge shared by two adjoining rectangles
    // belongs to one of them only.
    return x >= left && x < right && y >= top && y < bottom;
}

void SetFormationRefusalSink(FFormationRefusal sink) { g_formationRefusal = std::move(sink); }

void ShowFormationRefusal(std::u16string const& text)
{
    // Setting an empty function brings the message box back.
    if (g_formationRefusal)
        g_formationRefusal(text);
    else
        ShowMessageBox(text, 1);
}

bool CanSwapPlayers(int set, INSTANTPLAYER const* A, INSTANTPLAYER const* B, bool worldTour)
{
    // A bad set or a missing player is refused without any text; a message appears only when a
    // rule fails.
    if (set < 0 || set > 3 || !B || !A)
        return false;
    const std::u16string refusal = SwapRefusal(LineupCheckPlayerOf(*A), LineupCheckPlayerOf(*B), worldTour, false,
                                               ESwapRules::Formation, set);
    if (!refusal.empty()) {
        ShowFormationRefusal(refusal);
        return false;
    }
    return true;
}

bool IsMarkerOffsetInRange(COBLeagueContext const* league, INSTANTTEAM const* team, int set, std::uint32_t playerId,
                           int dx, int dy, COBPermanentData const* data)
{
    // The range test on set has to come before m_tactics is indexed with it below.
    if (!league || !team || !team->GetPlayer(playerId) || set < 0 || set > 3)
        return false;
    OBMMPlayer const* p = league->FindPlayer(playerId);
    if (!p)
        return false;
    std::uint32_t ox = 0, oy = 0;
    league->GetTacticSlotValues(set, playerId, ox, oy, data);
    // The limits apply to the total offset, so the move is added to what the slot already holds: a
    // stored 20 moved by -5 is tested as 15.
    const int nx = static_cast<std::int32_t>(ox) + dx, ny = static_cast<std::int32_t>(oy) + dy;
    COBPermanentData const* store = FormationStore(data);
    if (!store)
        return false;
    const tagRECT r = store->GetBoundaryBox(static_cast<std::int32_t>(league->m_tactics[set].formationId),
                                            LeagueCode(*p, set));
    // The box sides are distances from the position's own point, hence the minus signs for left
    // and top below. A left of 50 allows offsets down to -34; a side of 16 or less allows none in
    // that direction.
    const int L = std::max<int>(r.left - 16, 0), T = std::max<int>(r.top - 16, 0);
    const int R = std::max<int>(r.right - 16, 0), B = std::max<int>(r.bottom - 16, 0);
    return -L <= nx && nx <= R && -T <= ny && ny <= B;
}

bool CanMoveMarker(COBLeagueContext const* league, INSTANTTEAM const* team, int set, std::uint32_t playerId, int dx,
                   int dy, COBPermanentData const* data)
{
    // The board's first axis runs along the pitch: the field's x.
    if (IsPlayerCrowded(league, playerId, set, 2, 40, dx, dy, data))
        return false;
    return IsMarkerOffsetInRange(league, team, set, playerId, dx, dy, data);
}

void WriteEditHeader(CSendPacket& out, std::uint8_t gameKind, std::uint8_t apply, std::uint8_t subCode)
{
    out.WriteU8(gameKind);
    out.WriteU8(apply);
    out.WriteU8(subCode);
}

// The players with their set-0 code's low byte and their four codes, then
// set 0's block: the team save's body and the team re-send's.
void WriteTeamList(CSendPacket& out, INSTANTTEAM const& team, std::vector<INSTANTPLAYER const*> const& players)
{
    // The count is sent in 16 bits, and the loop uses the same limited number so that count and
    // entries agree.
    const std::size_t n = std::min<std::size_t>(players.size(), 0xFFFF);
    out.WriteU16(static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        out.WriteU32(players[i]->PlayerId);
        // Each player takes 13 bytes: the id, this byte and four 16-bit codes. The set-0 code is
        // therefore sent twice, here shortened and below in full.
        out.WriteU8(static_cast<std::uint8_t>(players[i]->PositionCodes[0] & 0xFF));
        for (std::int16_t c : players[i]->PositionCodes)
            out.WriteU16(static_cast<std::uint16_t>(c));
    }
    // The block is copied as it lies in memory, so a change to the layout of SFormationSlots
    // changes the message.
    out.WriteBytes(&team.TacticSets[0], sizeof(SFormationSlots));
}

void WriteDelayedSwap(CSendPacket& out, std::uint8_t gameKind, std::uint32_t source, std::uint32_t target,
                      std::uint8_t set)
{
    WriteEditHeader(out, gameKind, 1, kTmSwap);
    out.WriteU32(source);
    out.WriteU32(target);
    out.WriteU8(set);
    out.WriteU32(0);
    out.WriteU32(0);
}

// Shares its sub-code with WriteDelayedSwap but puts the target first and has no trailing words:
// 12 bytes against 20. The two are not interchangeable.
void WriteTargetFirstSwap(CSendPacket& out, std::uint8_t gameKind, std::uint32_t source, std::uint32_t target,
                          std::uint8_t set)
{
    WriteEditHeader(out, gameKind, 1, kTmSwap);
    out.WriteU32(target);
    out.WriteU32(source);
    out.WriteU8(set);
}

void WriteMarkerMove(CSendPacket& out, std::uint8_t gameKind, std::uint8_t set, std::uint8_t slot,
                     std::uint32_t player, std::int32_t dx, std::int32_t dy)
{
    // The builder is given the game kind and the apply value itself, so WriteEditHeader is not
    // called here.
    const std::vector<std::uint8_t> b = BuildSlotOffsetBody(gameKind, 1, set, slot, player, dx, dy);
    out.WriteBytes(b.data(), static_cast<std::uint32_t>(b.size()));
}

void SetFormationSendSink(FRequestSink sink) { g_formationSink = std::move(sink); }

void FormationSend(CPane* pane, CSendPacket const& packet, int replyId, int timeoutMs)
{
    // A sink takes every packet, awaited or not. Without one, a replyId of 0 means that pane and
    // timeoutMs are ignored.
    if (g_formationSink)
        g_formationSink(pane, packet, replyId, timeoutMs);
    else if (replyId)
        SendRequest(pane, packet, replyId, timeoutMs);
    else
        HandlerSend(packet);
}
