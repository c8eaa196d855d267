// The player menus' commands.
#include "client/screens/squad/playermenu.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/renewalrules.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/squadcheck.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/net/requestsender.h"
#include "client/screens/squad/recommendplayer.h"
#include "client/screens/squad/squadcare.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/itemhelpers.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/panes/pane.h"
#include "client/ui/panes/paneman.h"

#include <cstdio>
#include <utility>

// Builds the popup menu commands for one squad player and runs the one that is picked.
// OfferedPlayerCommands walks a group's row of this table, makes each command, drops those whose
// test fails for the player, and sets the player id and owner that the Run functions read.
// Session, shop, item and box access goes largely through one replaceable set of functions,
// PlayerMenuServices, which small wrappers guard so that an empty function gives a plain fallback
// answer. The renewal, fatigue and injury arithmetic at the end, like the use-or-buy decision,
// works on its arguments alone apart from GetRenewalFee, which looks the player up first.
const int kPlayerMenuCommandTable[kPlayerMenuGroups][kPlayerMenuRow] = {
    {kCmdSearchCard, kCmdExtendCard, kCmdRecommendPlayer, kCmdNone},
    {kCmdShowInfo, kCmdFatigue, kCmdCondition, kCmdInjury, kCmdExpTransfer, kCmdExpTransferDouble,
     kCmdExpTransferDoublePlus, kCmdNone},
    {kCmdContract, kCmdLock, kCmdKickOut, kCmdRevertRent, kCmdNoMoreRent, kCmdCaptainKicker, kCmdBreakTraining,
     kCmdCompleteTraining, kCmdNone},
};

