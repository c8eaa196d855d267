#pragma once
// The attribute pane (PPlayerAttr): one player's 23 attributes in five
// groups, and the spending of his unspent stat points on a working copy of
// his block, one point at a time (each step paid with one to three points,
// never above the attribute's ceiling), as far as possible, or spread over
// a group from a random row; the raises go to the server in one request
// (19) on apply, and reset throws the working copy away. Its tree
// (attrtree.h) draws the groups and routes the raise buttons here. The
// small variant sits in the side panel, the detail variant is read only.
#include "client/data/rules/card.h"
#include "client/data/static/statblock.h"
#include "client/screens/squad/attrtree.h"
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
// The detail variant's texts.
enum : int { kAttrDetailTotal = 2, kAttrDetailRating = 4 };
constexpr std::uint16_t kAttributeRaiseMessage = 19;
constexpr std::uint8_t kAttributeRaiseKind = 4;
constexpr int kWornAccessories = 14;

// What an attribute pane keeps of a player's card and accessories: none
// given is no card (-1, an empty record) and empty slots; the accessories
// past what a kind allows go.
void TakeCardAndAccessories(int cardKind, SCard const* card, std::uint32_t const* accessories, int& kindOut,
                            SCard& cardOut, std::uint32_t (&codesOut)[kWornAccessories]);

class PPlayerAttr : public CInrCtrl, public IAttrRaiseRules {
public:
    PPlayerAttr();
    // Starts an edit: the block becomes both the record and the working
    // block; totals: the block with every bonus, for the total and rating.
    // The card kind (-1 none, 1 a card, 2 a doubled card), the player's
    // best card and his 14 accessory codes feed the shown values; the
    // accessories past what a kind allows are dropped. The reward flag is
    // cleared.
    void SetPlayer(int side, std::uint32_t playerId, PlayerStatBlock const& stats, PlayerStatBlock const& totals,
                   int cardKind = -1, SCard const* card = nullptr, std::uint32_t const* accessories = nullptr);
    // A host with a reward bonus to show sets it before the refresh.
    void SetReward(bool on) { m_reward = on ? 1 : 0; }
    // The static data the costs and ceilings read (null: the process's).
    void SetData(COBPermanentData const* data) { m_data = data; }
    // Whether an item stands in the way of raising the attribute; none:
    // the user's item pool is asked (CheckItemInfluence).
    void SetItemCheck(std::function<bool(std::uint32_t player, int attribute)> refuses)
    {
        m_itemRefuses = std::move(refuses);
    }
    // The raise messages' boxes (none: the client's boxes).
    void SetMessageSink(std::function<void(std::u16string const&)> sink) { m_tell = std::move(sink); }

    // IAttrRaiseRules
    int NextCost(int attribute) const override;
    std::int16_t Ceiling(int attribute) const override;
    bool RaisingOffered() const override;
    bool CanAutoDistribute(int group) const override;
    // A row's "+" button: one point, with a box when points or headroom
    // lack.
    ERaiseResult RaiseOne(int attribute) override;
    // A row's second button: as far as points and ceiling allow, silently.
    bool RaiseToLimit(int attribute) override;
    bool AutoDistribute(int group) override;
    COBPermanentData const* StaticData() const override;

    // A group header's auto button: one point at a time round the group's
    // rows from row `start` until no row can take one; whether any rose.
    bool AutoDistribute(int group, int start);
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
    int CardKind() const { return m_cardKind; }
    SCard const& Card() const { return m_card; }
    std::uint32_t const* Accessories() const { return m_accessories; }
    PPlayerAttrTree* Tree() { return GetChild<PPlayerAttrTree>(kAttrTree); }

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

protected:
    explicit PPlayerAttr(Creator tree);

private:
    bool Bound() const { return m_player != 0; }
    bool ItemRefuses(int attribute) const;
    // One step on the block when it fits; the cost paid, 0 when it does not.
    int Step(PlayerStatBlock& block, int attribute) const;
    bool Distribute(PlayerStatBlock& block, int group, int start) const;
    void Tell(std::u16string const& text, bool modal) const;

    COBPermanentData const* m_data = nullptr;
    std::function<bool(std::uint32_t, int)> m_itemRefuses;
    std::function<void(std::u16string const&)> m_tell;
    int m_side = 0;
    std::uint32_t m_player = 0;
    int m_reward = 0;
    PlayerStatBlock m_record, m_working, m_totals;
    int m_cardKind = -1;
    SCard m_card;
    std::uint32_t m_accessories[kWornAccessories] = {};
};

// The side panel's attribute pane: its tree is the small one.
class PPlayerAttrSmall : public PPlayerAttr {
public:
    PPlayerAttrSmall();
};

// The detail dialog's attribute pane, read only: the tree (0), the stat
// total (2) and the position rating (4) of the totals block; its tree
// looks for the match instance in side 0 and offers no raises.
class PPlayerAttrDetail : public CInrCtrl {
public:
    PPlayerAttrDetail();
    void SetPlayer(int cardKind, std::uint32_t playerId, PlayerStatBlock const& stats, PlayerStatBlock const& totals,
                   SCard const* card, std::uint32_t const* accessories);
    std::uint32_t Player() const { return m_player; }
    std::uint32_t const* Accessories() const { return m_accessories; }
    PPlayerAttrTree* Tree() { return GetChild<PPlayerAttrTree>(kAttrTree); }
    int OnInitialUpdate() override;
    void OnUpdate() override;

private:
    std::uint32_t m_player = 0;
    int m_reward = 0;
    PlayerStatBlock m_record, m_working, m_totals;
    int m_cardKind = -1;
    SCard m_card;
    std::uint32_t m_accessories[kWornAccessories] = {};
};

// Where points may be spent: the main screen passes `editable` (the
// screens above this module register a saving team management screen and
// the team formation screen) and no visible pane under the root passes
// `blocking` (the user-information formation panel). Empty members pass
// nothing.
struct SAttrRaiseScreens {
    std::function<bool(CPane* mainScreen)> editable;
    std::function<bool(CPane* pane)> blocking;
};
void SetAttributeRaiseScreens(SAttrRaiseScreens screens);
// Only the blocking test (registered by the module that owns the blocking
// pane, after the screens).
void SetAttributeRaiseBlocker(std::function<bool(CPane* pane)> blocking);
bool AttributeRaisingOffered(CPane* root);

// Whether a stat item held for the player raises the attribute (a valid
// accessory of his whose record raises it): then the box names the item
// and the raise is refused; an item without a product record refuses it
// without a box.
bool CheckItemInfluence(std::uint32_t player, int attribute, std::function<void(std::u16string const&)> const& box);
// The item box's text for an item's name.
std::u16string ItemInfluenceText(std::u16string const& itemName);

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
// one of kinds 1 to 14): the first ones of a kind keep their slots, every
// later one is emptied, as the stat rules count them. kindOf gives a
// code's accessory kind, or -1 when the code has no product record (such
// a code stays, as do kind-0 codes).
void RemoveSurplusAccessories(std::uint32_t (&codes)[kWornAccessories],
                              std::function<int(std::uint32_t code)> const& kindOf);
// The product catalogue's accessory kind of a code, -1 without a record.
int CatalogueAccessoryKind(std::uint32_t code);
