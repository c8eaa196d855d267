// The main bar's item uses, the package purchase and the own record.
#include "tools/testserver/lobby/mainbarmessages.h"

#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/wire.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace ob2test {

OutMessage MakeItemUseCount(std::uint32_t code, std::uint32_t count)
{
    Writer w;
    w.U8(0).U32(code).U32(count);
    return OutMessage::Make(99, w.bytes());
}

namespace {

constexpr std::uint32_t kPlayerTransferItemCode = 440500;
// The card transfer item's use carries {u32 own manager, u32 receiving
// manager, u64 card serial} after the count.
constexpr std::uint32_t kCardTransferItemCode = 440400;
constexpr std::uint32_t kLpEnvelopeItemCode = 910600;
constexpr std::uint32_t kLpEnvelopeMaxLP = 10000000;
constexpr std::size_t kItemUseBytes = 9, kPlayerMoveBytes = 21, kCardMoveBytes = 25;

struct SBarState {
    std::mutex lock;
    bool lpSent = false;
};

bool IsPackage(const Account& a, std::uint32_t product)
{
    return std::any_of(a.packages.begin(), a.packages.end(),
                       [product](const AccountPackage& p) { return p.id == product; });
}

std::uint32_t CodeOfProduct(const Account& a, std::uint32_t product)
{
    for (const CatalogueProduct& p : a.products)
        if (p.id == product)
            return p.itemCode;
    return 0;
}


// The moved player leaves the squad; false when the squad does not hold him.
bool TakeOffSquad(ServerSquad& squad, std::uint32_t player)
{
    std::lock_guard<std::mutex> hold(squad.lock);
    auto& players = squad.league.squad;
    auto at = std::find_if(players.begin(), players.end(), [player](const DeckPlayer& p) { return p.id == player; });
    if (at == players.end())
        return false;
    players.erase(at);
    return true;
}

// The LP envelope sent: the receiver is another manager of the account and
// the amount within the envelope's bounds; the envelope is spent and the
// answer carries the server's text (the client shows it as the use's
// notice). A refusal answers result -1 with its reason.
std::vector<Answer> EnvelopeUse(const Account& account, HeldItems& held, std::uint32_t count,
                                const std::u16string& receiver, std::uint32_t amount,
                                const std::function<void(const std::string&)>& log)
{
    const bool known = std::any_of(account.managers.begin(), account.managers.end(),
                                   [&](const ManagerSlot& s) { return s.managerName == receiver; });
    const std::string head = "[mainbar] message 89/7: LP envelope " + std::to_string(amount) + " LP to " +
                             ToUtf8(receiver);
    std::u16string text;
    if (!known || count != 1 || amount < 1 || amount > kLpEnvelopeMaxLP) {
        text = u"LP를 전달할 수 없습니다.";
        log(head + " refused (" + (known ? "amount" : "no such manager") + "); 89/7 back");
        return {{MakeItemUse({0, 0, 0, 0}, 7, ItemUsedFields(kLpEnvelopeItemCode, count, -1, &text))}};
    }
    std::optional<AccountInUseItem> left = SpendHeldUnits(held, kLpEnvelopeItemCode, 1);
    if (!left) {
        text = u"LP봉투가 없습니다.";
        log(head + " refused (no envelope held); 89/7 back");
        return {{MakeItemUse({0, 0, 0, 0}, 7, ItemUsedFields(kLpEnvelopeItemCode, count, -1, &text))}};
    }
    text = receiver + u" 감독님의 선물함으로 LP를 보냈습니다.";
    log(head + ", into that manager's gift box; envelope spent, " + std::to_string(left->count) +
        " left; 89/7, 89/10 and 99 back");
    return {{MakeItemUse({0, 0, 0, 0}, 7, ItemUsedFields(kLpEnvelopeItemCode, 1, 1, &text))},
            {InUseEntryUpdate(*left)},
            {MakeItemUseCount(kLpEnvelopeItemCode, 0)}};
}

} // namespace

