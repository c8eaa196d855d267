#pragma once
// The all-players page of the formation screen's right-hand pane: every
// player of the squad but the kept ones, in squad order (the set-0 line-up,
// then substitutes, reserves and trainees), eleven to a page, with the
// figures that matter when choosing a line-up. Five sort buttons order the
// list; every earlier sort orders the players the latest one ties.
#include "client/data/managers/instantplayer.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

constexpr int kAllPlayersRows = 11;
constexpr std::uint32_t kAllPlayersItemColour = 0xFFDD2217;

struct InstantPlayerEx : CTRLDATA, INSTANTPLAYER {
    InstantPlayerEx() = default;
    explicit InstantPlayerEx(INSTANTPLAYER const& p) : INSTANTPLAYER(p) {}
    // The accessories' bonus over the base block (child 7's colour).
    int itemBonus = 0;
};
SSortKey GetSortKey(InstantPlayerEx const& record, int column);
// The name beside a shown card: kinds 2, 3, 10 and 11 carry an icon (20
// pixels more, a limit of 56 instead of 76); "..." ends a cut name.
std::u16string CutAllPlayersName(std::u16string const& name, int playerKind,
                                 std::function<int(std::u16string const&)> const& width);
inline bool SameRecord(InstantPlayerEx const& a, InstantPlayerEx const& b)
{
    return a.PlayerId != 0 && a.PlayerId == b.PlayerId;
}

// The row: 0 background, 1 buff mark, 2 line colour, 3 position, 4 name, 5
// set-piece mark, 6 stamina, 7 stat total, 8-11 discipline marks, 12-13 the
// card's frame and bonus, 15 condition, 16 contract mark, 17 injury.
class PMyPlayerAllListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    enum : int {
        kBack = 0, kBuff = 1, kLine = 2, kPosition = 3, kName = 4, kTaker = 5, kStamina = 6, kTotal = 7,
        kTourOff = 8, kTourWarn = 9, kLeagueOff = 10, kLeagueWarn = 11, kCardFrame = 12, kCardBonus = 13,
        kCondition = 15, kContract = 16, kInjury = 17, kHidden = 18,
    };
    PMyPlayerAllListItem();
    int itemBonus = 0;
};

class _PMyPlayerAllList : public TSelCtrl<InstantPlayerEx> {
public:
    _PMyPlayerAllList();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // Each click of a key adds it last (descending first, then ascending
    // by turns); the list is rebuilt with every key in order.
    void SortByColumn(int column) override;
    std::vector<std::pair<int, bool>> const& Comparators() const { return m_comparators; }
    void FillRow(PMyPlayerAllListItem& row, InstantPlayerEx const& p);
    // White for the selected row, dark grey for the others.
    void Recolour(PMyPlayerAllListItem& row, bool selected);

private:
    std::vector<std::pair<int, bool>> m_comparators;
};

// 1-5 sort buttons, 6 the list, 7 the pager.
class PMyPlayerAll
    : public TAutoSortCtrl<_PMyPlayerAllList, TAutoPrevNextCtrl<_PMyPlayerAllList, CInrCtrl>, 1, 2, 3, 4, 5> {
public:
    enum : int { kList = 6, kPager = 7 };
    PMyPlayerAll();
    void Refresh();
    _PMyPlayerAllList* List() { return GetChild<_PMyPlayerAllList>(kList); }
};

// The figures of a player as the list shows them: the computed block from
// the base with the accessories and the bonus block, the card's effect
// (teamCard: the squad's team-card effect), the training bonus and the
// stat total.
void ComputeAllPlayersFigures(INSTANTPLAYER& p, CCardPool* pool, bool teamCard);
// A player's condition limited to 4; while the league news counts (a league
// play screen, or no multi-play screen outside a room) with the news'
// condition effect on him, within 0-4.
int GetEffectiveCondition(int condition, std::int32_t playerId);
// Every accessory code of the listed players whose item the pool holds for
// the player but no longer valid is cleared (0).
class CItemPool;
class INSTANTTEAM;
void DropExpiredAccessories(INSTANTTEAM& team, std::vector<std::int32_t> const& order, CItemPool const& items,
                            SYSTEMTIME const* now = nullptr);
