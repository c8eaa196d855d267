// League item checks, shop product marks, the card market's price grade and
// the uniform card and contract renewals.
#include "client/ui/common/itemhelpers.h"

#include "client/core/app/localizedtext.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/renewalrules.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/squadcheck.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/panes/pane.h"
#include "platform/base/clocks.h"

namespace {

SLocalizedText g_leagueItemTexts[] = {
    u"리그가 종료되었습니다.\n커리어센터에서 <font color='blue'>다음 경기</font>로 진행하세요.",
    u"오늘은 우리팀의 경기가 없는 날입니다.\n커리어센터에서 <font color='blue'>다음 경기</font>로 진행하세요.",
    u"선수가 부족하여 사용할 수 없습니다.",
};
const CLocalizedTextRelease g_leagueItemTextsRelease(g_leagueItemTexts);

SLocalizedText g_shopTips[] = {
    u"모든 아이템 중, 사람들이 가장 많이 구매하는 베스트 셀러 아이템!!",
    u"이 탭에서 사람들이 많이 구매하는 인기 아이템 입니다.",
    u"가장 먼저 새로 나온 아이템을 사용해보세요.",
};
const CLocalizedTextRelease g_shopTipsRelease(g_shopTips);
// Formatted from the source text, untranslated.
constexpr char16_t kLevelAtMostTip[] = u"%d 레벨 이하인 감독님들께만 구매기회를 드리는 특별 상품입니다.";
constexpr char16_t kLevelAtLeastTip[] = u"%d 레벨 이상인 감독님들께만 구매기회를 드리는 특별 상품입니다.";

SLocalizedText g_priceGrades[] = {
    u"평균 거래 가격 5000 LP 미만", u"평균 거래 가격 5000 LP 이상", u"평균 거래 가격 2만 LP 이상",
    u"평균 거래 가격 16만 LP 이상", u"평균 거래 가격 64만 LP 이상",
};
const CLocalizedTextRelease g_priceGradesRelease(g_priceGrades);

SLocalizedText g_renewalTexts[] = {
    u"만료된 카드가 없습니다.",
    u"만료된 유니폼 카드 <font color='blue'> 총 %d장</font>을 <font color='blue'> 기간 연장</font>합니다.\n "
    u"<font color='red'>%s LP</font>가 사용됩니다.\n 연장하시겠습니까?",
    u"재계약할 선수가 없습니다.",
    u"모든 선수의 재계약에는  <font color='blue'>%s LP</font>가 필요합니다.\n재계약하시겠습니까?",
    u"LP가 부족합니다.",
};
const CLocalizedTextRelease g_renewalTextsRelease(g_renewalTexts);

IItemHelperUi g_defaultItemUi;
IItemHelperUi* g_itemUi = &g_defaultItemUi;

std::u16string U16(const ZXStringW& s) { return ToU16String(s); }

const CShop* ShopOr(const CShop* shop) { return shop ? shop : CShop::Published(); }

// The level bounds a limited product names.
std::int32_t LevelLow(const OBItemInfo& p) { return SProductFields::I32(p, SProductFields::kLevelLowAt); }
std::int32_t LevelHigh(const OBItemInfo& p) { return SProductFields::I32(p, SProductFields::kLevelHighAt); }

// The best-seller entry is a product other than kind 'G' of the item code.
bool IsBestSellerOf(const CShop& shop, const SProduct* entry, std::int32_t itemCode)
{
    if (!entry || entry->itemCode != itemCode)
        return false;
    const OBItemInfo* p = shop.FindItemInfo(entry->productId);
    return !p || SProductFields::Letter(*p, SProductFields::kKindAt) != u'G';
}

constexpr std::uint16_t kNoRenewalPosition = 36;

} // namespace

void IItemHelperUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
bool IItemHelperUi::Ask(const std::u16string& text) { return ShowMessageBox(text, 3); }
bool IItemHelperUi::AskRenewal(const std::u16string& text, int grade, int fullPrice, int discount)
{
    return ShowRenewalMessageBox(text, grade, fullPrice, discount);
}
void IItemHelperUi::Send(const CSendPacket& packet) { HandlerSend(packet); }
void IItemHelperUi::SendAwaiting(CPane* screen, const CSendPacket& packet, int replyId, int timeoutMs)
{
    if (screen)
        screen->SendPacket(packet, replyId, timeoutMs);
}

