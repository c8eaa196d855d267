// The capsule centre (a machine's prize list and the draw's prizes one by
// one), the prize cells and the two reward dialogs.
#include "client/screens/shop/capsule.h"
#include "client/screens/shop/rewardlistitem.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/soundman.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/names.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Indexed by machine number and kept in the same order as kBanners (orange, purple, green, blue),
// because ShowRewardList picks from both tables with one colour value. Reordering one alone would
// put a caption under another machine's banner.
SLocalizedText g_centreTexts[] = {
    u"오렌지색 캡슐\n보상",
    u"보라색 캡슐\n보상",
    u"초록색 캡슐\n보상",
    u"파란색 캡슐\n보상",
};
CLocalizedTextRelease g_centreTextsRelease(g_centreTexts);

char16_t const* const kBanners[kCapsuleMachines] = {
    u"shop\\capsule\\new2\\reward_orange.tga",
    u"shop\\capsule\\new2\\reward_purple.tga",
    u"shop\\capsule\\new2\\reward_green.tga",
    u"shop\\capsule\\new2\\reward_blue.tga",
};
constexpr char16_t kLpPicture[] = u"shop\\_lp.tga";
// Where a prize-table row draws a face or the LP coin, and at what size.
constexpr int kRowPictureX = 11, kRowPictureY = 1;
constexpr float kRowPictureScale = 0.6f;

// Accepts null, so a GetChildByIndex result can be passed straight in and a layout without that
// child is simply skipped.
void CapShow(CPane* p, bool on, int notify = 0)
{
    if (p)
        p->Show(on ? 1 : 0, notify);
}

// The cast gives null both for a missing child and for one that is not a text control, so either
// case leaves the pane untouched.
void CapText(CPane* p, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetText(text, 1);
}

// Digits and the minus sign are plain ASCII, so widening each char on its own gives the right
// UTF-16 text.
std::u16string Decimal(long long n)
{
    std::u16string out;
    for (char ch : std::to_string(n))
        out += static_cast<char16_t>(ch);
    return out;
}

std::u16string PlusLp(std::uint32_t lp) { return u"+" + ToU16String(FormatNumberWithCommas(static_cast<int>(lp))) + u"LP"; }

struct SPrize {
    std::int32_t kind = -1;
    std::uint32_t value = 0;
    std::uint32_t lp = 0;
    std::int32_t grade = 0;
};

// Gathers all that the cells need about one prize. An index outside the byte range comes back with
// the defaults of SPrize, kind -1 and no LP.
SPrize LookUp(int colour, int index)
{
    SPrize p;
    // The manager is asked with 8-bit numbers. Without this test the casts below would wrap, so
    // index 256 would become 0 and fetch a different prize.
    if (colour < 0 || colour > 255 || index < 0 || index > 255)
        return p;
    CCapsuleMachineMan* man = CCapsuleMachineMan::GetInstance();
    const auto m = static_cast<std::uint8_t>(colour), s = static_cast<std::uint8_t>(index);
    man->FindReward(m, s, p.kind, p.value);
    p.lp = man->GetBonusLP(m, s);
    p.grade = man->GetExtraValue(m, s);
    return p;
}

// "name x second text" of a product; empty when the catalogue lacks it.
std::u16string ItemLine(OBItemInfo const* item)
{
    return item ? ToU16String(item->GetName()) + u" x " + ToU16String(item->GetIconName2()) : std::u16string {};
}

// Id 0 stands for no product and never reaches the catalogue. Callers must expect null; ItemLine
// turns it into an empty string.
OBItemInfo const* ProductOf(std::uint32_t id)
{
    return id ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(id)) : nullptr;
}

} // namespace

// ------------------------------------------------------------ prize cells

void CCapsulePrizeCell::ShowPrize(int colour, int index)
{
    switch (m_style) {
    case kBestInven:
    case kRewardBest: ShowLarge(colour, index); break;
    case kRewardBestShort: ShowShort(colour, index); break;
    case kInven: ShowSmall(colour, index); break;
    case kReward: ShowRow(colour, index); break;
    }
}

