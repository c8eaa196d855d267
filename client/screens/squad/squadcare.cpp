// The care and management steps of the player menus and the player
// management panel.
#include "client/screens/squad/squadcare.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/renewalrules.h"
#include "client/data/managers/squadcheck.h"
#include "client/net/packet.h"
#include "client/ui/common/itemhelpers.h"

#include <algorithm>

namespace {

// Carries out the player menus' care and management steps, reaching the outside through the
// service table that CareS returns. Its hooks may be unset, so small wrappers turn a missing one
// into zero, false, an empty name or no action. The larger steps share a pattern: gather facts
// from the hooks, put a question, then send a packet through the owner pane or use or buy an item.
// Declining a question ends the step with nothing sent. Prices and use rules come from shared
// helpers, and no state is kept here between calls.
constexpr std::uint32_t kItemStaminaForAll = 610500;
constexpr std::uint16_t kKeptCode = 36;
constexpr std::uint32_t kRenewFrom = 1, kRenewTo = 10;

SPlayerMenuServices const& CareS() { return PlayerMenuServices(); }

int CareHeldCount(std::uint32_t item) { return CareS().heldCount ? CareS().heldCount(item) : 0; }
// Both conditions must hold: at least one held and the availability hook agreeing. Without that
// hook the answer is false, which sends UseOrBuy to the purchase.
bool CareHeldAndAvailable(std::uint32_t item)
{
    return CareHeldCount(item) > 0 && CareS().itemAvailable && CareS().itemAvailable(item);
}
bool CareOnSale(std::uint32_t item) { return CareS().onSale && CareS().onSale(item); }
bool CareHasProduct(std::uint32_t item) { return CareS().hasProduct && CareS().hasProduct(item); }
void CareUse(std::uint32_t item)
{
    if (CareS().useItem)
        CareS().useItem(item);
}
void CareBuy(std::uint32_t item)
{
    if (CareS().buyItem)
        CareS().buyItem(item);
}
// Reply and timeout stay 0 for the requests that name no reply to wait for, such as stamina
// recovery and the two loan requests.
void CareSend(CPane* owner, CSendPacket const& packet, int reply = 0, int timeoutMs = 0)
{
    if (CareS().send)
        CareS().send(owner, packet, reply, timeoutMs);
}
// Grade 0 means not on loan, and so does a value above 10.
bool CareOnLoan(std::uint8_t grade) { return grade >= 1 && grade <= 10; }

std::u16string CareItemName(std::uint32_t item) { return CareS().itemName ? CareS().itemName(item) : std::u16string(); }

} // namespace

std::u16string LpText(long long v)
{
    return ToU16String(FormatNumberWithCommas(static_cast<int>(v)));
}

// Each warning ends in a line break because callers put their question straight after it. Codes
// outside -1 to -5, such as 1 or -6, give an empty text, which callers read as nothing to warn of.
std::u16string SquadCheckWarning(int result)
{
    switch (result) {
    case -1: return u"<font color='red'>선수가 17명 이하가 되어 경기를 진행할 수 없습니다.</font>\n";
    case -2:
    case -5: return u"<font color='red'>경기에 뛸 수 있는 선수가 16명이 되지 않아 경기를 진행할 수 없습니다.</font>\n";
    case -3: return u"<font color='red'>골키퍼가 한명도 없어 경기를 진행할 수 없습니다.</font>\n";
    case -4: return u"<font color='red'>시합에 뛸 수 있는 골키퍼가 한명도 없어 경기를 진행할 수 없습니다.</font>\n";
    default: return {};
    }
}

// Checks a local copy of the squad that leaves the player out, so asking the question changes
// nothing in the squad itself.
int SquadCheckWithout(std::uint32_t player, SFormationSlots const* tactics)
{
    ZList<OBMMPlayer> rest;
    if (CareS().squad)
        for (OBMMPlayer const& p : CareS().squad())
            if (p.playerId != player)
                rest.AddTail(p);
    return CheckSquadForMatch(rest, tactics, false);
}

