// The attribute tree: its bars, markers, tooltips, buttons, the expanding
// and collapsing of its groups and the routing of its clicks.
#include "client/screens/squad/attrtree.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/dataservices.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/rules/card.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/statpoints.h"
#include "client/screens/squad/playerattr.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>

namespace {

// The static block whose values the costs and markers follow (the
// player's main team's), as the pane's costs read it.
constexpr std::int32_t kBaseTeam = 1;
constexpr int kTransparent = -255;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    // b > 0; C++ division truncates towards zero.
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

CPrgCtrl* Bar(CPane* owner, int child) { return owner ? owner->GetChild<CPrgCtrl>(child) : nullptr; }

// A bar's drawn length, range and position, with its second part; its
// number shows `target` (the position when the bar reaches past it).
void SetBar(CPrgCtrl* bar, int length, int range, int position, int second, int target)
{
    if (!bar)
        return;
    bar->SetBarLength(length);
    bar->SetRange(range);
    bar->SetPos(position, kAttrBarMs, 0);
    if (second != 0)
        bar->SetHighlight(second);
    if (target != position)
        bar->SetShownNumber(target);
}

// The bar's value text (its child 2, when the layout gives it one).
void BarText(CPrgCtrl* bar, std::uint32_t colour, bool moveLeft)
{
    auto* text = bar ? bar->GetChild<CTxtCtrl>(2) : nullptr;
    if (!text)
        return;
    text->SetFontColor(colour);
    if (moveLeft) {
        PANERECT r = text->GetRect();
        text->SetPosition(kAttrValueTextX, r.top, 0);
    }
}

void ShowBlinking(CPane* pane, bool shown)
{
    if (!pane)
        return;
    pane->Show(shown ? 1 : 0, 0);
    if (shown)
        pane->StartFlashFor(kAttrBlinkMs);
}

COBGraphVector* AlphaOf(CPane* pane) { return pane && pane->GetLayer() ? pane->GetLayer()->GetAlphaVec() : nullptr; }

// Transparent at once, and hidden, so that the pointer reaches what lies
// under it.
void MakeTransparent(CPane* pane)
{
    if (COBGraphVector* a = AlphaOf(pane)) {
        a->SetMover(nullptr);
        a->SetLocalXY(kTransparent, a->GetLocalY());
    }
    if (pane)
        pane->Show(0, 0);
}

// Shown, fading from its present offset to opaque.
void FadeToOpaque(CPane* pane)
{
    if (!pane)
        return;
    pane->Show(1, 0);
    COBGraphVector* a = AlphaOf(pane);
    if (!a)
        return;
    int from = a->GetLocalX();
    a->SetMover(nullptr);
    a->SetLocalXY(from, a->GetLocalY());
    if (from == 0)
        return;
    const SVecKeyFrame frames[] = {{kAttrFadeMs, 0, 0}, {0, -from, 0}};
    a->SetMover(new CVCSmoothDiscreteMove(frames, 2, 0, false, GraphClock()));
}

std::u16string Plain(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

template <class T>
CPane* Make()
{
    return new T();
}

} // namespace

std::u16string AttrGroupTitle(int group)
{
    static char16_t const* const titles[kAttrGroups] = {u"공통", u"공격", u"패스/드리블", u"수비", u"골키핑"};
    return group >= 0 && group < kAttrGroups ? Localized(titles[group]) : std::u16string();
}

std::uint32_t AttrValueColour(unsigned value)
{
    if (value < 80)
        return kAttrWhite;
    if (value < 90)
        return kAttrYellow;
    if (value < 100)
        return kAttrOrange;
    if (value < 160)
        return kAttrRed;
    return kAttrWhite;
}

int AttrBarLength(int ceiling, int scale, int full)
{
    if (scale <= 0 || ceiling <= 0)
        return 0;
    return static_cast<int>(static_cast<std::int64_t>(ceiling) * full / scale);
}

int NextPixelValue(int range, int length, int value)
{
    const std::int64_t pixels = range > 0 ? static_cast<std::int64_t>(length) * value / range : 0;
    if (length <= 0)
        return 0;
    return static_cast<int>(CeilDiv((pixels + 1) * range, length));
}

int AttrMarkerOffset(int width, int threshold, int range)
{
    return range != 0 ? static_cast<int>(static_cast<std::int64_t>(width) * threshold / range) : 0;
}

// ---------------------------------------------------------------- rows

PPlayerAttrSub::PPlayerAttrSub()
{
    for (int b : {int(kAttrRowCeiling), int(kAttrRowBonus), int(kAttrRowOwn)})
        RegisterChildCreator(&Make<CPrgCtrl>, SStaticID {b});
    RegisterChildCreator(&Make<CTxtCtrl>, SStaticID {kAttrRowName});
    for (int b : {int(kAttrRowRaise), int(kAttrRowRaiseAll)})
        RegisterChildCreator(&Make<CBtnCtrl>, SStaticID {b});
    for (int m : {int(kAttrRowLowMark), int(kAttrRowHighMark)})
        RegisterChildCreator(&Make<CImgCtrl>, SStaticID {m});
}

void PPlayerAttrSub::Reset()
{
    for (int b : {int(kAttrRowCeiling), int(kAttrRowBonus), int(kAttrRowOwn)})
        if (CPrgCtrl* bar = Bar(this, b))
            bar->SetPos(0, kAttrBarMs, 0);
    SetMarkers(0, 0);
    for (int b : {int(kAttrRowRaise), int(kAttrRowRaiseAll)})
        if (CPane* button = GetChildByIndex(b))
            button->Show(0, 0);
    BarText(Bar(this, kAttrRowBonus), kAttrWhite, false);
}

void PPlayerAttrSub::SetMarkers(int low, int high)
{
    CPrgCtrl* bar = Bar(this, kAttrRowCeiling);
    CPane* inner = bar ? bar->GetChildByIndex(1) : nullptr;
    if (!inner)
        return;
    const PANERECT at = bar->GetRect(), drawn = inner->GetRect();
    const int width = drawn.right - drawn.left, range = bar->GetMax();
    const std::pair<int, int> marks[] = {{kAttrRowLowMark, low}, {kAttrRowHighMark, high}};
    for (auto const& m : marks) {
        CPane* mark = GetChildByIndex(m.first);
        if (!mark)
            continue;
        const int offset = AttrMarkerOffset(width, m.second, range);
        mark->SetPosition(at.left + drawn.left + offset, at.top, 0);
        mark->Show(m.second != -1 && offset < width ? 1 : 0, 0);
    }
}

// ------------------------------------------------------------- headers

PPlayerAttrMain::PPlayerAttrMain()
{
    for (int b : {int(kAttrHeadExpand), int(kAttrHeadCollapse), int(kAttrHeadAuto)})
        RegisterChildCreator(&Make<CBtnCtrl>, SStaticID {b});
    for (int b : {int(kAttrHeadCeiling), int(kAttrHeadBonus), int(kAttrHeadOwn)})
        RegisterChildCreator(&Make<CPrgCtrl>, SStaticID {b});
    RegisterChildCreator(&Make<CTxtCtrl>, SStaticID {kAttrHeadTitle});
}

void PPlayerAttrMain::Reset()
{
    for (int b : {int(kAttrHeadCeiling), int(kAttrHeadBonus), int(kAttrHeadOwn)})
        if (CPrgCtrl* bar = Bar(this, b))
            bar->SetPos(0, kAttrBarMs, 0);
    if (CPane* button = GetChildByIndex(kAttrHeadAuto))
        button->Show(0, 0);
    BarText(Bar(this, kAttrHeadBonus), kAttrWhite, false);
    BarText(Bar(this, kAttrHeadOwn), kAttrWhite, false);
}

// -------------------------------------------------------------- groups

PPlayerAttrEach::PPlayerAttrEach() : PPlayerAttrEach(&Make<PPlayerAttrMain>, &Make<PPlayerAttrSub>) {}

PPlayerAttrEach::PPlayerAttrEach(Creator header, Creator row)
{
    RegisterChildCreator(header, SStaticID {0});
    for (int r = 1; r <= kAttrGroupRows; ++r)
        RegisterChildCreator(row, SStaticID {r});
}

void PPlayerAttrEach::ShowRows(std::span<const int> table)
{
    for (int r = 1; r <= kAttrGroupRows; ++r) {
        PPlayerAttrSub* row = Row(r);
        if (!row)
            continue;
        const bool active = r <= static_cast<int>(table.size());
        row->SetActive(active);
        row->Show(active ? 1 : 0, 0);
        if (active)
            if (auto* name = row->GetChild<CTxtCtrl>(kAttrRowName))
                name->SetText(Plain(GetAttributeName(table[static_cast<std::size_t>(r - 1)])), 1);
    }
}

void PPlayerAttrEach::Animate(bool expand)
{
    for (int r = 1; r <= kAttrGroupRows; ++r) {
        PPlayerAttrSub* row = Row(r);
        if (!row || !row->Active())
            continue;
        if (expand)
            FadeToOpaque(row);
        else
            MakeTransparent(row);
    }
    if (PPlayerAttrMain* header = Header()) {
        if (CPane* b = header->GetChildByIndex(kAttrHeadCollapse))
            b->Show(expand ? 1 : 0, 0);
        if (CPane* b = header->GetChildByIndex(kAttrHeadExpand))
            b->Show(expand ? 0 : 1, 0);
    }
}

PPlayerAttrSmallEach::PPlayerAttrSmallEach() : PPlayerAttrEach(&Make<PPlayerAttrSmallMain>, &Make<PPlayerAttrSmallSub>) {}

// ---------------------------------------------------------------- tree

PPlayerAttrTree::PPlayerAttrTree() : PPlayerAttrTree(&Make<PPlayerAttrEach>) {}

PPlayerAttrTree::PPlayerAttrTree(Creator group)
{
    for (int g = 0; g < kAttrGroups; ++g)
        RegisterChildCreator(group, SStaticID {g});
}

PPlayerAttrSmallTree::PPlayerAttrSmallTree() : PPlayerAttrTree(&Make<PPlayerAttrSmallEach>) {}

void PPlayerAttrTree::Bind(PlayerStatBlock* working, std::uint32_t const* player, PlayerStatBlock const* record,
                           int const* cardKind, SCard const* card, std::uint32_t const* accessories, int const* reward,
                           IAttrRaiseRules* rules)
{
    m_working = working;
    m_player = player;
    m_record = record;
    m_cardKind = cardKind;
    m_card = card;
    m_accessories = accessories;
    m_reward = reward;
    m_rules = rules;
    UpdateAll();
}

int PPlayerAttrTree::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (XmlGetAttrib(element, u"pane").empty())
        return CCtrl::LoadFromXml(element, parent);
    return CInrCtrl::LoadFromXml(element, parent);
}

