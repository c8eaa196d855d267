// The room team management's readers of server bodies on arbitrary bytes:
// the team-edit replies (64) of every sub-code on two sides, and the item
// answers (89) of every item code on a team: each reads or throws
// ZException, never past its bytes, and no count reserves anything.
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/team/teameditreply.h"
#include "client/screens/team/parts/tmitems.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

// Feeds arbitrary bytes to two packet readers, ApplyRoomTeamEdit and TmApplyItemResult. The input
// after its first byte goes to each listed sub-code in turn, then once to the item answer whose
// code the first byte picks. A ZException is an accepted rejection, while any other exception
// escapes and ends the run. The host class answers the item code's questions with fixed values, so
// a run needs no user.
class TerFuzzHost final : public ITmItemHost {
public:
    void Message(std::u16string const&) override {}
    bool Confirm(std::u16string const&) override { return true; }
    bool ConfirmForPlayer(std::u16string const&, std::uint32_t, int) override { return true; }
    std::optional<std::u16string> EditText(std::u16string const&, int) override { return std::nullopt; }
    int ChoosePreferredPosition(std::uint32_t) override { return 38; }
    bool AskGradeDown(std::u16string const&) override { return false; }
    void OpenGradeDown() override {}
    std::optional<STmItemPlayer> LeaguePlayer(std::uint32_t) override { return std::nullopt; }
    std::optional<int> OwnedItemValue(std::uint32_t) override { return std::nullopt; }
    int OwnedItemCount(std::uint32_t) override { return 0; }
    std::u16string ItemName(std::uint32_t) override { return u"x"; }
    bool FixedAmountItem(std::uint32_t) override { return false; }
    int UniformCardCount() override { return 0; }
    int ExperienceForStatTotal(int) override { return 0; }
    std::u16string BannedWord(std::u16string const&) override { return {}; }
    bool IsKoreanName(std::u16string const&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    // The first byte is read further down, so empty input must return here; a single byte leaves
    // an empty body.
    if (size < 1)
        return 0;
    SUserTeamRecord own, opp;
    OBMMPlayer p;
    p.playerId = 1;
    // Player 1 is put on both sides, so an input naming him gets past the lookups and other ids
    // take the not-found paths.
    own.players.AddTail(p);
    opp.players.AddTail(p);
    SUserTeamRecord* const sides[2] = {&own, &opp};
    static const std::uint8_t kSubs[] = {1, 2, 3, 4, 9, 11, 12, 13, 15, 16, 17, 18, 19, 21, 24, 27, 28, 29};
    STeamEditRoom room;
    // The mask gives 0 to 3: 0 and 1 reach the two records, 2 and 3 the neither-side path.
    room.sideOf = [](long usn) { return static_cast<int>(usn & 3); };
    for (std::uint8_t sub : kSubs) {
        // Each sub-code starts again at the second byte, but the records are not reset, so later
        // ones work on what earlier ones left.
        CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
        try {
            ApplyRoomTeamEdit(sub, in, room, sides);
            FuzzReached();
        } catch (ZException const&) {
        }
    }
    static const std::uint32_t kCodes[] = {88000, 110100, 120100, 190100, 270100, 470100, 470120, 470200,
                                           470300, 610200, 610500, 610700, 690700, 32000};
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    team->Players.SetAt(1, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>()));
    TerFuzzHost host;
    // The modulo keeps the index inside the 14 codes; a first byte of 15 picks index 1.
    const std::uint32_t code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    try {
        if (TmApplyItemResult(code, in, {team.get(), team.get()}, host).result == 1)
            FuzzReached();
    } catch (ZException const&) {
    }
    return 0;
}
