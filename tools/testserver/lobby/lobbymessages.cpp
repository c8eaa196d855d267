/*
 * Builds the bodies of lobby messages field by field and wraps them with their message id. A Make
 * function fills a Writer of its own and hands the bytes to OutMessage::Make; helpers that take a
 * Writer append to the caller's, so the order of the calls is the layout on the wire. The
 * functions ending in Fields return pieces without an id, which MakeItemUse puts behind an
 * operation record and a subtype. Optional parts have no marker of their own: a leading kind, a
 * flag or a result tells the reader whether they follow, so the conditions here must match the
 * reader's. ReadCandidateChoice goes the other way and parses a client's request.
 */
#include "tools/testserver/lobby/lobbymessages.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/pushmessages.h"

namespace ob2test {

// The signed sender keeps its bits in the cast: -1 goes out as 0xFFFFFFFF.
OutMessage MakeUserNotice(std::uint32_t unused, std::int32_t sender, const std::u16string& name)
{
    Writer w;
    w.U32(unused).U32(static_cast<std::uint32_t>(sender)).Str(name);
    return OutMessage::Make(24, w.bytes());
}

OutMessage MakeTextList(const std::vector<std::u16string>& texts)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(texts.size()));
    for (const auto& t : texts)
        w.Str(t);
    return OutMessage::Make(164, w.bytes());
}

OutMessage MakeCouponMissionResult(std::uint32_t kind, std::int32_t amount, std::int32_t result)
{
    Writer w;
    w.U32(kind).U32(static_cast<std::uint32_t>(amount)).U32(static_cast<std::uint32_t>(result));
    return OutMessage::Make(148, w.bytes());
}

// Both texts vary in length, so an entry can only be found by reading through those before it.
OutMessage MakeGuideList(const std::vector<GuideEntry>& entries)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(entries.size()));
    for (const GuideEntry& e : entries)
        w.U8(e.kind).U8(e.flag).Str(e.title).Str(e.text).U32(e.a).U32(e.b);
    return OutMessage::Make(151, w.bytes());
}

// Appends the bare record with no count or length. `last` comes after two strings and so has no
// fixed offset.
void WriteQuest(Writer& w, const QuestFields& q)
{
    w.U32(q.id).U8(q.complete).U8(q.check).U32(q.arg1).U32(q.arg2).Str(q.strArg).Str(q.completeData).U8(q.last);
}

OutMessage MakeQuestDebugInfo(const QuestFields& q)
{
    Writer w;
    WriteQuest(w, q);
    return OutMessage::Make(131, w.bytes());
}

// Takes exactly five bytes, one for the kind and four for the index; a shorter or longer body
// gives nullopt. Neither value is checked for range, as the list that was offered is not known
// here.
std::optional<CandidateChoice> ReadCandidateChoice(const Bytes& fields)
{
    Reader r(fields);
    CandidateChoice c;
    if (!r.U8(c.kind) || !r.U32(c.index) || !r.AtEnd())
        return std::nullopt;
    return c;
}

namespace {

// Four words without a count, 16 bytes in front of or between the other fields.
void PutOperation(Writer& w, const ItemOperation& op)
{
    for (std::uint32_t v : op)
        w.U32(v);
}

// A card always takes 58 bytes, so fields written after it keep their offsets.
void PutCard(Writer& w, const CardFields& c)
{
    // The serial fills the high half and the id the low half: serial 9801 and id 801 give
    // 0x0000264900000321. The cast has to come before the shift, since shifting a 32-bit value by
    // 32 is undefined.
    w.U64(static_cast<std::uint64_t>(c.serial) << 32 | c.id).U32(c.player).U8(c.grade).U32(c.games);
    w.U8(0).U8(0).U8(c.kind); // flag, in use, kind
    // Two dates of eight u16 each make up the 32 bytes.
    w.Raw(Bytes(32, 0));  // first date, expiry date
    w.U32(c.price).U16(c.rate);
}

} // namespace

OutMessage MakeUserPresence(bool present, bool add, std::uint32_t a, std::uint32_t b, const UserSummary& s)
{
    Writer w;
    w.U8(present ? 1 : 0);
    // An absent user is the single byte 0, and the other arguments are ignored. A present one
    // takes 206 bytes, 180 of them the filled block.
    if (present) {
        w.U8(add ? 1 : 0).U32(a).U32(b);
        for (std::uint32_t v : s.values)
            w.U32(v);
        w.Raw(Bytes(180, s.fill));
    }
    return OutMessage::Make(19, w.bytes());
}