int PPlayerAttrTree::GetCardBonus() const
{
    if (!m_player || !m_cardKind || !m_card)
        return 0;
    return AttributeCardBonus(*m_cardKind, m_card->playerId, m_card->grade, *m_player);
}

int PPlayerAttrTree::OnInitialUpdate()
{
    if (!m_homesKept) {
        m_homesKept = true;
        for (int g = 0; g < kAttrGroups; ++g)
            if (PPlayerAttrEach* each = Group(g))
                each->GetPosition(m_homeX[g], m_homeY[g]);
    }
    for (int g = 0; g < kAttrGroups; ++g)
        if (PPlayerAttrEach* each = Group(g)) {
            if (PPlayerAttrMain* header = each->Header())
                if (auto* title = header->GetChild<CTxtCtrl>(kAttrHeadTitle))
                    title->SetText(AttrGroupTitle(g), 1);
            each->ShowRows(AttributeGroupRows(g));
        }
    for (int g = 0; g < kAttrGroups; ++g)
        ExpandGroup(false, g);
    return CInrCtrl::OnInitialUpdate();
}

void PPlayerAttrTree::ExpandGroup(bool expand, int group)
{
    if (group < 0 || group >= kAttrGroups)
        return;
    if (PPlayerAttrEach* each = Group(group)) {
        const int home = expand ? 0 : group;
        each->SetPosition(m_homeX[home], m_homeY[home], 0);
        each->Animate(expand);
    }
    for (int g = 0; g < kAttrGroups; ++g) {
        if (g == group)
            continue;
        if (expand)
            MakeTransparent(Group(g));
        else
            FadeToOpaque(Group(g));
    }
    m_expanded = expand ? group : -1;
    LogInfo("[PPlayerAttrTree] group %d %s", group, expand ? "expanded" : "collapsed");
}