std::u16string RemovalWarning(int result, std::u16string const& prefix, bool release, bool fieldPlayer)
{
    // Only result -3 is dropped, and only for a release. RunKeep passes false for both flags, so
    // keeping a player still warns of a missing goalkeeper.
    if (release && result == -3 && fieldPlayer)
        return {};
    // The prefix is never returned alone: RunRelease takes an empty result as its sign that an
    // item may be offered.
    const std::u16string warning = SquadCheckWarning(result);
    return warning.empty() ? warning : prefix + warning;
}

bool BalanceCovers(long long fee)
{
    // A fee of 0 passes before the balance is looked up. A positive fee with no balance hook
    // counts as not covered. The notice is shown here, so callers just return on false.
    if (fee <= 0 || (CareS().lpBalance && CareS().lpBalance() >= fee))
        return true;
    PlayerMenuNotice(u"LP가 부족합니다.");
    return false;
}

bool AskRenewal(std::u16string const& text, bool premium, int fullFee, int saving)
{
    if (!premium)
        return PlayerMenuConfirm(text);
    // Without the premium box the answer counts as a refusal, so nothing is renewed.
    return CareS().renewalBox && CareS().renewalBox(text, fullFee, saving);
}

void SendRenewal(CPane* owner, std::vector<std::uint32_t> const& players, std::uint8_t allFlag)
{
    CSendPacket out(kContractRenewalMessage);
    WriteContractRenewal(out, players, allFlag);
    CareSend(owner, out, kContractRenewalReply, kRenewalTimeoutMs);
}

void SendRelease(CPane* owner, std::uint32_t player)
{
    CSendPacket out(kSquadEditMessage);
    out.WriteU8(kSquadEditRelease);
    out.WriteU32(player);
    CareSend(owner, out, kSquadEditReply, kSquadEditTimeoutMs);
}

// The event discount comes before the loan factor: a base of 10,000 with 10 % off is 9,000, and
// grade 3's factor of 0.8 makes it 7,200.
int RenewalCostOf(SRenewalFacts const& facts, std::uint8_t loanGrade)
{
    return LoanGradeFee(DiscountedRenewalFee(facts.baseFee, facts.eventDiscount), loanGrade);
}

bool CanRecontract(OBMMPlayer const& p)
{
    const std::uint32_t left = p.baseStats.termWord;
    // Both ends of the range count: 1 and 10 games left qualify, 0 and 11 do not.
    return left >= kRenewFrom && left <= kRenewTo && p.positions[0] != kKeptCode && !CareOnLoan(p.specialKind);
}

void RecontractAll(CPane* owner)
{
    std::vector<std::uint32_t> ids;
    long long total = 0;
    // Declared outside the loop because the membership's days and grade are read after it, from
    // the last player taken. The fees are added up player by player.
    SRenewalFacts facts;
    if (CareS().squad)
        for (OBMMPlayer const& p : CareS().squad()) {
            if (!CanRecontract(p))
                continue;
            facts = CareS().renewalFacts ? CareS().renewalFacts(p) : SRenewalFacts {};
            ids.push_back(p.playerId);
            total += DiscountedRenewalFee(facts.baseFee, facts.eventDiscount);
        }
    if (ids.empty()) {
        PlayerMenuNotice(u"재계약할 선수가 없습니다.");
        return;
    }
    const bool premium = facts.premiumDaysLeft > 0;
    // The membership discount is applied once to the sum, not to each fee, so it is truncated only
    // once. With grade 0 a total of 10,001 becomes 7,000 and the saving shown is 3,001; without a
    // membership the saving is 0.
    const int price = premium ? ApplyPremiumDiscount(facts.membershipGrade, static_cast<int>(total))
                              : static_cast<int>(total);
    const std::u16string text = u"모든 선수의 재계약에는  <font color='blue'>" + LpText(price) +
                                u" LP</font>가 필요합니다.\n재계약하시겠습니까?";
    // The question comes first, so a user who declines never sees the notice of too little LP.
    if (!AskRenewal(text, premium, static_cast<int>(total), static_cast<int>(total) - price) ||
        !BalanceCovers(price))
        return;
    SendRenewal(owner, ids, 1);
    LogInfo("[RecontractAll] %d players for %d LP (148/13)", static_cast<int>(ids.size()), price);
}