OutMessage MakeUserResult(std::uint32_t a, std::uint32_t b, const std::array<std::uint32_t, 9>& words)
{
    Writer w;
    w.U32(a).U32(b);
    for (std::uint32_t v : words)
        w.U32(v);
    return OutMessage::Make(23, w.bytes());
}

// The leading 1 tells this 22-byte form from the refusal, which shares the id 46.
OutMessage MakeJoinRoomEntered(const RoomEntry& e)
{
    Writer w;
    w.U8(1).U32(e.room);
    for (std::uint8_t o : e.options)
        w.U8(o);
    w.U8(e.kind).U32(e.resultCode).U32(e.second);
    return OutMessage::Make(46, w.bytes());
}

// After the leading 0 the u32 is the code, at the place where an entry has its room number.
OutMessage MakeJoinRoomRefused(std::uint32_t code)
{
    Writer w;
    w.U8(0).U32(code);
    return OutMessage::Make(46, w.bytes());
}

OutMessage MakeRoomUserLeft(std::uint32_t usn)
{
    Writer w;
    w.U8(2).U32(usn);
    return OutMessage::Make(48, w.bytes());
}

OutMessage MakeTeamRecordList(const std::vector<DeckPlayer>& players)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(players.size()));
    for (const DeckPlayer& p : players)
        WriteShortPlayer(w, p);
    return OutMessage::Make(117, w.bytes());
}

// `count` is only announced, while `written` decides how many entries follow: 3 announced and 2
// written give 1 + 4 + 114 = 119 bytes. The fill is the index cut to a byte, so it starts again at
// 0 with entry 256.
OutMessage MakeTradeEntries(std::uint8_t subtype, std::uint32_t count, std::uint32_t written)
{
    Writer w;
    w.U8(subtype).U32(count);
    for (std::uint32_t i = 0; i < written; ++i)
        w.Raw(Bytes(57, static_cast<std::uint8_t>(i)));
    return OutMessage::Make(167, w.bytes());
}

// With a null update the body ends after the id.
OutMessage MakeTradePlayerUpdate(std::uint32_t id, const DeckPlayer* update)
{
    Writer w;
    w.U8(11).U32(id);
    if (update)
        WriteShortPlayer(w, *update);
    return OutMessage::Make(167, w.bytes());
}

// The count is a u16 here, unlike the u32 of the team record list, so at most 65535 players fit.
OutMessage MakeTradeSquad(const std::vector<DeckPlayer>& players, std::uint8_t blockFill)
{
    Writer w;
    w.U8(18).U16(static_cast<std::uint16_t>(players.size()));
    for (const DeckPlayer& p : players)
        WriteShortPlayer(w, p);
    w.Raw(Bytes(134, blockFill));
    return OutMessage::Make(167, w.bytes());
}

OutMessage MakeTradeSubtype(std::uint8_t subtype)
{
    Writer w;
    w.U8(subtype);
    return OutMessage::Make(167, w.bytes());
}

// No count is written. The caller must pass as many values as the id's layout has, seven for 243
// and eight for 244.
OutMessage MakeTeamValues(std::uint16_t id, const std::vector<std::uint32_t>& values)
{
    Writer w;
    for (std::uint32_t v : values)
        w.U32(v);
    return OutMessage::Make(id, w.bytes());
}

OutMessage MakePurchaseCounted(std::uint32_t code, std::uint8_t count, const ItemOperation& op)
{
    Writer w;
    w.U8(1).U32(code).U8(count);
    PutOperation(w, op);
    return OutMessage::Make(85, w.bytes());
}

// The text depends on the result alone: 1 ends the body after the record, while 0 or -5 adds the
// text, even an empty one.
OutMessage MakePurchaseResult(std::uint8_t kind, std::uint32_t code, std::int32_t result, const ItemOperation& op,
                              const std::u16string& text)
{
    Writer w;
    w.U8(kind).U32(code).U32(static_cast<std::uint32_t>(result));
    PutOperation(w, op);
    if (result < 1)
        w.Str(text);
    return OutMessage::Make(85, w.bytes());
}

// `show` stands between the result and the record. The text needs both conditions, so a result of
// 0 with `show` 0 carries none.
OutMessage MakePurchaseGained(std::uint32_t code, std::int32_t result, std::uint8_t show, const ItemOperation& op,
                              const std::u16string& text)
{
    Writer w;
    w.U8(5).U32(code).U32(static_cast<std::uint32_t>(result)).U8(show);
    PutOperation(w, op);
    if (show && result < 1)
        w.Str(text);
    return OutMessage::Make(85, w.bytes());
}

// The fields go in raw with no length, so the subtype must match the function that built them.
OutMessage MakeItemUse(const ItemOperation& op, std::uint8_t subtype, const Bytes& fields)
{
    Writer w;
    PutOperation(w, op);
    w.U8(subtype).Raw(fields);
    return OutMessage::Make(89, w.bytes());
}

