// The item shop screen (see shopscreen.h).
#include "client/screens/shop/shopscreen.h"
#include "client/ui/common/panesearch.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"
#include "client/screens/shop/cashmgr.h"
#include "client/screens/shop/coupondlg.h"
#include "client/screens/shop/myitems.h"
#include "client/screens/shop/shopbadge.h"
#include "client/screens/shop/shopentry.h"
#include "client/screens/shop/shopitemdlg.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/screens/shop/repurchase.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <sstream>

namespace {

// Runs the item shop. CShopMain holds the panes of all tabs, and RefreshTab hides them, shows
// those the current tab kind needs and fills them from the catalogue in CShop. Tiles take their
// product as item data and open the view, buy and gift dialogs themselves, while try-on clicks go
// up to the panel, which passes them to the preview and then marks the worn tiles again. Banner
// and showcase turn on timers that only poll their rotation objects. Clock, server time, message
// box and coupon calls go through one replaceable set of functions, each with a default.
SShopScreenSeam& Seam()
{
    static SShopScreenSeam seam;
    return seam;
}

// Drives the banner and showcase rotations. The default timeGetTime counts milliseconds and wraps
// to 0 after about 49.7 days.
std::uint32_t Now() { return Seam().clock ? Seam().clock() : timeGetTime(); }

// Ads, new arrivals and recommendations are chosen by this server time and not by Now.
SYSTEMTIME ServerNow()
{
    if (Seam().serverNow)
        return Seam().serverNow();
    SYSTEMTIME t {};
    return GetServerTime(t);
}

void Box(std::u16string const& text)
{
    if (Seam().box)
        Seam().box(text);
    else
        ShowMessageBox(text, 1);
}

int Level() { return GetMyManagerLevel(); }

// The order must match the enum below, whose values T uses as indexes. The last text is a format
// that takes the product name and then the level.
SLocalizedText g_screenTexts[] = {
    kShopCashRecommendTitle, kShopLPRecommendTitle, kShopBestCaption, kShopTopicTitle, kShopNoMatchText,
    kShopCashRecommendNote,  kShopLPRecommendNote,  u"캐쉬",          u"서비스 준비중 입니다.",
    u"선물이 불가능한 아이템입니다.",
    u"%s -  <font color='red'>%d 레벨 이하 감독님께만 구매기회가 있습니다.</font>",
};
CLocalizedTextRelease g_screenTextsRelease(g_screenTexts);
enum {
    kTextCashTitle,
    kTextLPTitle,
    kTextBest,
    kTextTopic,
    kTextNoMatch,
    kTextCashNote,
    kTextLPNote,
    kTextCash,
    kTextPreparing,
    kTextNoGift,
    kTextLevelLimited,
};
// Returns the text as it stands, so kTextLevelLimited must not come through here: its %s and %d
// need FormatLocalized.
std::u16string T(int n) { return ToU16String(g_screenTexts[n].GetString()); }

// The tab buttons' labels (layout-free: the tab rows share one layout).
constexpr char16_t const* kTabLabels[kShopTabCount] = {u"홈",     u"주제어", u"전체", u"유니폼",
                                                       u"꾸미기", u"카드",   u"기능", u"패키지"};

// Tries a text control first and then a button. Null and other pane types are passed over, so
// callers can hand in a child without checking it.
void SetShopText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CBtnCtrl*>(pane))
        b->SetText(text, 0);
}

void ShowShopPane(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 1);
}

// A selector whose rows are plain buttons: one empty record a row, so
// that the list shows them.
void FillSelector(CPane* pane, int rows)
{
    auto* sel = dynamic_cast<CSelCtrl*>(pane);
    // With the right number of rows already there nothing is touched, so repeated calls from
    // SetTexts do not rebuild the tab row.
    if (!sel || sel->ItemCount() == rows)
        return;
    sel->Items().RemoveAll();
    for (int i = 0; i < rows; ++i)
        sel->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    sel->RefreshItems(0);
}

void SetImageState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->SetState(state);
}


} // namespace

// Sends the three requests for the shop's data; the catalogue request carries the checksum of the
// catalogue already held. The answers arrive later through OnPacket, so the panel must be able to
// fill itself from what CShop holds now.
void RequestShopContent(CPane& pane)
{
    pane.SendPacket(CSendPacket(kShopItemExMessage), 0, 0);
    CSendPacket catalogue(kShopCatalogueMessage);
    catalogue.WriteU8(0);
    catalogue.WriteU32(CShop::GetInstance()->GetCatalogueCrc());
    pane.SendPacket(catalogue, 0, 0);
    CSendPacket pools(kShopPoolMessage);
    pools.WriteU8(kShopPoolRequest);
    pane.SendPacket(pools, 0, 0);
}

// Returns the answer's sub-type, 0 to 255, or -1 when the packet is too short. As a side effect
// the server clock is set from the answer, if its date is set.
int ReadShopPoolAnswer(CInPacket& packet)
{
    // A SYSTEMTIME is eight 16-bit fields, 16 bytes, and the sub-type adds one: 17 in all.
    if (packet.GetRemaining() < 17)
        return -1;
    const SYSTEMTIME now = ReadSystemTime(packet);
    if (ShopDateSet(now))
        CServerTimeThread::GetInstance()->SetTime(now);
    return packet.ReadU8();
}

// Handles the user messages that redraw a shop pane. The read position is put back at the end,
// even after a short record has thrown, so the caller finds the packet as it was.
void ShopAnswerUserMessage(CPane& pane, int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    try {
        switch (type) {
        case 41: {
            SUserInfoResult record;
            ReadUserTeamInfo(record, packet);
            // A record about another user is read but redraws nothing.
            if (record.header[0] == ScreenServices().MyUserNumber())
                pane.UpdateAll();
            break;
        }
        case 92: packet.ReadString(); break;
        case 116:
        case 117:
            CGameContext::GetInstance()->BuildLocalUser(true, OwnLocalTeamData());
            pane.UpdateAll();
            break;
        default: break;
        }
    } catch (ZException const&) {
        // A short record changes nothing on the screen.
    }
    packet.SetReadPos(at);
}

// Replaces the whole set at once: a member left empty goes back to its default.
void SetShopScreenSeam(SShopScreenSeam seam) { Seam() = std::move(seam); }

void ShopBox(std::u16string const& text) { Box(text); }

namespace {
std::function<bool(std::u16string const&)> g_shopAsk;
std::function<void(std::u16string const&)> g_shopNotice;
} // namespace

// Returns the answer to a question, from the function given to SetShopQuestions or else from a
// message box that waits for the user.
bool ShopAsk(std::u16string const& text)
{
    return g_shopAsk ? g_shopAsk(text) : ShowMessageBox(text, 3);
}

// The default box is modeless, so the caller goes on without waiting for it to be closed.
void ShopNotice(std::u16string const& text)
{
    if (g_shopNotice)
        g_shopNotice(text);
    else
        ShowModelessMessageBox(text);
}

// Both functions are replaced together; an empty one brings back the matching message box.
void SetShopQuestions(std::function<bool(std::u16string const&)> ask,
                      std::function<void(std::u16string const&)> notice)
{
    g_shopAsk = std::move(ask);
    g_shopNotice = std::move(notice);
}

// ------------------------------------------------------------ price line

