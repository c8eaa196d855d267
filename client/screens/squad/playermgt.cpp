// The player management panel: its rows, its commands and the replies.
#include "client/screens/squad/playermgt.h"

#include "client/screens/squad/renewaldialog.h"
#include "client/screens/squad/squadcare.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/renewalrules.h"
#include "client/data/managers/worldcup.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "client/ui/common/itemhelpers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Kept in the order of the commands kMgtReturnToCard to kMgtExpTransferPremium. SetPlayer fills
// itemAvailable by this index and BuildPlayerMgtRows adds the same index to kFirstItemRow, so a
// reordering here would offer one item under another's label.
constexpr std::uint32_t kRowItems[4] = {kItemReleaseToCard, kItemExpTransfer, kItemExpTransferDouble,
                                        kItemExpTransferDoublePlus};
constexpr int kFirstItemRow = kMgtReturnToCard;
constexpr std::int16_t kTierPosition = 32;
constexpr int kTopTier = 1500, kSecondTier = 1400;
constexpr std::uint8_t kReleaseReply = 17, kRenewalReply = 13;

// Grades 1 to 10 count as a loan here; 0 and 11 do not.
bool MgtOnLoan(std::uint8_t grade) { return grade >= 1 && grade <= 10; }

// Each default looks up its singleton or screen when it is called, not when the struct is built,
// so the world can be made before those objects exist.
SPlayerMgtWorld MgtDefaultWorld()
{
    SPlayerMgtWorld w;
    w.gameType = [] { return static_cast<int>(CGameContext::GetInstance()->gameType); };
    w.secondMatchKind = [] { return static_cast<int>(CGameContext::GetInstance()->directMatch); };
    w.modeSquad = &PlayerMgtModeSquad;
    // A season object with id 0 counts as unknown too, which makes OnInitialUpdate ask for one.
    w.seasonKnown = [] {
        Fellowship::Season const* season = CFellowshipClient::GetInstance()->CurrentSeason();
        return season && season->id > 0;
    };
    w.tellModeless = [](std::u16string const& text) { ShowModelessMessageBox(text); };
    // Goes out with a null owner, because the line-up message belongs to no pane.
    w.sendLineup = [] {
        CSendPacket out(18);
        CGameContext::GetInstance()->WriteTeam(false, out);
        if (auto const& s = PlayerMenuServices(); s.send)
            s.send(nullptr, out, 0, 0);
    };
    // Answers false and leaves saveFlag untouched when the main screen does not implement
    // IPlayerMgtHost, so a caller must test the result before it uses the flag.
    w.teamScreen = [](std::uint8_t& saveFlag) {
        auto* host = dynamic_cast<IPlayerMgtHost*>(GetMainScreen());
        if (!host)
            return false;
        saveFlag = host->PlayerMgtSaveFlag();
        return true;
    };
    w.renewalReply = [](CInPacket& in) { ShowRenewalReply(in); };
    return w;
}

// Built on first use and returned by reference: SetPlayerMgtWorld assigns through it, and later
// calls see the replaced members.
SPlayerMgtWorld& MgtWorld()
{
    static SPlayerMgtWorld w = MgtDefaultWorld();
    return w;
}

SPlayerMenuServices const& MgtS() { return PlayerMenuServices(); }

// Without a send service the request is dropped silently; callers get no sign of it.
void MgtSend(CPane* owner, CSendPacket const& packet, int reply = 0, int timeoutMs = 0)
{
    if (MgtS().send)
        MgtS().send(owner, packet, reply, timeoutMs);
}

// Null when the service is not set or when it finds no such player, so each caller has to test the
// result before reading it.
OBMMPlayer const* MgtLeaguePlayer(std::uint32_t id) { return MgtS().squadPlayer ? MgtS().squadPlayer(id) : nullptr; }

// "선수가 선택되지 않았습니다." for a row without a player.
bool MgtSelected(std::uint32_t player)
{
    if (player != 0)
        return true;
    PlayerMenuNotice(u"선수가 선택되지 않았습니다.");
    return false;
}

SFormationSlots const* MgtLeagueTactics() { return MgtS().leagueTactics ? MgtS().leagueTactics() : nullptr; }

