// The item shop screen's server side (see shoproad.h).
#include "tools/testserver/shoproad.h"

#include "tools/testserver/lobbymessages.h"
#include "tools/testserver/pushmessages.h"
#include "tools/testserver/shopmessages.h"

#include <memory>

namespace ob2test {

// Answers the item shop's requests 87, 86 and 89 on top of another responder, which gets each
// message that does not have the expected form. The catalogue request sets a shared flag, and the
// next item pool request {1} uses it up, so the order 86 then 89 decides who answers.
// MakeItemExList builds the reply to 87.
OutMessage MakeItemExList(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(pairs.size()));
    for (const auto& p : pairs)
        w.U32(p.first).U32(p.second);
    return OutMessage::Make(87, w.bytes());
}

Responder WithShopScreen(Responder inner, const Account& account)
{
    // A copy taken once: later changes to the caller's account do not show in the answers.
    auto a = std::make_shared<Account>(account);
    // The shop's 89 {1} follows its 86 kind 0; the other screens' 89 {1}
    // stay the other roads'.
    auto opening = std::make_shared<bool>(false);
    return [inner = std::move(inner), a, opening](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        switch (m.id) {
        case 87:
            if (!m.fields.empty())
                return inner(m, log);
            // The two home kits stand in for each other.
            out.push_back({MakeItemExList({{41000, 10010100}, {41000, 41100}})});
            log("[shop] message 87: item equivalence list, 2 entries");
            return out;
        case 86: {
            Reader r(m.fields);
            std::uint8_t kind = 0;
            std::uint32_t crc = 0;
            // Exactly five bytes pass, a zero kind and the CRC; anything else under 86 goes on to
            // inner and leaves the flag alone.
            if (!(r.U8(kind) && kind == 0 && r.U32(crc) && r.AtEnd()))
                return inner(m, log);
            *opening = true;
            // A zero CRC gets the full catalogue without a checksum being computed, as the test
            // for zero comes first.
            const bool current = crc != 0 && crc == ShopSectionCrc(CatalogueSection(*a));
            out.push_back({MakeShopCatalogueMessage(AccountCatalogue(*a), current ? 1 : 0)});
            log(std::string("[shop] message 86: catalogue asked, 85 back ") + (current ? "(unchanged)" : "(the catalogue)"));
            return out;
        }
        case 89:
            // The flag is cleared once used, so a second 89 {1} without a new 86 goes to inner.
            if (m.fields.size() != 1 || m.fields[0] != 1 || !*opening)
                return inner(m, log);
            *opening = false;
            {
                // The answer opens with the server's clock.
                const std::array<std::uint16_t, 8>& t = ServerClock();
                ItemOperation clock {};
                // Packs two clock words into each number, the earlier one low: the words 2024 and
                // 1 become 0x000107E8.
                for (std::size_t i = 0; i < 4; ++i)
                    clock[i] = std::uint32_t(t[2 * i]) | std::uint32_t(t[2 * i + 1]) << 16;
                out.push_back({MakeItemUse(clock, 1, ItemListsFields(a->gifts, a->items, a->inUse))});
            }
            log("[shop] message 89: 1, the item pools back");
            return out;
        default: return inner(m, log);
        }
    };
}

} // namespace ob2test