Bytes GiftListFields(const std::vector<AccountGift>& gifts)
{
    Writer w;
    w.U16(static_cast<std::uint16_t>(gifts.size()));
    for (const AccountGift& g : gifts)
        PutGift(w, g);
    return w.bytes();
}

// Reuses GiftListFields so that the gift list has one layout, alone or in front of the item
// section.
Bytes ItemListsFields(const std::vector<AccountGift>& gifts, const std::vector<AccountItem>& items,
                      const std::vector<AccountInUseItem>& inUse, const std::vector<AccountPlayerItem>& onPlayers,
                      const std::vector<std::pair<std::uint32_t, std::uint16_t>>& skills)
{
    Writer w;
    w.Raw(GiftListFields(gifts));
    PutUserItemSection(w, items, inUse, onPlayers, skills);
    return w.bytes();
}

OutMessage FullItemListAnswer(const Account& a)
{
    const std::array<std::uint16_t, 8>& t = ServerClock();
    ItemOperation clock {};
    // Packs the clock's eight u16 into four words, the earlier of a pair in the low half: 2026 and
    // 12 give 0x000C07EA. The casts keep the shift unsigned; a u16 of 0x8000 or more would
    // otherwise be shifted as a signed int.
    for (std::size_t i = 0; i < 4; ++i)
        clock[i] = std::uint32_t(t[2 * i]) | std::uint32_t(t[2 * i + 1]) << 16;
    return MakeItemUse(clock, 1, ItemListsFields(a.gifts, a.items, a.inUse, a.playerItems, a.skills));
}

Bytes GiftReceivedFields(std::int32_t result, std::uint64_t giftId, std::uint32_t bonusLP)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(result)).U64(giftId).U32(bonusLP);
    return w.bytes();
}

// A null text writes nothing, whereas a pointer to an empty one still writes an empty string.
Bytes ItemUsedFields(std::uint32_t code, std::uint32_t count, std::int32_t result, const std::u16string* text)
{
    Writer w;
    w.U32(code).U32(count).U32(static_cast<std::uint32_t>(result));
    if (text)
        w.Str(*text);
    return w.bytes();
}

// The word between `a` and `b` is always 0. Without `extra` the body ends at the flag, after 13
// bytes.
OutMessage MakeUniformBonus(std::uint32_t a, std::uint32_t b, std::uint8_t flag, const UniformExtra* extra)
{
    Writer w;
    w.U32(a).U32(0).U32(b).U8(flag);
    if (extra)
        w.Str(extra->text).U32(extra->x).U32(extra->y);
    return OutMessage::Make(100, w.bytes());
}

// The list's count is one byte, so it holds at most 255 values. `flag3` follows the list and moves
// with its length.
OutMessage MakeUniformBonusList(std::uint8_t flag1, std::uint8_t flag2, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c, std::uint32_t d, const std::vector<std::uint32_t>& list,
                                std::uint8_t flag3, const UniformExtra* extra)
{
    Writer w;
    w.U8(flag1).U8(flag2).U32(a).U32(0).U32(b).U32(c).U32(d).U8(static_cast<std::uint8_t>(list.size()));
    for (std::uint32_t v : list)
        w.U32(v);
    w.U8(flag3);
    if (extra)
        w.Str(extra->text).U32(extra->x).U32(extra->y);
    return OutMessage::Make(101, w.bytes());
}

OutMessage MakeEventStep(std::uint16_t step)
{
    Writer w;
    w.U16(step);
    return OutMessage::Make(150, w.bytes());
}

OutMessage MakeEventRewardLP(std::uint32_t lp, const std::u16string& event)
{
    Writer w;
    w.U8(4).U32(lp).Str(event);
    return OutMessage::Make(152, w.bytes());
}

OutMessage MakeEventRewardItem(std::uint32_t code, std::uint32_t value, std::int32_t result,
                               const std::u16string& serverText, const std::u16string& event, std::uint8_t daily,
                               std::uint32_t games)
{
    Writer w;
    w.U8(5).U32(code).U32(value).U32(static_cast<std::uint32_t>(result)).U8(0);
    // Here a result of 0 carries no server text, unlike the purchase answers, where 0 does. The
    // event's text follows directly, so a reader with another limit would take one string for the
    // other.
    if (result < 0)
        w.Str(serverText);
    w.Str(event).U8(daily).U32(games);
    return OutMessage::Make(152, w.bytes());
}

