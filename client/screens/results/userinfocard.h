#pragma once
// The card view of the user information's basic tab: the user's player
// cards in a paged list of 17 rows (level, position, name, overall, team),
// sorted by five column buttons, the card count and the large face of the
// selected card; a double click opens the card's detail graph.
#include "client/core/framework/zlist.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/statemachine.h"

#include <cstdint>
#include <vector>

struct SCard;
class OBMMPlayer;
struct SUserInfoResult;
class COBPermanentData;

// One card of the user as a row shows it.
struct SUserInfoCardData : CTRLDATA {
    std::int32_t playerId = 0;
    std::int32_t level = 0;
    std::int32_t frameValue = 0;
    std::int32_t inFullSet = 0;
    std::uint32_t serialLow = 0, serialHigh = 0;
    std::int32_t frameKind = 0;
};
// Rows find the selected card again by its serial.
bool SameRecord(SUserInfoCardData const& a, SUserInfoCardData const& b);
// The sort keys of the columns (2 level, 3 position, 4 surname, 5 overall,
// 6 team; any other column 0), from the static data (null: the process's).
SSortKey UserInfoCardSortKey(SUserInfoCardData const& card, int column, COBPermanentData const* data = nullptr);
SSortKey GetSortKey(SUserInfoCardData const& card, int column);
// The row's level text: "+" and level + 1 (levels 0-9), 2 more in the
// full set.
std::u16string UserInfoCardLevelText(std::int32_t level, bool inFullSet);

// The view's children.
enum : int {
    kUserCardFace = 1,
    kUserCardSortLevel = 2,
    kUserCardSortPosition = 3,
    kUserCardSortName = 4,
    kUserCardSortOverall = 5,
    kUserCardSortTeam = 6,
    kUserCardList = 7,
    kUserCardCount = 8,
    kUserCardPager = 9,
};
// A row's children.
enum : int {
    kUserCardRowButton = 0,
    kUserCardRowFrame = 1,
    kUserCardRowLevel = 2,
    kUserCardRowBuffMark = 3,
    kUserCardRowLine = 4,
    kUserCardRowPosition = 5,
    kUserCardRowName = 6,
    kUserCardRowOverall = 7,
    kUserCardRowTeam = 8,
};
constexpr int kUserCardRows = 17;
// Where the pager's page text goes.
constexpr int kUserCardPagerTextX = 240, kUserCardPagerTextY = 2;

class PUserInfoCardListitem2 : public CInrCtrl, public TStateMachine<BTN_STATE>, public SpecialPlayerBuffInfo {
public:
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
};

// The list keeps every comparator applied so far: a column's click swaps
// its descending comparator for its ascending one (or the other way round,
// or appends the descending one), then the list is re-sorted once per
// comparator in their order. Each pass inserts every card, in the current
// order, before the first card already placed that the comparator puts
// after it: equal keys keep their order ascending and turn round
// descending.
class PUserInfoCardList2 : public TSelCtrl<SUserInfoCardData> {
public:
    struct Comparator {
        int column = 0;
        bool descending = true;
        bool operator==(Comparator const&) const = default;
    };
    PUserInfoCardList2();
    void SortByColumn(int column) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    std::vector<Comparator> const& Comparators() const { return m_comparators; }

private:
    std::vector<Comparator> m_comparators;
};

// The comparator of the card list: descending 1 when key(a) < key(b),
// else -1; ascending the other way round.
int UserInfoCardCompare(SSortKey const& a, SSortKey const& b, bool descending);
// One re-sort pass over keys in their current order: the new order as
// indexes into keys.
std::vector<int> UserInfoCardInsertionOrder(std::vector<SSortKey> const& keys, bool descending);

class PUserInfoCard : public TSelCtrlAutomatable<PUserInfoCardList2, CInrCtrl, kUserCardSortLevel, kUserCardSortPosition,
                                                 kUserCardSortName, kUserCardSortOverall, kUserCardSortTeam> {
    using Base = TSelCtrlAutomatable<PUserInfoCardList2, CInrCtrl, kUserCardSortLevel, kUserCardSortPosition,
                                     kUserCardSortName, kUserCardSortOverall, kUserCardSortTeam>;

public:
    PUserInfoCard();
    // fullCardSet: the squad has a usable card for every player.
    void SetCards(ZList<SCard> const& cards, ZList<OBMMPlayer> const& players, bool fullCardSet);
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    PUserInfoCardList2* List() { return GetChild<PUserInfoCardList2>(kUserCardList); }
};