namespace {

// Values of a player's first position code. The tests below rely on their order: 0 to 31 is on the
// pitch, and everything under kCodeLocker counts towards the squad size in RunTransfer.
constexpr std::int16_t kCodeSub = 32, kCodeLocker = 36, kCodeTraining = 37;
// Both ends belong to the range of special kinds that mark a rented player.
constexpr int kRentalFirst = 1, kRentalLast = 10;

// Declared ahead because the set's first use is here, while the definition needs the helpers
// further down.
SPlayerMenuServices DefaultPlayerMenuServices();

// Holds the one shared set, built at the first call, so it does not depend on the start-up order
// of other globals. DefaultPlayerMenuServices must not call this while it builds the set, as that
// would re-enter the static's initialisation; its lambdas may, since they run later.
SPlayerMenuServices& Services()
{
    static SPlayerMenuServices s = DefaultPlayerMenuServices();
    return s;
}

// Widens the digits one by one, which works because std::to_string gives plain ASCII digits and a
// minus sign.
std::u16string Num(int v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// With no confirm function the answer is no, so a command that asks first then does nothing.
bool Confirm(std::u16string const& text)
{
    auto const& s = PlayerMenuServices();
    return s.confirm && s.confirm(text);
}

void Notice(std::u16string const& text)
{
    if (auto const& s = PlayerMenuServices(); s.notice)
        s.notice(text);
}

// A reply of 0 means that no answer is waited for. The timeout matters only together with a reply.
void Send(CPane* owner, CSendPacket const& packet, int reply = 0, int timeoutMs = 0)
{
    if (auto const& s = PlayerMenuServices(); s.send)
        s.send(owner, packet, reply, timeoutMs);
}

// The result may be null: the player need not be in the league squad. By default it points into
// the league context's own list, so use it at once and do not keep it.
OBMMPlayer const* SquadPlayer(std::uint32_t id)
{
    auto const& s = PlayerMenuServices();
    return s.squadPlayer ? s.squadPlayer(id) : nullptr;
}

bool Feature(int f)
{
    auto const& s = PlayerMenuServices();
    return s.featureOn && s.featureOn(f);
}

int HeldCount(std::uint32_t item)
{
    auto const& s = PlayerMenuServices();
    return s.heldCount ? s.heldCount(item) : 0;
}

bool OnSale(std::uint32_t item)
{
    auto const& s = PlayerMenuServices();
    return s.onSale && s.onSale(item);
}

bool HasProduct(std::uint32_t item)
{
    auto const& s = PlayerMenuServices();
    return s.hasProduct && s.hasProduct(item);
}

int GameType()
{
    auto const& s = PlayerMenuServices();
    return s.gameType ? s.gameType() : 0;
}

// Game type 3 without its team play.
bool SingleType3() { return GameType() == 3 && !(PlayerMenuServices().teamPlay && PlayerMenuServices().teamPlay()); }

// Gives -1 when the kind is not known, the same value the default service gives for an unknown
// player.
int PlayerKind(std::uint32_t player)
{
    auto const& s = PlayerMenuServices();
    return s.playerKind ? s.playerKind(player) : -1;
}

bool RentedGrade(int g) { return g >= kRentalFirst && g <= kRentalLast; }

// One command class serves the whole menu: the differences lie in two plain function pointers. A
// null test means the command fits any player. The run function gets the command itself, from
// which it reads the player, the owner and, where several ids share one function, the id.
struct SCommand : SPopupMenuData {
    SCommand(int id, bool (*applicable)(INSTANTPLAYER const&), void (*run)(SCommand const&))
        : m_applicable(applicable), m_run(run)
    {
        command = id;
        label = shownLabel = PlayerMenuLabel(id);
        text = label;
    }
    bool IsApplicable(INSTANTPLAYER const& p) const override { return !m_applicable || m_applicable(p); }
    void Run() override
    {
        if (m_run)
            m_run(*this);
    }
    bool (*m_applicable)(INSTANTPLAYER const&);
    void (*m_run)(SCommand const&);
};

// ---- the commands

void RunSearchCard(SCommand const& c)
{
    if (auto const& s = PlayerMenuServices(); s.searchMarket)
        s.searchMarket(c.playerId);
}

// Finding a card is not enough: the card handed back must belong to this same player, and it must
// have neither flag1 nor the in-use mark set.
bool ExtendCardApplies(INSTANTPLAYER const& p)
{
    auto const& s = PlayerMenuServices();
    SCard card;
    return s.preferredCard && s.preferredCard(p.PlayerId, card) && card.playerId == p.PlayerId && card.flag1 == 0 &&
           card.inUse == 0;
}

void RunExtendCard(SCommand const& c)
{
    auto const& s = PlayerMenuServices();
    SCard card;
    // The card is looked up afresh, since the pool can change between opening the menu and picking
    // the command.
    if (!s.preferredCard || !s.preferredCard(c.playerId, card) || card.playerId != c.playerId)
        return;
    // Stored grades count from 0 and are shown one higher, so 9, shown as +10, is the highest that
    // can be extended. A higher one ends here without a message.
    if (card.grade > 9)
        return;
    const std::u16string grade = u"+" + Num(static_cast<int>(card.grade) + 1);
    std::u16string text = u"<font color='blue'>" + grade + u"카드 기간연장</font>에는 <font color='red'> " +
                          LpText(UniformCardRenewalPrice(card.grade)) + u" LP</font>가 사용됩니다.\n연장하시겠습니까?";
    // Nothing is sent before the user has agreed to the price.
    if (!Confirm(text))
        return;
    CSendPacket out(kCardExtendMessage);
    // The card's key: its id, then its serial.
    out.WriteU32(card.cardId);
    out.WriteU32(card.cardSerial);
    Send(c.owner, out);
}

// Unlike OnPitch, this also lets a negative code through.
bool BelowSub(INSTANTPLAYER const& p) { return p.PositionCodes[0] < kCodeSub; }
bool OnPitch(INSTANTPLAYER const& p) { return p.PositionCodes[0] >= 0 && p.PositionCodes[0] < kCodeSub; }

void RunRecommend(SCommand const& c)
{
    auto const& s = PlayerMenuServices();
    // This code stands when the player is not found in the league squad; otherwise the player's
    // own first position replaces it.
    std::int16_t code = 38;
    if (OBMMPlayer const* p = SquadPlayer(c.playerId))
        code = p->positions[0];
    if (!s.recommendPlayer)
        return;
    const std::uint32_t chosen = s.recommendPlayer(code);
    // A result of 0 means no player was chosen. Otherwise the choice goes straight on to the same
    // market search that the search command uses.
    if (chosen && s.searchMarket)
        s.searchMarket(chosen);
}

// The command is left out while the information pane is already showing.
bool ShowInfoApplies(INSTANTPLAYER const&)
{
    auto const& s = PlayerMenuServices();
    return !(s.infoPaneShown && s.infoPaneShown());
}

// Gives null for a missing owner as well as for a pane that does not implement the menu owner
// interface, so callers have to test the result.
IPlayerMenuOwner* OwnerOf(SCommand const& c) { return dynamic_cast<IPlayerMenuOwner*>(c.owner); }

// An installed service goes first and the owner is the fallback. The default set leaves showInfo
// empty, so there the owning pane does the work; the captain and training break commands follow
// the same pattern.
void RunShowInfo(SCommand const& c)
{
    if (auto const& s = PlayerMenuServices(); s.showInfo)
        s.showInfo(c.playerId);
    else if (IPlayerMenuOwner* owner = OwnerOf(c))
        owner->ShowPlayerInfo(c.playerId);
}

bool Tired(INSTANTPLAYER const& p) { return p.Status.fatigue != 0; }

void RunFatigue(SCommand const& c) { RecoverPlayerStamina(c.owner, c.playerId); }

bool LowCondition(INSTANTPLAYER const& p) { return p.Status.condition < 4; }

// The menu's condition command and the team management panel's button:
// like the player management screen's, except that feature switch 27 opens
// the PC-room free path outside a PC room as well.
void RunCondition(SCommand const&)
{
    auto const& s = PlayerMenuServices();
    // The last argument reads the same feature switch that removes the market search in
    // CreatePlayerMenuCommand, so turning it on changes both commands.
    UseOrBuyByTheRule(kItemConditionRecovery, u"모든 선수의 컨디션을 회복 합니다.", kRecoveryMembershipCap,
                      s.featureOn && s.featureOn(kFeatureNoMarketSearch));
}

bool Injured(INSTANTPLAYER const& p) { return p.Status.injury != 0; }

void RunInjury(SCommand const&) { UseOrBuyByTheRule(kItemInjuryCure, u"부상 선수를 치료 합니다.", 0); }

// Rented players are kept out because they have their own pair of commands, return and full
// transfer. The remaining term is compared as a signed number, and a term equal to the limit still
// qualifies.
bool ContractApplies(INSTANTPLAYER const& p)
{
    return static_cast<std::int32_t>(p.BaseStats.termWord) <= kContractRenewalMatches && !IsRentedPlayer(p) &&
           p.PositionCodes[0] != kCodeLocker;
}

void RunContract(SCommand const& c)
{
    auto const& s = PlayerMenuServices();
    int discount = 0;
    const int fee = GetRenewalFee(c.playerId, discount);
    // A negative fee means the player is not in the league squad.
    if (fee < 0)
        return;
    const std::u16string text = u"이 선수의 재계약에는 <font color='blue'>" + LpText(fee) +
                                u" LP </font> 가 필요합니다.\n재계약하시겠습니까?";
    OBMMPlayer const* p = SquadPlayer(c.playerId);
    const SRenewalFacts facts = p && s.renewalFacts ? s.renewalFacts(*p) : SRenewalFacts {};
    // The fee already has the discount taken off, so adding it back gives the full price for the
    // box: a fee of 900 with a discount of 100 is shown as 1000 with 100 saved. The balance is
    // checked against the reduced fee, and only after the user has agreed.
    if (!AskRenewal(text, facts.premiumDaysLeft >= 1, fee + discount, discount) || !BalanceCovers(fee))
        return;
    SendRenewal(c.owner, {c.playerId}, 0);
}

bool LockApplies(INSTANTPLAYER const& p) { return p.PositionCodes[0] != kCodeLocker && p.PositionCodes[0] != kCodeTraining; }

std::u16string CoopRefusal(std::u16string const& what)
{
    return u"<font color='blue'>협동플레이</font>에서는 <font color='blue'> " + what +
           u"</font> 기능을 <font color='red'> 사용할 수 없습니다.</font>";
}

void RunLock(SCommand const& c)
{
    // In co-op play the command stays in the menu and answers with a refusal, as the applicability
    // test does not look at the game type. RunKickOut does the same.
    if (GameType() == kCoopGameType) {
        Notice(CoopRefusal(u"보관"));
        return;
    }
    RunKeep(c.playerId, nullptr);
}

bool NotRented(INSTANTPLAYER const& p) { return !IsRentedPlayer(p); }
bool Rented(INSTANTPLAYER const& p) { return IsRentedPlayer(p); }

void RunKickOut(SCommand const& c)
{
    if (GameType() == kCoopGameType) {
        Notice(CoopRefusal(u"방출"));
        return;
    }
    RunRelease(c.owner, c.playerId, nullptr, {kItemReleaseToCard, kItemExpTransfer, kItemExpTransferDouble});
}

void RunRevertRent(SCommand const& c) { RunReturnLoan(c.owner, c.playerId); }

// The price of a full transfer is the renewal fee with any premium discount already taken off. A
// player who is not in the squad gives -1 and nothing happens.
void RunNoMoreRent(SCommand const& c)
{
    int discount = 0;
    const int fee = GetRenewalFee(c.playerId, discount);
    if (fee >= 0)
        RunFullTransfer(c.owner, c.playerId, fee);
}

// Any id other than the first two falls to the last item, so call this with the three transfer ids
// alone.
std::uint32_t TransferItemOf(int id)
{
    return id == kCmdExpTransfer         ? kItemExpTransfer
           : id == kCmdExpTransferDouble ? kItemExpTransferDouble
                                         : kItemExpTransferDoublePlus;
}

bool TransferApplies(std::uint32_t item)
{
    if (GameType() == 2 || SingleType3())
        return false;
    // A user who already holds the item can still use it after it has gone off sale.
    return OnSale(item) || HeldCount(item) > 0;
}
// The item is fixed in three small functions because SCommand takes a plain function pointer,
// which cannot carry a value along.
bool Transfer15Applies(INSTANTPLAYER const&) { return TransferApplies(kItemExpTransfer); }
bool Transfer16Applies(INSTANTPLAYER const&) { return TransferApplies(kItemExpTransferDouble); }
bool Transfer17Applies(INSTANTPLAYER const&) { return TransferApplies(kItemExpTransferDoublePlus); }

// The checks run in a fixed order: squad entry and shop product first, which fail silently, then
// the refusal rules and the co-op squad size, which tell the user why. The item is used or bought
// only after all of them pass.
void RunTransfer(SCommand const& c)
{
    auto const& s = PlayerMenuServices();
    const std::uint32_t item = TransferItemOf(c.command);
    OBMMPlayer const* p = SquadPlayer(c.playerId);
    if (!p || !HasProduct(item))
        return;
    // An empty text means that the transfer is allowed.
    if (const std::u16string refusal = ExperienceTransferRefusal(item, *p, PlayerKind(c.playerId)); !refusal.empty()) {
        Notice(refusal);
        return;
    }
    // The squad size rule covers the plain transfer alone; the two double ones skip it. Players in
    // the locker or in training are left out of the count.
    if (c.command == kCmdExpTransfer && GameType() == kCoopGameType) {
        int kept = 0;
        if (s.squad)
            for (OBMMPlayer const& q : s.squad())
                if (static_cast<std::int16_t>(q.positions[0]) < kCodeLocker)
                    ++kept;
        if (kept <= kCoopExpTransferSquad) {
            Notice(u"협동플레이에서 경험전수 아이템을 사용하기 위해서는\n 최소 18명의 선수가 필요합니다.");
            return;
        }
    }
    UseOrBuy(item);
}

void RunCaptainKicker(SCommand const& c)
{
    if (auto const& s = PlayerMenuServices(); s.captainKicker)
        s.captainKicker(c.playerId);
    else if (IPlayerMenuOwner* owner = OwnerOf(c))
        owner->SetCaptainAndKicker(c.playerId);
}

bool InTraining(INSTANTPLAYER const& p) { return p.PositionCodes[0] == kCodeTraining; }

void RunBreakTraining(SCommand const& c)
{
    if (auto const& s = PlayerMenuServices(); s.breakTraining)
        s.breakTraining(c.playerId);
    else if (IPlayerMenuOwner* owner = OwnerOf(c))
        owner->BreakTraining(c.playerId);
}

// Three things must hold: the training position code, a current training record on the squad
// entry, and an end time that has passed by server time, not by the PC's clock.
bool CompleteTrainingApplies(INSTANTPLAYER const& p)
{
    if (p.PositionCodes[0] != kCodeTraining)
        return false;
    OBMMPlayer const* squad = SquadPlayer(p.PlayerId);
    OBTrainingRecord const* record = squad ? FindCurrentTraining(*squad) : nullptr;
    if (!record)
        return false;
    auto const& s = PlayerMenuServices();
    return STrainingProgress(*record).IsOver(s.serverTime ? s.serverTime() : SYSTEMTIME {});
}

void RunCompleteTraining(SCommand const& c)
{
    CSendPacket out(kCompleteTrainingMessage);
    out.WriteU32(c.playerId);
    Send(c.owner, out);
}

// Copies by the stated length, so the text does not depend on a closing null.
std::u16string U16(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The process's own: the user's league record, card pool, items and shop,
// the room's game context and the client's boxes. The card market is not
// in this client yet: its search is logged as what would open; the captain
// and kicker popup is the owner's.
std::function<bool()>& InfoPaneQuery()
{
    // Kept apart from the service set, so an installed query survives when SetPlayerMenuServices
    // replaces the set or goes back to the default.
    static std::function<bool()> query;
    return query;
}

// The lambdas capture nothing and fetch the session, shop or room on each call, so one set stays
// valid when these change. The functions for player information, captain and kicker, and training
// break stay empty on purpose of the fallback to the owner pane.
SPlayerMenuServices DefaultPlayerMenuServices()
{
    SPlayerMenuServices s;
    s.infoPaneShown = [] { return InfoPaneQuery() && InfoPaneQuery()(); };
    s.featureOn = [](int f) { return COBPermanentData::GetInstance()->Feature(f); };
    s.squadPlayer = [](std::uint32_t id) -> OBMMPlayer const* {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        return league ? league->FindPlayer(id) : nullptr;
    };
    s.squad = [] {
        // The caller gets copies, which stay valid whatever later happens to the league squad.
        // Without a league context the list is empty.
        std::vector<OBMMPlayer> out;
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            for (OBMMPlayer* it = league->m_squad.GetHeadPosition(); it;)
                out.push_back(*league->m_squad.GetNext(it));
        return out;
    };
    s.preferredCard = [](std::uint32_t player, SCard& out) {
        return CMyCardPool::GetInstance()->FindBestCard(player, out, 0);
    };
    s.gameType = [] { return static_cast<int>(CGameContext::GetInstance()->gameType); };
    s.hasProduct = [](std::uint32_t item) {
        return CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(item)) != nullptr;
    };
    s.onSale = [](std::uint32_t item) {
        OBItemInfo const* info = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(item));
        return info && info->IsOnSale();
    };
    s.itemName = [](std::uint32_t item) {
        OBItemInfo const* info = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(item));
        return info ? U16(info->GetName()) : std::u16string();
    };
    s.heldCount = [](std::uint32_t item) {
        OBUserInventory const* held = CUserItemPool::GetInstance()->FindItem(item);
        return held ? held->Count() : 0;
    };
    s.itemAvailable = [](std::uint32_t item) { return CUserItemPool::GetInstance()->IsItemAvailable(item, 1); };
    s.serverTime = [] {
        SYSTEMTIME now {};
        return GetServerTime(now);
    };
    s.playerKind = [](std::uint32_t player) {
        OBPlayer const* p = COBPermanentData::GetInstance()->FindPlayer(static_cast<std::int32_t>(player));
        return p ? p->playerClass : -1;
    };
    s.localTeam = []() -> INSTANTTEAM* {
        CGameContext& ctx = *CGameContext::GetInstance();
        return ctx.ownTeam ? ctx.ownTeam.get() : &ctx.SideTeam(0);
    };
    s.roomFatigue = [](std::uint32_t player, SRoomFatigue& out) {
        CGameContext& ctx = *CGameContext::GetInstance();
        USERINFO const* me = ctx.FindMyUser();
        INSTANTTEAM& side = ctx.ownTeam ? *ctx.ownTeam : ctx.SideTeam(0);
        INSTANTPLAYER const* p = player ? side.GetPlayer(player) : nullptr;
        // Player 0 asks for the room's values alone and gets fatigue 0. A nonzero player who is
        // not on this side fails, and so does a room without the user's own entry.
        if (!me || (player && !p))
            return false;
        const bool single3 = ctx.gameType == 3 && !ctx.IsCoopMatch();
        out.fatigue = p ? p->Status.fatigue : 0;
        out.gameType = ctx.gameType;
        // The key is 0 for a user with a team attribute, except in game type 2 and in type 3
        // without co-op, where it is the user's csn, as it is for a user without the attribute.
        out.sideKey = me->teamAttribute != 0 && ctx.gameType != 2 && !single3 ? 0 : me->csn;
        out.teamWord = side.TeamId;
        return true;
    };
    s.renewalTiers = [](int& top, int& second) {
        // Both counts are cleared first, so they are 0 rather than stale when there is no league
        // context.
        top = second = 0;
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            for (OBMMPlayer* it = league->m_squad.GetHeadPosition(); it;) {
                OBMMPlayer const* q = league->m_squad.GetNext(it);
                // Code 32 itself still counts, so substitutes are included and the higher codes,
                // such as locker and training, are not.
                if (static_cast<std::int16_t>(q->positions[0]) > 32)
                    continue;
                const int sum = SumPlayerStats(q->baseStats, false);
                // Each comparison adds 0 or 1. A sum of 1500 counts as top, 1499 and 1400 as
                // second, and 1399 as neither; the limits equal the badge sums of the player list.
                top += sum >= 1500;
                second += sum >= 1400 && sum < 1500;
            }
    };
    s.baseRenewalFee = [](OBMMPlayer const& player, int top, int second) { return player.GetPriceValue(top, second); };
    s.renewalFacts = [](OBMMPlayer const& player) {
        // Reads the installed set at the time of the call, not the local one being filled here,
        // which is gone by then.
        auto const& services = PlayerMenuServices();
        SRenewalFacts f;
        int top = 0, second = 0;
        if (services.renewalTiers)
            services.renewalTiers(top, second);
        f.baseFee = services.baseRenewalFee ? services.baseRenewalFee(player, top, second) : 0;
        // The connection's newest discount event; the premium values of the
        // user's state (the service value counts the days left).
        f.eventDiscount = RenewalDiscountPercent();
        const SUserPremium premium = UserPremium();
        f.premiumDaysLeft = premium.serviceValue;
        f.membershipGrade = premium.grade;
        return f;
    };
    // The session holds the league context; the sets live as long as it.
    s.leagueTactics = []() -> SFormationSlots const* {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        return league ? &league->m_tactics[0] : nullptr;
    };
    s.lpBalance = [] {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        return league ? static_cast<long long>(league->m_teamBlock.lp) : 0LL;
    };
    s.confirm = [](std::u16string const& text) { return ShowMessageBox(text, 3); };
    s.notice = [](std::u16string const& text) { ShowMessageBox(text, 1); };
    s.renewalBox = [](std::u16string const& text, int fullFee, int saving) {
        // The box takes the saving as a negative amount, so a discount of 100 is passed as -100.
        return ShowRenewalMessageBox(text, UserPremium().grade, fullFee, -saving);
    };
    // "확인" (button 2), "취소" (3) and the third button (6): "사용" with an
    // item held, else "구매".
    s.useItemBox = [](std::u16string const& text, bool held) {
        const std::u16string ok = u"확인", cancel = u"취소", third = held ? u"사용" : u"구매";
        const int button = ShowUseItemBox(text, &ok, &cancel, &third);
        // Gives 0 for confirm and 2 for the third button. Any other outcome counts as cancel, 1.
        return button == kMsgButton2 ? 0 : button == kMsgButton6 ? 2 : 1;
    };
    s.send = [](CPane* owner, CSendPacket const& packet, int reply, int timeoutMs) {
        // Waiting for a reply needs a pane to receive it. Without an owner the packet is still
        // sent, but reply and timeout are dropped.
        if (reply && owner)
            SendRequest(owner, packet, reply, timeoutMs);
        else
            HandlerSend(packet);
    };
    s.useItem = [](std::uint32_t item) { UseItem(GetMainScreen(), item, 1); };
    s.buyItem = [](std::uint32_t item) { BuyShopItem(item, 1, 0); };
    // The card screen stands above this folder: the lobby installs the
    // market search at start-up.
    s.searchMarket = [](std::uint32_t player) { LogInfo("[SPopupMenuData] card market search for %u: not installed", player); };
    s.recommendPlayer = [](int code) { return RunRecommendPlayer(code); };
    return s;
}

} // namespace

