// The my-items screen (see myitems.h).
#include "client/screens/shop/myitems.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/ui/common/errortexts.h"
#include "client/data/static/permanentdata.h"
#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/screens/shop/shopentry.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/shoptryon.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>

namespace {

// Indexed by the enum below, so both lists must keep the same order and length. A line inserted in
// one of them alone shifts each later text onto the wrong message.
SLocalizedText g_myTexts[] = {
    u"내 아이템을 클릭하여 정보를 확인해보세요.",
    u"해제",
    u"장착",
    u"사용",
    u"<font color='blue'>AFC 챔피언스 리그</font> 선수는 꾸미기 아이템을 장착 할 수 없습니다.",
    u"<font color='blue'>2010 월드컵 리그</font> 선수는 꾸미기 아이템을 장착 할 수 없습니다.",
    u"선택된 선수가 없습니다. 선수를 선택 하여 주십시요.",
    u"장착선수 :<font color='blue'> %s</font>",
    u"획득 경험치 :<font color='blue'> %s</font>",
    u"남은 사용 횟수 :<font color='blue'> %s</font>",
    u"<font color='blue'>%s</font>에서 사용하실 수 있습니다.",
    u"<font color='blue'>%s</font> 아이템을\n사용하시겠습니까?",
    u"사용기간이 종료된 아이템입니다.",
};
// Declared after the table, so at exit it is destroyed while the table still exists.
CLocalizedTextRelease g_myTextsRelease(g_myTexts);
enum {
    kTextHint,
    kTextTakeOff,
    kTextEquip,
    kTextUse,
    kTextNoAfcEquip,
    kTextNoWorldCupEquip,
    kTextNoPlayer,
    kTextWearer,
    kTextExperience,
    kTextUsesLeft,
    kTextUsedAt,
    kTextUseQuestion,
    kTextPeriodEnded,
};
// Takes the two level numbers first and the product name last, while the tooltip format below
// takes the name first. The argument lists in SetItem follow these orders and must change with
// them.
constexpr char16_t kLevelName[] = u"<font color='red'>Lv. %d-%d</font> %s";
constexpr char16_t kLevelTip[] = u"%s - %d - %d 레벨의 감독만 구매가 가능합니다.";
// The experience items, whose count stands for thousands of points.
constexpr std::uint32_t kExperienceItems[] = {470300, 470310};
// Items whose use from here only checks that one is still usable.
constexpr std::uint32_t kHeldOnlyItems[] = {330, 340, 350, 390, 400, 410};
// Never bought again from here.
constexpr std::uint32_t kNoBuyAgain[] = {300100, 300200};

// The index is not range checked, so pass only the enum values above.
std::u16string MyString(int n) { return ToU16String(g_myTexts[n].GetString()); }

// A text's "%s" replaced by the value.
std::u16string WithValue(int text, std::u16string const& value)
{
    // Only the first "%s" is replaced, and the value goes in literally, so a percent sign inside a
    // player or product name is not read as a format. A text without the placeholder comes back
    // unchanged.
    std::u16string format = MyString(text);
    const std::size_t at = format.find(u"%s");
    return at == std::u16string::npos ? format : format.replace(at, 2, value);
}

// T is deduced from both the list and the value, so the two types must match exactly. Searching
// the std::uint32_t lists with a plain int does not compile.
template <typename T, std::size_t N>
bool Listed(T const (&list)[N], T value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}
// The play modes whose players wear no decoration items.
constexpr std::int32_t kAfcPlayMode = 2;

void MyText(CPane* pane, std::u16string const& text)
{
    // The casts also absorb null, so callers can pass GetChildByIndex results unchecked. A pane
    // that is neither a text nor a button is left alone.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CBtnCtrl*>(pane))
        b->SetText(text, 0);
}

void MyShow(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 1);
}

OBItemInfo const* ProductOf(OBDPItem const& item)
{
    // Code 0 skips the catalogue lookup, and a product of the GP kind is answered as null. Code
    // using this therefore treats GP products just like unknown ones: no row, no tile picture and
    // no action.
    const std::uint32_t code = item.GetItemCode();
    OBItemInfo const* p = code ? CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code)) : nullptr;
    return p && p->kind != kShopPaymentGP ? p : nullptr;
}