int ShopPriceKind(char16_t currency) { return currency == kShopPaymentCash ? 0 : currency == kShopPaymentLP ? 1 : 2; }

// For example, 1500 with kind 1 gives "1,500 LP". An unknown kind leaves the currency word empty.
std::u16string ShopPriceText(int kind, std::int32_t amount)
{
    const std::u16string word = kind == 0 ? T(kTextCash) : kind == 1 ? u"LP" : kind == 2 ? u"GP" : u"";
    return ToU16String(FormatNumberWithCommas(amount)) + u" " + word;
}

// For kinds 0 and 1 the kind is also the icon's image state, and kind 2 hides the icon. Any other
// kind leaves the icon as it was and changes only the text.
void PShopItemPrice::SetPrice(int kind, std::int32_t amount)
{
    CPane* icon = GetChildByIndex(0);
    if (kind == 0 || kind == 1) {
        ShowShopPane(icon, true);
        SetImageState(icon, kind);
    } else if (kind == 2) {
        ShowShopPane(icon, false);
    }
    SetShopText(GetChildByIndex(1), ShopPriceText(kind, amount));
}

// ------------------------------------------------------------ the note

const char16_t kShopTooltipNote[] =
    u"준비되어있는<font color='blue'> 아이템</font>들은\n내팀을 가지고 경기를 진행하는\n커리어 모드(<font "
    u"color='green'>리그플레이</font> 또는\n<font color='green'>멀티플레이</font>) 에서만 사용하실 수\n있습니다.";

void PShopTooltip::OnUpdate()
{
    SetShopText(GetChildByIndex(1), kShopTooltipNote);
    CInrCtrl::OnUpdate();
}

// ------------------------------------------------------------ tiles

PShopItemSlot::PShopItemSlot()
{
    // The name is an announcement bar so that a product's level limit can scroll through it;
    // OnChildItemData falls back to plain text when the cast to it fails.
    RegisterChildCreator(&NewPane<CAnnouncementBar>, SStaticID {kSlotName});
    RegisterChildCreator(&NewPane<PShopItemPrice>, SStaticID {kSlotPrice});
}

int PShopItemSlot::OnInitialUpdate()
{
    // The panel's initial update runs before its tiles' and may have bound
    // them already: only a tile still empty starts from the empty state.
    if (m_code == 0) {
        m_category = 0;
        m_worn = false;
        ShowShopPane(GetChildByIndex(kSlotState), false);
    }
    return CInrCtrl::OnInitialUpdate();
}

// Binds an empty item first, so that the tile's pictures, texts and marks are reset before the
// base class releases its resources.
int PShopItemSlot::ReleaseResources()
{
    m_code = 0;
    OBDPItem empty;
    // The pointer is cast to CTRLDATA before it becomes an integer, because the receiver turns it
    // back into that type. The local item is enough, since the tile reads it during the call and
    // keeps no pointer to it.
    OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&empty)));
    return CInrCtrl::ReleaseResources();
}

void PShopItemSlot::SetWorn(bool worn)
{
    m_worn = worn;
    ShowShopPane(GetChildByIndex(kSlotWorn), worn);
}

void PShopItemSlot::SetStateMark(int state)
{
    if (m_code == 0)
        return;
    ShowShopPane(GetChildByIndex(kSlotState), true);
    SetImageState(GetChildByIndex(kSlotState), state);
}

// The rank itself is the image state; 0 or less, or an empty tile, hides the mark. SetStateMark
// uses the same child, so the later of the two calls is what shows.
void PShopItemSlot::SetRankBadge(int rank)
{
    if (rank <= 0 || m_code == 0) {
        ShowShopPane(GetChildByIndex(kSlotState), false);
        return;
    }
    SetStateMark(rank);
}

// Binds one product to the tile. Everything is reset before anything is filled, so a reused tile
// keeps nothing of its former product. That also clears the worn and rank marks, so callers must
// set those after the list has been refreshed.
int PShopItemSlot::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* item = dynamic_cast<OBDPItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!item)
        return CInrCtrl::OnChildItemData(id, param);
    m_code = item->GetItemCode();
    std::uint32_t category = 0;
    // A shop entry carries its category in its first four bytes. Items of other kinds have none
    // and get category 0.
    if (item->kind == OBDPItem::kShopEntry)
        std::memcpy(&category, item->shopEntry, 4);
    m_category = static_cast<std::int32_t>(category);
    CShop* shop = CShop::GetInstance();
    OBItemInfo const* product = m_code ? shop->FindItemInfoByCode(static_cast<std::int32_t>(m_code)) : nullptr;
    // Empty first.
    if (CPane* icon = GetChildByIndex(kSlotIcon))
        icon->SetBkImage(u"shop\\_giftbox_noitem.tga", 0, 0);
    if (CPane* back = GetChildByIndex(kSlotBack))
        back->Enable(0);
    auto* nameBar = dynamic_cast<CAnnouncementBar*>(GetChildByIndex(kSlotName));
    if (nameBar)
        nameBar->Clear();
    SetShopText(GetChildByIndex(kSlotName), u"");
    SetShopText(GetChildByIndex(kSlotSummary), u"");
    for (int c : {kSlotPrice, kSlotTryOn, kSlotView, kSlotBuy, kSlotGift, kSlotBadge, kSlotState})
        ShowShopPane(GetChildByIndex(c), false);
    SetWorn(false);
    // A product that is unknown or priced in GP leaves the tile looking empty. Only the unknown
    // one also loses its code.
    if (!product || product->kind == kShopPaymentGP) {
        if (!product)
            m_code = 0;
        return 1;
    }
    const int badge = GetShopBadgeKind(static_cast<std::int32_t>(m_code), m_category);
    if (CPane* b = GetChildByIndex(kSlotBadge)) {
        b->SetBkImage(GetShopBadgeImage(badge), -14, -14);
        b->SetTooltipText(GetShopBadgeTooltip(static_cast<std::int32_t>(m_code), badge));
        ShowShopPane(b, badge != kShopBadgeNone);
    }
    if (CPane* icon = GetChildByIndex(kSlotIcon))
        icon->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u".tga", 0, 0);
    if (CPane* back = GetChildByIndex(kSlotBack))
        back->Enable(1);
    // Only the upper limit goes into the notice: with buy.high at 10 it says that managers up to
    // level 10 may buy.
    const SProductLevels buy = ProductBuyLevels(*product);
    const std::u16string name = ToU16String(product->GetName());
    if (buy.Applies()) {
        // The level limit scrolls through the name line.
        const std::u16string limited = ToU16String(
            FormatLocalized(g_screenTexts[kTextLevelLimited].source, product->GetName(), static_cast<int>(buy.high)));
        if (nameBar)
            nameBar->AddNotice(limited, kShopNamePasses, 0);
        else
            SetShopText(GetChildByIndex(kSlotName), limited);
    } else
        SetShopText(GetChildByIndex(kSlotName), name);
    SetShopText(GetChildByIndex(kSlotSummary), ToU16String(product->GetSummaryText()));
    if (auto* price = dynamic_cast<PShopItemPrice*>(GetChildByIndex(kSlotPrice))) {
        price->SetPrice(ShopPriceKind(product->kind), SProductFields::I32(*product, SProductFields::kItemPriceAt));
        ShowShopPane(price, true);
    }
    ShowShopPane(GetChildByIndex(kSlotView), true);
    ShowShopPane(GetChildByIndex(kSlotBuy), true);
    ShowShopPane(GetChildByIndex(kSlotGift), IsShopItemGiftable(*product));
    // Try-on only on the shop's grid while its preview is open.
    bool tryOn = false;
    // The showcase, recommendation and best-seller lists use the same tile and sit under CShopMain
    // too, so the parent's class is what tells the grid apart. The preview must be visible before
    // the grid is filled, or its tiles are bound without the try-on button; RefreshTab keeps that
    // order.
    if (dynamic_cast<PShopItemSlotList2x3*>(GetParent()))
        if (CShopMain* main = ShopAncestor<CShopMain>(this))
            if (CPane* preview = main->GetChildByIndex(kShopPlayer))
                tryOn = preview->IsVisible() && ProductUseClass(*product) == kShopWearPlayer;
    ShowShopPane(GetChildByIndex(kSlotTryOn), tryOn);
    return 1;
}

