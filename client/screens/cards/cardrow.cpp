// A card list row: its drawing from the row record and the pool's card,
// the lock menu (198), extension (197), conversion (193) and rental (the
// rental dialog, answered by 143) with their answers.
#include "client/screens/cards/cardlist.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/renewalrules.h"
#include "client/data/managers/session.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/statpoints.h"
#include "client/data/static/ratingrules.h"
#include "client/net/packet.h"
#include "client/ui/common/itemhelpers.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/cards/cardtransferdialog.h"
#include "client/screens/cards/cardview.h"
#include "client/screens/cards/rowbackground.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/sharebox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// A missing child is passed over, so callers hand in the result of GetChildByIndex unchecked.
// RowText and RowState below keep the same rule.
void RowShow(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

void RowText(CPane* pane, std::u16string const& text)
{
    // The cast gives null both for a missing child and for one of another class; in either case
    // the text is dropped without a message.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void RowState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

std::u16string Number(long long n)
{
    // to_string yields only ASCII digits and a minus sign, so widening char by char is enough.
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Indexed by the grade index 0 to 9: index 3, a +4 card, gives levels 6 to 10. CardLevelRangeText
// takes its bound from this array's size.
char16_t const* const kLevelRanges[] = {
    u"레벨 1 선수로 교환",       u"레벨 2 ~ 3 선수로 교환",   u"레벨 4 ~ 5 선수로 교환",  u"레벨 6 ~ 10 선수로 교환",
    u"레벨 11 ~ 40 선수로 교환", u"레벨 41 ~ 55 선수로 교환", u"레벨 56 ~ 70 선수로 교환", u"레벨 71 ~ 85 선수로 교환",
    u"레벨 86 ~ 105 선수로 교환", u"레벨 106 ~ 150 선수로 교환",
};

constexpr char16_t kLockedConvert[] = u"잠긴 유니폼 카드는 선수로 교환 할 수 없습니다.\n카드 잠금을 해제 해 주세요.";
constexpr char16_t kLockedRent[] = u"잠긴 유니폼 카드로 선수 임대를 할 수 없습니다.\n카드 잠금을 해제 해 주세요.";
constexpr char16_t kRentLimit[] = u"선수 임대는 3명까지 가능합니다.";
constexpr char16_t kAskRent[] = u"임대 선수는 언제든지 유니폼 카드로 되돌릴 수 있으며\n한팀에 최대 3명까지 임대가능합니다. "
                                u"유니폼 카드를 이용하여\n이 선수를 임대선수로서 팀에 합류시키겠습니까?";
constexpr int kMaxRentedPlayers = 3;
// The questions' box: OK and Cancel (a box of kind 2 has only its second
// button, so it could never be answered yes).
constexpr int kYesNoBox = 3;
constexpr char16_t kBingoTip[] = u"빙고카드에 등록된 유니폼 카드 입니다.";
constexpr char16_t kAskConvert[] = u"카드를 선수로 바꿔 내 팀에 합류 시키시겠습니까?";
constexpr char16_t kMenuTitle[] = u"유니폼카드";
constexpr char16_t kMenuSearch[] = u"경매시장에서 검색";
constexpr char16_t kMenuUnlock[] = u"카드 잠금 해제";
constexpr char16_t kMenuLock[] = u"카드 잠금 설정";
constexpr int kMinConvertGames = 30;
constexpr std::uint16_t kExtendMessage = 197, kConvertMessage = 193, kConvertAnswer = 237;
constexpr int kCommandTimeoutMs = 600000;
constexpr std::uint16_t kRentAnswer = 143, kSquadRefresh = 108, kStateChanged = 179, kTeamResend = 18;
constexpr char16_t kRented[] = u"선수가 성공적으로 임대되어 팀에 합류하였습니다";
constexpr char16_t kJoined[] = u"%s 선수가 성공적으로 팀에 합류하였습니다";
constexpr char16_t kJoinedShare[] = u"%s 님이 %s 선수를 팀멤버로 영입했습니다.";
constexpr char16_t kJoinedShareTotal[] = u"%s 님이 %s 선수를 팀멤버로 영입했습니다. (총스탯-%d)";

// After the squad changed through a card: 108 and 179, both empty.
void SendSquadChanged()
{
    // Without a connection both messages are dropped; callers need not check first.
    if (IClientConnection* c = GetClientConnection()) {
        c->SendMessage(kSquadRefresh, nullptr, 0);
        c->SendMessage(kStateChanged, nullptr, 0);
    }
}

// The team re-send (18) with the local team.
void SendCardTeam(CPane* row)
{
    CSendPacket out(kTeamResend);
    CGameContext::GetInstance()->WriteTeam(false, out);
    row->SendPacket(out, 0, 0);
}

// A card turned into a player: the social share with the user's and the
// player's names where it is offered, else a box; nothing for a player
// the data lacks.
void AnnounceJoined(std::uint32_t player)
{
    COBPermanentData* data = COBPermanentData::Published();
    const auto id = static_cast<std::int32_t>(player);
    // The record is looked up before any text is made, since both the share and the box name the
    // player.
    OBPlayer const* record = data ? data->FindPlayer(id) : nullptr;
    if (!record)
        return;
    const std::u16string name = ToU16String(GetPlayerDisplayName(id, data));
    if (ShareOfferKind() == kShareSocialFeature) {
        const std::u16string nick = ToU16String(CMyInfo::GetInstance()->GetNickname());
        int total = 0;
        // The total stays 0 when the team data has no set for him, and the share is still offered
        // with that number.
        if (OBPlayerVarAttrAndPosition const* b = data->FindTeamPlayer(id, 1))
            for (std::int16_t a : b->block.attr) total += a;
        std::u16string first, second;
        FormatTranslated(first, kJoinedShare, "ss", nick.c_str(), name.c_str());
        FormatTranslated(second, kJoinedShareTotal, "ssi", nick.c_str(), name.c_str(), total);
        OpenOfferedShare(first, second, 0);
        return;
    }
    std::u16string text;
    FormatTranslated(text, kJoined, "s", name.c_str());
    TransferBox(text, 1);
}

// The player stands on one of the user's open bingo cards.
bool OnOpenBingoCard(std::uint32_t player)
{
    // A closed board doesn't count even if the player is on it, and one open board is enough.
    for (SBingo const& b : CMyBingoPool::GetInstance()->GetBoards())
        if (b.IsOpen() && std::find(std::begin(b.playerIds), std::end(b.playerIds), player) != std::end(b.playerIds))
            return true;
    return false;
}

} // namespace

// Three things must hold together: the user's league context exists, the player is in it, and the
// squad as a whole passes the card check against the pool. The first test also protects the two
// calls after it from a null league.
bool SquadTeamBonus(std::uint32_t player)
{
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league && league->FindPlayer(player) && league->HasCardsForSquad(CMyCardPool::GetInstance());
}

namespace {

int RentedSquadPlayers()
{
    // With no league context the count is 0, so RentPlayer doesn't refuse on the limit in that
    // state.
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    int n = 0;
    if (league)
        for (OBMMPlayer const& p : league->m_squad) n += p.IsSpecialKind() ? 1 : 0;
    return n;
}

// These are child indexes of the row's layout and must agree with it. The constructor registers a
// control class for each, and the drawing code reaches the children by the same numbers.
enum : int {
    kRowButton = 0, kRowTick = 1, kRowFrame = 2, kRowBonus = 3, kRowBuff = 4, kRowLine = 5, kRowPosition = 6,
    kRowName = 7, kRowBingo = 8, kRowTotal = 9, kRowPrice = 10, kRowGames = 11, kRowTeam = 12, kRowExtend = 13,
    kRowConvert = 14, kRowRent = 15, kRowLock = 16, kRowKind = 20, kRowKindText = 21,
};

// The row's record, when it shows a card.
SCardData const* RowRecord(CPane* row)
{
    // Null comes back for a pane that is no control, for data of another type and for the empty
    // record with player 0, so callers need a single check before they use the card.
    auto* ctrl = dynamic_cast<CCtrl*>(row);
    auto const* d = ctrl ? dynamic_cast<SCardData const*>(ctrl->m_itemData.get()) : nullptr;
    return d && d->playerId ? d : nullptr;
}

} // namespace

std::uint32_t CardRowColour(SCardData const& d)
{
    // The order decides when several flags are set: a locked card is brown even if it is also
    // highlighted, and a highlighted one is blue whether or not it can be marked.
    if (d.locked)
        return kCardRowBrown;
    if (d.highlighted)
        return kCardRowBlue;
    return d.markable ? kCardRowBlack : kCardRowGrey;
}

SCardPriceBand CardPriceBand(std::int32_t price)
{
    // The card market's shared price grade; a price of 0 or less leaves the
    // text empty.
    ZXStringW text;
    const int grade = GetTradePriceGrade(price, text);
    return {grade, ToU16String(text)};
}

std::u16string CardLevelRangeText(std::uint32_t grade)
{
    // The grade is unsigned, so this one comparison covers all bad values, and 10 or more gives an
    // empty tooltip.
    return grade < std::size(kLevelRanges) ? kLevelRanges[grade] : u"";
}

std::int64_t CardExtensionPrice(std::uint32_t grade)
{
    // Index 0 costs 1000 and index 9 costs 10000; beyond that the price is 0, not a refusal.
    return grade <= 9 ? 1000LL * (grade + 1) : 0;
}

std::u16string CardExtensionQuestion(std::uint32_t grade)
{
    // The narrowing to int loses nothing, as the price is at most 10000. For grade index 4 the
    // question reads +5 and 5,000 LP.
    const std::u16string cost = ToU16String(FormatNumberWithCommas(static_cast<int>(CardExtensionPrice(grade))));
    return u"<font color='blue'>+" + Number(grade + 1LL) + u"카드 기간연장</font>에는 <font color='red'>" + cost +
           u" LP</font>가 사용됩니다.\n연장하시겠습니까?";
}

std::int64_t CardRentalBase(int count1400, int count1500, int strength, int surplus, int discountPercent)
{
    // The player fee's formula with (1400 band, 1500 band) in its (grade,
    // level) places gives the base of max(count1400 - 1, 0) + count1500.
    const std::int64_t price = ComputePlayerFee(count1400, count1500, strength, surplus);
    // The multiplication comes before the division so that only the final result is cut: a price
    // of 1005 with 10 percent off gives 90450 / 100 = 904. The clamped discount keeps an odd
    // percentage from upsetting the sum.
    const std::int64_t base = price * (100 - ClampRenewalDiscount(discountPercent)) / 100;
    return std::max<std::int64_t>(base, 0);
}

SCardRentalPrices CardRentalPrices(std::int64_t base, std::uint32_t grade)
{
    // A double outside the range of uint32 has no defined conversion, so the value is clamped
    // first; huge prices stop at 4294967295 and negative ones at 0.
    auto u = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 4294967295.0)); };
    const auto b = static_cast<double>(base);
    // The three prices are for 30, 50 and 100 games, each cut to whole LP. A base of 1000 gives
    // 800, 1666 and 4000 here, 1200, 2500 and 6000 for grades 4 to 7, and 2000, 5000 and 13333 for
    // 8 and 9. Some terms divide as integers and others as doubles, so rewriting them in one style
    // could shift a price by 1.
    if (grade <= 3)
        return {u(std::trunc(b * 0.8)), u(static_cast<double>(base * 50 / 30)), u(std::trunc(b * 1.2 * 100 / 30))};
    if (grade <= 7)
        return {u(std::trunc(b * 1.2)), u(std::trunc(b * 1.5 * 50 / 30)), u(std::trunc(b * 1.8 * 100 / 30))};
    if (grade <= 9)
        return {u(static_cast<double>(base * 2)), u(static_cast<double>(base * 150 / 30)),
                u(static_cast<double>(base * 400 / 30))};
    // A grade above 9 yields three zeros; RentPlayer turns such a card away before it asks for
    // prices.
    return {};
}

