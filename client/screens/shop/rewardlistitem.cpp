// One reward as an icon with a tooltip.
#include "client/screens/shop/rewardlistitem.h"

#include "client/core/app/localizedtext.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/names.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Shows one reward at a time by filling, showing or hiding the same six children, then setting a
// tooltip that names the reward. A capsule prize is looked up by machine and rank and drawn as an
// item, a player card or LP, while a shop item goes straight from its id to icon and text. The
// face child is shared: a card shrinks and moves it, and an LP prize puts its icon there. So the
// face's layout rectangle is kept before the first card changes it, and the LP branch goes back to
// it.
constexpr char16_t kLpIcon[] = u"shop\\_lp.tga";
constexpr char16_t kItemAmount[] = u"%s x %s";
constexpr char16_t kItemAmountLp[] = u"%s x %s\n%s LP 추가 지급";
constexpr char16_t kPlayerLp[] = u"\n%s LP 추가 지급";
constexpr char16_t kLpOnly[] = u"%s LP 지급";
// The shop item's tooltip: its name in blue brackets, then its display
// name and amount.
constexpr char16_t kItemTooltip[] = u"<font color='blue'>[%s]</font>\n%s x %s";
// The player's face and team crest are drawn small inside the frame.
constexpr float kPlayerScale = 0.6f;

// A layout without that child is passed over, so callers need no null test of their own.
void RwShowPart(CPane* owner, int child, bool on)
{
    if (CPane* p = owner->GetChildByIndex(child))
        p->Show(on ? 1 : 0, 0);
}

std::u16string RwWide(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::u16string RwLp(std::uint32_t amount)
{
    // The formatter is handed an int, so larger amounts are capped first: 3,000,000,000 shows as
    // 2,147,483,647 instead of turning negative in the cast.
    return RwWide(FormatNumberWithCommas(static_cast<int>(std::min<std::uint32_t>(amount, 0x7fffffff))));
}

std::u16string RwIconPath(OBItemInfo const& item) { return u"item\\" + RwWide(item.GetIconName()) + u"_s.tga"; }

// Back to the layout's place and size.
void RwPlaceHome(CPane* p, PANERECT const& home)
{
    p->SetPosition(home.left, home.top, 0);
    p->RestoreLayerGeometry();
}

// Drawn at (x, y) at a fraction of its layout size; placing it again starts
// from the layout size, so repeated prizes never shrink it.
void RwPlaceSmall(CPane* p, int x, int y)
{
    p->SetPosition(x, y, 0);
    p->RestoreLayerGeometry();
    p->Zoom(kPlayerScale, 0, 0);
}

} // namespace

PRewardListItem::PRewardListItem()
{
    for (int c : {kFrame, kCrest, kFace, kItemIcon, kGradeBack})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {c});
    // The grade is the one text child; SetCapsulePrize casts it to CTxtCtrl to write into it.
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kGrade});
}

// Takes the rectangle once, since after RwPlaceSmall it may no longer be the layout's. Without a
// face child the flag stays false, and a later call tries again.
void PRewardListItem::RememberFaceHome()
{
    if (m_homesKept)
        return;
    if (CPane* face = GetChildByIndex(kFace)) {
        m_faceHome = face->GetRect();
        m_homesKept = true;
    }
}