void SetItemHelperUi(IItemHelperUi* ui) { g_itemUi = ui ? ui : &g_defaultItemUi; }

// ---------------------------------------------------------------- league

int CheckLeagueItemUse(CPane* screen, std::uint32_t code, CSendPacket& request, const COBLeagueContext& league,
                       const SFormationSlots* tactics)
{
    if (code != 29000 && code != 34000)
        return 0;
    int refusal = -1;
    if (league.IsSeasonOver())
        refusal = 0;
    else if (!league.IsUserInCurrentRound())
        refusal = 1;
    else if (CheckSquadForMatch(league.m_squad, tactics, false) != 1)
        refusal = 2;
    if (refusal < 0) {
        if (screen)
            screen->Enable(0);
        return 0;
    }
    g_itemUi->ShowMessage(g_leagueItemTexts[refusal].GetText());
    request.Clear();
    return 1;
}

// ------------------------------------------------------------------ shop

int GetShopProductState(std::int32_t key, std::int32_t category, const SYSTEMTIME& today, const CShop* shop)
{
    shop = ShopOr(shop);
    const OBItemInfo* p = shop ? shop->FindItemInfo(key) : nullptr;
    if (!p)
        return eSHOP_NONE;
    if (SProductFields::HasLevelBounds(*p))
        return eSHOP_LEVEL_LIMITED;
    if (p->IsNewArrival(today))
        return eSHOP_NEW;
    const char16_t currency = SProductFields::Letter(*p, SProductFields::kCurrencyAt);
    const int list = currency == u'C' ? 0 : currency == u'L' ? 1 : -1;
    if (list < 0)
        return eSHOP_NONE;
    SProduct* it = shop->GetBestSellersHead(list);
    for (int i = 0; i < 2; ++i) {
        SProduct* e = shop->FindNextBestSeller(it, list, 0);
        if (!e)
            break;
        if (IsBestSellerOf(*shop, e, p->itemCode))
            return eSHOP_BEST_ALL;
    }
    if (category != 0) {
        SProduct* at = shop->GetBestSellersHead(list);
        if (IsBestSellerOf(*shop, shop->FindNextBestSeller(at, list, category), p->itemCode))
            return eSHOP_BEST_CATEGORY;
    }
    return eSHOP_NONE;
}

int GetShopProductState(std::int32_t key, std::int32_t category)
{
    SYSTEMTIME today {};
    GetLocalTime(&today);
    return GetShopProductState(key, category, today);
}

ZXStringW GetShopProductIcon(int state)
{
    switch (state) {
    case eSHOP_LEVEL_LIMITED: return u"shop\\new\\icon_limited_level.tga";
    case eSHOP_BEST_ALL: return u"shop\\new\\icon_best_all.tga";
    case eSHOP_BEST_CATEGORY: return u"shop\\new\\icon_best.tga";
    case eSHOP_NEW: return u"shop\\new\\icon_new.tga";
    default: return {};
    }
}

ZXStringW GetShopProductTip(std::int32_t key, int state, int managerLevel, const CShop* shop)
{
    shop = ShopOr(shop);
    const OBItemInfo* p = shop ? shop->FindItemInfo(key) : nullptr;
    if (!p)
        return {};
    switch (state) {
    case eSHOP_LEVEL_LIMITED:
        if (managerLevel > LevelHigh(*p))
            return ZXStringW::Formatted(kLevelAtMostTip, int(LevelHigh(*p)));
        if (managerLevel < LevelLow(*p))
            return ZXStringW::Formatted(kLevelAtLeastTip, int(LevelLow(*p)));
        return {};
    case eSHOP_BEST_ALL: return g_shopTips[0].GetString();
    case eSHOP_BEST_CATEGORY: return g_shopTips[1].GetString();
    case eSHOP_NEW: return g_shopTips[2].GetString();
    default: return {};
    }
}

ZXStringW GetShopProductTip(std::int32_t key, int state) { return GetShopProductTip(key, state, GetMyManagerLevel()); }

// ----------------------------------------------------------- card market

int GetTradePriceGrade(std::int32_t price, ZXStringW& out)
{
    if (price <= 0)
        return 0;
    const int grade = price < 5000 ? 0 : price < 20000 ? 1 : price < 160000 ? 2 : price < 640000 ? 3 : 4;
    out = g_priceGrades[grade].GetString();
    return grade;
}

// -------------------------------------------------------------- renewals