// The cost comes from the row and is not computed again; only the premium discount is applied on
// top. The balance is checked after the user agrees, so a refusal never reaches that check.
void RecontractOne(CPane* owner, std::uint32_t player, int cost)
{
    OBMMPlayer const* p = MgtLeaguePlayer(player);
    if (!p)
        return;
    const SRenewalFacts facts = MgtS().renewalFacts ? MgtS().renewalFacts(*p) : SRenewalFacts {};
    const bool premium = facts.premiumDaysLeft > 0;
    const int price = premium ? ApplyPremiumDiscount(facts.membershipGrade, cost) : cost;
    const std::u16string text =
        u"이 선수의 재계약에는 <font color='blue'>" + LpText(price) + u" LP </font> 가 필요합니다.\n재계약하시겠습니까?";
    // The last argument is the saving: if the discount turned a cost of 1000 into 900, the dialog
    // gets 1000 and 100. Without premium it is 0.
    if (!AskRenewal(text, premium, cost, cost - price) || !BalanceCovers(price))
        return;
    SendRenewal(owner, {player}, 0);
    LogInfo("[PPlayerMangement] re-contract of %u for %d LP (148/13)", player, price);
}

void ReleaseKeep(CPane* owner, std::uint32_t player)
{
    if (!PlayerMenuConfirm(u"선택한 선수를 해제 하시겠습니까?"))
        return;
    // Looked up after the confirmation, so the position tested is the one held when the request
    // goes out. A player no longer at kKeptPosition ends the command without a message.
    OBMMPlayer const* p = MgtLeaguePlayer(player);
    std::uint8_t saveFlag = 0;
    if (!p || p->positions[0] != kKeptPosition || !MgtWorld().teamScreen || !MgtWorld().teamScreen(saveFlag))
        return;
    // The field order is the message's layout: three single bytes, the 32-bit player id, then the
    // 16-bit position. Moving a write shifts what follows it.
    CSendPacket out(kKeepReleaseMessage);
    out.WriteU8(0);
    out.WriteU8(saveFlag);
    out.WriteU8(1);
    out.WriteU32(player);
    out.WriteU16(kKeptPosition);
    MgtSend(owner, out);
}

void ExtendCard(CPane* owner, std::uint32_t player)
{
    SCard card;
    // A card that names another player is refused, as is a grade above 9. Both are tested before
    // the price lookup uses the grade.
    if (!MgtS().preferredCard || !MgtS().preferredCard(player, card) || card.playerId != player || card.grade > 9)
        return;
    // Grades are stored from 0 and shown from 1: grade 0 reads "+1" and grade 9 reads "+10".
    const std::u16string name = u"+" + ToU16String(ZXStringW::Formatted(u"%d", static_cast<int>(card.grade) + 1));
    if (!PlayerMenuConfirm(u"<font color='blue'>" + name + u"카드 기간연장</font>에는 <font color='red'>" +
                           LpText(UniformCardRenewalPrice(card.grade)) +
                           u" LP</font>가 사용됩니다.\n연장하시겠습니까?"))
        return;
    CSendPacket out(kCardExtendMessage);
    out.WriteU32(card.cardId);
    out.WriteU32(card.cardSerial);
    MgtSend(owner, out);
}

void TransferExperience(std::uint32_t player, std::uint32_t item)
{
    OBMMPlayer const* p = MgtLeaguePlayer(player);
    if (!p || !MgtS().hasProduct || !MgtS().hasProduct(item))
        return;
    // -1 stands for a kind that could not be asked; ExperienceTransferRefusal still runs with it.
    // An empty refusal text means the transfer may go on.
    const int kind = MgtS().playerKind ? MgtS().playerKind(player) : -1;
    if (const std::u16string refusal = ExperienceTransferRefusal(item, *p, kind); !refusal.empty()) {
        PlayerMenuNotice(refusal);
        return;
    }
    UseOrBuy(item);
}

} // namespace

// Takes the struct by value so that gaps can be filled in the caller's copy before it replaces the
// shared one. The panel calls these members without testing them, so an empty one would throw
// std::bad_function_call.
void SetPlayerMgtWorld(SPlayerMgtWorld world)
{
    SPlayerMgtWorld d = MgtDefaultWorld();
    const auto orDefault = [](auto& mine, auto const& theirs) {
        if (!mine)
            mine = theirs;
    };
    orDefault(world.gameType, d.gameType);
    orDefault(world.secondMatchKind, d.secondMatchKind);
    orDefault(world.modeSquad, d.modeSquad);
    orDefault(world.seasonKnown, d.seasonKnown);
    orDefault(world.tellModeless, d.tellModeless);
    orDefault(world.sendLineup, d.sendLineup);
    orDefault(world.renewalReply, d.renewalReply);
    MgtWorld() = std::move(world);
}