void RecoverAllStamina(CPane* owner, bool pcRoomOrFeature)
{
    if (!PlayerMenuConfirm(u"모든 선수의 체력을 회복 합니다."))
        return;
    if (!CareHasProduct(kItemStaminaForAll)) {
        PlayerMenuNotice(u"This feature is currently unavailable");
        return;
    }
    SItemUseFacts facts;
    if (CareS().itemUseFacts)
        facts = CareS().itemUseFacts(kItemStaminaForAll);
    // Either source can open the free uses; the caller's false does not take away what the
    // service's facts allow.
    facts.featureFreeUses = facts.featureFreeUses || pcRoomOrFeature;
    facts.heldAndAvailable = CareHeldAndAvailable(kItemStaminaForAll);
    // The membership's free recoveries of everyone's stamina are five,
    // whatever the grade.
    facts.recoveryCap = kRecoveryMembershipCap;
    // A free or held use ends the step here; the LP price is worked out and asked only when no
    // such use is left.
    if (ShouldUseRatherThanBuy(facts)) {
        CareUse(kItemStaminaForAll);
        return;
    }
    SRoomFatigue room;
    INSTANTTEAM const* team = CareS().localTeam ? CareS().localTeam() : nullptr;
    // Player 0 asks for the room's own values, which the packet needs; the fatigue of each player
    // is read from the team below. Without a team or a room the step ends silently.
    if (!team || !CareS().roomFatigue || !CareS().roomFatigue(0, room))
        return;
    // Each player counts at 0 or more: a negative fatigue lowers no total.
    long long cost = 0;
    // Ids in the order that match no player of the team are skipped and add nothing to the cost.
    for (std::int32_t id : team->Order)
        if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(id)))
            cost += FatigueRecoveryCost(p->Status.fatigue);
    if (cost == 0) {
        PlayerMenuNotice(u"회복할 체력이 없습니다.");
        return;
    }
    // A second question, since the first one named no price.
    if (!PlayerMenuConfirm(u"전체 선수의 체력을 회복하는 데 <font color='blue'>" + LpText(cost) +
                           u" LP</font> 가 필요합니다.\n 회복하시겠습니까?"))
        return;
    CSendPacket out(kRecoverMessage);
    out.WriteU8(room.gameType);
    out.WriteU8(1);
    out.WriteU32(room.sideKey);
    // The player field holds 0 for the whole team; RecoverPlayerStamina writes the player's id in
    // this same place.
    out.WriteU32(0);
    out.WriteU32(room.teamWord);
    CareSend(owner, out);
    LogInfo("[RecoverAllStamina] stamina of all for %lld LP (135)", cost);
}

void RecoverPlayerStamina(CPane* owner, std::uint32_t player)
{
    SRoomFatigue room;
    if (!CareS().roomFatigue || !CareS().roomFatigue(player, room))
        return;
    // Here the hook was asked about this player, so the fatigue it filled in is his and sets the
    // price.
    const int cost = FatigueRecoveryCost(room.fatigue);
    if (cost == 0) {
        PlayerMenuNotice(u"회복할 체력이 없습니다.");
        return;
    }
    if (!PlayerMenuConfirm(FatigueRecoveryQuestion(cost)))
        return;
    CSendPacket out(kRecoverMessage);
    out.WriteU8(room.gameType);
    out.WriteU8(1);
    out.WriteU32(room.sideKey);
    out.WriteU32(player);
    out.WriteU32(room.teamWord);
    CareSend(owner, out);
}

// Asks nothing and looks at no free or membership uses, so the caller must have had the user's
// consent, as RunKeep does.
void UseOrBuy(std::uint32_t item)
{
    if (CareHeldAndAvailable(item))
        CareUse(item);
    else
        CareBuy(item);
}