// Hides the optional children first, then turns on just those this kind of prize needs, so a cell
// that is filled again shows no card grade, crest or LP from the prize before.
void CCapsulePrizeCell::ShowLarge(int colour, int index)
{
    const SPrize p = LookUp(colour, index);
    if (m_style == kBestInven)
        CapText(GetChildByIndex(4), Decimal(index));
    for (int c : {3, 4, 5, 6, 8})
        CapShow(GetChildByIndex(c), false);
    CapShow(GetChildByIndex(1), false, 1);
    // Among the branches below, the product one alone sets this tooltip, so it is cleared first;
    // otherwise a card shown next in the same cell would keep the product's text.
    if (m_style == kBestInven)
        if (CPane* name = GetChildByIndex(7))
            name->SetTooltipText({});
    CPane* picture = GetChildByIndex(2);
    if (p.kind == OBCapsule::kRewardShopItem) {
        OBItemInfo const* item = ProductOf(p.value);
        if (item && picture)
            picture->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u".tga", 0, 0);
        CapText(GetChildByIndex(7), ItemLine(item));
        if (CPane* name = GetChildByIndex(7))
            name->SetTooltipText(ItemLine(item));
    } else if (p.kind == OBCapsule::kRewardCard) {
        if (picture)
            SetPlayerFaceImage(picture, static_cast<std::int32_t>(p.value), 9, -1, false);
        CapText(GetChildByIndex(7), ToU16String(GetPlayerNameWithIcon(static_cast<int>(p.value))));
        CapShow(GetChildByIndex(5), true);
        CapShow(GetChildByIndex(6), true);
        CapText(GetChildByIndex(6), u"+" + Decimal(p.grade));
        if (CPane* crest = GetChildByIndex(1)) {
            // The crest is found in two steps, from player to team and from team to image path.
            // Child 1 was hidden above and appears again for cards only.
            const std::int32_t team = COBPermanentData::GetInstance()->FindTeamOfPlayer(static_cast<std::int32_t>(p.value), 1);
            crest->SetBkImage(ToU16String(GetTeamCrestImagePath(team, 0)), 0, 0);
            CapShow(crest, true, 1);
        }
    } else if (p.kind == OBCapsule::kRewardNone) {
        if (picture)
            picture->SetBkImage(kLpPicture, 15, 16);
    } else {
        // A kind that is none of the three leaves here, before the LP text, so the optional parts
        // stay hidden.
        return;
    }
    // LP can accompany a product or a card, or be the whole prize when the kind is kRewardNone;
    // all three cases meet here.
    if (p.lp != 0) {
        CapShow(GetChildByIndex(8), true);
        CapText(GetChildByIndex(8), PlusLp(p.lp));
    }
}

// Differs from ShowLarge in gathering the name and the LP into one string for child 7 instead of
// giving the LP its own child.
void CCapsulePrizeCell::ShowShort(int colour, int index)
{
    const SPrize p = LookUp(colour, index);
    for (int c : {3, 4, 5, 6})
        CapShow(GetChildByIndex(c), false);
    CapShow(GetChildByIndex(1), false, 1);
    CPane* nameText = GetChildByIndex(7);
    if (nameText)
        nameText->SetTooltipText({});
    CPane* picture = GetChildByIndex(2);
    std::u16string name;
    if (p.kind == OBCapsule::kRewardShopItem) {
        OBItemInfo const* item = ProductOf(p.value);
        if (item && picture)
            picture->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u".tga", 0, 0);
        name = ItemLine(item);
        if (nameText)
            nameText->SetTooltipText(name);
    } else if (p.kind == OBCapsule::kRewardCard) {
        if (picture)
            SetPlayerFaceImage(picture, static_cast<std::int32_t>(p.value), 9, -1, false);
        name = ToU16String(GetPlayerNameWithIcon(static_cast<int>(p.value)));
        CapShow(GetChildByIndex(5), true);
        CapShow(GetChildByIndex(6), true);
        CapText(GetChildByIndex(6), u"+" + Decimal(p.grade));
        if (CPane* crest = GetChildByIndex(1)) {
            const std::int32_t team = COBPermanentData::GetInstance()->FindTeamOfPlayer(static_cast<std::int32_t>(p.value), 1);
            crest->SetBkImage(ToU16String(GetTeamCrestImagePath(team, 0)), 0, 0);
            CapShow(crest, true, 1);
        }
        // For a card the tooltip goes on the cell itself, while a product puts its tooltip on the
        // name text.
        SetTooltipText(ToU16String(GetPlayerDisplayName(static_cast<int>(p.value))));
    } else if (p.kind == OBCapsule::kRewardNone) {
        if (picture)
            picture->SetBkImage(kLpPicture, 15, 16);
    } else {
        return;
    }
    // A product line "A x B" with 500 LP gets a second line holding +500LP in blue. The tooltip
    // was set earlier, so it stays free of the font markup.
    if (p.lp != 0)
        name += u"\n<font color = 'blue'>" + PlusLp(p.lp) + u"</font>";
    // With neither a name nor LP, as for a product the catalogue lacks, the text control is left
    // as it was.
    if (!name.empty())
        CapText(GetChildByIndex(7), name);
}