bool IsSeasonPlayerKind(int kind) { return kind == 10 || kind == 11; }

// Checks four grounds in turn, and the first that holds decides for using: free PC-room uses, the
// recovery membership, the main bar premium, and an item already held. When none holds, the item
// has to be bought.
bool ShouldUseRatherThanBuy(SItemUseFacts const& f)
{
    const int cap = f.membershipGrade == 0 ? kMembershipCapGold : kMembershipCapOther;
    // With 3 free uses a day, a count of 2 used today still passes and a count of 3 goes on to the
    // next ground.
    if (f.pcRoomFreeCount > 0 && (f.pcRoomBenefits || f.featureFreeUses) && f.freeUsesToday < f.pcRoomFreeCount)
        return true;
    // A positive recovery cap takes the place of the cap given by the membership grade; 0 or less
    // keeps the grade's cap. The main bar ground below always uses the grade's cap and has its own
    // counter.
    if (f.recoveryItem && f.premiumMembership && f.membershipUses < (f.recoveryCap > 0 ? f.recoveryCap : cap))
        return true;
    if (f.mainBarItem && f.premiumDaysLeft >= 1 && f.secondMembershipUses < cap)
        return true;
    return f.heldAndAvailable;
}

// A set with neither send nor confirm, such as an empty one, brings back the default. Otherwise
// the new set replaces the old one whole and nothing is merged: functions left empty stay empty.
void SetPlayerMenuServices(SPlayerMenuServices services)
{
    Services() = services.send || services.confirm ? std::move(services) : DefaultPlayerMenuServices();
}

