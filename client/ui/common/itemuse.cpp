// Item use (89) and the purchase dialog's entrance.
#include "client/ui/common/itemuse.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/features.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/core/app/services.h"

#include <algorithm>
#include <iterator>

namespace {

// Catalogue block offsets.
constexpr int kUseClassAt = 100;
constexpr int kBuyLevelLowAt = 190, kBuyLevelHighAt = 194;
constexpr int kUseLevelLowAt = 198, kUseLevelHighAt = 202;

constexpr char16_t kUseFromLevel[] = u"<font color='blue'>%s</font> 아이템은\n<font color='red'> %d</font> 레벨 이상만 사용할 수 있습니다.";
constexpr char16_t kUseUpToLevel[] = u"<font color='blue'>%s</font> 아이템은\n<font color='red'> %d</font> 레벨 이하만 사용할 수 있습니다.";
constexpr char16_t kCannotUse[] = u"아이템을 사용할 수 없습니다.";
constexpr char16_t kTestServer[] = u"테스트 서버에서 이용할 수 없는 기능입니다.";
constexpr char16_t kInPreparation[] = u"서비스 준비중입니다.";
constexpr char16_t kNotOnSale[] = u"현재 판매중인 아이템이 아닙니다.";
constexpr char16_t kBuyFromLevel[] = u"<font color='blue'>%s </font>아이템은\n<font color='red'>%d </font> 레벨 이상만 구매할 수 있습니다.\n다른 아이템을 한번 둘러보세요.";
constexpr char16_t kBuyUpToLevel[] = u"<font color='blue'>%s </font>아이템은\n<font color='red'>%d </font> 레벨 이하만 구매할 수 있습니다.\n다른 아이템을 한번 둘러보세요.";
constexpr char16_t kBuyOutsideUse[] = u"<font color='red'>%d </font>~<font color='red'> %d </font>레벨 감독만 사용할 수 있는 아이템입니다. 구매하시겠습니까?";


// The codes whose use turns the main bar's item-list refresh off until the
// server's answer has come (the bar refills after their results).
bool StopsBarRefresh(std::uint32_t code)
{
    static constexpr std::uint32_t kCodes[] = {441300, 441400, 441500, 441600, 443100, 443300, 443400, 10000100};
    auto stepped = [code](std::uint32_t from, std::uint32_t to) { return code >= from && code <= to && code % 100 == 0; };
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes) || stepped(530100, 530500) ||
           stepped(540100, 540500) || stepped(10000300, 10000900);
}

std::function<bool(std::u16string const&, int)> g_boxes;

bool Box(std::u16string const& text, int kind) { return g_boxes ? g_boxes(text, kind) : ShowMessageBox(text, kind); }

void Refuse(std::u16string const& text) { Box(text, 1); }

CSendPacket* g_pending = nullptr;
bool g_pendingTouched = false;

} // namespace

void SetItemUseBoxes(std::function<bool(std::u16string const&, int)> boxes) { g_boxes = std::move(boxes); }

namespace {
SItemUseSeam g_useSeam;
} // namespace

void SetItemUseSeam(SItemUseSeam seam) { g_useSeam = std::move(seam); }

SProductLevels ProductUseLevels(OBItemInfo const& product)
{
    return {product.BlockU32(kUseLevelLowAt), product.BlockU32(kUseLevelHighAt)};
}

SProductLevels ProductBuyLevels(OBItemInfo const& product)
{
    return {product.BlockU32(kBuyLevelLowAt), product.BlockU32(kBuyLevelHighAt)};
}

char16_t ProductUseClass(OBItemInfo const& product)
{
    return static_cast<char16_t>(product.block[kUseClassAt] | (product.block[kUseClassAt + 1] << 8));
}

CSendPacket* PendingItemUseRequest()
{
    if (g_pending)
        g_pendingTouched = true;
    return g_pending;
}

