// The item shop screen's server side (see shoproad.h).
#include "tools/testserver/shop/shoproad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/shop/shopmessages.h"

#include <memory>

namespace ob2test {

OutMessage MakeItemExList(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(pairs.size()));
    for (const auto& p : pairs)
        w.U32(p.first).U32(p.second);
    return OutMessage::Make(87, w.bytes());
}

Responder WithShopScreen(Responder inner, const Account& account, std::shared_ptr<HeldItems> held)
{
    auto a = std::make_shared<Account>(account);
    if (!held)
        held = MakeHeldItems(account);
    // The shop's screens ask for the pools right after the catalogue (86
    // kind 0) or right after a screen's 215 while the shop is in use; the
    // other screens' 89 {1} stay the other roads'. A lobby entry (83, 148,
    // 296) ends the shop's use.
    struct State {
        bool inShop = false;
        std::uint16_t last = 0;
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), a, state, held](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        const std::uint16_t previous = state->last;
        if (m.id != 1)
            state->last = m.id;
        if (m.id == 83 || m.id == 148 || m.id == 296)
            state->inShop = false;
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
            if (!(r.U8(kind) && kind == 0 && r.U32(crc) && r.AtEnd()))
                return inner(m, log);
            state->inShop = true;
            const bool current = crc != 0 && crc == ShopSectionCrc(CatalogueSection(*a));
            out.push_back({MakeShopCatalogueMessage(AccountCatalogue(*a), current ? 1 : 0)});
            log(std::string("[shop] message 86: catalogue asked, 85 back ") + (current ? "(unchanged)" : "(the catalogue)"));
            return out;
        }
        case 89:
            if (m.fields.size() != 1 || m.fields[0] != 1 || !state->inShop || (previous != 86 && previous != 215))
                return inner(m, log);
            {
                Account now = *a;
                now.inUse = HeldEntries(*held);
                out.push_back({FullItemListAnswer(now)});
            }
            log("[shop] message 89: 1, the item pools back");
            return out;
        default: return inner(m, log);
        }
    };
}

} // namespace ob2test