// A text-only cell: children 0 and 1 are hidden and no branch shows them again. Child 2 carries
// the prize and child 3 the extra LP.
void CCapsulePrizeCell::ShowSmall(int colour, int index)
{
    const SPrize p = LookUp(colour, index);
    CapShow(GetChildByIndex(0), false, 1);
    CapShow(GetChildByIndex(1), false, 1);
    CapShow(GetChildByIndex(3), false);
    if (p.kind == OBCapsule::kRewardNone)
        CapText(GetChildByIndex(2), PlusLp(p.lp));
    else if (p.kind == OBCapsule::kRewardCard)
        CapText(GetChildByIndex(2), ToU16String(GetPlayerNameWithIcon(static_cast<int>(p.value))));
    else if (p.kind == OBCapsule::kRewardShopItem)
        CapText(GetChildByIndex(2), ItemLine(ProductOf(p.value)));
    // When LP is the prize itself, child 2 already shows the amount, so kRewardNone is excluded
    // here to avoid printing it twice.
    if (p.lp != 0 && p.kind != OBCapsule::kRewardNone) {
        CapShow(GetChildByIndex(3), true);
        CapText(GetChildByIndex(3), PlusLp(p.lp));
    }
}

// Both texts are emptied before the kind is examined, so a row given a new prize cannot keep the
// old name or LP. Products use the "_s" variant of their picture and keep the layer's size.
void CCapsulePrizeCell::ShowRow(int colour, int index)
{
    const SPrize p = LookUp(colour, index);
    CapShow(GetChildByIndex(2), false);
    CapShow(GetChildByIndex(3), false);
    CapText(GetChildByIndex(4), {});
    CapText(GetChildByIndex(5), {});
    CPane* picture = GetChildByIndex(1);
    if (p.kind == OBCapsule::kRewardShopItem) {
        OBItemInfo const* item = ProductOf(p.value);
        if (item && picture)
            picture->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u"_s.tga", 0, 0);
        CapText(GetChildByIndex(4), ItemLine(item));
    } else if (p.kind == OBCapsule::kRewardCard) {
        if (picture)
            SetPlayerFaceImage(picture, static_cast<std::int32_t>(p.value), 0, 0, false);
        CapText(GetChildByIndex(4), ToU16String(GetPlayerNameWithIcon(static_cast<int>(p.value))));
    } else if (p.kind == OBCapsule::kRewardNone) {
        if (picture)
            picture->SetBkImage(kLpPicture, 0, 0);
    } else {
        return;
    }
    // A face or the LP coin is drawn small inside the row's frame; the size
    // is taken from the picture's own rectangle, so a second prize shown in
    // the same row does not shrink it again.
    if (p.kind != OBCapsule::kRewardShopItem && picture && picture->GetLayer()) {
        // The casts cut off the fraction: a picture 33 wide gives 19.8 and is drawn 19 wide.
        const PANERECT r = picture->PlacedRect();
        picture->GetLayer()->GetPosVec()->SetLocalXY(kRowPictureX, kRowPictureY);
        picture->GetLayer()->GetSizeVec()->SetLocalXY(static_cast<int>((r.right - r.left) * kRowPictureScale),
                                                       static_cast<int>((r.bottom - r.top) * kRowPictureScale));
    }
    if (p.lp != 0)
        CapText(GetChildByIndex(5), PlusLp(p.lp));
}

// ------------------------------------------------------------ the centre

PProbabilityCapsuleCenterReward::PProbabilityCapsuleCenterReward()
{
    // These child numbers are relied on elsewhere: Start hides 1 to 10, ShowNextPrize fills 1 to 9
    // through FindPrizeCell and keeps 10 for the last prize shown.
    for (int i = 1; i <= 9; ++i)
        RegisterChildCreator(&NewPane<CProbabilityCapsulePrizeInven>, SStaticID {i});
    RegisterChildCreator(&NewPane<CProbabilityCapsulePrizeBestInven>, SStaticID {10});
}