// Handles the tile's own buttons while it holds a product. Try-on is not among them: it takes the
// default case, and CShopMain handles it from the longer path of grid, tile and button.
int PShopItemSlot::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int button = CPaneID::GetIndex(id, 0);
    if (CPaneID::Length(id) != 1 || m_code == 0)
        return CInrCtrl::OnChildBtnClicked(id, param);
    switch (button) {
    case kSlotView: BuyShopItem(m_code, 2, m_category); return 1;
    case kSlotBuy:
        // Buying asks ConfirmShopAction first, while viewing the product does not.
        if (ConfirmShopAction())
            BuyShopItem(m_code, 1, m_category);
        return 1;
    case kSlotGift: OpenShopGiftDialog(m_code, m_category, &Box); return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

// Tests the nation, then the confirmation, then whether the product can be given. True means that
// the dialog was created. box is called without a test, so it must not be null; a failed
// confirmation returns without calling it.
bool OpenShopGiftDialog(std::uint32_t code, std::int32_t category, void (*box)(std::u16string const&))
{
    if (GetNationCode() == 6) {
        box(T(kTextPreparing));
        return false;
    }
    if (!ConfirmShopAction())
        return false;
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code));
    if (!product || !IsShopItemGiftable(*product)) {
        box(T(kTextNoGift));
        return false;
    }
    // The gift dialog opens on the item at once, without the coupons (the
    // dialog's own gift checks follow).
    ZRef<CShopItemDlg> dialog = new CShopItemDlg();
    dialog->SetItem(code, nullptr, 3, category);
    if (!dialog->Create()) {
        LogError("[CShopItemDlg] the gift dialog's layout did not load");
        return false;
    }
    LogInfo("[CShopItemDlg] gift dialog for item %u", code);
    return true;
}

// Replaces a list's rows and goes back to the first page. The rows are padded to full pages so
// that tiles past the last product are bound to empty items and cleared: with 6 a page, 8 rows
// become 12. ItemCount afterwards counts the padding too.
void ShopFillList(TSelCtrl<OBDPItem>* list, std::vector<OBDPItem> rows, int perPage)
{
    if (!list)
        return;
    ShopPadToPage(rows, perPage);
    list->Items().RemoveAll();
    for (OBDPItem const& r : rows)
        list->Items().Add(ZRef<OBDPItem>(new OBDPItem(r)));
    // The page is set before the refresh, so that the tiles are bound to the first page's rows.
    list->SetPage(0);
    list->RefreshItems(1);
}

// Marks the tiles whose item the preview has at a position, worn or tried on. Each tile is cleared
// first, so an item taken off loses its mark, and the codes in kShopNeverWorn stay unmarked even
// when they are on. Binding a tile clears its mark, so this must run again after every fill or
// page turn.
void PShopItemSlotList2x3::MarkWornSlots()
{
    CShopMain* main = ShopAncestor<CShopMain>(this);
    if (!main)
        return;
    auto* preview = main->Child<PShopPlayer>(kShopPlayer);
    for (int i = 0; i < kSlots; ++i) {
        auto* slot = dynamic_cast<PShopItemSlot*>(GetChildByIndex(i));
        if (!slot)
            continue;
        slot->SetWorn(false);
        const std::uint32_t code = slot->ItemCode();
        if (!preview || code == 0 || std::find(std::begin(kShopNeverWorn), std::end(kShopNeverWorn), code) !=
                                         std::end(kShopNeverWorn))
            continue;
        slot->SetWorn(preview->Wears(code));
    }
}

PShopNewItem::PShopNewItem() { RegisterChildCreator(&NewPane<PShopItemSlotList1x1>, SStaticID {1}); }
PShopRecommend::PShopRecommend() { RegisterChildCreator(&NewPane<PShopItemSlotList1x3>, SStaticID {3}); }
PShopBestItem::PShopBestItem() { RegisterChildCreator(&NewPane<PShopItemSlotList4x1>, SStaticID {2}); }

// ------------------------------------------------------------ banner

PShopAdvertisement::PShopAdvertisement()
{
    RegisterChildCreator(&NewPane<PShopItemPrice>, SStaticID {kAdPrice});
}

// Chooses the ads for a tab and starts their rotation. RefreshTab passes the tab's kind and not
// its index, and m_tab later goes to BuyShopItem as the category.
void PShopAdvertisement::SetTab(int tab)
{
    ShowShopPane(GetChildByIndex(kAdPrice), false);
    m_tab = tab;
    m_rotation.SetAds(ShopSelectAds(*CShop::GetInstance(), tab, Level(), ServerNow()), Now());
    CPane* dots = GetChildByIndex(kAdDots);
    FillSelector(dots, static_cast<int>(m_rotation.Count()));
    // Dots past the number of ads are hidden: with three ads only the first three show.
    for (int i = 0; dots && i < kShopMaxAds; ++i)
        ShowShopPane(dots->GetChildByIndex(i), static_cast<std::size_t>(i) < m_rotation.Count());
    ShowBanner();
}