bool Wearable(OBDPItem const& item, OBItemInfo const* product)
{
    // Kind alone settles most cases: a negative kind, 2, or anything above 4 is wearable even
    // without a product. Kinds 0 and 1 depend on the product's use class, and what remains, 3 and
    // 4, is not wearable.
    if (item.kind < 0 || item.kind == 2 || item.kind > 4)
        return true;
    if (item.kind == 0 || item.kind == 1)
        return product && ProductUseClass(*product) == kShopWearPlayer;
    return false;
}

// The level marks: a range that applies and a manager level (not 0)
// outside it.
bool Blocked(SProductLevels const& range)
{
    // Both ends belong to the range: for 10 to 20, levels 10 and 20 pass while 9 and 21 are
    // blocked. The bounds are cast to int so that the comparison with the signed level stays
    // signed.
    const int level = GetMyManagerLevel();
    return level != 0 && range.Applies() && (level < static_cast<int>(range.low) || level > static_cast<int>(range.high));
}


} // namespace

// The player part is read only for the kPlayer kind. For other kinds the answer is 0, which
// callers take as "nobody wears it".
std::uint32_t MyItemWearer(OBDPItem const& item)
{
    return item.kind == OBDPItem::kPlayer ? item.player.PlayerNumber() : 0;
}

// Identifies the worn entry for the equip check and the confirm dialog, with 0 for an item of
// another kind.
std::uint32_t MyItemEntryKey(OBDPItem const& item) { return item.kind == OBDPItem::kPlayer ? item.player.Word() : 0; }

// Null has three causes: nobody wears the item, there is no league context, or the league does not
// find the wearer. The league is not even fetched when the wearer is 0. Callers use this as the
// test for "worn by one of my players".
OBMMPlayer const* MyItemSquadWearer(OBDPItem const& item)
{
    const std::uint32_t wearer = MyItemWearer(item);
    std::shared_ptr<COBLeagueContext> league = wearer ? GetMyLeagueContext() : nullptr;
    return league ? league->FindPlayer(wearer) : nullptr;
}

std::u16string MyItemWearerName(OBDPItem const& item)
{
    OBMMPlayer const* player = MyItemSquadWearer(item);
    if (!player)
        return {};
    // The squad's own name for him first (a renamed player).
    std::u16string name = ToU16String(player->displayName);
    // The permanent data is asked only when the squad entry has no display name. If that data is
    // not published either, the result stays empty and ShowInformation leaves the wearer line
    // blank.
    if (name.empty())
        if (COBPermanentData const* data = COBPermanentData::Published())
            name = ToU16String(data->GetPlayerFullName(static_cast<std::int32_t>(MyItemWearer(item))));
    return name;
}

bool ShopItemUseAllowed(OBItemInfo const& product, std::u16string const& description,
                        std::function<void(std::u16string const&)> const& box,
                        std::function<bool(std::u16string const&)> const& ask)
{
    // Each character is the code of one place, and 'S' is the letter RegisterShopMyItemScreen
    // registers for this screen. Without an 'S', which includes an empty text, the box names the
    // places and the use is refused.
    const std::u16string places = ToU16String(product.placeOfUse);
    if (places.find(u'S') == std::u16string::npos) {
        std::vector<int> codes;
        for (char16_t c : places)
            codes.push_back(static_cast<int>(c));
        box(WithValue(kTextUsedAt, JoinLocationNames(codes)));
        return false;
    }
    // An empty description means the use goes ahead without a question.
    if (description.empty())
        return true;
    // With places exactly "S" the description itself is the question. With more letters, such as
    // "SA", the general question with the product's name is asked instead. The user's answer
    // becomes the result.
    return ask(places == u"S" ? description : WithValue(kTextUseQuestion, ToU16String(product.GetName())));
}

