#pragma once
// The server's lobby messages about users, rooms, purchases and quests,
// written field by field on their own so that a fault in the client's
// readers cannot hide behind the same fault here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// 24: a notice from another manager.
OutMessage MakeUserNotice(std::uint32_t unused, std::int32_t sender, const std::u16string& name);
// 164: the shared text list.
OutMessage MakeTextList(const std::vector<std::u16string>& texts);

// 40: a page of the channel's users, each a user-list row (the names,
// experience, place and operator byte set, the rest default: no world-tour
// tier, zero head-to-head and grace blocks), then u8 0.
struct ChannelUser {
    std::uint32_t serial = 0, userNo = 0, experience = 0;
    std::u16string name, location;
    std::uint8_t operatorByte = 0;
    // The representative badge: 0 none chosen, 1 a fellowship mark (back
    // and front numbers), 1000 a club mark, else a quest badge's id.
    std::int32_t badgeCode = 0;
    std::uint32_t badgeBack = 0, badgeMark = 0;
    std::u16string badgeText;
};
OutMessage MakeChannelUserPage(std::uint32_t total, std::uint16_t page, const std::vector<ChannelUser>& users);
// A user-list row as 40 and the other user lists carry it.
void WriteUserListRow(Writer& w, const ChannelUser& u);

// 148: a coupon, mission or ticket-event answer.
OutMessage MakeCouponMissionResult(std::uint32_t kind, std::int32_t amount, std::int32_t result);
// 151: the guide and event list.
struct GuideEntry {
    std::uint8_t kind = 0, flag = 0;
    std::u16string title, text;
    std::uint32_t a = 0, b = 0;
};
OutMessage MakeGuideList(const std::vector<GuideEntry>& entries);

// 131: a quest record (u32 id, u8 complete, u8 check, u32, u32, two
// strings, u8).
struct QuestFields {
    std::uint32_t id = 0;
    std::uint8_t complete = 0, check = 0;
    std::uint32_t arg1 = 0, arg2 = 0;
    std::u16string strArg, completeData;
    std::uint8_t last = 0;
};
OutMessage MakeQuestDebugInfo(const QuestFields& q);
// The quest record's fields, as 128, 129 and 131 carry them.
void WriteQuest(Writer& w, const QuestFields& q);

// 172: a reward choice: u8 kind, u32 team id (kind 2: the beaten team, 0 no
// offer), then u8 count and count x {u32 item code, u32 amount}.
struct RewardCandidate {
    std::uint32_t itemCode = 0, amount = 0;
};
// 172: the kind; kind 2 then the beaten team's id; the candidates for kind
// 0 and for kind 2 with a team.
OutMessage MakeWinRewardChoice(std::uint8_t kind, std::uint32_t teamId, const std::vector<RewardCandidate>& candidates);
// 126 from the client: the chosen candidate (u8 kind, u32 index).
struct CandidateChoice {
    std::uint8_t kind = 0;
    std::uint32_t index = 0;
};
std::optional<CandidateChoice> ReadCandidateChoice(const Bytes& fields);

// The last item operation that opens messages 85 (kinds 1, 2, 5, 7) and 89.
using ItemOperation = std::array<std::uint32_t, 4>;

// 19: a user's presence; the ids and summary follow when present.
struct UserSummary {
    std::array<std::uint32_t, 4> values {};
    std::uint8_t fill = 0; // every byte of the 180-byte block
};
OutMessage MakeUserPresence(bool present, bool add, std::uint32_t a, std::uint32_t b, const UserSummary& s);
// 23: a result of a user (nine u32).
OutMessage MakeUserResult(std::uint32_t a, std::uint32_t b, const std::array<std::uint32_t, 9>& words);
// 46: entered (room number; eight options: the online flag, the direct
// match flag, the room mode and five more flags; the room kind, the result
// code and a second value) or refused with a code.
struct RoomEntry {
    std::uint32_t room = 0;
    std::array<std::uint8_t, 8> options {};
    std::uint8_t kind = 0;
    std::uint32_t resultCode = 2, second = 0;
};
OutMessage MakeJoinRoomEntered(const RoomEntry& e);
OutMessage MakeJoinRoomRefused(std::uint32_t code);
// 48 kind 2: a user left.
OutMessage MakeRoomUserLeft(std::uint32_t usn);
// 117: u32 count of players in their short form.
OutMessage MakeTeamRecordList(const std::vector<DeckPlayer>& players);
// 167 subtypes 3 to 5 (u32 count, 57-byte entries filled with their index),
// 11 (a player's update), 18 (u16 count players, a 134-byte block) and a
// subtype with no fields.
OutMessage MakeTradeEntries(std::uint8_t subtype, std::uint32_t count, std::uint32_t written);
OutMessage MakeTradePlayerUpdate(std::uint32_t id, const DeckPlayer* update);
OutMessage MakeTradeSquad(const std::vector<DeckPlayer>& players, std::uint8_t blockFill);
OutMessage MakeTradeSubtype(std::uint8_t subtype);
// 243 (seven u32) and 244 (eight u32).
OutMessage MakeTeamValues(std::uint16_t id, const std::vector<std::uint32_t>& values);

