// The gift box's requests (see giftroad.h).
#include "tools/testserver/lobby/giftroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/pushmessages.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace ob2test {

namespace {

// Keeps one copy of the account's gifts and serves the gift box from it: listing in units,
// receiving, and logging reports of expired gifts. A successful receive erases the gift, adds
// counted units to the held items shared with other roads, and sets the flag that lets the next
// 139 push the arrival popup. The inner responder runs before the lock is taken and its answers
// come first; the lock then covers the rest of the call.
struct GiftState {
    std::mutex lock;
    std::vector<AccountGift> gifts;
    bool taken = false, arrivalSent = false;
};

// The low word comes first: words 7, 0 give 7 and words 0, 1 give 4294967296. On failure v is left
// as it was, though the reader may have moved past the first word.
bool ReadU64(Reader& r, std::uint64_t& v)
{
    std::uint32_t lo = 0, hi = 0;
    if (!r.U32(lo) || !r.U32(hi))
        return false;
    v = static_cast<std::uint64_t>(hi) << 32 | lo;
    return true;
}

OutMessage GiftItemMessage(std::uint8_t sub, const Bytes& fields)
{
    const std::array<std::uint16_t, 8> c = ServerClock();
    ItemOperation op {};
    // Eight 16-bit clock words are packed in pairs, the earlier one in the low half: 1 and 2 give
    // 0x00020001.
    for (std::size_t i = 0; i < 4; ++i)
        op[i] = c[2 * i] | static_cast<std::uint32_t>(c[2 * i + 1]) << 16;
    return MakeItemUse(op, sub, fields);
}

}  // namespace

std::optional<std::vector<std::uint64_t>> ReadExpiredGiftReport(const Bytes& fields)
{
    Reader r(fields);
    std::uint8_t sub = 0;
    std::uint32_t n = 0;
    // The count is bounded by the body's size before the vector is allocated, so a count of
    // 0xFFFFFFFF in a short body is refused instead of asking for gigabytes. Two ids make 21
    // bytes, and 21 / 8 still allows 2.
    if (!r.U8(sub) || sub != 24 || !r.U32(n) || n > fields.size() / 8)
        return std::nullopt;
    std::vector<std::uint64_t> ids(n);
    for (std::uint64_t& id : ids)
        if (!ReadU64(r, id))
            return std::nullopt;
    return r.AtEnd() ? std::optional<std::vector<std::uint64_t>>(ids) : std::nullopt;
}

std::vector<AccountGift> GiftUnit(const std::vector<AccountGift>& gifts, std::uint32_t unit)
{
    // Both ends are clamped to the list. With 14 gifts, unit 1 runs from 12 to 14, while unit 5
    // would start at 60, becomes 14 to 14 and is empty.
    const std::size_t from = std::min(gifts.size(), static_cast<std::size_t>(unit) * kGiftUnitSize);
    const std::size_t to = std::min(gifts.size(), from + kGiftUnitSize);
    return std::vector<AccountGift>(gifts.begin() + static_cast<std::ptrdiff_t>(from),
                                    gifts.begin() + static_cast<std::ptrdiff_t>(to));
}

OutMessage MakeGiftArrival(std::uint32_t product, std::uint32_t count, const std::u16string& name)
{
    Writer w;
    w.U8(5).U32(product).U32(count).U32(1).U8(0).Str(name).U8(0).U32(0);
    return OutMessage::Make(152, w.bytes());
}