// Returns copies of the pool's entries, so the grid and the detail pane do not point into the
// pool. Only the low byte of the tab is used as the category.
std::vector<OBDPItem> MyItemRows(int tab)
{
    std::vector<OBDPItem> rows;
    CUserItemPool* pool = CUserItemPool::GetInstance();
    const std::uint32_t category = static_cast<std::uint32_t>(tab & 0xFF);
    // Each step examines the row at pos, moves pos on and answers the row
    // when it passes (usable, of the tab).
    for (OBDPItem* pos = pool->allItems.GetHeadPosition(); pos;) {
        // A null answer means this step's row did not pass, not that the list is over. The loop
        // must go on until pos itself is null.
        OBDPItem const* item = pool->NextItem(pos, category);
        if (item && item->GetItemCode() != 0 && ProductOf(*item))
            rows.push_back(*item);
    }
    // Done after the filter, because added entries are not pool rows. An entry without a product
    // is drawn by the tile as an empty box with its button disabled.
    ShopPadToPage(rows, kShopMyItemSlots);
    return rows;
}

// Answers -1 for no mark, 0 when the previewed player wears the item and 1 when another squad
// player does. With wearer 7, previewed 7 gives 0 and previewed 9 gives 1. Without a preview,
// previewed is 0 and a squad wearer always gives 1.
int MyItemWornState(OBDPItem const& item, std::uint32_t previewed)
{
    OBItemInfo const* product = ProductOf(item);
    const std::uint32_t wearer = MyItemWearer(item);
    if (!product || ProductUseClass(*product) != kShopWearPlayer || wearer == 0)
        return -1;
    // Only a wearer of the user's squad is marked.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league || !league->FindPlayer(wearer))
        return -1;
    return wearer == previewed ? 0 : 1;
}

// ------------------------------------------------------------ tiles

int PShopMyItemItemSlot::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A non-null id means the data is meant for a child further down, so the base class handles
    // it. Only a null id carries this tile's own item.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter must hold a CTRLDATA pointer, since reinterpret_cast adjusts nothing. The
    // dynamic_cast then picks out the tiles that really carry an OBDPItem.
    auto* item = dynamic_cast<OBDPItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!item)
        return CInrCtrl::OnChildItemData(id, param);
    // The tile is first put into its empty state because the same tiles serve every page. Without
    // this, an entry with no product, which returns early below, would keep the picture and level
    // marks of the item shown before.
    if (CPane* icon = GetChildByIndex(kMySlotIcon))
        icon->SetBkImage(u"shop\\_giftbox_noitem.tga", 0, 0);
    if (CPane* b = GetChildByIndex(kMySlotButton))
        b->Enable(0);
    MyShow(GetChildByIndex(kMySlotBuyLevel), false);
    MyShow(GetChildByIndex(kMySlotUseLevel), false);
    OBItemInfo const* product = ProductOf(*item);
    if (!product)
        return 1;
    if (CPane* icon = GetChildByIndex(kMySlotIcon))
        icon->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u".tga", 0, 0);
    if (CPane* b = GetChildByIndex(kMySlotButton))
        b->Enable(1);
    const int level = GetMyManagerLevel();
    const SProductLevels buy = ProductBuyLevels(*product), use = ProductUseLevels(*product);
    // The same test as Blocked, but with the manager level read once for both ranges.
    auto outside = [level](SProductLevels const& r) {
        return level != 0 && r.Applies() && (level < static_cast<int>(r.low) || level > static_cast<int>(r.high));
    };
    MyShow(GetChildByIndex(kMySlotBuyLevel), outside(buy));
    MyShow(GetChildByIndex(kMySlotUseLevel), outside(use));
    return 1;
}

// The state is the answer of MyItemWornState. It is applied only when the mark is shown, so a
// hidden mark keeps its last picture.
void PShopMyItemItemSlot::SetStateMark(int state, bool shown)
{
    CPane* mark = GetChildByIndex(kMySlotState);
    MyShow(mark, shown);
    if (auto* img = dynamic_cast<CImgCtrl*>(mark); img && shown)
        img->SetState(state);
}

PShopMyItemItemSlotList5x2::PShopMyItemItemSlotList5x2()
{
    // The ids run from 0, so a tile's child index is also its row on the page. The marks, the
    // click handling and the script finder all compute item numbers as first index plus child
    // index.
    for (int i = 0; i < kShopMyItemSlots; ++i)
        RegisterChildCreator(&NewPane<PShopMyItemItemSlot>, SStaticID {i});
}

// ------------------------------------------------------------ detail