// Draws the current ad after a tab change, a rotation step or a click on a dot. With no ad it
// shows the default picture and caption, hides the other controls and stops the timer.
void PShopAdvertisement::ShowBanner()
{
    CPane* picture = GetChildByIndex(kAdPicture);
    OBADInfo const* ad = m_rotation.Current();
    m_picture.clear();
    if (!ad) {
        LogInfo("[PShopAdvertisement] tab %d: no ad to show, the default banner", m_tab);
        if (picture)
            picture->SetBkImage(kShopDefaultBanner, 0, 0);
        SetShopText(GetChildByIndex(kAdCaption), kShopDefaultCaption);
        for (int c : {kAdPrice, kAdLabel, kAdView, kAdDots})
            ShowShopPane(GetChildByIndex(c), false);
        KillTimer(kShopBannerTimer);
        UpdateAll();
        return;
    }
    for (int c : {kAdLabel, kAdView, kAdDots})
        ShowShopPane(GetChildByIndex(c), true);
    if (auto* dots = dynamic_cast<CSelCtrl*>(GetChildByIndex(kAdDots)))
        dots->SelectItem(m_rotation.Index(), 0, 0);
    // The picture is fetched each time it is shown: a blank banner when it
    // cannot be fetched; caption and button still follow the ad.
    const std::u16string url = ToU16String(ad->link);
    m_picture = ShopFetchBanner(ShopAdsFolder(), url, m_tab, m_rotation.Index());
    LogInfo("[PShopAdvertisement] tab %d: ad %d of %zu, %s", m_tab, m_rotation.Index() + 1, m_rotation.Count(),
            m_picture.empty() ? "a blank picture" : "its picture");
    if (picture)
        picture->SetBkImage(m_picture.empty() ? std::u16string() : std::u16string(m_picture.begin(), m_picture.end()), 0,
                            0);
    // An ad names a product number, which FindItemInfo looks up, and not the item code the tiles
    // use. With number 0 or an unknown product, the ad's own text is the caption, and price and
    // view button are hidden.
    OBItemInfo const* product =
        SShopAdFields::Product(*ad) ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(SShopAdFields::Product(*ad)))
                                    : nullptr;
    auto* price = dynamic_cast<PShopItemPrice*>(GetChildByIndex(kAdPrice));
    if (product) {
        SetShopText(GetChildByIndex(kAdCaption), ToU16String(product->GetName()));
        if (price)
            price->SetPrice(ShopPriceKind(product->kind), SProductFields::I32(*product, SProductFields::kItemPriceAt));
        ShowShopPane(price, true);
        ShowShopPane(GetChildByIndex(kAdView), true);
    } else {
        SetShopText(GetChildByIndex(kAdCaption), ToU16String(ad->text));
        ShowShopPane(price, false);
        ShowShopPane(GetChildByIndex(kAdView), false);
    }
    // The timer only polls: OnTick compares the time and decides when the next ad is due.
    SetTimer(kShopBannerTimer, 0, 0);
    UpdateAll();
}

void PShopAdvertisement::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kShopBannerTimer) {
        // A tick that brings no new ad stops the timer only when the rotation itself no longer
        // runs; otherwise polling goes on.
        if (m_rotation.OnTick(Now()))
            ShowBanner();
        else if (!m_rotation.TimerRunning())
            KillTimer(kShopBannerTimer);
    }
    CInrCtrl::OnTimer(id, value);
}

int PShopAdvertisement::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kAdView)) {
        OBADInfo const* ad = m_rotation.Current();
        // The product is looked up again from the ad now showing, so the button follows the
        // rotation. BuyShopItem takes the item code, so the ad's product number cannot be passed
        // to it directly.
        OBItemInfo const* product =
            ad ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(SShopAdFields::Product(*ad))) : nullptr;
        if (product)
            BuyShopItem(static_cast<std::uint32_t>(product->itemCode), 2, m_tab);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PShopAdvertisement::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kAdDots)) {
        // The timer is stopped first and ShowBanner starts it again; without ads it stays off.
        KillTimer(kShopBannerTimer);
        m_rotation.Choose(static_cast<int>(param & 0xFF), Now());
        if (m_rotation.Count())
            ShowBanner();
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// Only the picture holds the rotation still, not the caption or the dots. OnChildMouseLeave must
// test the same child, or the banner would stay paused.
int PShopAdvertisement::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kAdPicture))
        m_rotation.SetPaused(true);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PShopAdvertisement::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kAdPicture))
        m_rotation.SetPaused(false);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

// ------------------------------------------------------------ topics

int PShopTopicItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* topic = dynamic_cast<SShopTopic*>(reinterpret_cast<CTRLDATA*>(param));
    if (!topic)
        return CInrCtrl::OnChildItemData(id, param);
    if (CPane* button = GetChildByIndex(0)) {
        SetShopText(button, ShopTopicRowText(topic->row));
        // Blank rows stay in the list but cannot be clicked.
        button->Enable(topic->row.kind != SShopTopicRow::kBlank ? 1 : 0);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PShopTopicList::PShopTopicList()
{
    for (int r = 0; r < kShopTopicRows; ++r)
        RegisterChildCreator(&NewPane<PShopTopicItem>, SStaticID {r});
}

PShopTopic::PShopTopic() { RegisterChildCreator(&NewPane<PShopTopicList>, SStaticID {0}); }

PShopTopicList* PShopTopic::List() { return dynamic_cast<PShopTopicList*>(GetChildByIndex(0)); }

// Limits drawing to the area from the top of the up button to the bottom of the down button, as
// far right as the up button reaches. Without both buttons the clip is left alone.
void PShopTopic::ClipToScrollButtons()
{
    CPane* up = GetChildByIndex(1);
    CPane* down = GetChildByIndex(2);
    if (up && down)
        SetClip(0, up->GetRect().top, up->GetRect().right, down->GetRect().bottom);
}

// The search words are cleared here, so they do not last beyond one opening of the shop. This must
// come before the first Fill, which turns m_words into rows.
int PShopTopic::OnInitialUpdate()
{
    m_expanded = false;
    ShowShopPane(GetChildByIndex(3), false);
    ClipToScrollButtons();
    m_words.clear();
    return TScrollParent::OnInitialUpdate();
}

// Rebuilds the topic rows from the catalogue, the manager's level and the remembered search words.
// expanded is stored so that AddSearchWord can refill the list in the same form. Scroll buttons
// and thumb show only when the rows need scrolling.
void PShopTopic::Fill(bool expanded, bool resetSelection, std::u16string const& selection)
{
    ClipToScrollButtons();
    m_expanded = expanded;
    const SShopTopicList rows = ShopTopicRows(*CShop::GetInstance(), Level(), expanded, resetSelection, m_words, selection);
    PShopTopicList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    for (SShopTopicRow const& r : rows.rows) {
        ZRef<SShopTopic> t = new SShopTopic();
        t->row = r;
        list->Items().Add(t);
    }
    // Only a full reset goes back to the top; when a search word is to be selected, the offset is
    // not reset.
    if (resetSelection && selection.empty())
        list->SetScrollOffset(0);
    list->RefreshItems(1);
    if (rows.selected >= 0)
        list->SelectItem(rows.selected, 1, 0);
    PlaceThumb();
    for (int b : {1, 2})
        if (CPane* button = GetChildByIndex(b)) {
            button->Enable(rows.scrolls ? 1 : 0);
            button->Show(rows.scrolls ? 1 : 0, 1);
        }
    ShowShopPane(GetChildByIndex(3), rows.scrolls);
}

// The word is stored before the refill, because Fill makes its rows from m_words, and it becomes
// the selected row.
void PShopTopic::AddSearchWord(std::u16string const& word)
{
    ShopRememberWord(m_words, word);
    Fill(m_expanded, false, word);
}

// ------------------------------------------------------------ the panel

CShopMain::CShopMain()
{
    // Grid() and the Child calls cast to these classes, so a child index must keep the class
    // registered for it here.
    RegisterChildCreator(&NewPane<PShopAdvertisement>, SStaticID {kShopBanner});
    RegisterChildCreator(&NewPane<PShopBestItem>, SStaticID {kShopBest});
    RegisterChildCreator(&NewPane<PShopPlayer>, SStaticID {kShopPlayer});
    RegisterChildCreator(&NewPane<PShopNewItem>, SStaticID {kShopNewItem});
    RegisterChildCreator(&NewPane<PShopRecommend>, SStaticID {kShopCashRecommend});
    RegisterChildCreator(&NewPane<PShopRecommend>, SStaticID {kShopLPRecommend});
    RegisterChildCreator(&NewPane<PShopTopic>, SStaticID {kShopTopic});
    RegisterChildCreator(&NewPane<PShopItemSlotList2x3>, SStaticID {kShopGrid});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kShopPager});
}