std::u16string GetPlayerMgtCommandLabel(int command)
{
    // Indexed by command id, so the order must follow EPlayerMgtCommand. The array is sized by
    // kMgtCommandCount: a raised count without a new label leaves a null entry that passes the
    // range check below.
    static char16_t const* const kLabels[kMgtCommandCount] = {
        u"경매시장에서 검색", u"모든 선수 재계약", u"선수 재계약", u"선수 체력 회복",
        u"모든 선수 체력 회복", u"모든 선수 컨디션 회복", u"부상 선수 치료", u"선수 보관",
        u"보관 선수 해제", u"선수 방출", u"유니폼카드 기간 연장", u"만료된 모든 유니폼카드 기간 연장",
        u"임대종료 후 카드로 되돌리기", u"완전 이적", u"유니폼 카드로 반환", u"경험 전수",
        u"경험 전수(더블)", u"프리미엄 경험전수(더블)", u"이 포지션의 추천 선수", u"주장 임명/ 전담 킥 설정",
        u"선수정보", u"개인훈련 복귀",
    };
    if (command < 0 || command >= kMgtCommandCount)
        return {};
    return Localized(kLabels[command]);
}

// Both numbers matter only for type 3: (3, 0) is the World Cup, while (3, 1) falls through to
// Normal. Type 2 is Afc whatever the second number is.
EPlayerMgtMode PlayerMgtMode(int gameType, int secondMatchKind)
{
    if (gameType == 2)
        return EPlayerMgtMode::Afc;
    if (gameType == 3 && secondMatchKind == 0)
        return EPlayerMgtMode::WorldCup;
    return EPlayerMgtMode::Normal;
}

EPlayerMgtMode CurrentPlayerMgtMode()
{
    CGameContext const* g = CGameContext::GetInstance();
    return PlayerMgtMode(g->gameType, g->directMatch);
}

// Returns copies, so the rows can be built without holding on to the live squad. With no league
// context the result is empty, and BuildPlayerMgtRows then gives no rows.
std::vector<OBMMPlayer> PlayerMgtModeSquad(EPlayerMgtMode mode)
{
    std::vector<OBMMPlayer> out;
    if (mode == EPlayerMgtMode::WorldCup) {
        for (OBMMPlayer const& p : CWorldCupTeamData::GetInstance()->m_pveSquad)
            out.push_back(p);
    } else if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext()) {
        for (OBMMPlayer const& p : mode == EPlayerMgtMode::Afc ? league->m_afcSquad : league->m_squad)
            out.push_back(p);
    }
    return out;
}