int CardRentalStrength(std::uint32_t player, std::uint32_t grade)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* record = data ? data->FindPlayer(static_cast<std::int32_t>(player)) : nullptr;
    OBPlayerVarAttrAndPosition const* base = record ? record->blocks.Lookup(0) : nullptr;
    // No published data, no record and no base set all end here as strength 0, which the caller
    // can't tell from a real 0.
    if (!base)
        return 0;
    return SumPlayerStats(base->block, false) +
           GetCardBonusPoints(*data, static_cast<std::int32_t>(player), static_cast<int>(grade));
}

SCardRentalPrices UserCardRentalPrices(std::uint32_t player, std::uint32_t grade)
{
    const int strength = CardRentalStrength(player, grade);
    int top = 0, second = 0;
    if (const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
        league->CountClassPlayers(CMyCardPool::GetInstance(), &top, &second, false, 0);
    // The card to be rented is counted as if it had already joined, in the top class or the second
    // but never both, so the price reflects the squad after the rental.
    top += strength >= COBLeagueContext::kTopClassSum ? 1 : 0;
    second += strength >= COBLeagueContext::kSecondClassSum && strength < COBLeagueContext::kTopClassSum ? 1 : 0;
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* record = data ? data->FindPlayer(static_cast<std::int32_t>(player)) : nullptr;
    OBPlayerVarAttrAndPosition const* base = record ? record->blocks.Lookup(0) : nullptr;
    const int surplus = base ? SpendStatPoints(base->block, static_cast<std::int32_t>(player)) : 0;
    // The second class goes in as the 1400 count and the top class as the 1500 count, the reverse
    // of the order in which they were counted. Swapping them would still compile and give wrong
    // prices.
    return CardRentalPrices(CardRentalBase(second, top, strength, surplus, RenewalDiscountPercent()), grade);
}

// The control classes chosen here are what the drawing code casts to. A child moved to the wrong
// group would make RowText or RowState do nothing, with no error to show for it.
PCardListitem::PCardListitem()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kRowButton});
    for (int i : {kRowTick, kRowFrame, kRowBuff, kRowLine, kRowBingo, kRowPrice, kRowLock, kRowKind})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    for (int i : {kRowBonus, kRowPosition, kRowName, kRowTotal, kRowGames, kRowTeam, kRowKindText})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {i});
    for (int i : {kRowExtend, kRowConvert, kRowRent}) RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {i});
}

int PCardListitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a call without an id carries the record for this row itself; data for a child goes on
    // to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The param is a CTRLDATA pointer in integer form. It has to be turned back into exactly that
    // type before dynamic_cast can test whether it is a card record.
    auto const* d = dynamic_cast<SCardData const*>(reinterpret_cast<CTRLDATA*>(param));
    if (!d)
        return CInrCtrl::OnChildItemData(id, param);
    if (d->playerId == 0) {
        RowShow(this, false);
        return 0;
    }
    // The record holds what the list knows, while games left, kind and expiry come from the pool.
    // If the pool no longer has the card, the row is drawn from an empty one.
    SCard card;
    if (!CMyCardPool::GetInstance()->FindCard(d->serialLow, d->serialHigh, card))
        card = SCard();
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* player = data ? data->FindPlayer(static_cast<std::int32_t>(d->playerId)) : nullptr;
    OBPlayerVarAttrAndPosition const* base = player ? player->blocks.Lookup(0) : nullptr;
    // Both members are set before the check below, so they follow the new record even when the
    // drawing is left as it was.
    m_player = d->playerId;
    m_locked = d->locked;
    // A player the table lacks: the row keeps what it drew before.
    if (!base)
        return 0;
    const std::uint32_t colour = CardRowColour(*d);
    // The grade text is not in this list, because its colour comes from the team bonus further
    // down and not from the row.
    for (int i : {kRowPosition, kRowName, kRowTotal, kRowGames, kRowTeam, kRowKindText})
        if (auto* t = GetChild<CTxtCtrl>(i))
            t->SetFontColor(colour);
    RowShow(GetChildByIndex(kRowTick), d->marked != 0);
    PaintMainButton(colour, player->playerClass);
    // The mark is hidden first, since the row may have drawn a card with a mark before. A locked
    // card gets none even when its player is on an open board.
    RowShow(GetChildByIndex(kRowBingo), false);
    if (!d->locked && OnOpenBingoCard(d->playerId)) {
        RowShow(GetChildByIndex(kRowBingo), true);
        RowState(GetChildByIndex(kRowBingo), GetPositidaZuri(base->block.preferredPosition) + 1);
        if (CPane* mark = GetChildByIndex(kRowBingo))
            mark->SetTooltipText(kBingoTip);
    }
    // Out-of-range grades (10 in an empty record) fall back to the frame and
    // the texts of no grade.
    const bool teamBonus = SquadTeamBonus(d->playerId);
    // The frame goes by the pool's card and the grade text by the record, but both take the same
    // bonus flag, so they agree on whether the bonus applies.
    RowState(GetChildByIndex(kRowFrame), GetCardFrameIndex(card.grade, card.kind, card.remainingGames, teamBonus));
    const STransferBonus bonus = TransferGradeBonus(d->grade, card.remainingGames, teamBonus);
    if (auto* t = GetChild<CTxtCtrl>(kRowBonus)) {
        t->SetText(d->grade <= 9 ? bonus.text : u"", 1);
        t->SetFontColor(bonus.colour);
    }
    // The base block stands in no team, so its team position is always 0:
    // the player's own position is the block's preferred one.
    ShowTransferPosition(GetChildByIndex(kRowLine), GetChildByIndex(kRowPosition), base->block.preferredPosition);
    RowText(GetChildByIndex(kRowName), ToU16String(GetPlayerNameWithIcon(static_cast<int>(d->playerId), data)));
    RowShow(GetChildByIndex(kRowName), true);
    RowText(GetChildByIndex(kRowTotal), Number(SumPlayerStats(base->block, false)));
    // The price starts at 0, for which CardPriceBand gives an empty tooltip.
    std::int32_t price = 0;
    std::uint16_t rate = 0;
    CAuctionStdPriceClient::GetInstance()->LookupPriceInfo(static_cast<std::int32_t>(d->playerId),
                                                           static_cast<int>(d->grade), price, rate);
    const SCardPriceBand band = CardPriceBand(price);
    RowState(GetChildByIndex(kRowPrice), band.band);
    if (CPane* p = GetChildByIndex(kRowPrice))
        p->SetTooltipText(band.text);
    // A term card runs by date and not by games, so a dash takes the place of the number.
    RowText(GetChildByIndex(kRowGames), IsTermCardType(card.kind) ? u"-" : Number(card.remainingGames));
    RowText(GetChildByIndex(kRowTeam), ToU16String(GetPlayerTeamName(static_cast<int>(d->playerId), data)));
    if (CPane* b = GetChildByIndex(kRowConvert))
        b->SetTooltipText(CardLevelRangeText(d->grade));
    RowShow(GetChildByIndex(kRowLock), d->locked != 0);
    // Kinds 1 to 9 lose the three action buttons and get a label instead; kind 0, and a value
    // above 9, is drawn as an ordinary card. Both sides are set each time, so a row that changes
    // from one sort to the other is drawn correctly.
    const bool special = card.kind >= 1 && card.kind <= 9;
    for (int b : {kRowExtend, kRowConvert, kRowRent}) RowShow(GetChildByIndex(b), !special);
    RowShow(GetChildByIndex(kRowKind), special);
    RowShow(GetChildByIndex(kRowKindText), special);
    if (special) {
        RowState(GetChildByIndex(kRowKind), static_cast<int>(card.kind));
        std::u16string kindText;
        // Kinds 5, 7 and 9 show the day they end, with month and day padded to two digits; 4, 6
        // and 8 show the formatted term; 1 to 3 show just the kind's name. Three 16-bit numbers
        // and two dashes take at most 17 characters, well within the buffer.
        if (card.kind == 5 || card.kind == 7 || card.kind == 9) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d-%02d-%02d", card.expiryDate.wYear, card.expiryDate.wMonth,
                          card.expiryDate.wDay);
            kindText = std::u16string(buf, buf + std::strlen(buf)) + u" 만료";
        } else if (card.kind == 4 || card.kind == 6 || card.kind == 8) {
            kindText = u"기간제 유니폼 카드(" + ToU16String(FormatCardExpiry(card)) + u")";
        } else {
            kindText = CardKindName(card.kind);
        }
        RowText(GetChildByIndex(kRowKindText), kindText);
        // In the recycling and strengthening lists the kind says why the
        // card takes no part.
        char16_t const* refusal = nullptr;
        // The same row class serves several lists, so the row finds out where it stands by walking
        // up its parents. The walk ends at the first list that has a refusal text; in other lists
        // the tooltips are not set here.
        for (CPane* p = GetParent(); p && !refusal; p = p->GetParent()) {
            if (dynamic_cast<PRecycleList*>(p))
                refusal = u"%s는 재활용이 불가능합니다.";
            else if (dynamic_cast<PStrengthenList*>(p))
                refusal = u"%s는 강화가 불가능합니다.";
        }
        if (refusal) {
            std::u16string tip;
            const std::u16string name = CardKindName(card.kind);
            FormatTranslated(tip, refusal, "s", name.c_str());
            for (int child : {int(kRowKind), int(kRowTeam)})
                if (CPane* c = GetChildByIndex(child))
                    c->SetTooltipText(tip);
        }
    }
    FillRowPlayerBuff(static_cast<std::int32_t>(d->playerId), *this, GetChildByIndex(kRowBuff),
                      GetChildByIndex(kRowName), nullptr, data);
    return 0;
}

