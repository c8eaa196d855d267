// The attribute pane and its spending rules.
#include "client/screens/squad/playerattr.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/statpoints.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/common/screens.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The player's main team block holds the base values the costs follow.
constexpr std::int32_t kCostTeam = 1;
// Passed to StartFlashFor for the points text on each OnUpdate.
constexpr int kBlinkMs = 1000;

std::u16string AttrText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The stat total (the 23 attributes and the free points, unreduced) and
// the position rating of the totals block.
void ShowTotals(CPane* pane, int totalChild, int ratingChild, PlayerStatBlock const& totals)
{
    // A child that is missing from the layout, or is not a text control, is passed over without
    // failing the pane.
    if (auto* total = dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(totalChild)))
        total->SetTextInt(SumPlayerStats(totals, false));
    if (auto* rating = dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(ratingChild)))
        rating->SetTextInt(ComputeOverallRating(totals));
}

// One shared registration, built on first use. The two setters write it and
// AttributeRaisingOffered reads it.
SAttrRaiseScreens& RaiseScreens()
{
    static SAttrRaiseScreens screens;
    return screens;
}

} // namespace

// The accessories pointer must be null or lead to kWornAccessories codes. It must not be codesOut
// itself, because that array is zeroed before the copy. Surplus codes are removed last, once the
// slots are filled.
void TakeCardAndAccessories(int cardKind, SCard const* card, std::uint32_t const* accessories, int& kindOut,
                            SCard& cardOut, std::uint32_t (&codesOut)[kWornAccessories])
{
    kindOut = cardKind;
    cardOut = card ? *card : SCard {};
    std::fill(std::begin(codesOut), std::end(codesOut), 0u);
    if (accessories)
        std::copy(accessories, accessories + kWornAccessories, codesOut);
    RemoveSurplusAccessories(codesOut, &CatalogueAccessoryKind);
}

PPlayerAttr::PPlayerAttr() : PPlayerAttr(&NewPane<PPlayerAttrTree>) {}

// The tree's creator is the one thing that differs between the normal and the small pane; texts
// and buttons have the same ids in both.
PPlayerAttr::PPlayerAttr(Creator tree)
{
    RegisterChildCreator(tree, SStaticID {kAttrTree});
    for (int t : {1, 2, 3, 4, 5, 6})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {t});
    for (int b : {int(kAttrApply), int(kAttrReset)})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {b});
    m_record.preferredPosition = m_working.preferredPosition = m_totals.preferredPosition = 38;
}

PPlayerAttrSmall::PPlayerAttrSmall() : PPlayerAttr(&NewPane<PPlayerAttrSmallTree>) {}

// The blocks are overwritten in place, so the tree's binding from OnInitialUpdate stays good. The
// reward flag is cleared here, which means SetReward has to be called after this method and
// followed by another refresh.
void PPlayerAttr::SetPlayer(int side, std::uint32_t playerId, PlayerStatBlock const& stats,
                            PlayerStatBlock const& totals, int cardKind, SCard const* card,
                            std::uint32_t const* accessories)
{
    m_side = side;
    if (PPlayerAttrTree* tree = Tree())
        tree->SetSide(side);
    m_player = playerId;
    m_reward = 0;
    m_record = m_working = stats;
    m_totals = totals;
    TakeCardAndAccessories(cardKind, card, accessories, m_cardKind, m_card, m_accessories);
    UpdateAll();
}

// The result can still be null when no data is set or published; the cost and ceiling code tests
// for that.
COBPermanentData const* PPlayerAttr::StaticData() const { return m_data ? m_data : COBPermanentData::Published(); }

// Climbs to the topmost pane, since the answer depends on the main screen and on panes elsewhere
// in the tree. The cast is needed because AttributeRaisingOffered takes a non-const pane.
bool PPlayerAttr::RaisingOffered() const
{
    CPane* root = const_cast<PPlayerAttr*>(this);
    while (root->GetParent())
        root = root->GetParent();
    return AttributeRaisingOffered(root);
}

// The price follows two values: the attribute in the player's kCostTeam block and its present
// value in the working block, so earlier unsent raises count. Without static data or a player
// record the base value is taken as 0.
int PPlayerAttr::NextCost(int attribute) const
{
    if (attribute < 0 || attribute >= kPlayerAttributes)
        return 0;
    COBPermanentData const* data = StaticData();
    OBPlayerVarAttrAndPosition const* own =
        data ? data->FindTeamPlayer(static_cast<std::int32_t>(m_player), kCostTeam) : nullptr;
    return GetStatPointCost(own ? own->block.attr[attribute] : 0, m_working.attr[attribute]);
}