// 85, the purchase answers. Kind 1: code, u8 count, record. Kinds 2 and 7:
// code, result, record, and the server's text when result < 1. Kind 5:
// code, result, u8 show, record, and the text when show is set and
// result < 1.
OutMessage MakePurchaseCounted(std::uint32_t code, std::uint8_t count, const ItemOperation& op);
OutMessage MakePurchaseResult(std::uint8_t kind, std::uint32_t code, std::int32_t result, const ItemOperation& op,
                              const std::u16string& text = {});
OutMessage MakePurchaseGained(std::uint32_t code, std::int32_t result, std::uint8_t show, const ItemOperation& op,
                              const std::u16string& text = {});

// 89, the item-use answers: the record, the subtype, then its fields as
// `fields` holds them.
OutMessage MakeItemUse(const ItemOperation& op, std::uint8_t subtype, const Bytes& fields);
// The fields of subtype 1: the gift list, then the user item section (the
// client replaces every list of its pool with what the answer holds: an
// item left out here is gone from the pool).
Bytes ItemListsFields(const std::vector<AccountGift>& gifts, const std::vector<AccountItem>& items,
                      const std::vector<AccountInUseItem>& inUse = {},
                      const std::vector<AccountPlayerItem>& onPlayers = {},
                      const std::vector<std::pair<std::uint32_t, std::uint16_t>>& skills = {});
// Subtype 1 under the server's clock (pushmessages.h) with the account's
// gift list and item pools: the answer to 89 {1}.
OutMessage FullItemListAnswer(const Account& a);
// Subtypes 3 and 18: the gift list alone.
Bytes GiftListFields(const std::vector<AccountGift>& gifts);
// Subtype 2: result, u64 gift id, bonus LP.
Bytes GiftReceivedFields(std::int32_t result, std::uint64_t giftId, std::uint32_t bonusLP);
// Subtype 7: code, count, result, and the text when one is given.
Bytes ItemUsedFields(std::uint32_t code, std::uint32_t count, std::int32_t result,
                     const std::u16string* text = nullptr);

// 100 and 101, the uniform bonuses; the text and two values follow when
// `extra` is given.
struct UniformExtra {
    std::u16string text;
    std::uint32_t x = 0, y = 0;
};
OutMessage MakeUniformBonus(std::uint32_t a, std::uint32_t b, std::uint8_t flag, const UniformExtra* extra);
OutMessage MakeUniformBonusList(std::uint8_t flag1, std::uint8_t flag2, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c, std::uint32_t d, const std::vector<std::uint32_t>& list,
                                std::uint8_t flag3, const UniformExtra* extra);
// 150: the event step.
OutMessage MakeEventStep(std::uint16_t step);
// 152 kind 4 (LP) and kind 5 (an item; the server's text when result < 0).
OutMessage MakeEventRewardLP(std::uint32_t lp, const std::u16string& event);
OutMessage MakeEventRewardItem(std::uint32_t code, std::uint32_t value, std::int32_t result,
                               const std::u16string& serverText, const std::u16string& event, std::uint8_t daily,
                               std::uint32_t games);
// 171 and 173 with their kind and the fields of kind 5.
OutMessage MakeRewardPopup(std::uint8_t kind, std::uint8_t variant, std::uint32_t a, std::uint32_t b, std::uint8_t show);
OutMessage MakeItemRewardInfo(std::uint8_t kind, std::uint32_t a, std::uint32_t b, std::uint8_t show);
// 172: kind 0 (the list) or 2 (team id, then the list; no list for team 0).
// 174: the kind.
OutMessage MakeBeginnerLevelUpReward(std::uint16_t kind);
// A card with its standard price, as 233, 234 and 247 carry it.
struct CardFields {
    std::uint32_t id = 0, serial = 0, player = 0;
    std::uint8_t grade = 0;
    std::uint32_t games = 0;
    std::uint32_t price = 0;
    std::uint16_t rate = 0;
    std::uint8_t kind = 0;
};
// 233 or 234: ok with the card, or not ok with the server's text.
OutMessage MakeCardOpenResult(std::uint16_t id, bool ok, const CardFields& card, const std::u16string& text = {});
// 247: two u8, then the card.
OutMessage MakeCardConvertResult(std::uint8_t a, std::uint8_t b, const CardFields& card);

} // namespace ob2test