PShopItemSlotList2x3* CShopMain::Grid() { return Child<PShopItemSlotList2x3>(kShopGrid); }

// Runs at opening and again with each fill of the recommendations, because their lines contain the
// nickname and the level, which may have changed since.
void CShopMain::SetTexts()
{
    const std::u16string nick = ToU16String(CMyInfo::GetInstance()->GetNickname());
    SetShopText(ChildAtPath(this, {kShopNewItem, 0}), ToU16String(ZXStringW(kShopNewItemTitle)));
    SetShopText(ChildAtPath(this, {kShopCashRecommend, 0}), T(kTextCashTitle));
    SetShopText(ChildAtPath(this, {kShopCashRecommend, 1}), ShopRecommendLine(true, nick, Level()));
    SetShopText(ChildAtPath(this, {kShopCashRecommend, 2}), T(kTextCashNote));
    SetShopText(ChildAtPath(this, {kShopLPRecommend, 0}), T(kTextLPTitle));
    SetShopText(ChildAtPath(this, {kShopLPRecommend, 1}), ShopRecommendLine(false, nick, Level()));
    SetShopText(ChildAtPath(this, {kShopLPRecommend, 2}), T(kTextLPNote));
    SetShopText(ChildAtPath(this, {kShopBest, 0}), T(kTextBest));
    SetShopText(GetChildByIndex(kShopTopicCaption), T(kTextTopic));
    // The selectors get their rows before the labels are set, because the tab buttons are reached
    // through those rows.
    FillSelector(GetChildByIndex(kShopTabs), kShopTabCount);
    FillSelector(ChildAtPath(this, {kShopBest, 1}), 2);
    for (int t = 0; t < kShopTabCount; ++t)
        SetShopText(ChildAtPath(this, {kShopTabs, t, 0}), kTabLabels[t]);
}

// Sets the panel up in a fixed order: hide every child, set texts and coupon bar, send the
// requests, then fill the first tab. That fill uses the catalogue already held; a new one refills
// the tab through OnPacket.
int CShopMain::OnInitialUpdate()
{
    m_showcase.HoldRotation();
    m_tab = 0;
    m_bestCurrency = 0;
    const int r = CInrCtrl::OnInitialUpdate();
    for (int c = 0; c <= kShopTopicCaption; ++c)
        ShowShopPane(GetChildByIndex(c), false);
    SetTexts();
    SetupCouponBar();
    RequestShopContent(*this);
    // Until this is set, SelectTab and OnChildSelChanged change nothing, so selection events
    // raised while the panel is being built cannot switch or fill a tab.
    m_ready = true;
    RefreshTab();
    LogInfo("[CShopMain] opened");
    return r;
}

void CShopMain::UpdateMarks()
{
    const SYSTEMTIME now = ServerNow();
    std::string marked;
    for (int t = kShopFirstMarkedTab; t < kShopTabCount; ++t) {
        // The first marked tab uses child kShopFirstMark, the next tab the child after it, and so
        // on, so marks and tabs must stay in the same order.
        CPane* mark = GetChildByIndex(kShopFirstMark + t - kShopFirstMarkedTab);
        ShowShopPane(mark, false);
        const bool fresh = ShopTabHasNewArrival(*CShop::GetInstance(), t, Level(), now);
        ShowShopPane(mark, fresh);
        if (fresh)
            marked += " " + std::to_string(t);
    }
    LogInfo("[CShopMain] new arrivals marked on tabs:%s", marked.empty() ? " none" : marked.c_str());
}

// Rebuilds the panel for the current tab. It goes back to the first page and drops tried-on items
// where the tab has a grid with the preview or the best sellers, so it suits a new tab or
// catalogue but not a plain redraw. The kind is also the category that FillGrid looks up.
void CShopMain::RefreshTab()
{
    UpdateMarks();
    const int kind = TabKind();
    ShowShopPane(GetChildByIndex(kShopTabImage), true);
    SetImageState(GetChildByIndex(kShopTabImage), m_tab);
    ShowShopPane(GetChildByIndex(kShopTabs), true);
    // m_tab already has its new value here, so if this selection comes back as an event,
    // OnChildSelChanged sees no change and does not start another refresh.
    if (auto* tabs = Child<CSelCtrl>(kShopTabs))
        tabs->SelectItem(m_tab, 1, 0);
    ShowShopPane(GetChildByIndex(kShopBanner), true);
    if (auto* banner = Child<PShopAdvertisement>(kShopBanner))
        banner->SetTab(kind);
    // Hides the whole run of child numbers from kShopBest to kShopTopicCaption, and each case then
    // shows its own. A pane numbered outside that run would stay visible on every tab.
    for (int c = kShopBest; c <= kShopTopicCaption; ++c)
        ShowShopPane(GetChildByIndex(c), false);
    // Only the home tab starts this timer again, through FillShowcase.
    KillTimer(kShopShowcaseTimer);
    switch (kind) {
    case kShopHomeKind:
        for (int c : {kShopCouponBar, kShopNewItem, kShopCashRecommend, kShopLPRecommend})
            ShowShopPane(GetChildByIndex(c), true);
        FillShowcase();
        FillRecommendations();
        break;
    case kShopTopicKind:
        for (int c = kShopTopic; c <= kShopTopicCaption; ++c)
            ShowShopPane(GetChildByIndex(c), true);
        OpenTopicTab();
        break;
    case kShopPreviewKind:
        // The preview is shown and reset before the grid is filled: the tiles check that it is
        // visible to offer try-on, and UpdatePager marks them by what it wears.
        for (int c : {kShopPlayer, kShopGrid, kShopPager})
            ShowShopPane(GetChildByIndex(c), true);
        if (auto* preview = Child<PShopPlayer>(kShopPlayer))
            preview->Reset();
        FillGrid(kind);
        UpdatePager();
        break;
    default:
        for (int c : {kShopBest, kShopGrid, kShopPager})
            ShowShopPane(GetChildByIndex(c), true);
        // Back to cash, with the currency selector set to match, so that the best sellers and the
        // selected row agree on every newly opened tab.
        m_bestCurrency = 0;
        if (auto* currency = dynamic_cast<CSelCtrl*>(ChildAtPath(this, {kShopBest, 1})))
            currency->SelectItem(0, 0, 0);
        // Drops tried-on items, so that the marks on this grid show only what the player really
        // wears.
        if (auto* preview = Child<PShopPlayer>(kShopPlayer))
            preview->ClearTryOn();
        FillBestItems();
        FillGrid(kind);
        UpdatePager();
        break;
    }
    UpdateAll();
}

// Ignored before the panel is ready and for an index outside the tabs. Choosing the current tab
// refills it; OnChildSelChanged filters that case out for clicks.
void CShopMain::SelectTab(int tab)
{
    if (!m_ready || tab < 0 || tab >= kShopTabCount)
        return;
    m_tab = tab;
    UpdateAll();
    RefreshTab();
    LogInfo("[CShopMain] tab %d (kind %d): %d rows", tab, TabKind(), Grid() && Grid()->IsVisible() ? Grid()->ItemCount() : 0);
}

