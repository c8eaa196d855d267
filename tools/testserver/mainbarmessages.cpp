// The main bar's item uses, the package purchase and the own record.
#include "tools/testserver/mainbarmessages.h"

#include "tools/testserver/fieldreader.h"
#include "tools/testserver/formationmessages.h"
#include "tools/testserver/handlermessages.h"
#include "tools/testserver/lobbymessages.h"
#include "tools/testserver/wire.h"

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

struct SBarState {
    std::mutex lock;
    std::vector<AccountInUseItem> inUse;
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

} // namespace

Responder WithMainBarMessages(Responder inner, const Account& account, int nation)
{
    auto state = std::make_shared<SBarState>();
    state->inUse = account.inUse;
    return [inner = std::move(inner), account, state, nation](const InMessage& m,
                                                      const std::function<void(const std::string&)>& log) {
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
        // A held item's use: 89 {7, code, count}; the player transfer item's
        // (440500) carries its move after them (u32 own manager, receiving
        // manager, player), which the lobby road logs.
        if (m.id == 89 && (m.fields.size() == 9 || m.fields.size() == 21) && m.fields[0] == 7) {
            Reader r(m.fields);
            std::uint8_t kind = 0;
            std::uint32_t code = 0, count = 0;
            r.U8(kind);
            r.U32(code);
            r.U32(count);
            if (m.fields.size() == 21 && code != kPlayerTransferItemCode)
                return inner ? inner(m, log) : std::vector<Answer> {};
            if (m.fields.size() == 21 && inner)
                inner(m, log);
            std::lock_guard<std::mutex> hold(state->lock);
            auto held = std::find_if(state->inUse.begin(), state->inUse.end(),
                                     [code](const AccountInUseItem& i) { return i.itemCode == code; });
            if (held != state->inUse.end() && count >= 1 && held->count >= static_cast<std::int32_t>(count)) {
                held->count -= static_cast<std::int32_t>(count);
                std::vector<Answer> out;
                out.push_back({MakeItemUse({0, 0, 0, 0}, 7, ItemUsedFields(code, count, 1))});
                // The one entry's new count (89/10): the other lists stay as
                // the other roads left them.
                Writer entry;
                entry.U32(code).U16(static_cast<std::uint16_t>(held->slot)).U16(0).U32(code);
                entry.Raw(Bytes(16, 0));
                for (std::uint16_t v : held->expiry) entry.U16(v);
                entry.U32(static_cast<std::uint32_t>(held->count));
                out.push_back({MakeItemUse({0, 0, 0, 0}, 10, entry.bytes())});
                out.push_back({MakeItemUseCount(code, 0)});
                std::string line = "[mainbar] message 89/7: item " + std::to_string(code) + " x" + std::to_string(count) +
                                   " used, " + std::to_string(held->count) + " left; 89/7, 89/10 and 99 back";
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
            if (m.fields.size() == 21)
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