int PShopMyItemItemSelect::OnInitialUpdate()
{
    MyText(GetChildByIndex(kMySelHint), ToU16String(g_myTexts[kTextHint].GetString()));
    return CInrCtrl::OnInitialUpdate();
}

void PShopMyItemItemSelect::SetItem(OBDPItem const& item)
{
    // Stored before the product check, so the buttons and ShowInformation work on the new item
    // even when the pane's picture and texts stay as they were.
    m_item = item;
    OBItemInfo const* product = ProductOf(item);
    // No product, or a GP one: the pane keeps what it shows.
    if (!product)
        return;
    if (CPane* icon = GetChildByIndex(kMySelIcon))
        icon->SetBkImage(u"item\\" + ToU16String(product->GetIconName()) + u".tga", 0, 0);
    const std::u16string name = ToU16String(product->GetName());
    const SProductLevels buy = ProductBuyLevels(*product), use = ProductUseLevels(*product);
    CPane* nameLine = GetChildByIndex(kMySelName);
    // A product with a buy range gets the range in front of its name and a tooltip explaining it.
    // The other branch has to clear the tooltip, or the previous item's range would still pop up.
    if (buy.Applies()) {
        MyText(nameLine, ToU16String(FormatLocalized(kLevelName, static_cast<int>(buy.low), static_cast<int>(buy.high),
                                                     product->GetName())));
        if (nameLine)
            nameLine->SetTooltipText(ToU16String(
                FormatLocalized(kLevelTip, product->GetName(), static_cast<int>(buy.low), static_cast<int>(buy.high))));
    } else {
        MyText(nameLine, name);
        if (nameLine)
            nameLine->SetTooltipText({});
    }
    const std::u16string summary = ToU16String(product->GetSummaryText());
    MyText(GetChildByIndex(kMySelSummary), summary);
    if (CPane* line = GetChildByIndex(kMySelSummary))
        line->SetTooltipText(summary);
    const bool wearable = Wearable(item, product);
    // A wearable item is put on or taken off whatever its places of use
    // (the sample's accessories name none).
    MyShow(GetChildByIndex(kMySelAction), !product->placeOfUse.IsEmpty() || wearable);
    const std::uint32_t code = item.GetItemCode();
    // Buying again needs a product on sale, a manager level inside the buy range and a code that
    // is not on the exclusion list.
    MyShow(GetChildByIndex(kMySelBuyAgain), product->IsOnSale() && !Blocked(buy) && !Listed(kNoBuyAgain, code));
    MyShow(GetChildByIndex(kMySelBuyLevel), Blocked(buy));
    MyShow(GetChildByIndex(kMySelUseLevel), Blocked(use));
    // Uses the same two tests as the click handler, so the label matches what the button does. An
    // item worn by a player outside the squad reads as one to equip.
    const int text = wearable ? (MyItemSquadWearer(item) ? kTextTakeOff : kTextEquip) : kTextUse;
    MyText(GetChildByIndex(kMySelAction), MyString(text));
    ShowInformation();
}

void PShopMyItemItemSelect::ShowInformation()
{
    // Runs on each update as well as from SetItem. The wearer's name is looked up again every
    // time, while the item's own values come from the copy in m_item.
    OBItemInfo const* product = ProductOf(m_item);
    if (!product)
        return;
    std::u16string first;
    if (ProductUseClass(*product) == kShopWearPlayer)
        if (const std::u16string wearer = MyItemWearerName(m_item); !wearer.empty())
            first = WithValue(kTextWearer, wearer);
    const std::uint32_t code = m_item.GetItemCode();
    // The experience items hold their count in thousands: a remaining value of 3 is multiplied to
    // 3000 before the commas are put in. Other items show their period or remaining text
    // unchanged.
    const std::u16string second =
        Listed(kExperienceItems, code)
            ? WithValue(kTextExperience, ToU16String(FormatNumberWithCommas(m_item.GetPriceOrRemaining() * 1000)))
            : WithValue(kTextUsesLeft, ToU16String(m_item.GetPriceOrPeriodText()));
    // The line break is written even when there is no wearer, so the second line keeps its place.
    MyText(GetChildByIndex(kMySelInfo), first + u"\n" + second);
}