Responder WithGiftRoad(Responder inner, const Account& account, std::shared_ptr<HeldItems> held)
{
    auto state = std::make_shared<GiftState>();
    state->gifts = account.gifts;
    if (!held)
        held = MakeHeldItems(account);
    return [inner = std::move(inner), state, held](const InMessage& m,
                                                   const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        std::lock_guard<std::mutex> hold(state->lock);
        Reader r(m.fields);
        std::uint32_t user = 0, unit = 0;
        std::uint8_t flag = 0;
        if (m.id == 139) {
            if (!r.U32(user) || !r.AtEnd()) {
                log("[gift] message 139: malformed");
            } else {
                log("[gift] message 139: gift box of user " + std::to_string(user));
                // The arrival needs a gift taken earlier and goes out once in the life of this
                // state, however many gifts follow.
                if (state->taken && !state->arrivalSent) {
                    state->arrivalSent = true;
                    out.push_back({MakeGiftArrival(kArrivalProduct, 1, u"이벤트 선물")});
                    log("[gift] arrival of product " + std::to_string(kArrivalProduct) + " pushed (152)");
                }
            }
        } else if (m.id == 136 && m.fields.size() == 5 && m.fields[4] == 0) {
            if (r.U32(user) && r.U8(flag)) {
                out.push_back({GiftItemMessage(3, GiftListFields(GiftUnit(state->gifts, 0)))});
                // The total counts the gifts still to take.
                const auto open = static_cast<std::uint32_t>(std::count_if(
                    state->gifts.begin(), state->gifts.end(),
                    [](const AccountGift& g) { return g.state != u'Y' && g.count > 0; }));
                Writer total;
                total.U32(open);
                out.push_back({OutMessage::Make(90, total.bytes())});
                log("[gift] message 136: unit 0 (89/3) and the total " + std::to_string(open) + " (90)");
            }
        } else if (m.id == 138) {
            // A unit past the list's end but below 1000 is still answered, with an empty unit.
            if (r.U32(user) && r.U32(unit) && r.AtEnd() && unit < 1000) {
                out.push_back({GiftItemMessage(18, GiftListFields(GiftUnit(state->gifts, unit)))});
                log("[gift] message 138: unit " + std::to_string(unit) + " (89/18)");
            } else {
                log("[gift] message 138: malformed");
            }
        } else if (m.id == 89 && !m.fields.empty() && m.fields[0] == 2) {
            std::uint8_t sub = 0;
            std::uint64_t id = 0;
            std::uint32_t key = 0;
            if (!r.U8(sub) || !ReadU64(r, id) || !r.U32(key) || !r.AtEnd()) {
                log("[gift] message 89/2: malformed");
            } else {
                auto at = std::find_if(state->gifts.begin(), state->gifts.end(),
                                       [&](const AccountGift& g) { return g.id == id; });
                // An unknown id gives -1, which is also what a second request for a taken gift
                // gets, since the first erased it.
                const std::int32_t result = at == state->gifts.end() ? -1 : at->receiveResult;
                std::string what;
                std::optional<OutMessage> pool;
                if (result > 0) {
                    // A count-based item comes into the pool: its pieces'
                    // units, counted where the other roads count them.
                    const HeldItems::Product* p = held ? CountedProduct(*held, at->productId) : nullptr;
                    if (p)
                        pool = AddHeldUnits(*held, p->itemCode, at->count * p->quantity, what);
                    // Erasing invalidates at, so the product and count must be read before this;
                    // result is a copy and stays usable below.
                    state->gifts.erase(at);
                    state->taken = true;
                }
                out.push_back({GiftItemMessage(2, GiftReceivedFields(result, id, 0))});
                if (pool)
                    out.push_back({std::move(*pool)});
                log("[gift] message 89/2: gift " + std::to_string(id) + " key " + std::to_string(key) + ", result " +
                    std::to_string(result) + what);
            }
        } else if (m.id == 89 && !m.fields.empty() && m.fields[0] == 24) {
            // The report is only logged: no gift leaves the list and nothing is answered here.
            if (auto ids = ReadExpiredGiftReport(m.fields)) {
                std::string list;
                for (std::uint64_t id : *ids)
                    list += " " + std::to_string(id);
                log("[gift] message 89/24: " + std::to_string(ids->size()) + " expired gifts:" + list);
            } else {
                log("[gift] message 89/24: malformed");
            }
        }
        return out;
    };
}

}  // namespace ob2test