// The empty search text lets the whole category through. Search goes the other way, with category
// 0 and a text.
void CShopMain::FillGrid(std::int32_t category)
{
    ShopFillList(Grid(), ShopCategoryItems(*CShop::GetInstance(), category, ZXStringW(), Level()), kShopGridSlots);
}

void CShopMain::FillBestItems()
{
    auto* list = dynamic_cast<PShopItemSlotList4x1*>(ChildAtPath(this, {kShopBest, 2}));
    std::vector<OBDPItem> best = ShopBestItems(*CShop::GetInstance(), TabKind(), m_bestCurrency, Level());
    LogInfo("[CShopMain] best sellers of kind %d (%s): %zu, the first %u", TabKind(), m_bestCurrency ? "LP" : "cash",
            best.size(), best.empty() ? 0u : best[0].GetItemCode());
    // best is moved away here, so the log line above has to read it first.
    ShopFillList(list, std::move(best), kShopBestSlots);
}

void CShopMain::FillShowcase()
{
    // The fill takes the first step itself.
    m_showcase.Fill(*CShop::GetInstance(), ServerNow(), Level(), Now());
    SetShopText(ChildAtPath(this, {kShopNewItem, 0}), m_showcase.Title());
    ShowShowcase();
    LogInfo("[CShopMain] showcase: %s, %zu entries, showing %u", m_showcase.NewArrivals() ? "new arrivals" : "best sellers",
            m_showcase.Size(), m_showcase.Size() ? m_showcase.Shown().GetItemCode() : 0u);
}

void CShopMain::RotateShowcase(bool forward)
{
    m_showcase.Rotate(forward, Now());
    ShowShowcase();
}

// Gives the list the one entry on show, or none, in which case the padding clears the tile. The
// timer is stopped and started again only if the rotation still runs.
void CShopMain::ShowShowcase()
{
    auto* list = dynamic_cast<PShopItemSlotList1x1*>(ChildAtPath(this, {kShopNewItem, 1}));
    std::vector<OBDPItem> shown;
    if (m_showcase.Size())
        shown.push_back(m_showcase.Shown());
    ShopFillList(list, shown, kShopShowcaseSlots);
    KillTimer(kShopShowcaseTimer);
    if (m_showcase.TimerRunning())
        SetTimer(kShopShowcaseTimer, 0, 0);
}

// Fills the cash and LP rows, each with its own items and badges. Both use the same server time,
// read once, so that they are judged at the same moment.
void CShopMain::FillRecommendations()
{
    SetTexts();
    const SYSTEMTIME now = ServerNow();
    for (int host : {kShopCashRecommend, kShopLPRecommend}) {
        const bool cash = host == kShopCashRecommend;
        const SShopRecommendation r = ShopRecommendation(*CShop::GetInstance(), Level(), cash, now);
        auto* list = dynamic_cast<PShopItemSlotList1x3*>(ChildAtPath(this, {host, 3}));
        ShopFillList(list, r.items, kShopRecommendSlots);
        // Badges come after the fill, because binding a tile hides its state mark. The list is
        // then on its first page, so badge i belongs to tile i.
        for (int i = 0; list && i < kShopRecommendSlots; ++i)
            if (auto* slot = dynamic_cast<PShopItemSlot*>(list->GetChildByIndex(i)))
                slot->SetRankBadge(r.badges[i]);
    }
}

// With the feature off no coupons are requested, but the bar is still worked out, so that its
// parts are set to match.
void CShopMain::SetupCouponBar()
{
    const bool on = IsFeatureOn(kShopCouponFeature);
    COBCashMgr* cash = COBCashMgr::GetInstance();
    if (on) {
        if (Seam().refreshCoupons)
            Seam().refreshCoupons();
        else
            cash->GetCouponList(u"", 0);
    }
    // The counts are read straight after the refresh, so the bar shows only what the refresh has
    // stored by then.
    const SShopCouponBar bar = ShopCouponBar(on, cash->couponCount, cash->fewestDaysLeft);
    ShowShopPane(ChildAtPath(this, {kShopCouponBar, kShopCouponImage}), bar.shown);
    ShowShopPane(ChildAtPath(this, {kShopCouponBar, kShopCouponButton}), bar.shown);
    CPane* text = ChildAtPath(this, {kShopCouponBar, kShopCouponText});
    ShowShopPane(text, bar.textShown);
    if (text && !bar.background.empty())
        text->SetBkImage(bar.background, 0, 0);
    SetShopText(text, bar.text);
}

// Opens with the topics collapsed and scrolled to the top, and the grid filled with the first
// topic of the manager's level.
void CShopMain::OpenTopicTab()
{
    auto* topic = Child<PShopTopic>(kShopTopic);
    if (topic)
        topic->Fill(false, true, u"");
    FillGrid(ShopFirstTopic(*CShop::GetInstance(), Level()));
    UpdatePager();
    PShopTopicList* list = topic ? topic->List() : nullptr;
    LogInfo("[CShopMain] topics: %d rows, the first topic's grid %d rows", list ? list->ItemCount() : 0,
            Grid() ? Grid()->ItemCount() : 0);
}

std::u16string CShopMain::PagerText()
{
    PShopItemSlotList2x3* grid = Grid();
    return grid ? ShopPagerText(grid->GetPage(), ShopPageCount(static_cast<std::size_t>(grid->ItemCount()), kShopGridSlots))
                : std::u16string();
}

// Call this after each fill or page turn of the grid: it sets the arrows and the page text and
// marks the worn tiles. The home tab has no grid on show, so the marks are skipped there.
void CShopMain::UpdatePager()
{
    PShopItemSlotList2x3* grid = Grid();
    CPane* pager = GetChildByIndex(kShopPager);
    if (grid && pager) {
        EnablePagerButtons(*grid, pager);
        SetShopText(pager->GetChildByIndex(2), PagerText());
    }
    if (grid && TabKind() != kShopHomeKind)
        grid->MarkWornSlots();
}

void CShopMain::TurnPage(bool next)
{
    PShopItemSlotList2x3* grid = Grid();
    if (!grid)
        return;
    next ? grid->NextPage() : grid->PrevPage();
    // The page's tiles were bound afresh: mark the ones the preview wears.
    grid->MarkWornSlots();
    UpdatePager();
    // GetFirstIndex counts items from 0: with 6 tiles a page, a first index of 6 gives 6 / 6 + 1,
    // page 2.
    LogInfo("[CShopMain] page %d of %d", grid->GetFirstIndex() / kShopGridSlots + 1,
            ShopPageCount(static_cast<std::size_t>(grid->ItemCount()), kShopGridSlots));
}