// Without static data the ceiling is 99.
std::int16_t PPlayerAttr::Ceiling(int attribute) const
{
    COBPermanentData const* data = StaticData();
    return data ? data->GetAttributeCap(static_cast<std::int32_t>(m_player), attribute) : 99;
}

// A check set by the host replaces the item pool lookup completely, including its message box.
bool PPlayerAttr::ItemRefuses(int attribute) const
{
    if (m_itemRefuses)
        return m_itemRefuses(m_player, attribute);
    return CheckItemInfluence(m_player, attribute, [this](std::u16string const& text) { Tell(text, true); });
}

// A sink set by the host receives both kinds of message, and the modal flag then has no effect. In
// the client the item refusal is modal, while missing points or headroom are told in a modeless
// box.
void PPlayerAttr::Tell(std::u16string const& text, bool modal) const
{
    if (m_tell)
        m_tell(text);
    else if (modal)
        ShowMessageBox(text, 1);
    else
        ShowModelessMessageBox(text);
}

// Callers must have checked the attribute's range, as it indexes the blocks directly. A refused
// step leaves the block untouched. For example, 98 under a ceiling of 99 with 5 points and a cost
// of 3 becomes 99 with 2 points left, and 3 is returned; the next step would need 100 and returns
// 0.
int PPlayerAttr::Step(PlayerStatBlock& block, int attribute) const
{
    COBPermanentData const* data = StaticData();
    OBPlayerVarAttrAndPosition const* own =
        data ? data->FindTeamPlayer(static_cast<std::int32_t>(m_player), kCostTeam) : nullptr;
    // The cost is taken again before every step: a long raise gets dearer
    // as it passes the thresholds.
    const int cost = GetStatPointCost(own ? own->block.attr[attribute] : 0, block.attr[attribute]);
    // A cost below 1 is refused as well, so a return of 0 means that nothing changed. The loops in
    // RaiseToLimit and Distribute depend on that.
    if (cost < 1 || block.bonusPoints < cost || block.attr[attribute] + 1 > Ceiling(attribute))
        return 0;
    ++block.attr[attribute];
    block.bonusPoints = static_cast<std::int16_t>(block.bonusPoints - cost);
    return cost;
}

ERaiseResult PPlayerAttr::RaiseOne(int attribute)
{
    if (!Bound() || attribute < 0 || attribute >= kPlayerAttributes)
        return ERaiseResult::Unbound;
    // Items are asked before points and ceiling, so a boosted attribute gives the item's message
    // even when the points are short too.
    if (ItemRefuses(attribute))
        return ERaiseResult::Refused;
    // Points are tested first: with neither points nor headroom the user
    // hears about the points.
    if (m_working.bonusPoints < NextCost(attribute)) {
        Tell(Localized(u"이 능력치를 올리기 위한 스탯포인트가 부족합니다."), false);
        return ERaiseResult::NoPoints;
    }
    if (m_working.attr[attribute] + 1 > Ceiling(attribute)) {
        Tell(Localized(u"이 능력치를 더 이상 올릴 수 없습니다."), false);
        return ERaiseResult::AtCeiling;
    }
    Step(m_working, attribute);
    LogInfo("[PPlayerAttr] attribute %d of player %u raised to %d (%d points left)", attribute, m_player,
            m_working.attr[attribute], m_working.bonusPoints);
    UpdateAll();
    return ERaiseResult::Raised;
}

// Running out of points or headroom ends the loop without a message, but the item check can still
// open its own box. With 97 under a ceiling of 99, 10 points and a cost of 1, two steps are taken
// and 8 points remain.
bool PPlayerAttr::RaiseToLimit(int attribute)
{
    if (!Bound() || attribute < 0 || attribute >= kPlayerAttributes || ItemRefuses(attribute))
        return false;
    bool any = false;
    while (Step(m_working, attribute) > 0)
        any = true;
    UpdateAll();
    return any;
}