// Works on the facts alone and touches no pane or service. It first finds the selected player,
// then counts the tiers the fee needs, then gathers flags in one pass over the squad, and last
// adds rows in the order they are shown.
SPlayerMgtRows BuildPlayerMgtRows(SPlayerMgtFacts const& f)
{
    SPlayerMgtRows out;
    OBMMPlayer const* selected = nullptr;
    // The loop does not stop at a match, so with a repeated id the last entry is the selected one.
    // Later tests compare addresses, which keeps the other entry from counting as selected.
    for (OBMMPlayer const& p : f.squad)
        if (f.selected != 0 && p.playerId == f.selected)
            selected = &p;
    // A selection that is not in this mode's squad gives no rows at all, not the team rows. The
    // hint stays -1.
    if ((f.selected != 0 && !selected) || f.squad.empty())
        return out;
    const bool normal = f.mode == EPlayerMgtMode::Normal;
    int top = 0, second = 0;
    // Only the normal mode has tiers; in the other two the fee function gets 0 and 0.
    if (normal)
        for (OBMMPlayer const& p : f.league) {
            // Kept players, at position 36, lie above the limit and do not count towards the
            // tiers.
            if (static_cast<std::int16_t>(p.positions[0]) > kTierPosition)
                continue;
            const int sum = SumPlayerStats(p.baseStats, false);
            // The tiers do not overlap: a sum of 1500 counts as top only, 1450 as second only, and
            // 1399 as neither.
            top += sum >= kTopTier;
            second += sum >= kSecondTier && sum < kTopTier;
        }
    // Reads top and second by reference, so it may be called only after the counting loop has
    // finished. The discount is applied per player, before the fees are summed.
    const auto fee = [&](OBMMPlayer const& p) {
        return DiscountedRenewalFee(f.fee ? f.fee(p, top, second) : 0, f.discount);
    };
    bool someRenewable = false, someLow = false, someTired = false;
    bool selRenewable = false, selLoan = false, selTired = false, selInjured = false, selKept = false;
    long long total = 0;
    int selCost = 0;
    for (OBMMPlayer const& p : f.squad) {
        const bool isSelected = &p == selected;
        const std::uint32_t left = p.baseStats.termWord;
        // Either a term of 1 to 10 or a loan grade lets a player in, unless he is kept. With term
        // 3 and kind 0 he adds his fee to the team total. With term 40 and kind 2 he adds nothing
        // there, but if selected he still gets a selCost, which the full transfer row shows.
        if (((left >= 1 && left <= 10) || MgtOnLoan(p.specialKind)) && p.positions[0] != kKeptPosition) {
            if (!MgtOnLoan(p.specialKind)) {
                someRenewable = true;
                total += fee(p);
                ++out.renewable;
            }
            if (isSelected) {
                selRenewable = true;
                selCost = LoanGradeFee(fee(p), p.specialKind);
            }
        }
        if (isSelected && p.specialKind > 0)
            selLoan = true;
        // These two flags look at the whole squad, kept and loaned players included.
        someLow = someLow || p.status.condition < 4;
        someTired = someTired || p.status.fatigue != 0;
        if (isSelected) {
            selTired = p.status.fatigue != 0;
            selInjured = p.status.injury != 0;
            selKept = p.positions[0] == kKeptPosition;
        }
    }
    // Team rows carry the selected id as well, 0 when nobody is selected. The commands behind them
    // do not use it.
    const auto add = [&](int command, int cost = 0) {
        SPlayerMgtData& r = out.rows.emplace_back();
        r.playerId = f.selected;
        r.command = command;
        r.cost = cost;
    };
    int teamRows = 0;
    // A kept player offers his release and nothing else, so the team rows are left out too.
    // out.renewable is already counted by then and goes back with the result.
    if (selected && selKept && normal) {
        add(kMgtReleaseKeep);
        return out;
    }
    if (selected) {
        add(kMgtSearchMarket);
        if (f.cardHeld) {
            add(kMgtExtendCard);
            if (f.cardExpired)
                add(kMgtExtendAllCards);
        }
    }
    // Starts the count of team rows, which picks the hint at the end. Rows about the selected
    // player do not change it.
    if (someRenewable) {
        add(kMgtRecontractAll, static_cast<int>(total));
        teamRows = 1;
    }
    // A loaned player has his return and the full transfer instead of a re-contract.
    if (selRenewable && !selLoan)
        add(kMgtRecontract, selCost);
    if (selInjured)
        add(kMgtCure);
    if (selTired)
        add(kMgtStamina);
    if (someTired) {
        add(kMgtStaminaAll);
        ++teamRows;
    }
    if (someLow) {
        add(kMgtConditionAll);
        ++teamRows;
    }
    if (selected && normal) {
        add(kMgtKeep);
        if (!selLoan)
            add(kMgtRelease);
    }
    if (selLoan) {
        add(kMgtReturnLoan);
        add(kMgtFullTransfer, selCost);
    }
    if (selected && !selLoan && normal)
        for (int i = 0; i < 4; ++i)
            if (f.itemAvailable[i])
                add(kFirstItemRow + i);
    // One hint for each number of team rows: re-contract all together with stamina all makes 2 and
    // shows kHintB, all three show kHintC, and none or one shows kHintA.
    if (!selected)
        out.hint = teamRows <= 1 ? PPlayerMangement::kHintA
                   : teamRows == 2 ? PPlayerMangement::kHintB
                                   : PPlayerMangement::kHintC;
    return out;
}