Responder WithMainBarMessages(Responder inner, const Account& account, int nation, std::shared_ptr<ServerSquad> squad,
                              std::shared_ptr<HeldItems> held)
{
    auto state = std::make_shared<SBarState>();
    if (!held)
        held = MakeHeldItems(account);
    return [inner = std::move(inner), account, state, nation, squad, held](const InMessage& m,
                                                             const std::function<void(const std::string&)>& log) {
        // The exchange screen's 71: when the road behind applied it (104
        // with result 1) the coupon in use is spent.
        if (m.id == kDreamTeamId) {
            std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
            const bool applied = std::any_of(out.begin(), out.end(), [](const Answer& a) {
                const Bytes& p = a.message.payload;
                return p.size() >= 3 && (p[0] | p[1] << 8) == kDreamTeamReplyId && p[2] == 1;
            });
            if (!applied)
                return out;
            if (std::optional<AccountInUseItem> coupon = SpendHeldUnit(*held, kDreamTeamCouponCode)) {
                out.push_back({InUseEntryUpdate(*coupon)});
                log("[mainbar] message 71: dream-team coupon spent, " + std::to_string(coupon->count) +
                    " left; 89/10 back");
            }
            return out;
        }
        // The bar's requests as they came, for the walk's body check
        // (check_mainbarbodies.py): the item use (89/7) and the muffler
        // change (133 {item}), which no road answers.
        if ((m.id == 89 && !m.fields.empty() && m.fields[0] == 7) || m.id == 133)
            log("[mainbar] body " + std::to_string(m.id) + ": " + FormationBodyHex(m.fields));
        if (m.id == 133) {
            Reader r(m.fields);
            std::uint32_t code = 0;
            if (m.fields.size() == 4 && r.U32(code))
                log("[mainbar] message 133: muffler " + std::to_string(code) + " chosen");
            return std::vector<Answer> {};
        }
        // The LP envelope's use: 89 {7, 910600, 1, receiving manager, amount}.
        // Its body's length follows the name's, so it is told by its code
        // (a three-letter name makes it as long as the player transfer's).
        if (m.id == 89 && m.fields.size() > kItemUseBytes && m.fields[0] == 7) {
            Reader r(m.fields);
            std::uint8_t kind = 0;
            std::uint32_t code = 0, count = 0, amount = 0;
            std::u16string receiver;
            if (r.U8(kind) && r.U32(code) && code == kLpEnvelopeItemCode) {
                if (!r.U32(count) || !r.Str(receiver) || !r.U32(amount) || !r.AtEnd()) {
                    log("[mainbar] message 89/7: a malformed LP envelope use");
                    return std::vector<Answer> {};
                }
                return EnvelopeUse(account, *held, count, receiver, amount, log);
            }
        }
        // A held item's use: 89 {7, code, count}; the player transfer item's
        // (440500) carries its move after them (u32 own manager, receiving
        // manager, player), which the lobby road logs.
        if (m.id == 89 &&
            (m.fields.size() == kItemUseBytes || m.fields.size() == kPlayerMoveBytes ||
             m.fields.size() == kCardMoveBytes) &&
            m.fields[0] == 7) {
            Reader r(m.fields);
            std::uint8_t kind = 0;
            std::uint32_t code = 0, count = 0;
            r.U8(kind);
            r.U32(code);
            r.U32(count);
            if (m.fields.size() == kPlayerMoveBytes && code != kPlayerTransferItemCode)
                return inner ? inner(m, log) : std::vector<Answer> {};
            if (m.fields.size() == kCardMoveBytes && code != kCardTransferItemCode)
                return inner ? inner(m, log) : std::vector<Answer> {};
            if (m.fields.size() == 21 && inner)
                inner(m, log);
            std::optional<AccountInUseItem> left = SpendHeldUnits(*held, code, count);
            std::lock_guard<std::mutex> hold(state->lock);
            if (left) {
                std::vector<Answer> out;
                out.push_back({MakeItemUse({0, 0, 0, 0}, 7, ItemUsedFields(code, count, 1))});
                out.push_back({InUseEntryUpdate(*left)});
                out.push_back({MakeItemUseCount(code, 0)});
                std::string line = "[mainbar] message 89/7: item " + std::to_string(code) + " x" + std::to_string(count) +
                                   " used, " + std::to_string(left->count) + " left; 89/7, 89/10 and 99 back";
                // The moved player leaves the sending manager's squad.
                std::uint32_t own = 0, to = 0, player = 0;
                std::uint32_t cardLow = 0, cardHigh = 0;
                if (m.fields.size() == kCardMoveBytes && r.U32(own) && r.U32(to) && r.U32(cardLow) && r.U32(cardHigh))
                    line += ", card " + std::to_string((std::uint64_t(cardHigh) << 32) | cardLow) + " from manager " +
                            std::to_string(own) + " to " + std::to_string(to);
                if (m.fields.size() == kPlayerMoveBytes && squad && r.U32(own) && r.U32(to) && r.U32(player))
                    line += TakeOffSquad(*squad, player) ? ", player " + std::to_string(player) + " off the squad of " +
                                                               std::to_string(own)
                                                         : ", player " + std::to_string(player) + " not in the squad";
                if (!state->lpSent && !account.managers.empty()) {
                    // The user's record, with the LP the walk's package costs.
                    ProfileFields profile;
                    profile.serial = account.managers.front().teamId;
                    profile.teamId = account.managers.front().teamId;
                    profile.lp = kMainBarWalkLP;
                    out.push_back({MakeMyTeamUpdate(profile, {})});
                    state->lpSent = true;
                    line += ", the user's record with " + std::to_string(kMainBarWalkLP) + " LP (136)";
                }
                log(line);
                return out;
            }
            // The lobby road has seen the transfer already.
            if (m.fields.size() == kPlayerMoveBytes)
                return std::vector<Answer> {};
        }
        // A package product bought with LP: 86 {2, product, category, count, coupon}.
        if (m.id == 86 && m.fields.size() == 17 && m.fields[0] == 2) {
            Reader r(m.fields);
            std::uint8_t kind = 0;
            std::uint32_t product = 0;
            r.U8(kind);
            r.U32(product);
            if (IsPackage(account, product)) {
                const std::uint32_t code = CodeOfProduct(account, product);
                log("[mainbar] message 86: package " + std::to_string(product) + " bought with LP; 85 kind 2 for item " +
                    std::to_string(code));
                return std::vector<Answer> {{MakePurchaseResult(2, code, 1, {0, 0, 0, 0})}};
            }
        }
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        // The manager panel's ask for the own record: 49 {user, u16 11, u8 0,
        // u32 team, u8 1}; the record carries a tournament record.
        if (m.id == 49 && m.fields.size() == 12) {
            Reader r(m.fields);
            std::uint32_t user = 0;
            std::uint16_t kind = 0;
            if (r.U32(user) && r.U16(kind) && kind == 11 && user == account.userNumber) {
                // Flag 0: the record refreshes the panel; the screen opens
                // no user information popup for it.
                UserTeamInfo u;
                u.flag = 0;
                u.header = {user, 0};
                if (!account.managers.empty())
                    u.profile.serial = account.managers.front().teamId;
                u.profile.tour = {4, 0, 2, 1, 0, 0, 0, 0};
                out.push_back({MakeUserTeamInfoForNation(u, nation)});
                log("[mainbar] message 49: the own record with a tournament record (4 wins, 2 losses, 1 Dis) sent (41)");
            }
        }
        return out;
    };
}

}  // namespace ob2test