// Works on the block it is given, so the same code serves the real spending and the trial in
// CanAutoDistribute. It does not ask about items; AutoDistribute does that beforehand.
bool PPlayerAttr::Distribute(PlayerStatBlock& block, int group, int start) const
{
    const std::span<const int> rows = AttributeGroupRows(group);
    const int n = static_cast<int>(rows.size());
    // An empty group must leave here, as the modulo below would divide by zero.
    if (n == 0)
        return false;
    bool any = false;
    int failures = 0;
    // The start is brought into 0 to n-1 even when negative: -1 with 5 rows gives 4. The loop ends
    // when the points are gone or a whole round of rows has refused.
    for (int i = ((start % n) + n) % n; block.bonusPoints > 0 && failures < n; i = (i + 1) % n) {
        if (Step(block, rows[i]) > 0) {
            any = true;
            // The count covers refusals in a row. Take three rows with the first two at their
            // ceiling: without this reset the sequence refuse, refuse, raise, refuse would reach 3
            // and stop, although the third row could still rise.
            failures = 0;
        } else {
            ++failures;
        }
    }
    return any;
}

bool PPlayerAttr::AutoDistribute(int group, int start)
{
    if (!Bound())
        return false;
    // One boosted attribute of the group stops the whole group.
    for (int a : AttributeGroupRows(group))
        if (ItemRefuses(a))
            return false;
    const bool any = Distribute(m_working, group, start);
    UpdateAll();
    return any;
}

// The start row matters when the points do not go round: with 2 points, a cost of 1 and 5 open
// rows, a start of 3 raises rows 3 and 4. Drawing it at random keeps the first rows from being
// favoured.
bool PPlayerAttr::AutoDistribute(int group)
{
    const auto n = static_cast<std::uint32_t>(AttributeGroupRows(group).size());
    return AutoDistribute(group, RandomInRange(n, 0));
}

// Tries the distribution on a copy, so the working block stays as it is. The start row is
// irrelevant to whether some row can rise. Items are left out of this test, since asking about
// them can open a box; a boosted group is turned down on the click instead.
bool PPlayerAttr::CanAutoDistribute(int group) const
{
    if (!Bound() || m_working.bonusPoints <= 0)
        return false;
    PlayerStatBlock scratch = m_working;
    return Distribute(scratch, group, 0);
}

// Neither block changes here, so the pane goes on showing the points as spent until SetPlayer
// brings a new block or Reset drops the raises.
void PPlayerAttr::Apply()
{
    // A stale click with nobody shown sends nothing.
    if (!Bound())
        return;
    CSendPacket out(kAttributeRaiseMessage);
    WriteAttributeRaises(out, m_player, m_record, m_working);
    SendPacket(out, 0, 0);
    // This sum is for the log; WriteAttributeRaises counts the steps for the message by itself.
    int steps = 0;
    for (int a = 0; a < kPlayerAttributes; ++a)
        steps += std::max(0, m_working.attr[a] - m_record.attr[a]);
    LogInfo("[PPlayerAttr] raises of player %u sent (19): %d steps", m_player, steps);
}

// Purely local: raises already sent by Apply are not taken back.
void PPlayerAttr::Reset()
{
    m_working = m_record;
    UpdateAll();
}

int PPlayerAttr::OnInitialUpdate()
{
    // The tree gets the addresses of this pane's members and the pane itself as its raise rules.
    // Binding comes before the first OnUpdate, and later changes to the members need a refresh but
    // no new binding.
    if (PPlayerAttrTree* tree = Tree())
        tree->Bind(&m_working, &m_player, &m_record, &m_cardKind, &m_card, m_accessories, &m_reward, this);
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

void PPlayerAttr::OnUpdate()
{
    // Visibility follows the record, not the working block, so the points text stays when the last
    // point is spent: 3 on record and 0 working shows a 0, together with the apply and reset
    // buttons.
    const bool hasPoints = m_record.bonusPoints > 0;
    if (CPane* label = GetChildByIndex(kAttrPointsLabel))
        label->Show(hasPoints ? 1 : 0, 0);
    if (auto* points = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kAttrPoints))) {
        points->Show(hasPoints ? 1 : 0, 0);
        points->SetTextInt(m_working.bonusPoints);
        points->StartFlashFor(kBlinkMs);
    }
    // The totals are the ones given to SetPlayer. Raises alter the working block alone, so the
    // total and rating shown do not move during an edit.
    ShowTotals(this, kAttrTotal, kAttrRating, m_totals);
    // Apply and reset only while some point has been spent.
    const bool spent = m_working.bonusPoints < m_record.bonusPoints;
    for (int b : {int(kAttrApply), int(kAttrReset)})
        if (CPane* button = GetChildByIndex(b))
            button->Show(spent ? 1 : 0, 0);
}