void PShopMyItemItemSelect::OnUpdate()
{
    ShowInformation();
    CInrCtrl::OnUpdate();
}

int PShopMyItemItemSelect::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const std::uint32_t code = m_item.GetItemCode();
    if (CPaneID::IsDirect(id, kMySelBuyAgain)) {
        // The code is tested first, so an empty pane never brings up the confirmation.
        if (code && ConfirmShopAction())
            BuyShopItem(code, 1, 0);
        return 1;
    }
    if (!CPaneID::IsDirect(id, kMySelAction))
        return CInrCtrl::OnChildBtnClicked(id, param);
    OBItemInfo const* product = ProductOf(m_item);
    if (!product || code == 0)
        return 1;
    if (Wearable(m_item, product)) {
        // Taking off skips the league, preview and equip checks below and targets the current
        // wearer. Equipping replaces that player with the previewed one.
        const bool worn = MyItemSquadWearer(m_item) != nullptr;
        std::uint32_t player = MyItemWearer(m_item);
        if (!worn) {
            CGameContext const* game = CGameContext::GetInstance();
            // Either condition stops the equipping, and the play mode only picks the text: mode 2
            // gets the AFC message, a practice room the World Cup one.
            const bool afc = game->gameType == kAfcPlayMode;
            if (afc || game->IsPracticeRoom()) {
                ShopBox(MyString(afc ? kTextNoAfcEquip : kTextNoWorldCupEquip));
                return 1;
            }
            // The previewed player of the screen's preview.
            auto* main = ShopAncestor<CShopMyItemMain>(this);
            auto* preview = main ? dynamic_cast<PShopPlayer*>(main->GetChildByIndex(kMyItemPlayer)) : nullptr;
            player = preview ? preview->Player() : 0;
            if (!player) {
                ShopBox(MyString(kTextNoPlayer));
                return 1;
            }
            // The equipment popup's checks, the worn-decoration limit among
            // them, with the number it enforces in its text.
            if (SShopTryOnRules const& rules = ShopTryOnRules(); rules.equipRefusal) {
                const std::u16string refusal = rules.equipRefusal(code, MyItemEntryKey(m_item), player);
                if (!refusal.empty()) {
                    ShopBox(refusal);
                    return 1;
                }
            }
        }
        // The dialog's numbers are positional: player, entry key, item code, product key and the
        // action, which is 6 for taking off and 5 for putting on. The entry key is 0 for an item
        // that is not of the player kind.
        OpenRegisteredDialog({"CItemAccessoryUseConfirmDialog",
                              {player, MyItemEntryKey(m_item), code, product->key, worn ? 6 : 5},
                              {}});
        if (auto* main = ShopAncestor<CShopMyItemMain>(this))
            main->UpdatePager();
        return 1;
    }
    // Its description (text slot 1) decides whether it asks.
    if (!ShopItemUseAllowed(*product, ToU16String(product->GetText1()), &ShopBox, &ShopAsk))
        return 1;
    if (Listed(kHeldOnlyItems, code)) {
        const CUserItemPool* pool = CUserItemPool::Published();
        // A pool that is not published counts the same as an item that has run out. When the item
        // is still usable nothing is shown, and UseItem is not reached for these codes.
        if (!pool || !pool->IsItemAvailable(code, 1))
            ShopNotice(MyString(kTextPeriodEnded));
        return 1;
    }
    UseItem(ShopAncestor<CPartedPane>(this), code, 1);
    return 1;
}

// ------------------------------------------------------------ panel

CShopMyItemMain::CShopMyItemMain()
{
    // The class registered for an index is the one the later dynamic_casts of that child expect.
    // Changing one here without the casts makes them answer null and silently skips their work.
    RegisterChildCreator(&NewPane<PShopPlayer>, SStaticID {kMyItemPlayer});
    RegisterChildCreator(&NewPane<PShopAdvertisement>, SStaticID {kMyItemBanner});
    RegisterChildCreator(&NewPane<PShopMyItemItemSelect>, SStaticID {kMyItemSelect});
    RegisterChildCreator(&NewPane<PShopMyItemItemSlotList5x2>, SStaticID {kMyItemGrid});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kMyItemPager});
}

