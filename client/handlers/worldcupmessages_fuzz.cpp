// The world-cup, world-tour and tournament handlers on arbitrary message
// fields: each reads or throws ZException, never past its bytes.
#include "client/core/framework/zexception.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/permanentdata.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/handlers/worldcupmessages.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

// No screens, no connection: what would be shown or sent is dropped; the
// invitation dialog answers with the fuzzer's byte.
struct QuietWorldCup : IWorldCupUi {
    int answer = 0;
    void ShowMessage(const std::u16string&) override {}
    void Send(const CSendPacket&) override {}
    bool IsFeatureOn(int) override { return true; }
    std::uint32_t LocalUserNumber() override { return 1; }
    std::uint32_t LocalIPv4() override { return 0; }
    void MoveToServerOf(std::uint32_t, std::uint32_t) override {}
    SYSTEMTIME ServerTime() override { return {}; }
    void Do(const SDialogRequest&) override {}
    int RunModal(const SDialogRequest&) override { return answer; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static QuietWorldCup ui;
    // An empty store and world-cup table: no region folder here.
    static COBPermanentData store([] {
        SPermanentDataSetup setup;
        setup.nation = 0;
        setup.source = [](const ZXStringW&, ZXStringW&, const ZPartRunner&) { return false; };
        return setup;
    }());
    static CWorldCupTeamData teams(u"");
    SetWorldCupUi(&ui);
    if (size < 2)
        return 0;
    static int (*const handlers[])(CInPacket&) = {
        OnUltimateMatchResult,  OnWorldCupPvpMatch,      OnWorldCupPvpInvite,     OnWorldCupPvpInviteAccepted,
        OnWorldCupData,         OnWorldCupResult,        OnWorldCupPvpResult,     OnWorldCupLevelUpReward,
        OnSuperTournamentState, OnWorldTourBless,        OnWorldTourConnect,      OnWorldTourSeasonResult,
        OnWorldTourPreSeasonEnd, OnPreSeasonEventMatchWin, OnWorldTourStatus,       OnWorldTourDormant,
        OnWorldTourReset};
    ui.answer = data[1] & 15;
    WorldCupPvpState().waiting = (data[1] & 16) != 0;
    CInPacket in = CInPacket::FromPayload(data + 2, size - 2);
    try {
        handlers[data[0] % (sizeof handlers / sizeof handlers[0])](in);
        // The handler read its message whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    MoveRooms().match = {};
    return 0;
}