// The style is checked as well as the type, since the large cell shares the same base class. With
// eleven prizes the first step asks for cell 10, and without this check it could take the place of
// the best prize.
CCapsulePrizeCell* PProbabilityCapsuleCenterReward::FindPrizeCell(int n)
{
    auto* cell = dynamic_cast<CCapsulePrizeCell*>(GetChildByIndex(n));
    return cell && cell->Style() == CCapsulePrizeCell::kInven ? cell : nullptr;
}

// Keeps the pointer and does not copy the result, so the result must stay alive until the last
// prize has been shown. ShowNextPrize also removes entries from its prizeIndexes, so the list is
// used up by the display.
void PProbabilityCapsuleCenterReward::Start(SCapsuleDrawResult* result)
{
    m_result = result;
    m_skipped = 0;
    for (int i = 1; i <= 10; ++i)
        CapShow(GetChildByIndex(i), false);
    // Stops a sequence still running from an earlier draw before starting anew. The first prize is
    // then shown from OnTimer, not from within this call.
    KillTimer(kCapsulePrizeTimer);
    SetTimer(kCapsulePrizeTimer, 0, 0);
}

// Takes prizes from the back of the list, and the count before removal chooses the cell. For {2,
// 7, 5}, prize 5 goes to cell 2, prize 7 to cell 1, and prize 2, the first entry, comes last in
// the large cell. Returns true when a step was used and false once nothing is left, which ends the
// timer chain.
bool PProbabilityCapsuleCenterReward::ShowNextPrize()
{
    while (m_result && !m_result->prizeIndexes.empty()) {
        const std::uint32_t index = m_result->prizeIndexes.back();
        const int n = static_cast<int>(m_result->prizeIndexes.size());
        const int colour = m_result->colour;
        m_result->prizeIndexes.pop_back();
        if (n == 1) {
            if (auto* best = dynamic_cast<CCapsulePrizeCell*>(GetChildByIndex(10))) {
                CapShow(best, true);
                best->ShowPrize(colour, static_cast<int>(index));
                best->StartFlashFor(kCapsulePrizeStepMs);
            }
            LogInfo("[PProbabilityCapsuleCenterReward] best prize %u of machine %d", index, colour);
            // Prizes 1 to 3 also open the reward dialog, the same three that
            // CProbabilityCapsuleRewardListDlg places in its short cells. A best prize of 4 or
            // above just flashes in its cell.
            if (index >= 1 && index <= 3) {
                ZRef<CProbabilityCapsuleRewardbestDlg> d = new CProbabilityCapsuleRewardbestDlg(colour, static_cast<int>(index));
                d->Create();
            }
            return true;
        }
        if (CCapsulePrizeCell* cell = FindPrizeCell(n - 1)) {
            CapShow(cell, true);
            cell->ShowPrize(colour, static_cast<int>(index));
            cell->StartFlashFor(kCapsulePrizeStepMs);
            LogInfo("[PProbabilityCapsuleCenterReward] prize %u in cell %d", index, n - 1);
            return true;
        }
        // Nine cells and the best one: a prize beyond them is left out and
        // the next one is shown in its step.
        ++m_skipped;
        LogInfo("[PProbabilityCapsuleCenterReward] prize %u has no cell, skipped", index);
    }
    return false;
}

void PProbabilityCapsuleCenterReward::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Each timer is used as a single shot: it is stopped first and set again only if a prize was
    // shown. Once the list is empty it therefore stays off.
    KillTimer(id);
    if (id == kCapsulePrizeTimer && ShowNextPrize())
        SetTimer(kCapsulePrizeTimer, kCapsulePrizeStepMs, 0);
    CInrCtrl::OnTimer(id, value);
}

PProbabilityCapsuleCenter::PProbabilityCapsuleCenter()
{
    RegisterChildCreator(&NewPane<PProbabilityCapsuleCenterReward>, SStaticID {1});
    for (int k = 2; k <= 11; ++k)
        RegisterChildCreator(&NewPane<PRewardListItem>, SStaticID {k});
}

PProbabilityCapsuleCenterReward* PProbabilityCapsuleCenter::Reward() { return dynamic_cast<PProbabilityCapsuleCenterReward*>(GetChildByIndex(1)); }

int PProbabilityCapsuleCenter::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    ShowInformation();
    return r;
}

// Children 0 and 1 share the screen by turns. This method and ShowRewardPanel each set both, so
// one of them is visible whichever was called last.
void PProbabilityCapsuleCenter::ShowInformation()
{
    CapShow(GetChildByIndex(0), true);
    CapShow(GetChildByIndex(1), false);
}