int PPlayerAttr::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kAttrApply})) {
        Apply();
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kAttrReset})) {
        Reset();
        return 1;
    }
    // The base class's answer is reduced to 0 or 1.
    return CInrCtrl::OnChildBtnClicked(id, param) ? 1 : 0;
}

// The count must equal the number of indices that follow, so both loops consider the same rises
// and pass over an attribute whose working value is not above the record. With attribute 2 going
// from 70 to 72 and attribute 5 from 60 to 61, the count is 3 and the indices are 2, 2, 5.
void WriteAttributeRaises(CSendPacket& out, std::uint32_t playerId, PlayerStatBlock const& record,
                          PlayerStatBlock const& working)
{
    out.WriteU32(playerId);
    out.WriteU8(kAttributeRaiseKind);
    std::uint32_t count = 0;
    for (int a = 0; a < kPlayerAttributes; ++a)
        if (working.attr[a] > record.attr[a])
            count += static_cast<std::uint32_t>(working.attr[a] - record.attr[a]);
    out.WriteU32(count);
    for (int a = 0; a < kPlayerAttributes; ++a)
        for (int k = record.attr[a]; k < working.attr[a]; ++k)
            out.WriteU16(static_cast<std::uint16_t>(a));
}

int AttributeCardBonus(int cardKind, std::uint32_t cardPlayer, std::uint32_t cardGrade, std::uint32_t player)
{
    if ((cardKind != 1 && cardKind != 2) || cardPlayer != player)
        return 0;
    // The grade is capped while still unsigned, so a huge value cannot turn negative in the cast.
    // Grade 4 gives 5, or 7 for kind 2; grade 12 is treated as 9 and gives 10, or 12 for kind 2.
    const int grade = static_cast<int>(std::min<std::uint32_t>(cardGrade, 9)) + 1;
    return cardKind == 2 ? grade + 2 : grade;
}

// Nothing is clamped: an own value of 97 with a card bonus of 5 shows 102, above the ceiling that
// applies to raises.
std::int16_t ShownAttributeValue(int own, SAttributeBonuses const& b)
{
    return static_cast<std::int16_t>(own + b.card + b.item + b.deck + b.reward + b.offline);
}

std::u16string AttributeBreakdownText(int own, SAttributeBonuses const& b, bool legendary)
{
    // The bonuses are tested one by one, not by their sum, so +2 and -2 still produce a breakdown.
    if (b.card == 0 && b.item == 0 && b.deck == 0 && b.reward == 0 && b.offline == 0)
        return {};
    auto line = [](char16_t const* format, int value) { return AttrText(FormatLocalized(format, value)); };
    std::u16string out = line(u"기본 능력치 : %d", own);
    if (b.card != 0)
        out += u"\n" + line(u"카드 효과 : %d", b.card);
    if (b.item != 0)
        out += u"\n" + line(u"아이템 효과 : %d", b.item);
    if (b.deck != 0)
        out += u"\n" + line(u"덱 효과 : %d", b.deck);
    if (b.reward != 0)
        out += u"\n" + line(u"리워드 효과 : %d", b.reward);
    // The legendary flag changes the label of this line and nothing else.
    if (b.offline != 0)
        out += u"\n" + line(legendary ? u"전설선수의 함성 : %d" : u"오프라인 효과 : %d", b.offline);
    return out;
}

std::u16string RaiseCostTooltip(int cost)
{
    return AttrText(FormatLocalized(u"스탯포인트 %d 필요", cost));
}

void RemoveSurplusAccessories(std::uint32_t (&codes)[kWornAccessories],
                              std::function<int(std::uint32_t code)> const& kindOf)
{
    // Emptying only the last slot of an over-full kind would leave the
    // rest of the excess in the breakdown although the stat rules count
    // only the first ones; every slot past the allowance goes.
    constexpr int kKinds = 15;
    // Indexed by kind, 1 to 14; entry 0 stays unused because kinds below 1 are skipped before the
    // array is touched.
    int kept[kKinds] = {};
    for (std::uint32_t& code : codes) {
        // Empty slots are not looked up, and without a kindOf function no code is removed.
        const int kind = code && kindOf ? kindOf(code) : -1;
        if (kind < 1 || kind >= kKinds)
            continue;
        // With three codes of kind 2 in slots 0, 3 and 7, the first two stay and slot 7 is set to
        // 0. The codes are not moved up, so the others keep their slots.
        const int allowed = kind == 2 || kind == 4 || kind == 6 || kind == 8 ? 2 : 1;
        if (kept[kind] < allowed)
            ++kept[kind];
        else
            code = 0;
    }
}

