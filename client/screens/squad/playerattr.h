#pragma once
// The attribute pane (PPlayerAttr): one player's 23 attributes in five
// groups, and the spending of his unspent stat points on a working copy of
// his block, one point at a time (each step paid with one to three points,
// never above the attribute's ceiling), as far as possible, or spread over
// a group from a random row; the raises go to the server in one request
// (19) on apply, and reset throws the working copy away.
#include "client/data/static/statblock.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>

class COBPermanentData;
class CSendPacket;

enum : int {
    kAttrTree = 0,
    kAttrPointsLabel = 1,
    kAttrPoints = 2,
    kAttrTotal = 4,
    kAttrRating = 6,
    kAttrApply = 7,
    kAttrReset = 8,
};
constexpr std::uint16_t kAttributeRaiseMessage = 19;
constexpr std::uint8_t kAttributeRaiseKind = 4;

enum class ERaiseResult { Raised, NoPoints, AtCeiling, Refused, Unbound };

class PPlayerAttr : public CInrCtrl {
public:
    PPlayerAttr();
    // Starts an edit: the block becomes both the record and the working
    // block; totals: the block with every bonus, for the total and rating.
    void SetPlayer(int side, std::uint32_t playerId, PlayerStatBlock const& stats, PlayerStatBlock const& totals);
    // The static data the costs and ceilings read (null: the process's).
    void SetData(COBPermanentData const* data) { m_data = data; }
    // Whether a stat item held for the player boosts the attribute, which
    // then may not be raised (the check shows its own box); none: no item
    // stands in the way.
    void SetItemCheck(std::function<bool(std::uint32_t player, int attribute)> refuses)
    {
        m_itemRefuses = std::move(refuses);
    }
    // The modeless box of the raise messages (none: the plain box).
    void SetMessageSink(std::function<void(std::u16string const&)> sink) { m_tell = std::move(sink); }

    // The points the next raise of the attribute costs at its working value.
    int NextCost(int attribute) const;
    std::int16_t Ceiling(int attribute) const;
    // A row's "+" button: one point, with a box when points or headroom
    // lack.
    ERaiseResult RaiseOne(int attribute);
    // A row's second button: as far as points and ceiling allow, silently.
    bool RaiseToLimit(int attribute);
    // A group header's auto button: one point at a time round the group's
    // rows from row `start` until no row can take one; whether any rose.
    bool AutoDistribute(int group, int start);
    bool AutoDistribute(int group);
    // Whether the auto button would raise anything (on a scratch copy).
    bool CanAutoDistribute(int group) const;
    // Sends the raises (19) and keeps both blocks; nothing without a
    // player.
    void Apply();
    void Reset();

    PlayerStatBlock const& Working() const { return m_working; }
    PlayerStatBlock const& Record() const { return m_record; }
    // The block with every bonus the pane was given.
    PlayerStatBlock const& Totals() const { return m_totals; }
    std::uint32_t Player() const { return m_player; }
    int Side() const { return m_side; }

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    bool Bound() const { return m_player != 0; }
    bool ItemRefuses(int attribute) const;
    // One step on the block when it fits; the cost paid, 0 when it does not.
    int Step(PlayerStatBlock& block, int attribute) const;
    bool Distribute(PlayerStatBlock& block, int group, int start) const;
    void Tell(std::u16string const& text) const;

    COBPermanentData const* m_data = nullptr;
    std::function<bool(std::uint32_t, int)> m_itemRefuses;
    std::function<void(std::u16string const&)> m_tell;
    int m_side = 0;
    std::uint32_t m_player = 0;
    PlayerStatBlock m_record, m_working, m_totals;
};

// Message 19's body for the raises of working over record: u32 player, u8
// kind 4, u32 count, then each raised attribute's index once per point, 0
// to 22 in order.
void WriteAttributeRaises(CSendPacket& out, std::uint32_t playerId, PlayerStatBlock const& record,
                          PlayerStatBlock const& working);

// The card bonus on every attribute: the grade's (grades 0 to 9 give 1 to
// 10) for card kind 1, two more for kind 2 (the double card); 0 without a
// card (kind -1 or 0) or for a card of another player.
int AttributeCardBonus(int cardKind, std::uint32_t cardPlayer, std::uint32_t cardGrade, std::uint32_t player);

// What a shown attribute value is made of besides the player's own value.
struct SAttributeBonuses {
    int card = 0, item = 0, deck = 0, reward = 0, offline = 0;
};
// The value shown: the own value and every bonus, as a 16-bit sum.
std::int16_t ShownAttributeValue(int own, SAttributeBonuses const& b);
// The value bar's tooltip text: the own value, then each bonus that is not
// 0 (the offline one named for a legendary player as his cheer); empty
// when every bonus is 0.
std::u16string AttributeBreakdownText(int own, SAttributeBonuses const& b, bool legendary);
// The raise button's tooltip: the points the next step costs.
std::u16string RaiseCostTooltip(int cost);

// Worn accessories beyond what a kind allows (two of kinds 2, 4, 6 and 8,
// one of the others): for each kind over its allowance only the last slot
// of that kind is emptied. kindOf gives a code's accessory kind, or -1
// when the code has no product record (such a code stays).
void RemoveSurplusAccessories(std::uint32_t (&codes)[14], std::function<int(std::uint32_t code)> const& kindOf);