SExpiredCards CollectExpiredCards(CCardPool& pool)
{
    ZList<SCard> cards;
    pool.CopyCards(cards); // under the pool's lock
    SExpiredCards out;
    for (SCard* it = cards.GetHeadPosition(); it;) {
        const SCard* c = cards.GetNext(it);
        if (c->remainingGames == 0) {
            ++out.count;
            out.total += UniformCardRenewalPrice(c->grade);
        }
    }
    return out;
}

void RenewExpiredUniformCards(CCardPool* pool)
{
    if (!pool)
        pool = CMyCardPool::GetInstance();
    const SExpiredCards expired = CollectExpiredCards(*pool);
    if (expired.count == 0) {
        g_itemUi->ShowMessage(g_renewalTexts[0].GetText());
        return;
    }
    const ZXStringW total = FormatNumberWithCommas(expired.total);
    if (!g_itemUi->Ask(U16(FormatLocalized(g_renewalTexts[1].source, expired.count, total))))
        return;
    CSendPacket out(kUniformCardRenewalMessage);
    out.WriteU64(0);
    g_itemUi->Send(out);
}

bool IsRenewablePlayer(const OBMMPlayer& player)
{
    const bool special = player.specialKind >= 1 && player.specialKind <= 10;
    const std::uint32_t left = player.baseStats.termWord;
    return !special && player.positions[0] != kNoRenewalPosition && left >= 1 && left <= 5;
}

int CountRenewablePlayers(const ZList<OBMMPlayer>& squad)
{
    int n = 0;
    for (OBMMPlayer* it = squad.GetHeadPosition(); it;)
        n += IsRenewablePlayer(*squad.GetNext(it));
    return n;
}

SRenewalPrice ComputeRenewalPrice(const std::vector<std::int32_t>& prices, std::int32_t discountPercent, bool premium,
                                  int premiumGrade)
{
    SRenewalPrice r;
    for (std::int32_t p : prices)
        r.total += DiscountedRenewalFee(p, discountPercent);
    r.price = r.total;
    if (premium) {
        r.price = ApplyPremiumDiscount(premiumGrade, r.total);
        r.discount = r.total - r.price;
    }
    return r;
}

void RenewAllContracts(CPane* screen, const ZList<OBMMPlayer>& squad, const SRenewalContext& context)
{
    std::vector<std::uint32_t> ids;
    std::vector<std::int32_t> prices;
    for (OBMMPlayer* it = squad.GetHeadPosition(); it;) {
        const OBMMPlayer* p = squad.GetNext(it);
        if (!IsRenewablePlayer(*p))
            continue;
        ids.push_back(p->playerId);
        prices.push_back(context.priceOf ? context.priceOf(*p) : 0);
    }
    if (ids.empty()) {
        g_itemUi->ShowMessage(g_renewalTexts[2].GetText());
        return;
    }
    const bool premium = context.premiumPeriod > 0;
    const SRenewalPrice r = ComputeRenewalPrice(prices, context.discountPercent, premium, context.premiumGrade);
    const std::u16string text =
        U16(FormatLocalized(g_renewalTexts[3].source, FormatNumberWithCommas(r.price)));
    const bool yes = premium ? g_itemUi->AskRenewal(text, context.premiumGrade, r.total, -r.discount)
                             : g_itemUi->Ask(text);
    if (!yes)
        return;
    if (r.price > 0 && context.lp < r.price) {
        g_itemUi->ShowMessage(g_renewalTexts[4].GetText());
        return;
    }
    // The request lists the players from the last of the squad to the
    // first.
    SendContractRenewal(screen, ids, 1);
}

void WriteContractRenewal(CSendPacket& out, const std::vector<std::uint32_t>& playerIds, std::uint8_t kind)
{
    out.WriteU8(kContractRenewalKind);
    out.WriteU32(static_cast<std::uint32_t>(playerIds.size()));
    for (auto it = playerIds.rbegin(); it != playerIds.rend(); ++it) {
        out.WriteU32(*it);
        out.WriteU8(0);
        out.WriteU8(kind);
    }
}

void SendContractRenewal(CPane* screen, const std::vector<std::uint32_t>& playerIds, std::uint8_t kind)
{
    CSendPacket out(kContractRenewalMessage);
    WriteContractRenewal(out, playerIds, kind);
    g_itemUi->SendAwaiting(screen, out, kContractRenewalReply, kRenewalTimeoutMs);
}
