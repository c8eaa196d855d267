// The item boxes' openings (see boxroad.h).
#include "tools/testserver/lobby/boxroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/mainbarmessages.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace ob2test {

namespace {

// Wraps another responder so that message 127 spends one box and one key from counts kept here and
// is answered with 181. The account's tables are copied once into a state that the returned lambda
// shares, and its mutex guards the counts while an opening is checked, spent and answered. The
// cues, read from the environment or passed by the caller, can force a refusal or a longer product
// list.
struct BoxState {
    std::mutex lock;
    std::map<std::uint32_t, std::vector<std::uint32_t>> keys;
    // The user's entries of the boxes and keys as the server holds them.
    std::map<std::uint32_t, AccountInUseItem> held;
};

}  // namespace

// An unset variable, or any text other than exactly fail or five, leaves both cues false.
BoxRoadCues BoxRoadCuesFromEnvironment()
{
    BoxRoadCues c;
    if (const char* v = std::getenv("OB2_BOX_OPEN")) {
        const std::string s = v;
        c.refuse = s == "fail";
        c.fiveProducts = s == "five";
    }
    return c;
}

Bytes BoxOpenAnswerFields(std::uint8_t result, std::uint32_t lp, const std::vector<std::uint32_t>& products)
{
    Writer w;
    // The count goes before the products; with two products the fields take 1 + 4 + 4 + 8 = 17
    // bytes.
    w.U8(result).U32(lp).U32(static_cast<std::uint32_t>(products.size()));
    for (std::uint32_t p : products) w.U32(p);
    return w.bytes();
}

Responder WithBoxRoad(Responder inner, const Account& account, BoxRoadCues cues)
{
    auto state = std::make_shared<BoxState>();
    for (const auto& [box, keys] : account.boxes) state->keys[box] = keys;
    for (const AccountInUseItem& i : account.inUse) {
        // emplace keeps an entry already there, so a second entry of the same item code only adds
        // its count: 2 and then 3 end as one entry of 5 with the first one's other fields.
        auto [at, fresh] = state->held.emplace(i.itemCode, i);
        if (!fresh) at->second.count += i.count;
    }
    return [inner = std::move(inner), state, cues](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        if (m.id != kBoxOpenAsk)
            return out;
        std::lock_guard<std::mutex> hold(state->lock);
        Reader r(m.fields);
        std::uint32_t box = 0, key = 0;
        if (!r.U32(box) || !r.U32(key) || !r.AtEnd()) {
            log("[box] message 127: malformed");
            return out;
        }
        const auto k = state->keys.find(box);
        // A box without a key table never fits, and the end test must come first because k cannot
        // be dereferenced then.
        const bool fits = k != state->keys.end() && std::find(k->second.begin(), k->second.end(), key) != k->second.end();
        auto count = [&](std::uint32_t code) {
            const auto h = state->held.find(code);
            return h == state->held.end() ? 0 : h->second.count;
        };
        const bool opens = !cues.refuse && fits && count(box) > 0 && count(key) > 0;
        const std::string what = "box " + std::to_string(box) + " with key " + std::to_string(key);
        if (!opens) {
            out.push_back({OutMessage::Make(kBoxOpenAnswer, BoxOpenAnswerFields(0, 0, {}))});
            log("[box] message 127: " + what + " refused (181, result 0)");
            return out;
        }
        AccountInUseItem& heldBox = state->held[box];
        AccountInUseItem& heldKey = state->held[key];
        // The counts go down before the updates are built, so 89/10 carries what is left: from 3
        // boxes, 2.
        --heldBox.count;
        --heldKey.count;
        std::vector<std::uint32_t> products = kBoxRewardProducts;
        if (cues.fiveProducts) products = {801, 802, 803, 804, 805};
        out.push_back({OutMessage::Make(kBoxOpenAnswer, BoxOpenAnswerFields(1, kBoxRewardLp, products))});
        // The spent box and key follow as the entries' updates (89/10), so
        // the client's pools, the box dialog's key list and the bar's counts
        // show what is left.
        out.push_back({InUseEntryUpdate(heldBox)});
        out.push_back({InUseEntryUpdate(heldKey)});
        log("[box] message 127: " + what + " opened: " + std::to_string(kBoxRewardLp) + " LP and " +
            std::to_string(products.size()) + " products (181); " + std::to_string(heldBox.count) + " and " +
            std::to_string(heldKey.count) + " left (89/10)");
        return out;
    };
}

}  // namespace ob2test