// Runs in two stages. The first switch takes the commands that work without a selected player and
// returns; what remains must pass the range and selection checks before the second switch.
void RunPlayerMgtCommand(CPane* owner, int command, std::uint32_t player, int cost)
{
    LogInfo("[PPlayerMangement] command %d for player %u", command, player);
    switch (command) {
    case kMgtSearchMarket:
        if (MgtS().searchMarket)
            MgtS().searchMarket(player);
        return;
    case kMgtRecontractAll: RecontractAll(owner); return;
    case kMgtStaminaAll: RecoverAllStamina(owner, false); return;
    case kMgtConditionAll:
        UseOrBuyByTheRule(kItemConditionRecovery, u"모든 선수의 컨디션을 회복 합니다.", kRecoveryMembershipCap);
        return;
    case kMgtCure: UseOrBuyByTheRule(kItemInjuryCure, u"부상 선수를 치료 합니다.", 0); return;
    case kMgtExtendAllCards: RenewExpiredUniformCards(); return;
    default: break;
    }
    // The range is tested first, so an unknown command ends quietly and does not raise the notice
    // about a missing selection. Ids 18 to 21 pass the range test and end in the default case.
    if (command < 0 || command >= kMgtCommandCount || !MgtSelected(player))
        return;
    switch (command) {
    case kMgtRecontract: RecontractOne(owner, player, cost); break;
    case kMgtStamina: RecoverPlayerStamina(owner, player); break;
    case kMgtKeep: RunKeep(player, MgtLeagueTactics()); break;
    case kMgtReleaseKeep: ReleaseKeep(owner, player); break;
    case kMgtRelease:
        RunRelease(owner, player, MgtLeagueTactics(),
                   {kItemReleaseToCard, kItemExpTransfer, kItemExpTransferDouble, kItemExpTransferDoublePlus});
        break;
    case kMgtExtendCard: ExtendCard(owner, player); break;
    case kMgtReturnLoan: RunReturnLoan(owner, player); break;
    case kMgtFullTransfer:
        // The row may be older than the squad, so the player must still be found there before the
        // transfer starts.
        if (MgtLeaguePlayer(player))
            RunFullTransfer(owner, player, cost);
        break;
    case kMgtReturnToCard:
        if (MgtLeaguePlayer(player) && MgtS().hasProduct && MgtS().hasProduct(kItemReleaseToCard))
            UseOrBuy(kItemReleaseToCard);
        break;
    case kMgtExpTransfer: TransferExperience(player, kItemExpTransfer); break;
    case kMgtExpTransferDouble: TransferExperience(player, kItemExpTransferDouble); break;
    case kMgtExpTransferPremium: TransferExperience(player, kItemExpTransferDoublePlus); break;
    default: break;
    }
}

// ---- the panes

int PPlayerMgtListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only data addressed to this pane itself, with a null id, is a row. The integer goes back to
    // CTRLDATA first, and the dynamic_cast then turns a null or another data type into null, which
    // the base class handles.
    auto* row = id ? nullptr : dynamic_cast<SPlayerMgtData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    m_player = row->playerId;
    m_command = row->command;
    // Cleared for each row, so that a pane given a new row does not carry the cost of the one
    // before into RunPlayerMgtCommand.
    m_cost = 0;
    // The icon's state number is the command id, so its states have to follow the enum as the
    // labels do.
    if (auto* icon = dynamic_cast<CImgCtrl*>(GetChildByIndex(kIcon)))
        icon->TStateTrigger<int>::SetState(row->command);
    std::u16string label = GetPlayerMgtCommandLabel(row->command);
    // Only these three commands show a cost and keep it for the click.
    if (row->command == kMgtRecontractAll || row->command == kMgtRecontract || row->command == kMgtFullTransfer) {
        m_cost = row->cost;
        label = ToU16String(ZXStringW::Formatted(
            u"%s    <font color='gray'>비용</font> : <font color='red'> %d</font> <font color='gray'> LP</font>",
            label.c_str(), static_cast<int>(row->cost)));
    }
    if (auto* text = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kLabel)))
        text->SetText(label, 1);
    return 1;
}

int PPlayerMgtListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Both buttons run the same command; clicks from other children go to the base class.
    if (!CPaneID::IsDirect(id, kButtonA) && !CPaneID::IsDirect(id, kButtonB))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // Still -1 until a row has been delivered. A click before that is swallowed without effect.
    if (m_command >= 0)
        RunPlayerMgtCommand(this, m_command, m_player, m_cost);
    return 1;
}

PPlayerMgtList::PPlayerMgtList()
{
    // The row index is the child id, so the layout's rows must use 0 to 11.
    for (int r = 0; r < kMaxRows; ++r)
        RegisterChildCreator(&NewPane<PPlayerMgtListItem>, SStaticID {r});
}

PPlayerMangement::PPlayerMangement()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kImageA});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kImageB});
    RegisterChildCreator(&NewPane<PPlayerMgtList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    for (int h : {kHintA, kHintB, kHintC})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {h});
}