// Only kind 5 has fields, 15 bytes in all; another kind is sent as its single byte. The level-up
// reward passes (5, 0, 302, 3, 1): product 302, three of them, shown.
OutMessage MakeRewardPopup(std::uint8_t kind, std::uint8_t variant, std::uint32_t a, std::uint32_t b, std::uint8_t show)
{
    Writer w;
    w.U8(kind);
    if (kind == 5)
        w.U8(variant).U32(a).U32(b).U32(0).U8(show);
    return OutMessage::Make(171, w.bytes());
}

// Differs from the reward popup in having no variant byte, so its kind 5 is 14 bytes long.
OutMessage MakeItemRewardInfo(std::uint8_t kind, std::uint32_t a, std::uint32_t b, std::uint8_t show)
{
    Writer w;
    w.U8(kind);
    if (kind == 5)
        w.U32(a).U32(b).U32(0).U8(show);
    return OutMessage::Make(173, w.bytes());
}

OutMessage MakeWinRewardChoice(std::uint8_t kind, std::uint32_t team, const std::vector<RewardCandidate>& rewards)
{
    Writer w;
    w.U8(kind);
    if (kind == 2)
        w.U32(team);
    // Kind 2 with team 0 stops after five bytes, without even a count. Team 21 with one candidate
    // gives 1 + 4 + 1 + 8 = 14 bytes. Kind 0 needs no team and writes its count even for an empty
    // list.
    if (kind == 0 || team != 0) {
        w.U8(static_cast<std::uint8_t>(rewards.size()));
        for (const RewardCandidate& r : rewards)
            w.U32(r.itemCode).U32(r.amount);
    }
    return OutMessage::Make(172, w.bytes());
}

// The kind is a u16 here, not the single byte of the other reward messages: 3 goes out as {3, 0}.
OutMessage MakeBeginnerLevelUpReward(std::uint16_t kind)
{
    Writer w;
    w.U16(kind);
    return OutMessage::Make(174, w.bytes());
}

// The first byte decides what follows, the card or the text, never both. The argument not chosen
// is ignored.
OutMessage MakeCardOpenResult(std::uint16_t id, bool ok, const CardFields& card, const std::u16string& text)
{
    Writer w;
    w.U8(ok ? 1 : 0);
    if (ok)
        PutCard(w, card);
    else
        w.Str(text);
    return OutMessage::Make(id, w.bytes());
}

// The card is written whatever the two bytes hold, so the body is always 60 bytes.
OutMessage MakeCardConvertResult(std::uint8_t a, std::uint8_t b, const CardFields& card)
{
    Writer w;
    w.U8(a).U8(b);
    PutCard(w, card);
    return OutMessage::Make(247, w.bytes());
}

// Fields that ChannelUser does not hold are written as defaults and cannot be left out: a row has
// no length, so one missing byte would shift the operator byte and the rows after it.
void WriteUserListRow(Writer& w, const ChannelUser& u)
{
    w.U32(u.serial).U32(u.userNo).U32(u.experience).Str(u.name).Str(u.location).U32(0);
    w.U8(0).U8(0).U8(0).U32(0);                // PC room, premium, reserved, world-tour rank
    w.U32(static_cast<std::uint32_t>(u.badgeCode)).U32(u.badgeBack).U32(u.badgeMark).Str(u.badgeText);
    w.U32(0).U32(0).U8(0).U32(0);              // extra value and limit, friend state, menu value
    // Read as signed, the first word is -1, which marks a user without a tier.
    w.U32(0xFFFFFFFFu).U32(0).U8(0).U32(0);    // world-tour tier -1, reserved, extra flag, grace level
    w.Str(u"");                                // profile
    w.Raw(Bytes(196, 0));                      // head-to-head: four counters, five entries
    w.U8(u.operatorByte);
    w.Raw(Bytes(72, 0));                       // grace buffs
}

// Rounds the page count up: 8 users give one page, 9 give two, and an empty channel still has one.
// `users` must already be cut to the page, since the rows are written as given and `total` is not
// compared with them.
OutMessage MakeChannelUserPage(std::uint32_t total, std::uint16_t page, const std::vector<ChannelUser>& users)
{
    // Eight users a page, as the relation panel's list shows them.
    const auto pages = static_cast<std::uint16_t>(total == 0 ? 1 : (total + 7) / 8);
    Writer w;
    w.U32(total).U16(pages).U16(page).U8(static_cast<std::uint8_t>(users.size()));
    for (const ChannelUser& u : users)
        WriteUserListRow(w, u);
    // Pages count from 0, so with 9 users page 0 ends in 0 and page 1, the last, in 1. The sum is
    // made as an int and does not wrap at 65535.
    w.U8(page + 1 >= pages ? 1 : 0);
    return OutMessage::Make(40, w.bytes());
}

} // namespace ob2test
