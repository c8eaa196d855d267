// The league news board (message 213), the account team slot, the profile
// block, the room users' teams, the friend-list section, the history
// lists, the candidate rows and the guide list on arbitrary message bytes: each reads or throws ZException, never
// past the message, and what was read stays usable.
#include "client/core/framework/zexception.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/handlerrecords.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/managers/userrecords.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    SLeagueNewsBoard board;
    try {
        switch (data[0] % 8) {
        case 0:
            board.Read(in);
            break;
        case 1: {
            SManagerSlot slot;
            slot.Read(in);
            break;
        }
        case 2: {
            SUserBaseInfo u;
            u.Read(in);
            u.GetText1166();
            u.GetOwnTeamName();
            u.ResetStateBlock();
            break;
        }
        case 3: {
            ZArray<SUserTeamRecord> teams;
            ReadRoomUserTeams(in, teams);
            if (!teams.IsEmpty()) {
                SUserTeamRecord copy;
                CopyUserTeamRecord(teams[0], copy);
            }
            break;
        }
        case 4: {
            CFriendList list;
            ReadFriendList(in, list);
            break;
        }
        case 5: {
            ZList<OBWorldCupPVPHistory> pvp;
            OBWorldCupPVPHistory::ReadList(in, pvp);
            ZList<OBSuperTournamentHistory> st;
            ReadSuperTournamentHistories(in, st);
            break;
        }
        case 6: {
            SCashTextTable cash;
            ReadCashTextTable(in, cash);
            SCoopInstanceRecords coop;
            ReadCoopInstanceRecords(in, coop);
            break;
        }
        case 7: {
            STierItemList tiers;
            tiers.Read(in);
            tiers.ReadThree(in);
            std::vector<SGuideListEntry> guide;
            ReadGuideList(in, guide);
            SWorldTourPreSeasonEventMatch match;
            match.Read(in);
            break;
        }
        }
        // A record read whole.
        FuzzReached();
    } catch (ZException const&) {
    }
    // Whatever the board holds answers its queries.
    for (int id = -1; id <= kLeagueNewsCount; ++id) {
        board.SumConditionEffect(id);
        board.SumFatigueEffect(id);
        ZXStringW text;
        board.GetNewsText(id, text, 0);
    }
    board.PopupItems(kAfterMatchNews);
    return 0;
}