void PPlayerAttrTree::ResetRows()
{
    for (int g = 0; g < kAttrGroups; ++g)
        if (PPlayerAttrEach* each = Group(g)) {
            if (PPlayerAttrMain* header = each->Header())
                header->Reset();
            for (int r = 1; r <= kAttrGroupRows; ++r)
                if (PPlayerAttrSub* row = each->Row(r))
                    row->Reset();
        }
}

struct PPlayerAttrTree::SBonus {
    int card = 0, reward = 0, offline = 0;
    bool legendary = false;
    PlayerStatBlock items, deck;
};

void PPlayerAttrTree::OnUpdate()
{
    if (!Bound())
        return;
    COBPermanentData const* data = m_rules ? m_rules->StaticData() : COBPermanentData::Published();
    const auto id = static_cast<std::int32_t>(*m_player);
    OBPlayerVarAttrAndPosition const* base = data ? data->FindTeamPlayer(id, kBaseTeam) : nullptr;
    if (!base)
        return;
    INSTANTPLAYER const* instance = CGameContext::GetInstance()->SideTeam(m_side).GetPlayer(*m_player);
    SBonus b;
    b.card = GetCardBonus();
    b.reward = m_reward ? *m_reward : 0;
    b.offline = GetTrainingBonus(id);
    b.legendary = data->IsLegendaryPlayer(id) != 0;
    // What the worn accessories add to the player's own block (the match
    // instance's, else the static one).
    PlayerStatBlock const& own = instance ? instance->BaseStats : base->block;
    PlayerStatBlock withItems = own;
    if (m_accessories)
        GetDataServices().AddAccessoryBonusStats(withItems, m_accessories, id, own);
    for (int a = 0; a < kPlayerAttributes; ++a)
        b.items.attr[a] = static_cast<std::int16_t>(withItems.attr[a] - own.attr[a]);
    if (instance)
        b.deck = instance->BonusStats;
    for (int g = 0; g < kAttrGroups; ++g)
        UpdateGroup(g, b, base->block);
}