// Unlike RecoverAllStamina, this falls back on buying the item rather than on an LP payment, and
// the caller chooses the membership's cap.
void UseOrBuyByTheRule(std::uint32_t item, std::u16string const& question, int recoveryCap, bool featureFreeUses)
{
    if (!PlayerMenuConfirm(question))
        return;
    if (!CareHasProduct(item)) {
        PlayerMenuNotice(u"아직 오픈하지 않은 기능입니다.");
        return;
    }
    SItemUseFacts facts;
    if (CareS().itemUseFacts)
        facts = CareS().itemUseFacts(item);
    facts.featureFreeUses = facts.featureFreeUses || featureFreeUses;
    // Replaces whatever the facts hook said about holding the item, so the decision rests on the
    // same test as UseOrBuy.
    facts.heldAndAvailable = CareHeldAndAvailable(item);
    facts.recoveryCap = recoveryCap;
    if (ShouldUseRatherThanBuy(facts))
        CareUse(item);
    else
        CareBuy(item);
}

void RunKeep(std::uint32_t player, SFormationSlots const* tactics)
{
    // The warning does not block the step; it only stands before the question, and the user may
    // still go on.
    const std::u16string warning =
        RemovalWarning(SquadCheckWithout(player, tactics), u"이 선수를 보관하면\n", false, false);
    if (!PlayerMenuConfirm(warning + u"정말로 이 선수를 보관 하시겠습니까?"))
        return;
    UseOrBuy(kItemPlayerStorage);
}

void RunRelease(CPane* owner, std::uint32_t player, SFormationSlots const* tactics,
                std::initializer_list<std::uint32_t> heldItems)
{
    OBMMPlayer const* p = CareS().squadPlayer ? CareS().squadPlayer(player) : nullptr;
    // A player the squad lookup does not find counts as no field player, so the warning of a
    // missing goalkeeper stays.
    const std::u16string warning = RemovalWarning(SquadCheckWithout(player, tactics), u"이 선수를 방출하면\n", true,
                                                  p && p->positions[0] != 0);
    const std::u16string question = u"정말로 이 선수를  <font color='red'>방출</font>하시겠습니까?";
    std::u16string offer;
    std::uint32_t offerItem = 0;
    const int kind = CareS().playerKind ? CareS().playerKind(player) : -1;
    // An offer is made only when there is no warning, which is why the item box below shows the
    // offer and the question alone.
    if (warning.empty() && p && !CareOnLoan(p->specialKind) && (kind == kKindNormal || kind == kKindW)) {
        // The card conversion is tried first, so a player who reaches both levels is offered it.
        // If that item is not on sale, he can still get the experience offer.
        if (p->levelIndex >= static_cast<std::uint32_t>(kReleaseCardLevel) && CareOnSale(kItemReleaseToCard)) {
            offerItem = kItemReleaseToCard;
            offer = u"<font color='blue'>" + CareItemName(offerItem) +
                    u"</font> 아이템을 사용하면 방출 선수를\n유니폼 카드로 변환할 수 있습니다.\n";
        } else if (p->levelIndex >= static_cast<std::uint32_t>(kReleaseExpLevel) && CareOnSale(kItemExpTransfer)) {
            offerItem = kItemExpTransfer;
            offer = u"<font color='blue'>" + CareItemName(offerItem) +
                    u"</font> 아이템을 사용하면 방출 선수의 경험치를\n다른 선수에게 전수할 수 있습니다.\n";
        }
    }
    if (offer.empty()) {
        if (PlayerMenuConfirm(warning + question))
            SendRelease(owner, player);
        return;
    }
    // The last held item of the list wins. It may differ from the offered one: a held item is
    // used, while a purchase is for the offered item.
    std::uint32_t held = 0;
    for (std::uint32_t item : heldItems)
        if (CareHeldCount(item) >= 1)
            held = item;
    // Answer 0 releases the player and 2 uses or buys the item; anything else, including the 1
    // taken when there is no box, leaves him in the squad.
    const int answer = CareS().useItemBox ? CareS().useItemBox(offer + question, held != 0) : 1;
    if (answer == 0)
        SendRelease(owner, player);
    else if (answer == 2)
        held ? CareUse(held) : CareBuy(offerItem);
}