int CShopMyItemMain::OnInitialUpdate()
{
    // The preview and the banner stay hidden until Fill shows them, which first happens when the
    // pool answer arrives.
    MyShow(GetChildByIndex(kMyItemPlayer), false);
    MyShow(GetChildByIndex(kMyItemBanner), false);
    const int r = CInrCtrl::OnInitialUpdate();
    // The tab rows are rebuilt only when their number differs from the wanted one. This must come
    // before the labels, which are written into the rows' children.
    if (auto* tabs = dynamic_cast<CSelCtrl*>(GetChildByIndex(kMyItemTabs)); tabs && tabs->ItemCount() != kMyItemTabCount) {
        tabs->Items().RemoveAll();
        for (int i = 0; i < kMyItemTabCount; ++i)
            tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
        tabs->RefreshItems(0);
    }
    // Tab n lists the products whose category text names n: the labels
    // follow the catalogue's category numbers, as the item shop's tabs do
    // (kShopTabKinds: 1 decorations, 2 cards, 3 uniforms, 4 functions).
    static constexpr char16_t const* kLabels[kMyItemTabCount] = {u"전체", u"꾸미기", u"카드", u"유니폼", u"기능"};
    for (int t = 0; t < kMyItemTabCount; ++t)
        if (CPane* p = GetChildByIndex(kMyItemTabs))
            if (CPane* row = p->GetChildByIndex(t))
                MyText(row->GetChildByIndex(0), kLabels[t]);
    // Nothing is listed yet at this point. The answer comes back through OnPacket under the same
    // message number and fills the grid there.
    CSendPacket pools(kShopPoolMessage);
    pools.WriteU8(kShopPoolRequest);
    SendPacket(pools, 0, 0);
    LogInfo("[CShopMyItemMain] opened");
    return r;
}

// Rebuilds the whole list for a tab: the view goes back to the first page and the detail pane to
// the first item, even when the tab has not changed. The entries go in before the page is set, and
// UpdatePager runs last of the grid steps because it reads the page and the items.
void CShopMyItemMain::Fill(int tab)
{
    MyShow(GetChildByIndex(kMyItemPlayer), true);
    MyShow(GetChildByIndex(kMyItemBanner), true);
    PShopMyItemItemSlotList5x2* grid = Grid();
    if (!grid)
        return;
    grid->Items().RemoveAll();
    const std::vector<OBDPItem> rows = MyItemRows(tab);
    int owned = 0;
    for (OBDPItem const& r : rows) {
        // Each grid entry is a separate heap copy held by its ZRef, so removing the items releases
        // the earlier ones.
        grid->Items().Add(ZRef<OBDPItem>(new OBDPItem(r)));
        // Counts the entries with a kind of 0 or more, for the log line only.
        owned += r.kind >= 0 ? 1 : 0;
    }
    grid->SetPage(0);
    grid->RefreshItems(1);
    grid->SelectItem(m_selectedRow, 1, 0);
    if (auto* select = dynamic_cast<PShopMyItemItemSelect*>(GetChildByIndex(kMyItemSelect)))
        select->SetItem(grid->ItemCount() > 0 ? *grid->Items()[0] : OBDPItem());
    UpdatePager();
    if (auto* banner = dynamic_cast<PShopAdvertisement*>(GetChildByIndex(kMyItemBanner)))
        banner->SetTab(tab);
    UpdateAll();
    LogInfo("[CShopMyItemMain] tab %d: %d items, the first %u", tab, owned,
            grid->ItemCount() > 0 ? grid->Items()[0]->GetItemCode() : 0u);
}

std::u16string CShopMyItemMain::PagerText()
{
    PShopMyItemItemSlotList5x2* grid = Grid();
    return grid ? ShopPagerText(grid->GetPage(), ShopPageCount(static_cast<std::size_t>(grid->ItemCount()), kShopMyItemSlots))
                : std::u16string();
}