void PCardListitem::PaintMainButton(std::uint32_t colour, std::int32_t playerClass)
{
    auto* button = GetChild<CRawBtnCtrl>(kRowButton);
    if (!button)
        return;
    // The player class picks the normal picture, with m_normalImage handed along for rows that
    // have no special one.
    const std::u16string normal = SpecialRowBackground(*button, m_normalImage, playerClass);
    for (BTN_STATE state : {BTN_STATE_ROLLOVER, BTN_STATE_PRESSED}) {
        // Rollover and pressed keep their picture and change only colour, so the old path is read
        // before the state's data is replaced. A state that had no data gets an empty path.
        BTNSTATEDATA const* old = button->BtnData(state);
        button->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(old ? old->path : u"", colour));
    }
    // The special backgrounds keep black text whatever the row colour.
    button->TStateMachine<BTN_STATE>::SetStateData(
        BTN_STATE_NORMAL, new BTNSTATEDATA(normal, playerClass == 3 || playerClass == 4 ? kCardRowBlack : colour));
}

int PCardListitem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    SCardData const* d = RowRecord(this);
    // Rows without a card, and children other than the three action buttons, are left to the base
    // class.
    if (!d || (child != kRowExtend && child != kRowConvert && child != kRowRent))
        return CInrCtrl::OnChildBtnClicked(id, param);
    if (child == kRowExtend) {
        // The lock isn't checked here: a locked card can be extended, while conversion and rental
        // refuse it. Declining the question still counts as a handled click.
        if (TransferBox(CardExtensionQuestion(d->grade), kYesNoBox)) {
            CSendPacket p(kExtendMessage);
            p.WriteU64(d->Serial());
            SendPacket(p, kExtendMessage, kCommandTimeoutMs);
        }
        return 1;
    }
    if (child == kRowRent) {
        RentPlayer(*d);
        return 1;
    }
    if (d->locked) {
        TransferBox(kLockedConvert, 1);
        return 1;
    }
    if (!TransferBox(kAskConvert, kYesNoBox))
        return 1;
    SCard card;
    // The pool is read only after the user has agreed, so the games left are those at that moment.
    // A card gone from the pool gets the same message as one with too few; 29 games are refused
    // and 30 pass.
    if (!CMyCardPool::GetInstance()->FindCard(d->serialLow, d->serialHigh, card) ||
        card.remainingGames < kMinConvertGames) {
        std::u16string text = u"남은 경기수가 " + Number(kMinConvertGames) + u"경기 미만인 카드는 선수로 바꿀 수 없습니다.";
        ShowModelessMessageBox(text);
        return 1;
    }
    if (d->grade > 9) {
        TransferBox(u"잘못된 카드입니다. playerid(" + Number(d->playerId) + u") grade(" + Number(d->grade) + u")", 1);
        return 1;
    }
    CSendPacket p(kConvertMessage);
    p.WriteU64(d->Serial());
    SendPacket(p, kConvertAnswer, kCommandTimeoutMs);
    // Marks this row as the one that asked. TakeAnswer announces the new player or shows a refusal
    // only while this is set.
    m_pending = true;
    return 1;
}