// Looks for the text in category 0 and puts the result in the grid. A text without a match empties
// the grid, shows the box and is not remembered. The search field is cleared either way, while an
// empty text changes nothing at all.
void CShopMain::Search(std::u16string const& text, bool remember)
{
    if (text.empty())
        return;
    std::vector<OBDPItem> found = ShopCategoryItems(*CShop::GetInstance(), 0, ZXStringW(text.c_str()), Level());
    const bool any = !found.empty();
    // Counted before the vector is moved into ShopFillList, for the log line at the end.
    const std::size_t foundCount = found.size();
    ShopFillList(Grid(), std::move(found), kShopGridSlots);
    if (any && remember) {
        if (auto* topic = Child<PShopTopic>(kShopTopic))
            topic->AddSearchWord(text);
    } else if (!any) {
        Box(T(kTextNoMatch));
    }
    if (auto* edit = dynamic_cast<CEditCtrl*>(ChildAtPath(this, {kShopSearch, kShopSearchEdit})))
        edit->SetText(u"", 0);
    UpdatePager();
    UpdateAll();
    LogInfo("[CShopMain] search: %d (\"%s\", %zu items, level %d)", any ? 1 : 0, platform::Utf16ToUtf8(text).c_str(), foundCount,
            Level());
}

// Acts on a click in the topic list: fill the grid with a topic, expand the list or repeat a
// remembered search. False, for a blank row or one past the end, lets the click go on to the base
// class.
bool CShopMain::OnTopicClicked(int row)
{
    auto* topic = Child<PShopTopic>(kShopTopic);
    PShopTopicList* list = topic ? topic->List() : nullptr;
    if (!list)
        return false;
    // row counts from the first row in view: scrolled down by 4, a click on row 2 means item 6.
    const int index = list->GetFirstIndex() + row;
    if (index < 0 || index >= list->ItemCount())
        return false;
    // A copy, so that the row stays valid when topic->Fill replaces the list's records.
    const SShopTopicRow r = list->Items()[index]->row;
    switch (r.kind) {
    case SShopTopicRow::kTopic:
        FillGrid(r.categoryId);
        LogInfo("[CShopMain] topic %d (\"%s\"): %d rows", r.categoryId, platform::Utf16ToUtf8(r.text).c_str(),
                Grid() ? Grid()->ItemCount() : 0);
        break;
    case SShopTopicRow::kExpand: topic->Fill(true, true, u""); break;
    // The word came from the list, so it is not remembered again and the list is not refilled.
    case SShopTopicRow::kWord: Search(r.text, false); break;
    default: return false;
    }
    UpdatePager();
    UpdateAll();
    return true;
}

// Puts a tile's item on the preview player or takes it off, only on the preview tab and only for
// products that a player wears. slotIndex is the tile's place on the current page.
void CShopMain::ToggleTryOn(int slotIndex)
{
    PShopItemSlotList2x3* grid = Grid();
    auto* preview = Child<PShopPlayer>(kShopPlayer);
    if (TabKind() != kShopPreviewKind || !grid || !preview)
        return;
    auto* slot = dynamic_cast<PShopItemSlot*>(grid->GetChildByIndex(slotIndex));
    // With 6 tiles a page, tile 2 on the second page is item 6 + 2 = 8.
    const int item = grid->GetFirstIndex() + slotIndex;
    if (slot && item >= 0 && item < grid->ItemCount()) {
        OBDPItem const& row = *grid->Items()[item];
        OBItemInfo const* product =
            slot->ItemCode() ? CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(slot->ItemCode()))
                             : nullptr;
        if (product && ProductUseClass(*product) == kShopWearPlayer) {
            if (!slot->Worn()) {
                // An unmarked tile may still be on, since codes in kShopNeverWorn get no mark.
                // TryOn then refuses because the item is already there, and TakeOff removes it, so
                // a second click still works as a toggle.
                if (!preview->TryOn(row))
                    preview->TakeOff(row);
            } else {
                // A mark can also stand for an item the player really wears; TakeOff leaves that
                // one in place.
                preview->TakeOff(row);
            }
            LogInfo("[CShopMain] try-on %u: %s (player %u)", slot->ItemCode(),
                    preview->Wears(slot->ItemCode()) ? "on" : "off", preview->Player());
        }
    }
    grid->MarkWornSlots();
    UpdateAll();
}

// The id is the path of child indexes from this panel down, and its length tells a control from
// one nested deeper: grid, 2, kSlotTryOn is the try-on button of tile 2. Paths not matched here go
// to the base class.
int CShopMain::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = CPaneID::GetIndex(id, 0);
    const int n = CPaneID::Length(id);
    if (child == kShopCouponBar && CPaneID::GetIndex(id, 1) == kShopCouponButton) {
        if (IsFeatureOn(kShopCouponFeature)) {
            if (Seam().openCoupons)
                Seam().openCoupons();
            else
                OpenCouponDialog();
        }
        return 1;
    }
    if (child == kShopSearch && n == 2 && CPaneID::GetIndex(id, 1) == kShopSearchButton) {
        auto* edit = dynamic_cast<CEditCtrl*>(ChildAtPath(this, {kShopSearch, kShopSearchEdit}));
        Search(edit ? edit->GetText() : std::u16string(), true);
        return 1;
    }
    if (child == kShopPager && n == 2) {
        const int b = CPaneID::GetIndex(id, 1);
        if (b == 0 || b == 1) {
            TurnPage(b == 1);
            return 1;
        }
    }
    if (child == kShopNewItem && n == 2) {
        const int b = CPaneID::GetIndex(id, 1);
        // Button 2 turns the showcase back and button 3 forward.
        if (b == 2 || b == 3) {
            RotateShowcase(b == 3);
            return 1;
        }
    }
    // The path is topic pane, list 0, row, button 0, so the third index is the clicked row.
    if (child == kShopTopic && n == 4 && CPaneID::GetIndex(id, 1) == 0 && CPaneID::GetIndex(id, 3) == 0) {
        if (OnTopicClicked(CPaneID::GetIndex(id, 2)))
            return 1;
    }
    if (child == kShopGrid && n == 3 && CPaneID::GetIndex(id, 2) == kSlotTryOn) {
        ToggleTryOn(CPaneID::GetIndex(id, 1));
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int CShopMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kShopTabs)) {
        // The low byte is the new selection (the next byte the old one).
        const int tab = static_cast<int>(param & 0xFF);
        if (m_ready && tab != m_tab)
            SelectTab(tab);
        return 1;
    }
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kShopBest && CPaneID::GetIndex(id, 1) == 1) {
        const int kind = TabKind();
        // The best-seller list belongs to kinds 0 to 5 without the preview tab, so changes of its
        // currency on other tabs are ignored.
        if (m_ready && kind >= 0 && kind <= 5 && kind != kShopPreviewKind) {
            // The low byte is the selected row: 0 for cash, 1 for LP.
            m_bestCurrency = static_cast<int>(param & 0xFF);
            FillBestItems();
        }
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// Child 1 of kShopNewItem is the list with the tile on show. OnChildMouseLeave has to test the
// same path, or the showcase would go on believing that the pointer is over it.
int CShopMain::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kShopNewItem && CPaneID::GetIndex(id, 1) == 1)
        m_showcase.SetPointerOver(true);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int CShopMain::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kShopNewItem && CPaneID::GetIndex(id, 1) == 1)
        m_showcase.SetPointerOver(false);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

int CShopMain::OnKeyDown(SInputEvent& e)
{
    // On the topic tab these two keys search just as the search button does. On other tabs they go
    // to the base class.
    if (TabKind() == kShopTopicKind && (e.x == 0x0D || e.x == 0x6C)) {
        auto* edit = dynamic_cast<CEditCtrl*>(ChildAtPath(this, {kShopSearch, kShopSearchEdit}));
        Search(edit ? edit->GetText() : std::u16string(), true);
        return 1;
    }
    return CInrCtrl::OnKeyDown(e);
}