// The reference is to the live set, which a replacement overwrites in place, so do not hold on to
// one of its functions while the set is being replaced.
SPlayerMenuServices const& PlayerMenuServices() { return Services(); }

void SetPlayerInfoPaneQuery(std::function<bool()> query) { InfoPaneQuery() = std::move(query); }

bool PlayerMenuConfirm(std::u16string const& text) { return Confirm(text); }
void PlayerMenuNotice(std::u16string const& text) { Notice(text); }

// An unknown id gives an empty label. A new command needs an entry here, in
// CreatePlayerMenuCommand and in the command table.
std::u16string PlayerMenuLabel(int id)
{
    switch (id) {
    case kCmdSearchCard: return u"경매장에서 검색";
    case kCmdContract: return u"선수 재계약";
    case kCmdFatigue: return u"체력 회복";
    case kCmdCondition: return u"컨디션 회복";
    case kCmdInjury: return u"부상 치료";
    case kCmdLock: return u"선수 보관";
    case kCmdKickOut: return u"선수 방출";
    case kCmdExtendCard: return u"유니폼 카드 연장";
    case kCmdRevertRent: return u"카드로 되돌리기";
    case kCmdNoMoreRent: return u"완전 이적";
    case kCmdExpTransfer: return u"경험 전수";
    case kCmdExpTransferDouble: return u"경험 전수(더블)";
    case kCmdExpTransferDoublePlus: return u"프리미엄 경험전수(더블)";
    case kCmdRecommendPlayer: return u"포지션 추천 선수";
    case kCmdCaptainKicker: return u"주장/전담 킥";
    case kCmdShowInfo: return u"선수정보";
    case kCmdBreakTraining: return u"개인훈련 복귀";
    case kCmdCompleteTraining: return u"개인훈련 완료";
    default: return {};
    }
}