// The checks run from lock to limit to question, so the user isn't asked about a rental that would
// be refused anyway. No request is sent from here: the dialog gets the card and its prices, and
// the answer 143 comes back through TakeAnswer.
void PCardListitem::RentPlayer(SCardData const& d)
{
    if (d.locked) {
        TransferBox(kLockedRent, 1);
        return;
    }
    // With two rented players a third may still join; with three the request stops here.
    if (RentedSquadPlayers() >= kMaxRentedPlayers) {
        TransferBox(kRentLimit, 1);
        return;
    }
    if (!TransferBox(kAskRent, kYesNoBox))
        return;
    if (d.grade > 9) {
        TransferBox(u"잘못된 카드입니다. playerid(" + Number(d.playerId) + u") grade(" + Number(d.grade) + u")", 1);
        return;
    }
    const SCardRentalPrices prices = UserCardRentalPrices(d.playerId, d.grade);
    LogInfo("[PCardListitem] renting player %u: %u / %u / %u LP", d.playerId, prices.for30, prices.for50,
            prices.for100);
    // The serial travels as its two halves, followed by the prices for 30, 50 and 100 games; the
    // dialog reads them by position. If no such dialog is registered the click has no effect but a
    // log line.
    if (!OpenRegisteredDialog({"CRentPlayer", {d.serialLow, d.serialHigh, prices.for30, prices.for50, prices.for100}, {}}))
        LogInfo("[PCardListitem] no rental dialog in this client");
}

