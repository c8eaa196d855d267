// The readers of message 352's squad players, the deck list, the item
// pools' lists, the gifts, the skill items and the squad instance on
// arbitrary message bytes: each either reads or throws ZException, never
// reads past the message.
#include "client/core/framework/zexception.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/rules/abilitysystem.h"
#include "client/data/rules/decksystem.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    static CAbilitySystem* abilities = CAbilitySystem::GetInstance();
    static CDeckSystemBase* decks = CDeckSystemBase::GetInstance();
    try {
        switch (data[0] % 6) {
        case 0: abilities->ReadPlayers(in); break;
        case 1: {
            decks->ReadDecks(in);
            CSendPacket out;
            decks->WriteDecks(out);
            break;
        }
        case 2: {
            CUserItemPool pools;
            CSkillItemPool skills;
            ReadUserItemSection(in, pools, skills);
            pools.FindItem(1);
            break;
        }
        case 3: {
            CGiftItemPool gifts;
            gifts.ReadGifts(in);
            for (OBUserGift* g = gifts.NextGift(nullptr); g; g = gifts.NextGift(g))
                gifts.HasGiftOfItem(g->productId);
            break;
        }
        case 4: {
            CSkillItemPool skills;
            skills.Read(in);
            skills.Put(1, 2);
            break;
        }
        case 5: {
            INSTANTTEAM team;
            team.Read(in);
            CSendPacket out;
            team.Write(out);
            team.ArrangeSquad(true, data[0] / 6);
            break;
        }
        }
        // A record read whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    return 0;
}