void PProbabilityCapsuleCenter::ShowRewardPanel()
{
    CapShow(GetChildByIndex(0), false);
    CapShow(GetChildByIndex(1), true);
}

void PProbabilityCapsuleCenter::ShowRewardList(int colour)
{
    // The range test protects the two tables. The rows below are filled for any colour.
    if (colour >= 0 && colour < kCapsuleMachines) {
        if (CPane* banner = GetChildByIndex(12))
            banner->SetBkImage(kBanners[colour], 0, 0);
        CapText(GetChildByIndex(13), ToU16String(ZXStringW(g_centreTexts[colour].Get())));
    }
    // Row children start at 2 while prizes count from 1, so child 2 gets prize 1 and child 11 gets
    // prize 10.
    for (int k = 2; k <= 11; ++k)
        if (auto* row = dynamic_cast<PRewardListItem*>(GetChildByIndex(k)))
            row->SetCapsulePrize(colour, k - 1);
    LogInfo("[PProbabilityCapsuleCenter] prize list of machine %d", colour);
}

// The result must not be null, as its colour is read at once. The reward panel is filled here but
// not made visible; that is the work of ShowRewardPanel.
void PProbabilityCapsuleCenter::ShowDrawResult(SCapsuleDrawResult* result)
{
    ShowRewardList(result->colour);
    if (PProbabilityCapsuleCenterReward* r = Reward())
        r->Start(result);
}

// ------------------------------------------------------------ dialogs

CProbabilityCapsuleRewardbestDlg::CProbabilityCapsuleRewardbestDlg(int colour, int index)
    : Base(kCapsuleRewardBestLayout, 2), m_colour(colour), m_index(index)
{
    RegisterChildCreator(&NewPane<CProbabilityCapsuleRewardinvenBest>, SStaticID {1});
}

int CProbabilityCapsuleRewardbestDlg::OnInitialUpdate()
{
    if (auto* cell = dynamic_cast<CCapsulePrizeCell*>(GetChildByIndex(1))) {
        // Moves the name and LP texts down by 20 and 25 to suit this dialog. The shift is relative
        // to the current position, so it must run once per cell; a second pass would take a name
        // at y 100 to 140 instead of 120.
        for (auto [child, dy] : {std::pair {7, 20}, std::pair {8, 25}})
            if (CPane* p = cell->GetChildByIndex(child)) {
                int x = 0, y = 0;
                p->GetPosition(x, y);
                p->SetPosition(x, y + dy, 0);
            }
        cell->ShowPrize(m_colour, m_index);
    }
    CSoundMan::GetInstance()->PlayEffect(kCapsuleBestSound);
    return Base::OnInitialUpdate();
}

int CProbabilityCapsuleRewardbestDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Child 4 is the button that closes the dialog; the click is reported as handled, and clicks
    // from other children go on to the base class.
    if (DirectChildIndex(id) == 4) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CProbabilityCapsuleRewardListDlg::CProbabilityCapsuleRewardListDlg(int colour) : Base(kCapsuleRewardListLayout, 2), m_colour(colour)
{
    // Children 2 to 4 are the short cells for prizes 1 to 3, and 5 to 12 the plain rows for prizes
    // 4 to 11. The child number is thus the prize number plus one, which OnInitialUpdate depends
    // on.
    for (int i = 2; i <= 4; ++i)
        RegisterChildCreator(&NewPane<CProbabilityCapsuleRewardinvenBestShort>, SStaticID {i});
    for (int i = 5; i <= 12; ++i)
        RegisterChildCreator(&NewPane<CProbabilityCapsuleRewardinven>, SStaticID {i});
}

int CProbabilityCapsuleRewardListDlg::OnInitialUpdate()
{
    for (int i = 1; i <= 3; ++i)
        if (auto* cell = dynamic_cast<CCapsulePrizeCell*>(GetChildByIndex(i + 1)))
            cell->ShowPrize(m_colour, i);
    // Goes on to kCapsuleLastPrize, and a prize whose child is missing or of another type is
    // passed over. If that constant grows, the range of rows registered in the constructor has to
    // grow with it.
    for (int index = 4; index <= kCapsuleLastPrize; ++index)
        if (auto* row = dynamic_cast<CProbabilityCapsuleRewardinven*>(GetChildByIndex(index + 1)))
            row->ShowPrize(m_colour, index);
    LogInfo("[CProbabilityCapsuleRewardListDlg] prize table of machine %d", m_colour);
    return Base::OnInitialUpdate();
}