int PCardListitem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    SCardData const* d = RowRecord(this);
    // Only on the card main screen's rows that show a player.
    PCardMain* main = nullptr;
    for (CPane* p = GetParent(); p && !main; p = p->GetParent()) main = dynamic_cast<PCardMain*>(p);
    if (!d || d->playerId == 0 || !main)
        return CInrCtrl::OnChildRClicked(id, param);
    std::vector<std::u16string> items;
    // The search entry is offered only while feature 27 is off.
    const bool search = !IsFeatureOn(27);
    if (search)
        items.push_back(kMenuSearch);
    items.push_back(d->locked ? kMenuUnlock : kMenuLock);
    // When m_menu is set it answers in place of the popup, with the same list of entries and the
    // same index as result.
    const int chosen = m_menu ? m_menu(items) : CPopupMenu::Popup(this, 10, 10, 0, kMenuTitle, items, -1);
    // The lock entry's index moves with the search entry: 1 when search is shown, 0 when it is
    // alone. A result that matches neither entry does nothing.
    const int lockEntry = search ? 1 : 0;
    if (search && chosen == 0) {
        main->SearchAuctionForPlayer(d->playerId);
    } else if (chosen == lockEntry) {
        LogInfo("[PCardListitem] card of player %u %s", d->playerId, d->locked ? "unlocked" : "locked");
        // The opposite of the present lock state is asked for. The record is not touched here, so
        // the row keeps its colour and lock picture until new data arrives.
        SendPacket(MakeCardLock(d->Serial(), !d->locked), kCardLockReply, kCardLockTimeoutMs);
    }
    return 1;
}

