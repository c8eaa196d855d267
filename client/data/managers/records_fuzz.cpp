// The readers of the squad player, card, card list, black-card selection,
// free data, match player and room (message 57) records on arbitrary message bytes: each
// either reads or throws ZException, never reads past the message.
#include "client/core/framework/zexception.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/roomrecord.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    CAuctionStdPrice prices(0);
    try {
        switch (data[0] % 8) {
        case 0: {
            OBMMPlayer player;
            player.Read(in);
            player.GetMaxExperience();
            player.IsAvailable(true);
            break;
        }
        case 1: {
            OBMMPlayer player;
            player.ReadFull(in);
            for (int i = -1; i < 5; ++i)
                player.GetPositidaZuri(i);
            break;
        }
        case 2: {
            SCard card;
            card.ReadWithStdPrice(in, &prices);
            FormatCardExpiry(card);
            IsCardUsable(card);
            break;
        }
        case 3: {
            CCardPool pool;
            pool.ReadCards(in, &prices);
            SCard best;
            pool.FindBestCard(1, best, 0);
            pool.GetCardGradeValue(best.cardId, best.cardSerial);
            break;
        }
        case 4: {
            CBlackCardPool pool(0, {0});
            pool.ReadSelection(in);
            pool.ValidateSelection();
            break;
        }
        case 5: {
            FreeData d;
            d.Read(in);
            break;
        }
        case 6: {
            SRoomRecord r;
            r.Read(in);
            break;
        }
        default: {
            INSTANTPLAYER player;
            player.Read(in, &prices);
            CSendPacket out;
            out.Init(-1);
            player.Write(out, &prices);
            break;
        }
        }
        // A record read whole.
        FuzzReached();
    } catch (const ZException& e) {
        if (e.GetCode() != 38)
            __builtin_trap();
    }
    return 0;
}
