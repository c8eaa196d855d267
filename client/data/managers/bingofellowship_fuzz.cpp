// The bingo, box and capsule readers, the fellowship record readers and the
// club league and locker-room readers on arbitrary bytes: each reads or
// throws ZException, never past its bytes; a failed read keeps the model.
#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/clubrecords.h"
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/serverdata.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    // No region folder here: the nation's switches, with the capsule
    // table's switch off so that the machines are read.
    SetNationCodeForTesting(5);
    GetFeatureMap()->SetAt(static_cast<eFeatures>(CCapsuleMachineMan::kKeepTableFeature), 0);
    if (size == 0)
        return 0;
    static CMyBingoPool bingo;
    static CCapsuleMachineMan capsules;
    static BoxItemMap boxes;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    try {
        switch (data[0] % 10) {
        case 0: {
            const int before = bingo.GetBoards().GetCount();
            try {
                bingo.ReadBoards(in);
            } catch (const ZException&) {
                if (bingo.GetBoards().GetCount() != before)
                    __builtin_trap();
                throw;
            }
            bingo.CountOpenBoards();
            break;
        }
        case 1:
            ReadBoxes(boxes, in);
            IsInAnyBox(boxes, 1);
            break;
        case 2: {
            capsules.ReadMachines(in);
            std::int32_t type = 0;
            std::uint32_t id = 0;
            capsules.FindReward(0, 1, type, id);
            break;
        }
        case 3: {
            Fellowship::Team team;
            team.Read(in);
            break;
        }
        case 4: {
            Fellowship::Season season;
            season.Read(in);
            break;
        }
        case 5: {
            Fellowship::RegionTeams teams;
            Fellowship::ReadRegionTeams(in, teams);
            break;
        }
        case 6: {
            Fellowship::SeasonMatchPeriod period;
            period.Read(in);
            break;
        }
        case 7: {
            Fellowship::RankEntry rank;
            rank.Read(in);
            Fellowship::AdvertiseEntry ad;
            ad.Read(in);
            break;
        }
        case 8: {
            Club::SClubLockerRoomCommentItem item;
            Club::ReadLockerComment(in, item);
            break;
        }
        default: {
            Club::SClubLeague league;
            Club::ReadClubLeague(in, league);
            std::vector<Club::SClubLeagueRecord> entries;
            for (auto& p : league.entries)
                entries.push_back(p.value);
            int counts[4] = {};
            std::int32_t prizes[4] = {};
            Club::RankLeague(counts, entries, prizes);
            break;
        }
        }
        // A record read whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    return 0;
}