int PCardListitem::OnPacket(int type, CInPacket& packet)
{
    // The base class has the first say; what it takes never reaches the card answers.
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    try {
        return TakeAnswer(type, packet);
    } catch (ZException const&) {
        LogError("[PCardListitem] answer %d ends early", type);
        // TakeAnswer clears the flag only after both fields are read, so an answer cut short would
        // leave it set, and a later conversion answer would be taken for this row's.
        m_pending = type == kConvertAnswer ? false : m_pending;
        return 0;
    }
}

// Returns 1 for the texts and the rental answer, and 0 for the conversion answer and for types it
// doesn't know. A read past the packet's end leaves by exception and is caught in OnPacket.
int PCardListitem::TakeAnswer(int type, CInPacket& packet)
{
    if (type == 241 || type == 242) {
        ShowModelessMessageBox(ToU16String(packet.ReadString()));
        // Both types show the server's text, but only 242 also clears the current entry, and only
        // in the nearest list above this row.
        if (type == 242)
            for (CPane* p = GetParent(); p; p = p->GetParent())
                if (auto* list = dynamic_cast<PCardList*>(p)) {
                    list->ClearCurrentEntry();
                    break;
                }
        return 1;
    }
    if (type == kConvertAnswer) {
        // Both fields are read before the text is judged, so even a refusal must carry the player
        // number or it counts as cut short.
        const std::u16string text = ToU16String(packet.ReadString());
        const std::uint32_t player = packet.ReadU32();
        // The flag is copied and cleared before any box opens, so a second answer arriving
        // meanwhile isn't announced again.
        const bool pending = m_pending;
        m_pending = false;
        // An empty text means success. The news, the squad messages and the team go out only from
        // the row that asked, but the face is cleared by any row that gets the answer.
        if (text.empty()) {
            if (pending) {
                LogInfo("[PCardListitem] card turned into player %u", player);
                AnnounceJoined(player);
                SendSquadChanged();
                SendCardTeam(this);
            }
            ClearViewFace();
        } else if (pending) {
            TransferBox(text, 1);
        }
        return 0;
    }
    if (type == kRentAnswer) {
        const std::u16string text = ToU16String(packet.ReadString());
        // Here too a text is a refusal, and it ends the matter before anything is sent. There is
        // no pending flag for rentals, as the request isn't sent by this row.
        if (!text.empty()) {
            TransferBox(text, 1);
            return 1;
        }
        LogInfo("[PCardListitem] player rented");
        // The squad messages go out before the box, so they don't wait for the user to close it;
        // the team follows after the face is cleared.
        SendSquadChanged();
        TransferBox(kRented, 1);
        ClearViewFace();
        SendCardTeam(this);
        return 1;
    }
    return 0;
}

void PCardListitem::ClearViewFace()
{
    // Only the nearest card view above the row is touched. Setting player and card to 0 keeps it
    // from showing a card that has just been used up, and a row outside such a view does nothing.
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* view = dynamic_cast<PCardView*>(p)) {
            if (PCardPlayer* face = view->Face())
                face->SetCard(0, 0, 0);
            break;
        }
}