// The checks run in the order kind, loan, level, matches, and the first that fails gives the text.
// Which kinds pass depends on the item, and for the double-plus item also on a feature switch that
// adds the World Eleven players.
std::u16string ExperienceTransferRefusal(std::uint32_t item, OBMMPlayer const& p, int kind)
{
    if (item != kItemExpTransferDoublePlus) {
        if (kind != kKindNormal && kind != kKindW)
            return u"일반 선수와 W 선수만 경험치를 전수할 수 있습니다.";
    } else if (CareS().featureOn && CareS().featureOn(kFeatureWorldElevenTransfer)) {
        if (kind != kKindLegend && kind != kKindWorldEleven && !IsSeasonPlayerKind(kind))
            return u"전설 선수와 Orba 월드 일레븐 선수와 시즌 선수만 경험치를 전수할 수 있습니다.";
    } else if (kind != kKindLegend && !IsSeasonPlayerKind(kind)) {
        return u"전설 선수와 시즌 선수만 경험치를 전수할 수 있습니다.";
    }
    if (CareOnLoan(p.specialKind))
        return u"경험 전수를 할 수 없는 선수입니다.";
    // The level is compared with one constant and shown with another, because levelIndex is not
    // the number shown to the user; change the two together.
    if (p.levelIndex < static_cast<std::uint32_t>(kExpTransferLevel))
        return ToU16String(ZXStringW::Formatted(u"%d레벨 이상의 선수만 경험치를 전수할 수 있습니다.",
                                                kExpTransferShownLevel));
    if (p.baseStats.gamesPlayed < static_cast<std::uint32_t>(kExpTransferMatches))
        return ToU16String(ZXStringW::Formatted(u"%d경기 이상 진행한 선수만 경험치를 전수할 수 있습니다.",
                                                kExpTransferMatches));
    return {};
}

void RunFullTransfer(CPane* owner, std::uint32_t player, int fee)
{
    if (!PlayerMenuConfirm(u"이 선수의 완전 이적에는<font color='blue'> " + LpText(fee) +
                           u" LP </font>가 필요합니다.\n임대선수를 내 팀으로 완전 이적시키시겠습니까?\n완전 이적된 "
                           u"선수는 카드로 돌릴 수 없습니다."))
        return;
    // Checked only after consent, and before the packet is written, so a short balance sends
    // nothing.
    if (!BalanceCovers(fee))
        return;
    CSendPacket out(kNoMoreRentMessage);
    out.WriteU32(player);
    CareSend(owner, out);
}

void RunReturnLoan(CPane* owner, std::uint32_t player)
{
    if (!PlayerMenuConfirm(u"임대선수를 원래의 카드로 되돌리시겠습니까?"))
        return;
    CSendPacket out(kRevertRentMessage);
    out.WriteU32(player);
    CareSend(owner, out);
}

int ItemUsesOfSource(std::uint32_t item, int source)
{
    const SItemUseFacts f = CareS().itemUseFacts ? CareS().itemUseFacts(item) : SItemUseFacts {};
    // Free uses need a positive daily count and either the PC-room benefits or the feature. With 3
    // a day and 1 used, 2 are left; with more used than given the result is held at 0.
    if (source == 0)
        return f.pcRoomFreeCount > 0 && (f.pcRoomBenefits || f.featureFreeUses)
                   ? std::max(0, f.pcRoomFreeCount - f.freeUsesToday)
                   : 0;
    if (source == 1) {
        // Grade 0 has the gold cap and the other grades share one; without a running membership
        // the source gives 0.
        const int cap = f.membershipGrade == 0 ? kMembershipCapGold : kMembershipCapOther;
        return f.premiumMembership ? std::max(0, cap - f.membershipUses) : 0;
    }
    // Any source other than 0 or 1 ends here and gives the held count.
    return std::max(0, CareHeldCount(item));
}
