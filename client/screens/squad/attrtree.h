#pragma once
// The attribute tree: the body of the attribute panes, five collapsible
// groups, each a header that sums the group and one row per attribute.
// Every row draws its ceiling, its own value and the value with bonuses as
// three overlaid bars, marks where the next point's cost rises, explains
// the value in its tooltip and carries the raise buttons; a group expands
// into the top place while the others fade out.
#include "client/data/static/statblock.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <span>
#include <string>

class COBPermanentData;
class INSTANTPLAYER;
struct SCard;

enum class ERaiseResult { Raised, NoPoints, AtCeiling, Refused, Unbound };

// What the tree asks of the pane whose blocks it shows: the raising rules
// and whether raising is offered at all. A read-only pane binds none.
class IAttrRaiseRules {
public:
    virtual ~IAttrRaiseRules() = default;
    virtual int NextCost(int attribute) const = 0;
    virtual std::int16_t Ceiling(int attribute) const = 0;
    // The screen lets the user spend points here (the screen half of the
    // rule; the points and the group's headroom are the tree's half).
    virtual bool RaisingOffered() const = 0;
    // Automatic distribution would raise something of the group.
    virtual bool CanAutoDistribute(int group) const = 0;
    virtual ERaiseResult RaiseOne(int attribute) = 0;
    virtual bool RaiseToLimit(int attribute) = 0;
    virtual bool AutoDistribute(int group) = 0;
    virtual COBPermanentData const* StaticData() const = 0;
};

// Children of a group header and of an attribute row.
enum : int {
    kAttrHeadExpand = 0,
    kAttrHeadCollapse = 1,
    kAttrHeadCeiling = 2,
    kAttrHeadBonus = 3,
    kAttrHeadOwn = 4,
    kAttrHeadAuto = 5,
    kAttrHeadTitle = 6,
};
enum : int {
    kAttrRowCeiling = 0,
    kAttrRowBonus = 1,
    kAttrRowOwn = 2,
    kAttrRowName = 3,
    kAttrRowRaise = 4,
    kAttrRowLowMark = 5,
    kAttrRowHighMark = 6,
    kAttrRowRaiseAll = 7,
};
constexpr int kAttrGroups = 5, kAttrGroupRows = 6;
// The highest ceiling any attribute has: a bar's full width stands for it.
constexpr int kAttrFullScale = 120;
constexpr int kAttrBarMs = 500, kAttrBlinkMs = 1000, kAttrFadeMs = 300;
// A bar's value text sits this far left of its bar.
constexpr int kAttrValueTextX = -26;
constexpr std::uint32_t kAttrCeilingColour = 0xFF99CBFFu;
constexpr std::uint32_t kAttrWhite = 0xFFFFFFFFu, kAttrYellow = 0xFFFFE400u, kAttrOrange = 0xFFFF9600u,
                        kAttrRed = 0xFFED3901u;

// The group titles, in group order.
std::u16string AttrGroupTitle(int group);
// The colour of a value: white below 80, yellow to 89, orange to 99, red
// to 159, white again from 160 on.
std::uint32_t AttrValueColour(unsigned value);
// The drawn length of a bar whose ceiling is `ceiling` out of `scale`
// (120 per attribute), on a bar `full` pixels wide: 0 for a scale or a
// ceiling of 0.
int AttrBarLength(int ceiling, int scale, int full);
// The smallest value whose bar, `length` pixels for `range`, is one pixel
// longer than the bar of `value`: ceil((trunc(length / range x value) + 1)
// x range / length), each quotient 0 when its divisor is 0 or less.
int NextPixelValue(int range, int length, int value);
// A cost marker's offset on a bar `width` pixels wide for `range`: width x
// threshold / range, 0 for a range of 0.
int AttrMarkerOffset(int width, int threshold, int range);

// One attribute row; inactive past its group's size.
class PPlayerAttrSub : public CInrCtrl {
public:
    PPlayerAttrSub();
    // Bars to 0 over 500 ms, markers at 0, the raise buttons hidden, the
    // bonus bar's text white.
    void Reset();
    // The markers of the thresholds (-1: none) on the ceiling bar.
    void SetMarkers(int low, int high);
    bool Active() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }

private:
    int m_active = 1;
};

// A group's header row.
class PPlayerAttrMain : public CInrCtrl {
public:
    PPlayerAttrMain();
    // Bars to 0 over 500 ms, the auto button hidden, the bars' texts white.
    void Reset();
};

// One group: the header (0) and up to six rows (1-6).
class PPlayerAttrEach : public CInrCtrl {
public:
    PPlayerAttrEach();
    // Rows within the table's size are active and shown with their
    // attribute's name; the others hidden and inactive.
    void ShowRows(std::span<const int> table);
    // Expanding fades the active rows in; collapsing makes them
    // transparent (and out of the pointer's way) at once. The header's
    // buttons follow.
    void Animate(bool expand);
    PPlayerAttrMain* Header() { return GetChild<PPlayerAttrMain>(0); }
    PPlayerAttrSub* Row(int row) { return GetChild<PPlayerAttrSub>(row); }

protected:
    explicit PPlayerAttrEach(Creator header, Creator row);
};

// The five groups. Bind hands it the shown pane's values; it keeps no
// copies and draws everything again on every refresh.
class PPlayerAttrTree : public CInrCtrl {
public:
    PPlayerAttrTree();
    // The pane's values; rules null for a read-only pane.
    void Bind(PlayerStatBlock* working, std::uint32_t const* player, PlayerStatBlock const* record,
              int const* cardKind, SCard const* card, std::uint32_t const* accessories, int const* reward,
              IAttrRaiseRules* rules);
    void SetSide(int side) { m_side = side; }
    int Side() const { return m_side; }
    // Every header and row back to empty bars.
    void ResetRows();
    void ExpandGroup(bool expand, int group);
    // The group that is expanded, -1 when all are collapsed.
    int Expanded() const { return m_expanded; }
    // The card's bonus on every attribute (0 without a card of this player).
    int GetCardBonus() const;
    PPlayerAttrEach* Group(int group) { return GetChild<PPlayerAttrEach>(group); }

    // A host whose layout gives the tree no nested layout of its own (an
    // image in its place) gets a tree without groups rather than a child
    // that fails to load and shifts its neighbours' indices.
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

protected:
    explicit PPlayerAttrTree(Creator group);

private:
    struct SBonus;
    void UpdateGroup(int group, SBonus const& b, PlayerStatBlock const& base);
    bool Bound() const { return m_player && m_working && m_record; }

    int m_side = 0;
    PlayerStatBlock* m_working = nullptr;
    std::uint32_t const* m_player = nullptr;
    PlayerStatBlock const* m_record = nullptr;
    int const* m_cardKind = nullptr;
    SCard const* m_card = nullptr;
    std::uint32_t const* m_accessories = nullptr;
    int const* m_reward = nullptr;
    IAttrRaiseRules* m_rules = nullptr;
    int m_expanded = -1;
    bool m_homesKept = false;
    int m_homeX[kAttrGroups] = {}, m_homeY[kAttrGroups] = {};
};

// The small tree of the side panel's information pane: the same tree,
// its own group, header and row classes.
class PPlayerAttrSmallSub : public PPlayerAttrSub {
};
class PPlayerAttrSmallMain : public PPlayerAttrMain {
};
class PPlayerAttrSmallEach : public PPlayerAttrEach {
public:
    PPlayerAttrSmallEach();
};
class PPlayerAttrSmallTree : public PPlayerAttrTree {
public:
    PPlayerAttrSmallTree();
};