// The new command has no player or owner yet; set both before running it, as OfferedPlayerCommands
// does. The result is null for an unknown id, and for the market search when its feature switch is
// on.
ZRef<SPopupMenuData> CreatePlayerMenuCommand(int id)
{
    switch (id) {
    case kCmdSearchCard:
        if (Feature(kFeatureNoMarketSearch))
            return {};
        return new SCommand(id, nullptr, RunSearchCard);
    case kCmdContract: return new SCommand(id, ContractApplies, RunContract);
    case kCmdFatigue: return new SCommand(id, Tired, RunFatigue);
    case kCmdCondition: return new SCommand(id, LowCondition, RunCondition);
    case kCmdInjury: return new SCommand(id, Injured, RunInjury);
    case kCmdLock: return new SCommand(id, LockApplies, RunLock);
    case kCmdKickOut: return new SCommand(id, NotRented, RunKickOut);
    case kCmdExtendCard: return new SCommand(id, ExtendCardApplies, RunExtendCard);
    case kCmdRevertRent: return new SCommand(id, Rented, RunRevertRent);
    case kCmdNoMoreRent: return new SCommand(id, Rented, RunNoMoreRent);
    case kCmdExpTransfer: return new SCommand(id, Transfer15Applies, RunTransfer);
    case kCmdExpTransferDouble: return new SCommand(id, Transfer16Applies, RunTransfer);
    case kCmdExpTransferDoublePlus: return new SCommand(id, Transfer17Applies, RunTransfer);
    case kCmdRecommendPlayer: return new SCommand(id, BelowSub, RunRecommend);
    case kCmdCaptainKicker: return new SCommand(id, OnPitch, RunCaptainKicker);
    case kCmdShowInfo: return new SCommand(id, ShowInfoApplies, RunShowInfo);
    case kCmdBreakTraining: return new SCommand(id, InTraining, RunBreakTraining);
    case kCmdCompleteTraining: return new SCommand(id, CompleteTrainingApplies, RunCompleteTraining);
    default: return {};
    }
}