int CShopMain::OnMouseWheel(SInputEvent& e)
{
    if (CPane* pager = GetChildByIndex(kShopPager); pager && pager->IsVisible())
        UpdatePager();
    return CInrCtrl::OnMouseWheel(e);
}

void CShopMain::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Most polls find nothing due and change nothing on the screen; the base class gets the event
    // in every case.
    if (id == kShopShowcaseTimer && m_showcase.OnTick(Now())) {
        ShowShowcase();
        UpdateAll();
    }
    CInrCtrl::OnTimer(id, value);
}

// The base class sees the packet first and may read from it, so the read position is put back to
// the start of the body before this panel reads.
int CShopMain::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t body = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(body);
    switch (type) {
    case 25: UpdateAll(); return 0;
    case kShopBuyReply:
        // A new catalogue (kind 0) changes what every list holds: the tab
        // is filled again rather than only redrawn.
        if (packet.GetRemaining() >= 1 && packet.ReadU8() == CShop::kCatalogueKind)
            RefreshTab();
        else
            UpdateAll();
        return 1;
    case kShopPoolMessage: {
        const int sub = ReadShopPoolAnswer(packet);
        if (sub < 0)
            return 0;
        // Changed pools update only the marks and the drawing. The lists are not refilled, so the
        // user keeps his page and what he has tried on.
        if (ShopPoolChangesHeld(sub)) {
            UpdateMarks();
            UpdateAll();
        }
        LogInfo("[CShopMain] item pools answered (89/%d)", sub);
        return 0;
    }
    case 41:
    case 92:
    case 116:
    case 117: ShopAnswerUserMessage(*this, type, packet); return 0;
    default: return 0;
    }
}

void CShopMain::SwitchToMyItems()
{
    SwitchToMainScreen(EMainScreen::ShopMyItem);
    LogInfo("[CShopMain] to my items");
}

int CShopMain::OnAppEvent2050(std::uint32_t)
{
    // The bar's events reach hidden screens too: only the shown one acts.
    if (!IsVisible())
        return 0;
    SwitchToMyItems();
    return 1;
}

// ------------------------------------------------------------ the screen

CShopPane::CShopPane() : CPartedPane(kShopLayout, kShopScreenFlags, kShopActionMode, kShopActionStyle)
{
    RegisterChildCreator(&NewPane<CShopMain>, SStaticID {1});
}

// Closes shop and my-items screens that are hidden under the root; a visible one stays.
void CloseHiddenShopScreens()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return;
    // The panes are collected first, because closing one may change the root's child list during
    // the walk. The references keep each pane alive until its Close has returned.
    std::vector<ZRef<CPane>> hidden;
    for (ZRef<CPane> const& c : root->Children())
        if ((dynamic_cast<CShopPane*>(c.get()) || dynamic_cast<CShopMyItemPane*>(c.get())) && !c->IsVisible())
            hidden.push_back(c);
    for (ZRef<CPane> const& c : hidden)
        c->Close();
}

int CShopPane::OnAppEvent2049(std::uint32_t)
{
    if (!IsVisible())
        return 0;
    // The screen before is the one before the shop's pair: a my-items
    // screen kept hidden behind the shop is closed first.
    CloseHiddenShopScreens();
    ChangeMainScreen(this, SlideInMainScreen);
    LogInfo("[CShopPane] left for the screen before");
    return 1;
}

// Looks for the code on all pages of the visible grid and turns to its page. True means that the
// page is now showing; a hidden grid, code 0 or an unlisted code gives false.
bool CShopMain::ShowGridItem(std::uint32_t code)
{
    PShopItemSlotList2x3* grid = Grid();
    if (!grid || !grid->IsVisible() || code == 0)
        return false;
    for (int i = 0; i < grid->ItemCount(); ++i)
        if (grid->Items()[i]->GetItemCode() == code) {
            // With 6 tiles a page, item 8 is on page 8 / 6 = 1, the second one, since pages count
            // from 0.
            const int page = i / kShopGridSlots;
            // Goes page by page through TurnPage, so that pager and worn marks stay right. The
            // limit on turns ends the loop if the page stops changing.
            for (int turns = 0; grid->GetPage() != page && turns <= page + grid->GetPage(); ++turns)
                TurnPage(grid->GetPage() < page);
            return grid->GetPage() == page;
        }
    return false;
}

// Finds the tile of a product for an input script. Reading the code leaves the rest of the
// argument in the stream, where ShownAtChildPath takes the path below the tile. An argument
// without a number, or with 0, finds nothing.
static CPane* FindShopSlotOfCode(std::string const& argument)
{
    std::istringstream in(argument);
    std::uint32_t code = 0;
    if (!(in >> code) || code == 0)
        return nullptr;
    CPane* root = CPaneMan::PublishedRoot();
    CShopMain* main = root ? root->GetNthDescendant<CShopMain>(0, true) : nullptr;
    if (!main)
        return nullptr;
    // The grid first (its page turned to the product), then the panel's
    // other lists: a product may stand among the best sellers too.
    main->ShowGridItem(code);
    CPane* found = nullptr;
    for (CPane* host : {main->GetChildByIndex(kShopGrid), static_cast<CPane*>(main)}) {
        if (!host || !host->IsVisible())
            continue;
        // Asks for the first, second, third tile and so on until null shows that there are no more
        // or the code is found.
        for (int n = 0; !found; ++n) {
            PShopItemSlot* slot = host->GetNthDescendant<PShopItemSlot>(n, true);
            if (!slot)
                break;
            if (slot->ItemCode() == code)
                found = slot;
        }
        if (found)
            break;
    }
    return ShownAtChildPath(found, in);
}

// Makes the shop known to the screen switch, the item-use rules and the input scripts. It must run
// before anything switches to EMainScreen::Shop, and it registers the my-items screen as well, so
// one call covers both.
void RegisterShopScreens()
{
    RegisterMainScreenSwitch(EMainScreen::Shop, &IsPaneOfClass<CShopPane>, &CreateMainScreen<CShopPane>);
    RegisterScreenKind("CShopPane", &IsPaneOfClass<CShopPane>, kShopScreenKind);
    // Items usable only in the item shop (place "S") are used here.
    RegisterLocationCode('S', &IsPaneOfClass<CShopPane>);
    RegisterShopMyItemScreen();
    // Input scripts reach the panel's controls by their child path.
    RegisterInputScriptFinder("shop", [](std::string const& argument) -> CPane* {
        CPane* root = CPaneMan::PublishedRoot();
        CPane* p = root ? root->GetNthDescendant<CShopMain>(0, true) : nullptr;
        return ShownAtChildPath(p, argument);
    });
    // "shopslot CODE [path]": the shown tile of the product of item code
    // CODE, then the path under it; walks name the product, not the place
    // that new products move it to.
    RegisterInputScriptFinder("shopslot", &FindShopSlotOfCode);
    RegisterPaneFinder("repurchase", [](CPane* root) -> CPane* { return root->GetNthDescendant<PRepurchase>(0, true); });
}