// A missing catalogue gives -1 just like an unknown code, so RemoveSurplusAccessories keeps such
// codes.
int CatalogueAccessoryKind(std::uint32_t code)
{
    IItemCatalogue const* catalogue = GetItemCatalogue();
    SItemCatalogueEntry const* item = catalogue ? catalogue->FindItemInfoByCode(code) : nullptr;
    return item ? item->equipmentKind : -1;
}

std::u16string ItemInfluenceText(std::u16string const& itemName)
{
    return AttrText(FormatLocalized(u"<font color = red>%s</font>\n아이템의 영향을 받는 스탯은 올릴 수 없습니다.\n잠시 "
                                    u"착용 해제 후 올려주세요.",
                                    itemName.c_str()));
}

// The user's own items are searched before the shared ones, and the first pool with a match
// supplies the code named in the box. The result is true once a match exists, whether or not a box
// could be shown.
bool CheckItemInfluence(std::uint32_t player, int attribute, std::function<void(std::u16string const&)> const& box)
{
    CUserItemPool const& pool = *CUserItemPool::GetInstance();
    std::uint32_t code = 0;
    if (!pool.own.FindBoostingAccessory(player, attribute, code) &&
        !pool.shared.FindBoostingAccessory(player, attribute, code))
        return false;
    IItemCatalogue const* catalogue = GetItemCatalogue();
    SItemCatalogueEntry const* item = catalogue ? catalogue->FindItemInfoByCode(code) : nullptr;
    if (item && box)
        box(ItemInfluenceText(AttrText(item->texts[0])));
    LogInfo("[PPlayerAttr] attribute %d of player %u held back by item %u", attribute, player, code);
    return true;
}

// Replaces both tests at once. A blocker registered earlier would be lost, which is why
// SetAttributeRaiseBlocker has to come afterwards.
void SetAttributeRaiseScreens(SAttrRaiseScreens screens) { RaiseScreens() = std::move(screens); }

void SetAttributeRaiseBlocker(std::function<bool(CPane* pane)> blocking)
{
    RaiseScreens().blocking = std::move(blocking);
}

// Raising is off by default: with no root, no registered editable test or no main screen the
// answer is false. A missing blocking test, by contrast, blocks nothing.
bool AttributeRaisingOffered(CPane* root)
{
    SAttrRaiseScreens const& s = RaiseScreens();
    if (!root || !s.editable)
        return false;
    CPane* main = GetMainScreen(root, true);
    if (!main || !s.editable(main))
        return false;
    bool blocked = false;
    if (s.blocking)
        root->WalkDepthFirst(true, [&](CPane* p) { return blocked = s.blocking(p); });
    return !blocked;
}

// ---------------------------------------------------------------- detail

PPlayerAttrDetail::PPlayerAttrDetail()
{
    RegisterChildCreator(&NewPane<PPlayerAttrTree>, SStaticID {kAttrTree});
    for (int t : {1, 2, 3, 4})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    m_record.preferredPosition = m_working.preferredPosition = m_totals.preferredPosition = 38;
}

// Takes no side and no reward, so m_reward keeps its initial 0. The members are overwritten in
// place and the tree's binding stays good.
void PPlayerAttrDetail::SetPlayer(int cardKind, std::uint32_t playerId, PlayerStatBlock const& stats,
                                  PlayerStatBlock const& totals, SCard const* card, std::uint32_t const* accessories)
{
    m_player = playerId;
    m_record = m_working = stats;
    m_totals = totals;
    TakeCardAndAccessories(cardKind, card, accessories, m_cardKind, m_card, m_accessories);
    UpdateAll();
}

int PPlayerAttrDetail::OnInitialUpdate()
{
    // The null in the last place means the tree has no raise rules to call, which makes this
    // variant read only.
    if (PPlayerAttrTree* tree = Tree())
        tree->Bind(&m_working, &m_player, &m_record, &m_cardKind, &m_card, m_accessories, &m_reward, nullptr);
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

void PPlayerAttrDetail::OnUpdate() { ShowTotals(this, kAttrDetailTotal, kAttrDetailRating, m_totals); }