std::vector<ZRef<SPopupMenuData>> OfferedPlayerCommands(int group, INSTANTPLAYER const& player, CPane* owner)
{
    std::vector<ZRef<SPopupMenuData>> out;
    if (group < 0 || group >= kPlayerMenuGroups)
        return out;
    for (int id : kPlayerMenuCommandTable[group]) {
        // Each row of the table closes with kCmdNone, which keeps the loop out of the cells behind
        // it. A row without it would run on to the end of its width.
        if (id == kCmdNone)
            break;
        ZRef<SPopupMenuData> c = CreatePlayerMenuCommand(id);
        // With the market search switched off, the first entry of group 0 is null and is skipped
        // here, and the rest of the group keeps its order.
        if (!c || !c->IsApplicable(player))
            continue;
        c->playerId = player.PlayerId;
        c->owner = owner;
        out.push_back(c);
    }
    return out;
}

// The returned fee plus the discount is always the undiscounted cost, which RunContract relies on
// to show the full price. Without premium days the discount is 0.
int RenewalFeeOf(SRenewalFacts const& facts, std::uint8_t rentalGrade, int& discount)
{
    discount = 0;
    const int fee = RenewalCostOf(facts, rentalGrade);
    if (facts.premiumDaysLeft > 0) {
        const int discounted = ApplyPremiumDiscount(facts.membershipGrade, fee);
        discount = fee - discounted;
        return discounted;
    }
    return fee;
}