void PRewardListItem::SetCapsulePrize(int machine, int rank)
{
    // -1 stands for no prize; it stays when the arguments are out of range and the lookup is
    // skipped.
    std::int32_t kind = -1;
    std::uint32_t id = 0, lp = 0;
    std::int32_t grade = 0;
    // Both numbers are narrowed to a byte below. Without this check 256 would wrap to 0 and show
    // another rank's prize.
    if (machine >= 0 && machine <= 255 && rank >= 0 && rank <= 255) {
        CCapsuleMachineMan* man = CCapsuleMachineMan::GetInstance();
        const auto m = static_cast<std::uint8_t>(machine), r = static_cast<std::uint8_t>(rank);
        man->FindReward(m, r, kind, id);
        lp = man->GetBonusLP(m, r);
        grade = man->GetExtraValue(m, r);
    }
    if (kind == -1) {
        RwShowPart(this, kItemIcon, false);
        return;
    }
    // Hidden whatever the kind; the card branch alone shows it again.
    RwShowPart(this, kCrest, false);
    std::u16string tip;
    if (kind == OBCapsule::kRewardShopItem) {
        // For an item prize the id is a shop key. 0 means no item and is not looked up; like an id
        // the shop lacks, it ends with the icon hidden.
        OBItemInfo const* item = id ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(id)) : nullptr;
        if (item) {
            if (CPane* icon = GetChildByIndex(kItemIcon))
                icon->SetBkImage(RwIconPath(*item), 0, 0);
            tip = lp > 0 ? RwWide(FormatLocalized(kItemAmountLp, item->GetName(), item->GetIconName2(), RwLp(lp)))
                         : RwWide(FormatLocalized(kItemAmount, item->GetName(), item->GetIconName2()));
        }
        for (int c : {kGradeBack, kGrade, kFace})
            RwShowPart(this, c, false);
        RwShowPart(this, kItemIcon, item != nullptr);
    } else if (kind == OBCapsule::kRewardCard) {
        // For a card the same id holds the player's number.
        const auto player = static_cast<std::int32_t>(id);
        if (CPane* face = GetChildByIndex(kFace)) {
            // Has to come before RwPlaceSmall, or the shrunken place would be kept as the home.
            RememberFaceHome();
            SetPlayerFaceImage(face, player, 0, 0, false);
            RwPlaceSmall(face, 5, -3);
        }
        if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kGrade)))
            t->SetText(u"+" + RwWide(ZXStringW::Formatted(u"%d", grade)), 1);
        tip = RwWide(GetPlayerDisplayName(player));
        if (lp > 0)
            tip += RwWide(FormatLocalized(kPlayerLp, RwLp(lp)));
        if (CPane* crest = GetChildByIndex(kCrest)) {
            const std::int32_t team = COBPermanentData::GetInstance()->FindTeamOfPlayer(player, 1);
            crest->SetBkImage(RwWide(GetTeamCrestImagePath(team, 0)), 0, 0);
            RwPlaceSmall(crest, 12, 25);
        }
        for (int c : {kGradeBack, kGrade, kFace, kCrest})
            RwShowPart(this, c, true);
        RwShowPart(this, kItemIcon, false);
    } else if (kind == OBCapsule::kRewardNone) {
        // An LP prize: the LP icon alone.
        if (CPane* face = GetChildByIndex(kFace)) {
            face->SetBkImage(kLpIcon, 0, 0);
            // Until a card has been shown, the face still stands at its layout place and
            // m_faceHome is empty, so there is nothing to go back to.
            if (m_homesKept)
                RwPlaceHome(face, m_faceHome);
        }
        RwShowPart(this, kGradeBack, false);
        RwShowPart(this, kGrade, false);
        RwShowPart(this, kFace, true);
        RwShowPart(this, kItemIcon, false);
        if (lp > 0)
            tip = RwWide(FormatLocalized(kLpOnly, RwLp(lp)));
    }
    if (!tip.empty())
        SetTooltipText(tip);
}

void PRewardListItem::SetItem(std::int32_t itemId)
{
    // Kept even when the shop lacks the item, so Item() returns what was asked for, not what is
    // shown.
    m_item = itemId;
    OBItemInfo const* item = itemId ? CShop::GetInstance()->FindItemInfo(itemId) : nullptr;
    Show(item ? 1 : 0, 0);
    if (!item)
        return;
    if (CPane* icon = GetChildByIndex(kItemIcon))
        icon->SetBkImage(RwIconPath(*item), 0, 0);
    for (int c : {kGradeBack, kGrade, kFace})
        RwShowPart(this, c, false);
    RwShowPart(this, kItemIcon, true);
    // The display name: the product's second name, or its name without one.
    const ZXStringW second = item->texts[1];
    const ZXStringW shown = second.GetLength() > 0 ? second : item->GetName();
    SetTooltipText(RwWide(FormatLocalized(kItemTooltip, item->GetName(), shown, item->GetIconName2())));
}