int UseItem(CPane* mainScreen, std::uint32_t code, std::int32_t count)
{
    if (std::find(std::begin(kQuickMatchItems), std::end(kQuickMatchItems), code) != std::end(kQuickMatchItems)) {
        // A pending invitation is answered instead of starting a match.
        if (g_useSeam.answerPendingInvitation && g_useSeam.answerPendingInvitation())
            return 0;
        if (g_useSeam.checkPendingInvites && g_useSeam.checkPendingInvites() == 0)
            return 1;
        if (g_useSeam.squadReady && !g_useSeam.squadReady()) {
            if (g_useSeam.openQuickStartProblems)
                g_useSeam.openQuickStartProblems();
            return 1;
        }
        // The quick-match state: a simulation left waiting from an earlier
        // use no longer stands.
        CGameContext::GetInstance()->simulationPending = 0;
    }
    // A server or channel move in progress.
    if (CChannelMigration::GetInstance()->GetMoveToken() != 0)
        return 0;
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code));
    // Without its product neither the level check nor the request's kind
    // can be decided: refused as an item that cannot be used.
    if (!product) {
        Refuse(ToU16String(FormatLocalized(kCannotUse)));
        return 0;
    }
    const SProductLevels levels = ProductUseLevels(*product);
    if (levels.Applies()) {
        const int level = GetMyManagerLevel();
        if (level < static_cast<int>(levels.low)) {
            Refuse(ToU16String(FormatLocalized(kUseFromLevel, product->name, static_cast<int>(levels.low))));
            return 0;
        }
        if (level > static_cast<int>(levels.high)) {
            Refuse(ToU16String(FormatLocalized(kUseUpToLevel, product->name, static_cast<int>(levels.high))));
            return 0;
        }
    }
    if (!mainScreen) {
        Refuse(ToU16String(FormatLocalized(kCannotUse)));
        return 0;
    }
    if (code == kWorldElevenCardItem) {
        if (g_useSeam.openWorldElevenCard)
            g_useSeam.openWorldElevenCard();
        else
            LogError("[UseItem] item %u: no world-eleven card opener installed", code);
        return 1;
    }
    CSendPacket request(kUseItemMessage);
    request.WriteU8(ProductUseClass(*product) == kUseClassF ? kUseItemClassF : kUseItemPlain);
    request.WriteU32(code);
    request.WriteU32(static_cast<std::uint32_t>(count));
    const std::uint32_t base = request.GetLength();
    g_pending = &request;
    g_pendingTouched = false;
    int claimed = 0;
    // The codes that need the user's input get it here (a cancel empties
    // the request); the panes are offered the others.
    if (AppendItemUseInput(request, code))
        g_pendingTouched = true;
    else if (CPaneMan* pm = CPaneMan::Published())
        claimed = pm->BroadcastUseItem(static_cast<int>(code), count);
    g_pending = nullptr;
    if (claimed && !g_pendingTouched) {
        LogInfo("[UseItem] item %u: the screen sent its own request", code);
        return 1;
    }
    // Cleared by the screen: the use is cancelled.
    if (request.GetLength() < base) {
        LogInfo("[UseItem] item %u not used", code);
        return 0;
    }
    if (StopsBarRefresh(code))
        ScreenServices().ClearMainBarItemRefresh();
    if (auto* screen = dynamic_cast<CPartedPane*>(mainScreen))
        screen->SendDirect(request, kUseItemMessage);
    else if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kUseItemMessage, request.GetPayload() + 2, request.GetLength() - 2);
    LogInfo("[UseItem] item %u x%d used (89)", code, count);
    return 1;
}

int BuyShopItem(std::uint32_t code, int mode, int category)
{
    if (IsFeatureOn(kTestServerFeature)) {
        Refuse(ToU16String(FormatLocalized(kTestServer)));
        return 0;
    }
    CShop* shop = CShop::GetInstance();
    ZArray<std::int32_t> ids;
    shop->ListProductsOfCode(ids, static_cast<std::int32_t>(code), true);
    if (ids.IsEmpty())
        shop->ListProductsOfCode(ids, static_cast<std::int32_t>(code), false);
    if (ids.IsEmpty()) {
        Refuse(ToU16String(FormatLocalized(kInPreparation)));
        return 0;
    }
    // The last of the list, the most expensive.
    OBItemInfo const* product = shop->FindItemInfo(ids[ids.GetCount() - 1]);
    if (!product)
        return 0;
    if (!product->IsOnSale()) {
        Refuse(ToU16String(FormatLocalized(kNotOnSale)));
        return 0;
    }
    const int level = GetMyManagerLevel();
    const SProductLevels buy = ProductBuyLevels(*product);
    if (buy.Applies()) {
        if (level < static_cast<int>(buy.low)) {
            Refuse(ToU16String(FormatLocalized(kBuyFromLevel, product->name, static_cast<int>(buy.low))));
            return 0;
        }
        if (level > static_cast<int>(buy.high)) {
            Refuse(ToU16String(FormatLocalized(kBuyUpToLevel, product->name, static_cast<int>(buy.high))));
            return 0;
        }
    }
    const SProductLevels use = ProductUseLevels(*product);
    if (use.Applies() && (level < static_cast<int>(use.low) || level > static_cast<int>(use.high)) &&
        !Box(ToU16String(FormatLocalized(kBuyOutsideUse, static_cast<int>(use.low),
                                                    static_cast<int>(use.high))),
                        3))
        return 0;
    // The opener asks the cash manager for the product's coupons.
    if (!OpenRegisteredDialog(
            {"CShopItemDlg", {static_cast<std::int64_t>(code), mode, category, product->key}, {}})) {
        LogError("[BuyShopItem] no purchase dialog for item %u", code);
        return 0;
    }
    LogInfo("[BuyShopItem] purchase dialog for item %u, mode %d", code, mode);
    return 1;
}