int GetRenewalFee(std::uint32_t player, int& discount)
{
    discount = 0;
    OBMMPlayer const* p = SquadPlayer(player);
    // The -1 sets an unknown player apart from a fee of 0, and callers test for a negative value
    // before going on.
    if (!p)
        return -1;
    auto const& s = PlayerMenuServices();
    return RenewalFeeOf(s.renewalFacts ? s.renewalFacts(*p) : SRenewalFacts {}, p->specialKind, discount);
}

// Rounds up to whole steps: a fatigue of 1 costs one step, exactly kFatiguePerStep still costs
// one, and one more costs two. The division must come before the multiplication for the rounding
// to work.
int FatigueRecoveryCost(int fatigue) { return fatigue <= 0 ? 0 : (fatigue + kFatiguePerStep - 1) / kFatiguePerStep * kFatigueStepLp; }

std::u16string FatigueRecoveryQuestion(int cost)
{
    return u"체력을 회복하는 데 <font color='blue'>" + LpText(cost) + u" LP </font> 가 필요합니다.\n 회복하시겠습니까?";
}

// Injury values of 1 and 2 give severity 1, values 3 to 5 give 2, and 6 or more give 3; zero or
// less means no injury.
int InjurySeverity(int injury) { return injury <= 0 ? 0 : injury <= 2 ? 1 : injury <= 5 ? 2 : 3; }

bool IsRentedPlayer(INSTANTPLAYER const& p) { return RentedGrade(p.SpecialKind); }