// Rebuilds the panel from nothing at each call: old hints and rows go first, then the facts are
// gathered, and the new rows and hint are put in. A missing list pane skips only the list steps;
// m_renewable is still updated.
void PPlayerMangement::SetPlayer(std::uint32_t player)
{
    m_player = player;
    for (int h : {kHintA, kHintB, kHintC})
        if (CPane* p = GetChildByIndex(h))
            p->Show(0, 0);
    PPlayerMgtList* list = List();
    if (list)
        list->Items().RemoveAll();
    SPlayerMgtFacts f;
    f.mode = PlayerMgtMode(MgtWorld().gameType(), MgtWorld().secondMatchKind());
    f.squad = MgtWorld().modeSquad(f.mode);
    // Kept apart from f.squad because the fee tiers are counted over the league squad, whatever
    // list the panel shows.
    if (MgtS().squad)
        f.league = MgtS().squad();
    f.discount = RenewalDiscountPercent();
    f.selected = player;
    SCard card;
    // The returned card must belong to this player; otherwise both card flags stay false and no
    // card row appears.
    if (player && MgtS().preferredCard && MgtS().preferredCard(player, card) && card.playerId == player) {
        f.cardHeld = true;
        f.cardExpired = card.remainingGames == 0;
    }
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t item = kRowItems[i];
        // One way of getting the item is enough: an item no longer sold still has its row while
        // one is held.
        f.itemAvailable[i] = (MgtS().onSale && MgtS().onSale(item)) || (MgtS().heldCount && MgtS().heldCount(item) > 0);
    }
    f.fee = MgtS().baseRenewalFee;
    const SPlayerMgtRows rows = BuildPlayerMgtRows(f);
    m_renewable = rows.renewable;
    if (list) {
        // The list gets its own heap copy of each row, since the local result is gone when this
        // method returns.
        for (SPlayerMgtData const& r : rows.rows)
            list->Items().Add(ZRef<SPlayerMgtData>(new SPlayerMgtData(r)));
        list->SetPage(0);
        list->RefreshItems(1);
    }
    // At most one hint is shown, as all three were hidden above; -1 leaves them hidden.
    if (rows.hint >= 0)
        if (CPane* p = GetChildByIndex(rows.hint))
            p->Show(1, 0);
    UpdateAll();
    LogInfo("[PPlayerMangement] player %u: %d rows", player, static_cast<int>(rows.rows.size()));
}

int PPlayerMangement::OnInitialUpdate()
{
    if (!MgtWorld().seasonKnown()) {
        CSendPacket out(kFellowshipSeasonRequest);
        out.WriteU8(0);
        MgtSend(this, out);
        LogInfo("[PPlayerMangement] fellowship season asked (157)");
    }
    return Base::OnInitialUpdate();
}

// The base class reads first and may move the read position, so it is put back before this panel
// reads and again at the end. Messages handled here still return 0; only the base class's own
// return 1.
int PPlayerMangement::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    // A message that cannot be read to its end is logged and dropped here, so the exception does
    // not leave the handler.
    try {
        switch (type) {
        case kSquadRefreshPush: {
            MgtSend(this, CSendPacket(kSquadRequest));
            MgtSend(this, CSendPacket(kPanelAfterRefresh));
            break;
        }
        case kPanelNotice: MgtWorld().tellModeless(ToU16String(packet.ReadString())); break;
        case kSquadEditReply: OnPlayerReply(packet); break;
        default: break;
        }
    } catch (ZException const& e) {
        LogError("[PPlayerMangement::OnPacket] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
    }
    packet.SetReadPos(at);
    return 0;
}

// The first byte tells the replies apart. For a renewal the packet is handed on with that byte
// already read, so renewalReply starts at the byte after it.
void PPlayerMangement::OnPlayerReply(CInPacket& in)
{
    const std::uint8_t sub = in.ReadU8();
    if (sub == kRenewalReply) {
        MgtWorld().renewalReply(in);
    } else if (sub == kReleaseReply) {
        std::u16string text = ToU16String(in.ReadString());
        // An empty text means the release went through: only then is the success text used and the
        // line-up sent. A text from the server is shown as it came and sends no line-up.
        if (text.empty()) {
            text = Localized(u"선수를 방출했습니다.");
            MgtWorld().sendLineup();
        }
        // Looks at the squad as it stands now; with nobody left in it, this text replaces the one
        // chosen above.
        if (MgtS().squad && MgtS().squad().empty())
            text = Localized(u"모든 선수를 방출했습니다.");
        MgtWorld().tellModeless(text);
    }
}