// Besides the buttons and the page text, this recomputes the worn marks, so it must run after
// anything that changes the page, the items or the previewed player.
void CShopMyItemMain::UpdatePager()
{
    PShopMyItemItemSlotList5x2* grid = Grid();
    CPane* pager = GetChildByIndex(kMyItemPager);
    if (!grid)
        return;
    if (pager) {
        EnablePagerButtons(*grid, pager);
        MyText(pager->GetChildByIndex(2), PagerText());
    }
    UpdateAll();
    auto* preview = dynamic_cast<PShopPlayer*>(GetChildByIndex(kMyItemPlayer));
    const std::uint32_t previewed = preview ? preview->Player() : 0;
    for (int i = 0; i < kShopMyItemSlots; ++i) {
        auto* slot = dynamic_cast<PShopMyItemItemSlot*>(grid->GetChildByIndex(i));
        if (!slot)
            continue;
        // Hidden first, because the tile may still carry the mark of the item it showed on another
        // page. Tiles past the last item then stay unmarked.
        slot->SetStateMark(0, false);
        // Turns the row on the page into a number in the whole list: with a first index of 20,
        // tile 3 shows item 23.
        const int item = grid->GetFirstIndex() + i;
        if (item < grid->ItemCount()) {
            const int state = MyItemWornState(*grid->Items()[item], previewed);
            if (state >= 0)
                slot->SetStateMark(state, true);
        }
    }
}

int CShopMyItemMain::OnPacket(int type, CInPacket& packet)
{
    CInrCtrl::OnPacket(type, packet);
    if (type != kShopPoolMessage)
        return 0;
    // A negative value means there is no pool answer to act on, so the grid keeps its content.
    const int sub = ReadShopPoolAnswer(packet);
    if (sub < 0)
        return 0;
    // The reset comes before Fill, since Fill ends up comparing each item's wearer with the player
    // the preview holds at that moment.
    if (ShopPoolChangesHeld(sub))
        if (auto* preview = dynamic_cast<PShopPlayer*>(GetChildByIndex(kMyItemPlayer)))
            preview->Reset();
    Fill(m_tab);
    return 0;
}