void PPlayerAttrTree::UpdateGroup(int group, SBonus const& b, PlayerStatBlock const& base)
{
    PPlayerAttrEach* each = Group(group);
    PPlayerAttrMain* header = each ? each->Header() : nullptr;
    if (!header)
        return;
    COBPermanentData const* data = m_rules ? m_rules->StaticData() : COBPermanentData::Published();
    const auto id = static_cast<std::int32_t>(*m_player);
    auto ceiling = [&](int a) -> int {
        if (m_rules)
            return m_rules->Ceiling(a);
        return data ? data->GetAttributeCap(id, a) : 99;
    };
    const std::span<const int> rows = AttributeGroupRows(group);
    const int n = static_cast<int>(rows.size());
    const int shared = b.card + b.reward + b.offline;
    int S = 0, W = 0, R = 0, B = n * shared;
    for (int a : rows) {
        S += ceiling(a);
        W += m_working->attr[a];
        R += m_record->attr[a];
        B += b.items.attr[a] + b.deck.attr[a];
    }
    const int T = W + B;
    const int points = m_working->bonusPoints;

    CPrgCtrl* ceilingBar = Bar(header, kAttrHeadCeiling);
    const int length = AttrBarLength(S, kAttrFullScale * n, ceilingBar ? ceilingBar->FullBarWidth() : 0);
    SetBar(ceilingBar, length, S, S, 0, S);
    SetBar(Bar(header, kAttrHeadOwn), length, S, W, W - R, W);
    SetBar(Bar(header, kAttrHeadBonus), length, std::max(S, T), T > W ? std::max(T, NextPixelValue(S, length, W)) : T,
           0, T);
    const bool offered = m_rules && m_rules->RaisingOffered() && points > 0 && W < S + B &&
                         m_rules->CanAutoDistribute(group);
    ShowBlinking(header->GetChildByIndex(kAttrHeadAuto), offered);
    BarText(ceilingBar, kAttrCeilingColour, false);
    BarText(Bar(header, kAttrHeadBonus), AttrValueColour(static_cast<unsigned>(T) / static_cast<unsigned>(n)), true);

    for (int r = 0; r < n; ++r) {
        PPlayerAttrSub* row = each->Row(r + 1);
        if (!row || !row->Active())
            continue;
        const int a = rows[static_cast<std::size_t>(r)];
        const int m = ceiling(a), v = m_working->attr[a], p = m_record->attr[a];
        SAttributeBonuses bonus;
        bonus.card = b.card;
        bonus.item = b.items.attr[a];
        bonus.deck = b.deck.attr[a];
        bonus.reward = b.reward;
        bonus.offline = b.offline;
        const int V = ShownAttributeValue(v, bonus);

        CPrgCtrl* top = Bar(row, kAttrRowCeiling);
        const int rowLength = AttrBarLength(m, kAttrFullScale, top ? top->FullBarWidth() : 0);
        SetBar(top, rowLength, m, m, 0, m);
        SetBar(Bar(row, kAttrRowOwn), rowLength, m, v, v - p, v);
        CPrgCtrl* shown = Bar(row, kAttrRowBonus);
        SetBar(shown, rowLength, std::max(m, V), V > v ? std::max(V, NextPixelValue(m, rowLength, v)) : V, 0, V);
        if (shown) {
            const std::u16string breakdown = AttributeBreakdownText(v, bonus, b.legendary);
            shown->SetTooltipText(breakdown.empty() ? std::u16string() : Plain(GetAttributeName(a)));
            shown->SetTooltipDesc(breakdown);
        }
        std::int16_t low = -1, high = -1;
        GetStatCostThresholds(base.attr[a], low, high);
        row->SetMarkers(low, high);
        const int cost = m_rules ? m_rules->NextCost(a) : GetStatPointCost(base.attr[a], static_cast<std::int16_t>(v));
        const bool raisable = offered && points > 0 && cost <= points && v < m;
        ShowBlinking(row->GetChildByIndex(kAttrRowRaise), raisable);
        ShowBlinking(row->GetChildByIndex(kAttrRowRaiseAll), raisable);
        if (CPane* raise = row->GetChildByIndex(kAttrRowRaise))
            raise->SetTooltipText(RaiseCostTooltip(cost));
        BarText(top, kAttrCeilingColour, false);
        const bool boosted = b.card >= 1 || bonus.item >= 1 || b.reward >= 1 || b.offline >= 1 || bonus.deck >= 1;
        BarText(shown, boosted ? kAttrRed : AttrValueColour(static_cast<unsigned>(V)), true);
    }
}

int PPlayerAttrTree::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // [group][0 the header or 1-6 a row][button], or a pane inside it.
    if (CPaneID::Length(id) >= 3) {
        const int group = CPaneID::GetIndex(id, 0), row = CPaneID::GetIndex(id, 1), button = CPaneID::GetIndex(id, 2);
        const std::span<const int> rows = AttributeGroupRows(group);
        if (group >= 0 && group < kAttrGroups && row == 0) {
            if (button == kAttrHeadExpand) {
                ExpandGroup(true, group);
                return 1;
            }
            if (button == kAttrHeadCollapse) {
                ExpandGroup(false, group);
                return 1;
            }
            if (button == kAttrHeadAuto) {
                if (m_rules)
                    m_rules->AutoDistribute(group);
                return 1;
            }
        } else if (row >= 1 && row <= static_cast<int>(rows.size())) {
            const int attribute = rows[static_cast<std::size_t>(row - 1)];
            if (button == kAttrRowRaise) {
                if (m_rules)
                    m_rules->RaiseOne(attribute);
                return 1;
            }
            if (button == kAttrRowRaiseAll) {
                if (m_rules)
                    m_rules->RaiseToLimit(attribute);
                return 1;
            }
        }
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}