int CShopMyItemMain::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = CPaneID::GetIndex(id, 0);
    // The path is the pager followed by its button: 0 turns back and 1 turns forward. Other
    // buttons turn nothing, but the pager is refreshed all the same.
    if (child == kMyItemPager && CPaneID::Length(id) == 2) {
        PShopMyItemItemSlotList5x2* grid = Grid();
        const int b = CPaneID::GetIndex(id, 1);
        if (grid && b == 0)
            grid->PrevPage();
        else if (grid && b == 1)
            grid->NextPage();
        UpdatePager();
        return 1;
    }
    // The path is the grid, the row and possibly a child inside the tile, hence two or more steps.
    // A click beyond the last item fails the range check below and leaves the detail pane alone,
    // while the base class still receives it.
    if (child == kMyItemGrid && CPaneID::Length(id) >= 2) {
        PShopMyItemItemSlotList5x2* grid = Grid();
        const int item = grid ? grid->GetFirstIndex() + CPaneID::GetIndex(id, 1) : -1;
        if (grid && item >= 0 && item < grid->ItemCount())
            if (auto* select = dynamic_cast<PShopMyItemItemSelect*>(GetChildByIndex(kMyItemSelect))) {
                select->SetItem(*grid->Items()[item]);
                LogInfo("[CShopMyItemMain] item %u shown (row %d)", grid->Items()[item]->GetItemCode(), item);
            }
        return CInrCtrl::OnChildBtnClicked(id, param);
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int CShopMyItemMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kMyItemTabs)) {
        // Both fields are set before Fill, which reads the selected row. The tab is also kept for
        // the refills after a pool answer and from RefreshMyItemScreen.
        m_selectedRow = 0;
        m_tab = static_cast<int>(param & 0xFF);
        Fill(m_tab);
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

int CShopMyItemMain::OnMouseWheel(SInputEvent& e)
{
    UpdatePager();
    return CInrCtrl::OnMouseWheel(e);
}

int CShopMyItemMain::OnAppEvent2050(std::uint32_t)
{
    // The bar's events reach hidden screens too: only the shown one acts.
    if (!IsVisible())
        return 0;
    SwitchToMainScreen(EMainScreen::Shop);
    LogInfo("[CShopMyItemMain] back to the item shop");
    return 1;
}

CShopMyItemPane::CShopMyItemPane() : CPartedPane(kShopMyItemLayout, kShopScreenFlags, kShopMyItemActionMode, kShopActionStyle)
{
    RegisterChildCreator(&NewPane<CShopMyItemMain>, SStaticID {1});
}

int CShopMyItemPane::OnAppEvent2049(std::uint32_t)
{
    // Hidden screens get this event too, so the answer is 0 unless this one is visible.
    if (!IsVisible())
        return 0;
    CloseHiddenShopScreens();
    ChangeMainScreen(this, SlideInMainScreen);
    LogInfo("[CShopMyItemPane] left for the screen before");
    return 1;
}

namespace {

CPane* NewShopMyItemPane()
{
    ZRef<CShopMyItemPane> pane = new CShopMyItemPane();
    // When creation fails, the reference gives the pane up on return and the caller gets null.
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

} // namespace

// Does nothing unless this screen is the main one. The current tab is listed again from its first
// page.
void RefreshMyItemScreen()
{
    auto* screen = dynamic_cast<CShopMyItemPane*>(GetMainScreen());
    if (CShopMyItemMain* main = screen ? screen->Main() : nullptr)
        main->Fill(main->Tab());
}

// Looks through the whole current tab, not just the visible page, and takes the first entry with
// the code. Code 0 is refused up front because it stands for no item.
bool CShopMyItemMain::ShowGridItem(std::uint32_t code)
{
    PShopMyItemItemSlotList5x2* grid = Grid();
    if (!grid || code == 0)
        return false;
    for (int i = 0; i < grid->ItemCount(); ++i)
        if (grid->Items()[i]->GetItemCode() == code) {
            // Whole division gives pages counted from 0: an index equal to kShopMyItemSlots is the
            // first item of page 1.
            const int page = i / kShopMyItemSlots;
            // The turn count keeps the loop finite if the grid stops moving. From page 0 to page 3
            // takes three turns; if NextPage stayed at 0, the loop would give up after four.
            for (int turns = 0; grid->GetPage() != page && turns <= page + grid->GetPage(); ++turns)
                grid->GetPage() < page ? grid->NextPage() : grid->PrevPage();
            UpdatePager();
            // Tells whether the page was really reached, as the loop can also end on its turn
            // limit.
            return grid->GetPage() == page;
        }
    return false;
}

namespace {

// "myitemslot CODE [path]": the row of my items' grid that shows an owned
// item of code CODE (its page turned to), then the path under it.
CPane* FindMyItemSlotOfCode(std::string const& argument)
{
    std::istringstream in(argument);
    std::uint32_t code = 0;
    // Text that is not a number, or code 0, finds nothing. What follows the code stays in the
    // stream and is read as the child path at the end.
    if (!(in >> code) || code == 0)
        return nullptr;
    CPane* root = CPaneMan::PublishedRoot();
    auto* main = root ? root->GetNthDescendant<CShopMyItemMain>(0, true) : nullptr;
    PShopMyItemItemSlotList5x2* grid = main ? main->Grid() : nullptr;
    // The page must be turned before the rows are searched, since the loop below looks only at the
    // tiles of the current page.
    if (!grid || !main->ShowGridItem(code))
        return nullptr;
    CPane* found = nullptr;
    for (int row = 0; row < kShopMyItemSlots && !found; ++row) {
        const int item = grid->GetFirstIndex() + row;
        if (item < grid->ItemCount() && grid->Items()[item]->GetItemCode() == code)
            found = grid->GetChildByIndex(row);
    }
    return ShownAtChildPath(found, in);
}

} // namespace

// Makes the screen known by its class test to the screen switch, the screen kinds and the places
// of use, and gives the switch the function that creates it. The 'S' registered here must stay the
// letter ShopItemUseAllowed searches for.
void RegisterShopMyItemScreen()
{
    RegisterInputScriptFinder("myitemslot", &FindMyItemSlotOfCode);
    RegisterMainScreenSwitch(EMainScreen::ShopMyItem, &IsPaneOfClass<CShopMyItemPane>, &NewShopMyItemPane);
    RegisterScreenKind("CShopMyItemPane", &IsPaneOfClass<CShopMyItemPane>, kShopScreenKind);
    RegisterLocationCode('S', &IsPaneOfClass<CShopMyItemPane>);
}
